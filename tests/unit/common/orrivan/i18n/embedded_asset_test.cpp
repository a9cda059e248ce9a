/*
 * Tests asset lookup and gzip decoding on in-memory bytes. GzipOf compresses text with zlib, and
 * the fixture stores good and deliberately damaged copies under asset names. FindAsset must return
 * the decoded text or an error naming the asset. Gunzip is also tested alone for multi-member
 * streams, trailing bytes, empty input and its size limit.
 */
#include "common/orrivan/i18n/embedded_asset.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "common/orrivan/i18n/gunzip.h"

namespace offerdesk::common::i18n {
namespace {

std::vector<unsigned char> GzipOf(const std::string& text) {
  z_stream stream{};
  // 16 + MAX_WBITS asks zlib for a gzip wrapper rather than a zlib one, which is the format the
  // decoder reads.
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
            Z_OK);
  // deflateBound plus slack lets a single Z_FINISH call finish the stream; the buffer is then cut
  // to total_out.
  std::vector<unsigned char> out(deflateBound(&stream, text.size()) + 32);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

class FindAssetTest : public ::testing::Test {
 protected:
  const std::string catalogue_ = R"([{"id":"Yes","translation":"Ja"}])";
  const std::vector<unsigned char> good_ = GzipOf(catalogue_);
  // Dropping the last 12 bytes removes the 8-byte trailer and some compressed data, which reads as
  // an unexpected EOF.
  std::vector<unsigned char> truncated_ = {good_.begin(), good_.end() - 12};
  // Starts with '[' instead of the gzip magic bytes, so the header check fails.
  std::vector<unsigned char> not_gzip_ = {'[', '{', '}', ']', 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<unsigned char> bad_checksum_ = [this] {
    auto bytes = good_;
    bytes[bytes.size() - 8] ^= 0xff;  // first byte of the CRC-32 trailer
    return bytes;
  }();
  std::vector<EmbeddedAsset> assets_ = {
      {"pkg/i18n/resources/de_DE.all.json", good_},
      {"pkg/i18n/resources/cut.all.json", truncated_},
      {"pkg/i18n/resources/plain.all.json", not_gzip_},
      {"pkg/i18n/resources/crc.all.json", bad_checksum_},
  };
};

TEST_F(FindAssetTest, FindsAnAssetByItsNameWithEitherSeparator) {
  // Backslashes and slashes are treated alike, even when mixed within one name.
  for (const char* name : {"pkg/i18n/resources/de_DE.all.json", "pkg\\i18n\\resources\\de_DE.all.json",
                           "pkg/i18n\\resources/de_DE.all.json"}) {
    SCOPED_TRACE(name);
    auto bytes = FindAsset(assets_, name);
    ASSERT_TRUE(bytes.has_value()) << bytes.error().Message();
    EXPECT_EQ(*bytes, catalogue_);
    EXPECT_TRUE(HasAsset(assets_, name));
  }
}

TEST_F(FindAssetTest, UnknownNameIsNotFoundWithTheNameAsPassed) {
  struct Case {
    const char* name;
    const char* message;
  };
  // Matching is case-sensitive, and the message repeats the name exactly as passed, backslashes
  // and an empty name included.
  const Case cases[] = {
      {"pkg\\i18n\\resources\\fr_fr.all.json", "Asset pkg\\i18n\\resources\\fr_fr.all.json not found"},
      {"pkg/i18n/resources/DE_DE.all.json", "Asset pkg/i18n/resources/DE_DE.all.json not found"},
      {"", "Asset  not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = FindAsset(assets_, c.name);
    ASSERT_FALSE(bytes.has_value());
    EXPECT_EQ(bytes.error().Message(), c.message);
    EXPECT_TRUE(bytes.error().Is(errors::Kind::kNotExist));
    EXPECT_FALSE(HasAsset(assets_, c.name));
  }
}

TEST_F(FindAssetTest, UnreadableStreamNamesTheAssetAndTheReadError) {
  struct Case {
    const char* name;
    const char* message;
  };
  // The outer message keeps the name as passed; the cause, reached through Cause(), spells it with
  // '/' only.
  const Case cases[] = {
      {"pkg\\i18n\\resources\\cut.all.json",
       "Asset pkg\\i18n\\resources\\cut.all.json can't read by error: "
       "Read \"pkg/i18n/resources/cut.all.json\": unexpected EOF"},
      {"pkg/i18n/resources/plain.all.json",
       "Asset pkg/i18n/resources/plain.all.json can't read by error: "
       "Read \"pkg/i18n/resources/plain.all.json\": gzip: incorrect header check"},
      {"pkg/i18n/resources/crc.all.json",
       "Asset pkg/i18n/resources/crc.all.json can't read by error: "
       "Read \"pkg/i18n/resources/crc.all.json\": gzip: incorrect data check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = FindAsset(assets_, c.name);
    ASSERT_FALSE(bytes.has_value());
    EXPECT_EQ(bytes.error().Message(), c.message);
    ASSERT_NE(bytes.error().Cause(), nullptr);
    // rfind with position 0 returns 0 only when the text starts with the prefix.
    EXPECT_EQ(bytes.error().Cause()->Message().rfind("Read \"", 0), 0u);
  }
}

TEST(GunzipTest, ReadsConcatenatedMembersAndRefusesTrailingGarbage) {
  auto first = GzipOf("first ");
  auto second = GzipOf("second");
  // Two gzip members back to back decode to their joined text, a stray byte after a member is
  // rejected, and no input at all reports unexpected EOF.
  std::vector<unsigned char> both(first);
  both.insert(both.end(), second.begin(), second.end());
  auto text = Gunzip(both);
  ASSERT_TRUE(text.has_value()) << text.error().Message();
  EXPECT_EQ(*text, "first second");

  first.push_back('x');
  EXPECT_FALSE(Gunzip(first).has_value());
  EXPECT_EQ(Gunzip({}).error().Message(), "unexpected EOF");
}

TEST(GunzipTest, StopsAtTheSizeLimitInsteadOfFillingMemory) {
  // A few hundred bytes that expand to 4 MiB: the limit must cut it off, not the allocator.
  const auto bomb = GzipOf(std::string(std::size_t{4} << 20, 'a'));
  // The second argument caps the output at 1 << 20 = 1048576 bytes, the number in the message;
  // without it, the same 4 MiB decodes.
  auto text = Gunzip(bomb, 1 << 20);
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error().Message(), "gzip: decompressed size exceeds 1048576 bytes");
  EXPECT_TRUE(Gunzip(bomb).has_value());
}

}  // namespace
}  // namespace offerdesk::common::i18n
