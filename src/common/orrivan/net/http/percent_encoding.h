#pragma once

#include <string>

// Pieces of percent-encoding shared by URLs and query strings; internal to net/http.
namespace offerdesk::common::http {

// A-Z a-z 0-9 "-" "." "_" "~": the bytes that never need escaping anywhere in a URL.
bool IsUnreserved(unsigned char c);

// Appends "%" and the byte's two upper-case hexadecimal digits.
void AppendPercentEncoded(unsigned char c, std::string& out);

// The value of a hexadecimal digit (either case), or -1 when the character is not one.
int HexValue(char c);

}  // namespace offerdesk::common::http
