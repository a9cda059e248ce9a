#pragma once

// The push reader's scanner and grammar, for push_reader.cpp and for decoders that hand it their
// own final handler type (PushReader's constructor from a State): not for other users.

#include "common/json/json_reader.h"
#include "common/json/push_reader.h"

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The reader is two small state machines, one over the other:
//
// - the scanner walks the bytes and cuts them into tokens (structural characters, strings,
//   numbers, literals). Every place inside a token where a piece may end is a named state
//   (`Scan`), with the little it must remember (the string read so far, the digits of a \u
//   escape, the UTF-8 bytes still due), so that a piece can end on any byte;
// - the grammar takes each token as it completes, checks it against what may come next
//   (`Expect`) and passes it on to the handler as an event.
//
// What it accepts and refuses, the events and the error texts are those of the reader the
// program has always had: a token that does not belong where it stands is read to its end before
// it is refused; an error names the line and column at which the reader stood when it knew
// (columns count bytes; a number followed by a line end is reported at column 0 of its own
// line); the text may begin with a UTF-8 byte order mark, which counts in the columns; in
// the first-value mode a NUL byte where a token should start is taken for the end of the text.

namespace offerdesk::common::json::push_scanner {

// What the grammar lets come next.
enum class Expect : std::uint8_t {
  kValue,             // the text's value, a value after ':' or after ',' in an array
  kValueOrArrayEnd,   // just after '['
  kKeyOrObjectEnd,    // just after '{'
  kKey,               // after ',' in an object
  kColon,             // after a key
  kCommaOrArrayEnd,   // after a value in an array
  kCommaOrObjectEnd,  // after a value in an object
  kEndOfText,         // after the value of a whole text: only white space may follow
};

// Where the scanner stands in the bytes.
enum class Scan : std::uint8_t {
  kByteOrderMark,          // at the start of the text, or inside a byte order mark
  kBetweenTokens,          // white space, or the first byte of the next token
  kString,                 // inside a string, between escapes and multi-byte characters
  kEscape,                 // after a backslash
  kUnicodeEscape,          // among the four hex digits of \u
  kLowSurrogateBackslash,  // after a \u escape of a high surrogate: its low half's '\' is due
  kLowSurrogateU,          // ... and then its 'u'
  kUtf8Continuation,       // inside a multi-byte UTF-8 character
  kNumber,                 // inside a number (`NumberPart` says where)
  kLiteral,                // inside true, false or null
  kIgnoringRest,           // the first value is read; what follows is not ours
  kStopped,                // an error ended the reading
};

// Where a number stands; the parts that need one more digit are the ones it cannot end in.
enum class NumberPart : std::uint8_t {
  kMinus,          // after the sign: a digit is due
  kZero,           // after a leading 0: a fraction, an exponent or the end
  kInteger,        // among the digits of a whole part that began with 1-9
  kFractionStart,  // after '.': a digit is due
  kFraction,       // among the fraction's digits
  kExponentStart,  // after 'e': a sign or a digit is due
  kExponentSign,   // after the exponent's sign: a digit is due
  kExponent,       // among the exponent's digits
};

enum class Token : std::uint8_t {
  kBeginArray,
  kEndArray,
  kBeginObject,
  kEndObject,
  kColon,
  kComma,
  kString,
  kNumber,
  kTrue,
  kFalse,
  kNull,
  kEndOfInput,
};

// A token's name in the messages.
inline const char* TokenName(Token token) {
  switch (token) {
    case Token::kBeginArray:
      return "'['";
    case Token::kEndArray:
      return "']'";
    case Token::kBeginObject:
      return "'{'";
    case Token::kEndObject:
      return "'}'";
    case Token::kColon:
      return "':'";
    case Token::kComma:
      return "','";
    case Token::kString:
      return "string literal";
    case Token::kNumber:
      return "number literal";
    case Token::kTrue:
      return "true literal";
    case Token::kFalse:
      return "false literal";
    case Token::kNull:
      return "null literal";
    case Token::kEndOfInput:
      return "end of input";
  }
  return "token";
}

// What the messages say the reader was reading, and what it would have taken, in each state of
// the grammar.
struct Context {
  const char* reading;
  const char* expected;
};

inline Context ContextOf(Expect expect) {
  switch (expect) {
    case Expect::kValue:
    case Expect::kValueOrArrayEnd:
      return {"value", "'[', '{', or a literal"};
    case Expect::kKeyOrObjectEnd:
    case Expect::kKey:
      return {"object key", "string literal"};
    case Expect::kColon:
      return {"object separator", "':'"};
    case Expect::kCommaOrArrayEnd:
      return {"array", "']'"};
    case Expect::kCommaOrObjectEnd:
      return {"object", "'}'"};
    case Expect::kEndOfText:
      return {"value", "end of input"};
  }
  return {"value", "'[', '{', or a literal"};
}

// The lexical errors.
inline constexpr const char* kInvalidLiteral = "invalid literal";
inline constexpr const char* kInvalidByteOrderMark = "invalid BOM; must be 0xEF 0xBB 0xBF if given";
inline constexpr const char* kMissingClosingQuote = "invalid string: missing closing quote";
inline constexpr const char* kForbiddenEscape = "invalid string: forbidden character after backslash";
inline constexpr const char* kShortUnicodeEscape = "invalid string: '\\u' must be followed by 4 hex digits";
inline constexpr const char* kLoneHighSurrogate =
    "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF";
inline constexpr const char* kLoneLowSurrogate =
    "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF";
inline constexpr const char* kIllFormedUtf8 = "invalid string: ill-formed UTF-8 byte";
inline constexpr const char* kDigitAfterMinus = "invalid number; expected digit after '-'";
inline constexpr const char* kDigitAfterPoint = "invalid number; expected digit after '.'";
inline constexpr const char* kDigitAfterExponent =
    "invalid number; expected '+', '-', or digit after exponent";
inline constexpr const char* kDigitAfterExponentSign = "invalid number; expected digit after exponent sign";

// NUL is the end of many texts in memory; in a whole text it is refused wherever it stands, so
// that no value can end early at one.
inline constexpr const char* kNulInText = "parse error: invalid character NUL in JSON text";

// A control character in a string, with the escapes that would have been allowed.
inline std::string ControlCharacterMessage(unsigned char c) {
  static constexpr std::array<const char*, 32> kNames = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
      "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
      "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  const char* shorter = "";
  switch (c) {
    case '\b':
      shorter = " or \\b";
      break;
    case '\t':
      shorter = " or \\t";
      break;
    case '\n':
      shorter = " or \\n";
      break;
    case '\f':
      shorter = " or \\f";
      break;
    case '\r':
      shorter = " or \\r";
      break;
    default:
      break;
  }
  return fmt::format("invalid string: control character U+{0:04X} ({1}) must be escaped to \\u{0:04X}{2}",
                     static_cast<unsigned>(c), kNames[c], shorter);
}

// The bytes a string holds as they are: all but the quote, the backslash, control characters and
// non-ASCII bytes (those are checked as UTF-8 one by one).
inline constexpr std::array<bool, 256> kPlainStringBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// Skips a run of plain string bytes: sixteen at a time with SSE2 (every x86-64 machine has it),
// then eight at a time where the machine's byte order lets the first special byte of a word be
// found from its low end (as on every machine we build for).
inline const char* SkipPlainStringBytes(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quotes = _mm_set1_epi8('"');
  const __m128i backslashes = _mm_set1_epi8('\\');
  const __m128i spaces = _mm_set1_epi8(0x20);
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Compared as signed bytes, those below 0x20 and those above 0x7F are both less than 0x20.
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quotes), _mm_cmpeq_epi8(bytes, backslashes)),
                     _mm_cmplt_epi8(bytes, spaces));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = kOnes * 0x80;
    while (end - p >= 8) {
      std::uint64_t bytes;
      std::memcpy(&bytes, p, sizeof bytes);
      const std::uint64_t quote = bytes ^ (kOnes * '"');
      const std::uint64_t backslash = bytes ^ (kOnes * '\\');
      // A byte's high bit ends up set when it is below 0x20 or above 0x7F, or equal to either
      // special byte; a borrow can only mark bytes above a byte that was marked in its own right,
      // so the lowest mark is exact.
      const std::uint64_t special =
          ((bytes - kOnes * 0x20) | bytes | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash)) &
          kHighBits;
      if (special != 0) return p + (std::countr_zero(special) >> 3);
      p += 8;
    }
  }
  while (p != end && kPlainStringBytes[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// Skips a run of spaces, eight at a time while they last.
inline const char* SkipSpaces(const char* p, const char* end) {
  constexpr std::uint64_t kEightSpaces = 0x2020202020202020ULL;
  for (std::uint64_t bytes; end - p >= 8; p += 8) {
    std::memcpy(&bytes, p, sizeof bytes);
    if (bytes != kEightSpaces) break;
  }
  while (p != end && *p == ' ') ++p;
  return p;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

inline void AppendUtf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// A number's value as a double, rounded to nearest. Out of range, strtod gives the value the
// program has always read (infinity, refused later, or a zero of the number's sign); strtod reads
// the C library's decimal point, so the text is given that one.
inline double ToDouble(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) return value;
  std::string local = text;
  if (const char* point = std::localeconv()->decimal_point; point != nullptr && *point != '\0') {
    for (char& c : local) {
      if (c == '.') c = *point;
    }
  }
  return std::strtod(local.c_str(), nullptr);
}

// A whole number's digits as an unsigned value, unless they overflow it.
inline std::optional<std::uint64_t> ToUnsigned(const char* digits, const char* end) {
  std::uint64_t value = 0;
  for (; digits != end; ++digits) {
    const auto digit = static_cast<std::uint64_t>(*digits - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Where an error is reported: lines from 1, columns counting bytes from 1 (0 at a line's end).
struct Position {
  std::uint64_t line;
  std::uint64_t column;
};

// The reader over the events of `Handler`: called directly when the handler's type is final, so
// that a decoder's events are inlined into the scanner's loop.
template <class Handler>
class Scanner final : public PushReader::State {
  static_assert(std::is_final_v<Handler> || std::is_same_v<Handler, EventHandler>,
                "a scanner is made for a final handler (its events called directly) or for the interface");

 public:
  Scanner(Handler& handler, PushReader::Mode mode)
      : handler_(handler), whole_(mode == PushReader::Mode::kWhole) {}

  errors::Expected<void> Feed(std::string_view piece) override {
    if (!error_ && !finished_ && scan_ != Scan::kIgnoringRest) {
      piece_ = piece.data();
      piece_offset_ = read_;
      Guarded([&] { Run(piece.data(), piece.data() + piece.size()); });
      read_ += piece.size();
    }
    return Result();
  }

  errors::Expected<void> Finish() override {
    if (!error_ && !finished_) Guarded([&] { EndOfText(); });
    finished_ = true;
    return Result();
  }

 private:
  // ---- The scanner ----------------------------------------------------------------------------

  // Runs the scanner over one piece, from whatever state the previous piece left it in.
  void Run(const char* p, const char* end) {
    while (p != end) {
      switch (scan_) {
        case Scan::kByteOrderMark:
          p = InByteOrderMark(p, end);
          break;
        case Scan::kBetweenTokens:
          p = BetweenTokens(p, end);
          break;
        case Scan::kString:
          p = InString(p, end);
          break;
        case Scan::kEscape:
          p = AfterBackslash(p, end);
          break;
        case Scan::kUnicodeEscape:
          p = InUnicodeEscape(p, end);
          break;
        case Scan::kLowSurrogateBackslash:
        case Scan::kLowSurrogateU:
          p = BeforeLowSurrogate(p, end);
          break;
        case Scan::kUtf8Continuation: {
          // The character's first bytes are in buffer_ already; the rest joins them.
          const char* rest = p;
          p = InUtf8Character(p, end);
          buffer_.append(rest, p);
          break;
        }
        case Scan::kNumber:
          p = InNumber(p, end);
          break;
        case Scan::kLiteral:
          p = InLiteral(p, end);
          break;
        case Scan::kIgnoringRest:
        case Scan::kStopped:
          return;
      }
    }
  }

  // A text may open with EF BB BF, which is skipped; a text that opens with EF must go on so.
  const char* InByteOrderMark(const char* p, const char* end) {
    static constexpr std::array<unsigned char, 3> kMark = {0xEF, 0xBB, 0xBF};
    for (; p != end; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (mark_read_ == 0 && c != kMark[0]) {
        scan_ = Scan::kBetweenTokens;
        return p;
      }
      if (c != kMark[mark_read_]) return LexicalError(kInvalidByteOrderMark, p);
      if (++mark_read_ == kMark.size()) {
        scan_ = Scan::kBetweenTokens;
        return p + 1;
      }
    }
    return p;
  }

  // White space, then each token from its first byte. Structural characters are whole tokens;
  // strings, numbers and literals are read on from here while their bytes are at hand, so that
  // only a token cut by the end of a piece goes back through Run.
  const char* BetweenTokens(const char* p, const char* end) {
    while (p != end) {
      switch (*p) {
        case ' ':
        case '\t':
        case '\r':
          ++p;
          continue;
        case '\n':
          ++line_;
          line_start_ = Index(p) + 1;
          p = SkipSpaces(p + 1, end);  // the next line's indentation
          continue;
        case '[':
          BeginContainer(Token::kBeginArray, p);
          break;
        case '{':
          BeginContainer(Token::kBeginObject, p);
          break;
        case ']':
          EndContainer(Token::kEndArray, p);
          break;
        case '}':
          EndContainer(Token::kEndObject, p);
          break;
        case ':':
          Colon(p);
          break;
        case ',':
          Comma(p);
          break;
        case '"':
          do {
            buffer_.clear();
            p = InString(p + 1, end);
            if (scan_ != Scan::kBetweenTokens) return p;
            // Compact text runs "key":"value","key":... : a ':' or ',' between two strings is
            // taken here, and the next string read, without a turn of the loop.
            if (end - p < 2 || p[1] != '"' || (p[0] != ':' && p[0] != ',')) break;
            if (p[0] == ':') {
              Colon(p);
            } else {
              Comma(p);
            }
            if (scan_ != Scan::kBetweenTokens) return p + 1;
            ++p;
          } while (true);
          continue;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
          buffer_.clear();
          negative_ = *p == '-';
          number_part_ = negative_   ? NumberPart::kMinus
                         : *p == '0' ? NumberPart::kZero
                                     : NumberPart::kInteger;
          buffer_.push_back(*p);
          p = InNumber(p + 1, end);
          if (scan_ != Scan::kBetweenTokens) return p;
          continue;
        case 't':
          p = BeginLiteral(Token::kTrue, "true", p, end);
          if (scan_ != Scan::kBetweenTokens) return p;
          continue;
        case 'f':
          p = BeginLiteral(Token::kFalse, "false", p, end);
          if (scan_ != Scan::kBetweenTokens) return p;
          continue;
        case 'n':
          p = BeginLiteral(Token::kNull, "null", p, end);
          if (scan_ != Scan::kBetweenTokens) return p;
          continue;
        case '\0':
          if (whole_) return StopAtNul(p);
          EndOfInput(Index(p), false);
          return p + 1;
        default:
          return LexicalError(kInvalidLiteral, p);
      }
      // A structural character was taken.
      ++p;
      if (scan_ != Scan::kBetweenTokens) return p;
    }
    return p;
  }

  // Inside a string. Its bytes stay where they are in the piece while they are its text as they
  // stand: a string that ends in the piece it began in, without escapes, is handed on from
  // there. buffer_ holds what came before `run` (an escape's bytes, or the part of the string an
  // earlier piece held), so that an empty buffer_ at the closing quote means the string is all in
  // [run, quote).
  [[gnu::always_inline]] const char* InString(const char* p, const char* end) {
    scan_ = Scan::kString;
    const char* run = p;
    while (true) {
      p = SkipPlainStringBytes(p, end);
      if (p == end) {
        buffer_.append(run, p);
        return p;
      }
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"') {
        scan_ = Scan::kBetweenTokens;
        if (buffer_.empty()) {
          String(std::string_view(run, static_cast<std::size_t>(p - run)), p);
        } else {
          buffer_.append(run, p);
          String(buffer_, p);
        }
        return p + 1;
      }
      if (c == '\\') {
        buffer_.append(run, p);
        p = AfterBackslash(p + 1, end);
        run = p;
      } else if (c < 0x20) {
        return LexicalError(ControlCharacterMessage(c), p);
      } else {
        p = BeginUtf8Character(p, end);
        // A character cut by the piece's end: its first bytes wait in buffer_ for the rest.
        if (scan_ == Scan::kUtf8Continuation) buffer_.append(run, p);
      }
      if (scan_ != Scan::kString) return p;
    }
  }

  const char* AfterBackslash(const char* p, const char* end) {
    scan_ = Scan::kEscape;
    if (p == end) return p;
    char unescaped;
    switch (*p) {
      case '"':
        unescaped = '"';
        break;
      case '\\':
        unescaped = '\\';
        break;
      case '/':
        unescaped = '/';
        break;
      case 'b':
        unescaped = '\b';
        break;
      case 'f':
        unescaped = '\f';
        break;
      case 'n':
        unescaped = '\n';
        break;
      case 'r':
        unescaped = '\r';
        break;
      case 't':
        unescaped = '\t';
        break;
      case 'u':
        escape_digits_ = 0;
        escape_value_ = 0;
        in_low_surrogate_ = false;
        return InUnicodeEscape(p + 1, end);
      default:
        return LexicalError(kForbiddenEscape, p);
    }
    buffer_.push_back(unescaped);
    scan_ = Scan::kString;
    return p + 1;
  }

  // The four hex digits of \u, then what the code unit makes: a character, or the first half of
  // a surrogate pair, whose second half must follow as another \u.
  const char* InUnicodeEscape(const char* p, const char* end) {
    scan_ = Scan::kUnicodeEscape;
    for (; escape_digits_ < 4; ++p, ++escape_digits_) {
      if (p == end) return p;
      const int digit = HexValue(*p);
      if (digit < 0) return LexicalError(kShortUnicodeEscape, p);
      escape_value_ = escape_value_ * 16 + static_cast<std::uint32_t>(digit);
    }
    const char* last_digit = p - 1;
    if (in_low_surrogate_) {
      if (escape_value_ < 0xDC00 || escape_value_ > 0xDFFF)
        return LexicalError(kLoneHighSurrogate, last_digit);
      AppendUtf8(buffer_, ((high_surrogate_ - 0xD800) << 10) + (escape_value_ - 0xDC00) + 0x10000);
    } else if (escape_value_ >= 0xD800 && escape_value_ <= 0xDBFF) {
      high_surrogate_ = escape_value_;
      scan_ = Scan::kLowSurrogateBackslash;
      return BeforeLowSurrogate(p, end);
    } else if (escape_value_ >= 0xDC00 && escape_value_ <= 0xDFFF) {
      return LexicalError(kLoneLowSurrogate, last_digit);
    } else {
      AppendUtf8(buffer_, escape_value_);
    }
    scan_ = Scan::kString;
    return p;
  }

  const char* BeforeLowSurrogate(const char* p, const char* end) {
    if (p != end && scan_ == Scan::kLowSurrogateBackslash) {
      if (*p != '\\') return LexicalError(kLoneHighSurrogate, p);
      scan_ = Scan::kLowSurrogateU;
      ++p;
    }
    if (p == end) return p;
    if (*p != 'u') return LexicalError(kLoneHighSurrogate, p);
    escape_digits_ = 0;
    escape_value_ = 0;
    in_low_surrogate_ = true;
    return InUnicodeEscape(p + 1, end);
  }

  // A non-ASCII byte begins a character of two to four bytes, each after the first in 80..BF,
  // except that the second is narrower after E0, ED, F0 and F4 (no overlong forms, no
  // surrogates, nothing above U+10FFFF).
  const char* BeginUtf8Character(const char* p, const char* end) {
    const auto lead = static_cast<unsigned char>(*p);
    utf8_low_ = 0x80;
    utf8_high_ = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      utf8_due_ = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      utf8_due_ = 2;
      if (lead == 0xE0) utf8_low_ = 0xA0;
      if (lead == 0xED) utf8_high_ = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      utf8_due_ = 3;
      if (lead == 0xF0) utf8_low_ = 0x90;
      if (lead == 0xF4) utf8_high_ = 0x8F;
    } else {
      return LexicalError(kIllFormedUtf8, p);
    }
    return InUtf8Character(p + 1, end);
  }

  // Checks a character's continuation bytes; the caller keeps the bytes.
  const char* InUtf8Character(const char* p, const char* end) {
    scan_ = Scan::kUtf8Continuation;
    for (; p != end; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c < utf8_low_ || c > utf8_high_) return LexicalError(kIllFormedUtf8, p);
      utf8_low_ = 0x80;
      utf8_high_ = 0xBF;
      if (--utf8_due_ == 0) {
        scan_ = Scan::kString;
        return p + 1;
      }
    }
    return p;
  }

  // A number, kept as its text; it ends at the first byte that cannot continue it, which is left
  // for the next token.
  const char* InNumber(const char* p, const char* end) {
    scan_ = Scan::kNumber;
    const char* run = p;
    for (; p != end; ++p) {
      const char c = *p;
      switch (number_part_) {
        case NumberPart::kMinus:
          if (!IsDigit(c)) return LexicalError(kDigitAfterMinus, p);
          number_part_ = c == '0' ? NumberPart::kZero : NumberPart::kInteger;
          continue;
        case NumberPart::kInteger:
          if (IsDigit(c)) continue;
          [[fallthrough]];
        case NumberPart::kZero:
          if (c == '.') {
            number_part_ = NumberPart::kFractionStart;
          } else if (c == 'e' || c == 'E') {
            number_part_ = NumberPart::kExponentStart;
          } else {
            return EndNumber(run, p);
          }
          continue;
        case NumberPart::kFractionStart:
          if (!IsDigit(c)) return LexicalError(kDigitAfterPoint, p);
          number_part_ = NumberPart::kFraction;
          continue;
        case NumberPart::kFraction:
          if (IsDigit(c)) continue;
          if (c != 'e' && c != 'E') return EndNumber(run, p);
          number_part_ = NumberPart::kExponentStart;
          continue;
        case NumberPart::kExponentStart:
          if (c == '+' || c == '-') {
            number_part_ = NumberPart::kExponentSign;
            continue;
          }
          if (!IsDigit(c)) return LexicalError(kDigitAfterExponent, p);
          number_part_ = NumberPart::kExponent;
          continue;
        case NumberPart::kExponentSign:
          if (!IsDigit(c)) return LexicalError(kDigitAfterExponentSign, p);
          number_part_ = NumberPart::kExponent;
          continue;
        case NumberPart::kExponent:
          if (IsDigit(c)) continue;
          return EndNumber(run, p);
      }
    }
    buffer_.append(run, p);
    return p;
  }

  const char* EndNumber(const char* run, const char* terminator) {
    buffer_.append(run, terminator);
    scan_ = Scan::kBetweenTokens;
    Number(Index(terminator) - 1, *terminator == '\n');
    return terminator;
  }

  // A literal read whole when its bytes are at hand, else byte by byte across pieces.
  const char* BeginLiteral(Token token, std::string_view text, const char* p, const char* end) {
    literal_ = token;
    literal_text_ = text;
    if (static_cast<std::size_t>(end - p) >= text.size() && std::memcmp(p, text.data(), text.size()) == 0) {
      p += text.size();
      Literal(p - 1);
      return p;
    }
    literal_read_ = 1;
    return InLiteral(p + 1, end);
  }

  const char* InLiteral(const char* p, const char* end) {
    scan_ = Scan::kLiteral;
    for (; p != end; ++p) {
      if (*p != literal_text_[literal_read_]) return LexicalError(kInvalidLiteral, p);
      if (++literal_read_ == literal_text_.size()) {
        scan_ = Scan::kBetweenTokens;
        Literal(p);
        return p + 1;
      }
    }
    return p;
  }

  // The text has ended: a token cut short is an error, a number ends here, and then the end
  // itself is the last token.
  void EndOfText() {
    const std::uint64_t end = read_;
    switch (scan_) {
      case Scan::kByteOrderMark:
        if (mark_read_ != 0) return LexicalErrorAtEnd(kInvalidByteOrderMark);
        return EndOfInput(end, true);
      case Scan::kBetweenTokens:
        return EndOfInput(end, true);
      case Scan::kString:
        return LexicalErrorAtEnd(kMissingClosingQuote);
      case Scan::kEscape:
        return LexicalErrorAtEnd(kForbiddenEscape);
      case Scan::kUnicodeEscape:
        return LexicalErrorAtEnd(kShortUnicodeEscape);
      case Scan::kLowSurrogateBackslash:
      case Scan::kLowSurrogateU:
        return LexicalErrorAtEnd(kLoneHighSurrogate);
      case Scan::kUtf8Continuation:
        return LexicalErrorAtEnd(kIllFormedUtf8);
      case Scan::kNumber:
        switch (number_part_) {
          case NumberPart::kMinus:
            return LexicalErrorAtEnd(kDigitAfterMinus);
          case NumberPart::kFractionStart:
            return LexicalErrorAtEnd(kDigitAfterPoint);
          case NumberPart::kExponentStart:
            return LexicalErrorAtEnd(kDigitAfterExponent);
          case NumberPart::kExponentSign:
            return LexicalErrorAtEnd(kDigitAfterExponentSign);
          default:
            break;
        }
        scan_ = Scan::kBetweenTokens;
        Number(end - 1, false);
        if (scan_ == Scan::kBetweenTokens) EndOfInput(end, true);
        return;
      case Scan::kLiteral:
        return LexicalErrorAtEnd(kInvalidLiteral);
      case Scan::kIgnoringRest:
      case Scan::kStopped:
        return;
    }
  }

  // ---- The grammar ----------------------------------------------------------------------------

  bool ExpectsValue() const { return expect_ == Expect::kValue || expect_ == Expect::kValueOrArrayEnd; }

  void BeginContainer(Token token, const char* at) {
    if (!ExpectsValue()) return Unexpected(token, At(at));
    if (open_.size() == static_cast<std::size_t>(kMaxDepth)) return Stop(errors::Error("exceeded max depth"));
    const bool array = token == Token::kBeginArray;
    if (!(array ? handler_.start_array() : handler_.start_object())) return Refused();
    open_.push_back(array ? 1 : 0);
    expect_ = array ? Expect::kValueOrArrayEnd : Expect::kKeyOrObjectEnd;
  }

  void EndContainer(Token token, const char* at) {
    const bool array = token == Token::kEndArray;
    const bool allowed = array ? expect_ == Expect::kValueOrArrayEnd || expect_ == Expect::kCommaOrArrayEnd
                               : expect_ == Expect::kKeyOrObjectEnd || expect_ == Expect::kCommaOrObjectEnd;
    if (!allowed) return Unexpected(token, At(at));
    if (!(array ? handler_.end_array() : handler_.end_object())) return Refused();
    open_.pop_back();
    ValueDone();
  }

  void Colon(const char* at) {
    if (expect_ != Expect::kColon) return Unexpected(Token::kColon, At(at));
    expect_ = Expect::kValue;
  }

  void Comma(const char* at) {
    if (expect_ == Expect::kCommaOrArrayEnd) {
      expect_ = Expect::kValue;
    } else if (expect_ == Expect::kCommaOrObjectEnd) {
      expect_ = Expect::kKey;
    } else {
      Unexpected(Token::kComma, At(at));
    }
  }

  // A string has been read; `at` is its closing quote.
  [[gnu::always_inline]] void String(std::string_view text, const char* at) {
    if (ExpectsValue()) {
      if (!handler_.string(text)) return Refused();
      return ValueDone();
    }
    if (expect_ == Expect::kKeyOrObjectEnd || expect_ == Expect::kKey) {
      if (!handler_.key(text)) return Refused();
      expect_ = Expect::kColon;
      return;
    }
    Unexpected(Token::kString, At(at));
  }

  // A number has been read into buffer_; `last` is the index of its last byte. Whole numbers
  // that fit 64 bits come as such (unsigned unless negative), all others as doubles.
  void Number(std::uint64_t last, bool line_end_follows) {
    if (!ExpectsValue()) {
      // The reader had already read the line end when it took the number for a token out of
      // place, and reports column 0 of the number's line.
      return Unexpected(Token::kNumber, line_end_follows ? Position{line_ + 1, 0} : AtIndex(last));
    }
    const bool whole_number = number_part_ == NumberPart::kZero || number_part_ == NumberPart::kInteger;
    if (whole_number) {
      const char* digits = buffer_.data() + (negative_ ? 1 : 0);
      if (const auto magnitude = ToUnsigned(digits, buffer_.data() + buffer_.size())) {
        constexpr auto kLowestMagnitude =
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
        if (!negative_) {
          if (!handler_.number_unsigned(*magnitude)) return Refused();
          return ValueDone();
        }
        if (*magnitude <= kLowestMagnitude) {
          const std::int64_t value = *magnitude == kLowestMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                                    : -static_cast<std::int64_t>(*magnitude);
          if (!handler_.number_integer(value)) return Refused();
          return ValueDone();
        }
      }
    }
    const double value = ToDouble(buffer_);
    if (!std::isfinite(value)) return Stop(errors::Error("number overflow parsing '" + buffer_ + "'"));
    if (!handler_.number_float(value, buffer_)) return Refused();
    ValueDone();
  }

  // A literal has been read; `last` is its last byte.
  void Literal(const char* last) {
    if (!ExpectsValue()) return Unexpected(literal_, At(last));
    const bool accepted =
        literal_ == Token::kNull ? handler_.null() : handler_.boolean(literal_ == Token::kTrue);
    if (!accepted) return Refused();
    ValueDone();
  }

  // The text has ended at `index`, or (in the first-value mode) a NUL stands there instead of a
  // token.
  void EndOfInput(std::uint64_t index, bool real_end) {
    if (expect_ == Expect::kEndOfText) return;
    if (real_end && !whole_ && expect_ == Expect::kValue && open_.empty() && mark_read_ == 0) {
      return Stop(errors::Error(errors::Kind::kEmptyResponseBody, "empty response body"));
    }
    Unexpected(Token::kEndOfInput, AtIndex(index));
  }

  // A value is complete: what may follow depends on what holds it.
  void ValueDone() {
    if (open_.empty()) {
      expect_ = Expect::kEndOfText;
      if (!whole_) scan_ = Scan::kIgnoringRest;
    } else {
      expect_ = open_.back() != 0 ? Expect::kCommaOrArrayEnd : Expect::kCommaOrObjectEnd;
    }
  }

  // ---- Positions and errors ---------------------------------------------------------------------

  std::uint64_t Index(const char* p) const { return piece_offset_ + static_cast<std::uint64_t>(p - piece_); }

  // The position of a token's last byte, which is never a line end.
  Position AtIndex(std::uint64_t index) const { return {line_ + 1, index - line_start_ + 1}; }
  Position At(const char* p) const { return AtIndex(Index(p)); }

  // The position of a byte that broke a token; a line end there opens the next line.
  Position AtBreaking(const char* p) const {
    if (*p == '\n') return {line_ + 2, 0};
    return At(p);
  }

  const char* LexicalError(std::string_view message, const char* at) {
    if (*at == '\0' && whole_) return StopAtNul(at);
    SyntaxError(AtBreaking(at), message);
    return at;
  }

  void LexicalErrorAtEnd(std::string_view message) { SyntaxError(AtIndex(read_), message); }

  void SyntaxError(Position where, std::string_view message) {
    Stop(errors::Error(fmt::format("parse error at line {}, column {}: syntax error while parsing {} - {}",
                                   where.line, where.column, ContextOf(expect_).reading, message)));
  }

  void Unexpected(Token token, Position where) {
    const Context context = ContextOf(expect_);
    Stop(errors::Error(fmt::format(
        "parse error at line {}, column {}: syntax error while parsing {} - unexpected {}; expected {}",
        where.line, where.column, context.reading, TokenName(token), context.expected)));
  }

  const char* StopAtNul(const char* at) {
    Stop(errors::Error(kNulInText));
    return at;
  }

  // The handler declined an event.
  void Refused() { Stop(errors::Error("invalid JSON")); }

  void Stop(errors::Error error) {
    if (!error_) error_ = std::move(error);
    scan_ = Scan::kStopped;
  }

  // A handler that throws ends the reading with the exception's text, as any other error.
  template <class F>
  void Guarded(F&& step) {
    try {
      step();
    } catch (const std::exception& ex) {
      Stop(errors::Error(StripExceptionPrefix(ex.what())));
    }
  }

  errors::Expected<void> Result() const {
    if (error_) return errors::Fail(*error_);
    return {};
  }

  Handler& handler_;
  const bool whole_;

  Scan scan_ = Scan::kByteOrderMark;
  Expect expect_ = Expect::kValue;
  // The open containers, innermost last: true for an array (bytes: a bit vector's back() costs
  // more, and this is read after every value).
  std::vector<std::uint8_t> open_;

  // The token being read: a string's unescaped bytes or a number's text.
  std::string buffer_;
  std::size_t mark_read_ = 0;  // bytes of the byte order mark read
  NumberPart number_part_ = NumberPart::kZero;
  bool negative_ = false;
  std::uint32_t escape_digits_ = 0;
  std::uint32_t escape_value_ = 0;
  std::uint32_t high_surrogate_ = 0;
  bool in_low_surrogate_ = false;  // the \u escape being read is a surrogate pair's second half
  unsigned utf8_due_ = 0;          // continuation bytes still due, the next in utf8_low_..utf8_high_
  unsigned utf8_low_ = 0x80;
  unsigned utf8_high_ = 0xBF;
  Token literal_ = Token::kNull;
  std::string_view literal_text_;
  std::size_t literal_read_ = 0;

  // Where the reader stands in the whole text.
  const char* piece_ = nullptr;
  std::uint64_t piece_offset_ = 0;  // bytes before the current piece
  std::uint64_t read_ = 0;          // bytes of all the pieces fed
  std::uint64_t line_ = 0;          // line ends passed
  std::uint64_t line_start_ = 0;    // index of the current line's first byte

  std::optional<errors::Error> error_;
  bool finished_ = false;
};

}  // namespace offerdesk::common::json::push_scanner
