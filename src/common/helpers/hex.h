#pragma once

#include <string>

// Hexadecimal digits, written and read: the escapes of JSON, of URLs, of text made visible, and
// random boundaries all take their digits from here.
namespace offerdesk::common::helpers {

// The case of the letters a-f a writer uses: JSON and visible text write lower case, URL escapes
// upper case.
enum class HexCase { kLower, kUpper };

// The hexadecimal digit of the low four bits of `value`.
constexpr char HexDigit(unsigned value, HexCase letters = HexCase::kLower) {
  constexpr char kDigits[] = "0123456789abcdef0123456789ABCDEF";
  return kDigits[(value & 0xF) + (letters == HexCase::kUpper ? 16 : 0)];
}

// Appends the byte's two hexadecimal digits, the high one first.
inline void AppendHexByte(std::string& out, unsigned char byte, HexCase letters = HexCase::kLower) {
  out.push_back(HexDigit(byte >> 4, letters));
  out.push_back(HexDigit(byte, letters));
}

// The value of a hexadecimal digit of either case, or -1 when `c` is not one.
constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace offerdesk::common::helpers
