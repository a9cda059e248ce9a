#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/orrivan/errors/error.h"

// Percent-encoding, both ways: shared by URLs, query strings, a proxy's credentials and the local
// catalog service that tests talk to.
namespace offerdesk::common::http {

// A-Z a-z 0-9 "-" "." "_" "~": the bytes that never need escaping anywhere in a URL.
bool IsUnreserved(unsigned char c);

// Appends "%" and the byte's two upper-case hexadecimal digits.
void AppendPercentEncoded(unsigned char c, std::string& out);

// True when text[pos] starts an escape: "%" and two hexadecimal digits of either case.
bool IsEscapeAt(std::string_view text, std::size_t pos);

// The first "%" that starts no escape, with the (up to) two bytes after it: "%4", "%zz"; "" when
// every "%" starts one.
std::string_view FirstBadEscape(std::string_view text);

// What a "+" stands for in percent-encoded text: itself (paths, user information) or a space
// (query components, form values).
enum class Plus { kItself, kSpace };

// `text` with each escape replaced by the byte it names, and each "+" by a space where `plus`
// says so. A "%" that starts no escape fails it: the error is that bad escape, as FirstBadEscape
// gives it, as the error's message.
errors::Expected<std::string> PercentDecode(std::string_view text, Plus plus);

}  // namespace offerdesk::common::http
