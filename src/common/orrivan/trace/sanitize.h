#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace offerdesk::common::trace {

// What a masked secret reads as in the trace.
inline constexpr std::string_view kPrivateDataPlaceholder = "[PRIVATE DATA HIDDEN]";

// The names of the JSON members whose values are secrets: the one list both the trace and the
// failure messages that quote user input mask by.
inline constexpr std::array<std::string_view, 6> kSecretKeys = {
    "access_token", "refresh_token", "token", "password", "auth_password", "oldPassword"};

// Masks credentials in a dumped request or response before it is traced, in this order:
//   1. lines beginning "Authorization: " and 2. lines beginning "X-Auth-Token: " keep the name
//      and show the marker instead of the rest of the line (a CR before the LF goes with it);
//      other capitalisations are left alone;
//   3. form and query values after "password=", up to "&", a double quote, white space or the
//      end (a form value never holds a raw quote, and stopping there keeps a "password=" inside a
//      JSON string from swallowing the next member's key, which would leave its value unmasked);
//   4. JSON string members named in kSecretKeys become "<key>":"<marker>" (a key matches only
//      whole, as written there, right after its opening quote; members with non-string values
//      stay);
//   5. the password in the user part of a URL ("https://user:<marker>@host"), such as a
//      template's metadata URL in a request body.
// Runs in time linear in the text and in constant stack, so multi-megabyte bodies are safe; a
// text of helpers::kSideBySideFrom bytes or more is first surveyed in two halves at once, on the
// caller's thread and one of its own, which meet at half its size.
// A text given up by the caller (moved in) is masked in its own buffer, and comes back without
// a copy when there is nothing to mask.
std::string Sanitize(std::string text);
// The same, the survey split in halves from `halves_from` bytes on: tests reach the halves with
// short texts through it.
std::string Sanitize(std::string text, std::size_t halves_from);

}  // namespace offerdesk::common::trace
