// Loading a message catalogue on any bytes. An input starting with "{" or "[" (or white
// space) is the catalogue's text: it is parsed and stored, every entry translates with its
// placeholders filled, and its gzip stream unpacks to the same text (whole, cut short, or over
// a size limit, each with its error). Any other input is a gzip stream, unpacked with a limit
// and loaded when it unpacks. Never a crash, an exception, or output beyond the limit.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include <zlib.h>

#include "common/orrivan/i18n/catalogue.h"
#include "common/orrivan/i18n/gunzip.h"
#include "common/orrivan/i18n/placeholders.h"
#include "common/orrivan/i18n/translation_store.h"
#include "fuzz_check.h"

namespace {

using namespace offerdesk::common;
using offerdesk::fuzz::AsText;

// The text as one gzip member.
std::string Gzip(std::string_view text) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    std::abort();
  std::string out(deflateBound(&stream, text.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::span<const unsigned char> Bytes(std::string_view bytes) {
  return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

void Load(std::string_view text) {
  const auto entries = i18n::ParseCatalogue(text);
  i18n::TranslationStore store;
  const auto added = store.AddCatalogue("xx_XX", text);
  FUZZ_CHECK(entries.has_value() == added.has_value());
  if (!entries) return;
  for (const auto& entry : *entries) {
    i18n::TemplateValues values;
    for (const auto& name : i18n::PlaceholderNames(entry.id)) values[name] = "{{." + name + "}}";
    const std::string translated = store.Translate("xx_XX", entry.id, values);
    // An empty translation or one that comes out empty gives the message ID itself.
    if (translated.empty()) FUZZ_CHECK(entry.id.empty());
    (void)store.Translate("yy_YY", entry.id, values);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = AsText(data, size);
  const std::size_t start = input.find_first_not_of(" \t\r\n");
  const bool is_text = start != std::string_view::npos && (input[start] == '[' || input[start] == '{');

  if (!is_text) {
    constexpr std::size_t kLimit = 1 << 20;
    const auto unpacked = i18n::Gunzip(Bytes(input), kLimit);
    if (unpacked) {
      FUZZ_CHECK(unpacked->size() <= kLimit);
      Load(*unpacked);
    }
    return 0;
  }

  Load(input);
  const std::string packed = Gzip(input);
  const auto unpacked = i18n::Gunzip(Bytes(packed));
  FUZZ_CHECK(unpacked.has_value() && *unpacked == input);
  const auto cut = i18n::Gunzip(Bytes(packed).first(packed.size() - 1));
  FUZZ_CHECK(!cut.has_value());
  if (!input.empty()) {
    const auto over = i18n::Gunzip(Bytes(packed), input.size() - 1);
    FUZZ_CHECK(!over.has_value());
  }
  return 0;
}
