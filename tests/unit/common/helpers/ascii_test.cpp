#include "common/helpers/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace offerdesk::common::helpers {
namespace {

// Byte by byte, as the blocks must agree with.
std::size_t PlainPrintableEnd(std::string_view text, std::size_t from) {
  while (from < text.size() && text[from] >= 0x20 && text[from] < 0x7F) ++from;
  return from;
}

// Every length up to three blocks, every start, one byte of each kind that ends a run at every
// place, with another such byte before the start (a block that ends the text overlaps it, and it
// must not count).
TEST(PrintableAsciiEndTest, AgreesWithByteByByteAtEveryLengthStartAndPlace) {
  for (const char stop : {'\0', '\x1F', '\x7F', '\x80', '\xFF', '\n'}) {
    for (std::size_t size = 0; size <= 48; ++size) {
      for (std::size_t from = 0; from <= size; ++from) {
        for (std::size_t at = 0; at <= size; ++at) {
          std::string text(size, '~');
          for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(' ' + (i % 95));
          if (at < size) text[at] = stop;
          if (from > 0 && at != from - 1) text[from - 1] = '\x01';
          ASSERT_EQ(PrintableAsciiEnd(text, from), PlainPrintableEnd(text, from))
              << "size " << size << " from " << from << " stop at " << at << " byte " << int(stop);
        }
      }
    }
  }
}

// A run that starts right after a byte that is not printable: a block that overlaps that byte
// must not let it mark the run's first bytes (a borrow from a control character, a carry from
// 0xFF), whatever the run starts with.
TEST(PrintableAsciiEndTest, BytesBeforeTheStartDoNotEndTheRun) {
  for (const char before : {'\0', '\n', '\x1F', '\x7F', '\xFF'}) {
    for (const char first : {' ', '~', 'a'}) {
      for (std::size_t size = 2; size <= 40; ++size) {
        for (std::size_t from = 1; from < size; ++from) {
          std::string text(size, 'x');
          text[from - 1] = before;
          text[from] = first;
          ASSERT_EQ(PrintableAsciiEnd(text, from), size)
              << "size " << size << " from " << from << " before " << int(before) << " first " << first;
        }
      }
    }
  }
  EXPECT_EQ(PrintableAsciiEnd("abc", 7), 3u);
}

}  // namespace
}  // namespace offerdesk::common::helpers
