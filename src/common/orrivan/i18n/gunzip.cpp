#include "common/orrivan/i18n/gunzip.h"

#include <climits>

#include <fmt/format.h>
#include <zlib.h>

namespace offerdesk::common::i18n {

namespace {

// Ends the inflate state on every path out.
struct InflateGuard {
  z_stream* stream;
  ~InflateGuard() { inflateEnd(stream); }
};

errors::Error GzipError(const z_stream& stream, const char* fallback) {
  return errors::Error(std::string("gzip: ") + (stream.msg != nullptr ? stream.msg : fallback));
}

}  // namespace

errors::Expected<std::string> Gunzip(std::span<const unsigned char> data, std::size_t max_size) {
  if (data.size() > UINT_MAX) {
    return errors::Fail("gzip: input too large");
  }
  z_stream stream{};
  // 16 + MAX_WBITS: gzip wrapper only, with its header and CRC checked.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    return errors::Fail("gzip: cannot start decompression");
  }
  InflateGuard guard{&stream};
  stream.next_in = const_cast<unsigned char*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());

  std::string out;
  unsigned char buffer[16384];
  for (;;) {
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    const int rc = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof buffer - stream.avail_out;
    if (produced > max_size - out.size()) {
      return errors::Fail(fmt::format("gzip: decompressed size exceeds {} bytes", max_size));
    }
    out.append(reinterpret_cast<const char*>(buffer), produced);
    switch (rc) {
      case Z_OK:
        continue;
      case Z_STREAM_END:
        if (stream.avail_in == 0) return out;
        // Another member follows; whatever is not a gzip header fails on the next call.
        inflateReset(&stream);
        continue;
      case Z_BUF_ERROR:
        // No progress with output space to spare: the input ended inside the stream.
        return errors::Fail("unexpected EOF");
      case Z_MEM_ERROR:
        return errors::Fail("gzip: out of memory");
      default:  // Z_DATA_ERROR, Z_NEED_DICT, Z_STREAM_ERROR
        return errors::Fail(GzipError(stream, "invalid data"));
    }
  }
}

}  // namespace offerdesk::common::i18n
