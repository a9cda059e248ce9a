#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/orrivan/terminal/ui.h"

// The broker document of service-broker-create and service-broker-update: loading it from the
// command-line argument (JSON text or the name of a JSON file) and the checks the catalog
// service requires before anything is sent. Each function either returns normally or ends the
// command through ui.Failed with one translated message: the first problem found is the only
// one reported, and the parser's own error text is never shown.
namespace offerdesk::plugin::commands {

// A broker document is a few kilobytes; a file or standard input beyond this is refused as not
// valid JSON without being read whole (an endless device such as /dev/zero included).
inline constexpr std::size_t kMaxJsonDocumentBytes = 16 * 1024 * 1024;

// The argument that names standard input as the document: a password piped from a secret
// manager stays out of the shell's history, the process list and the disk.
inline constexpr std::string_view kStandardInputArgument = "-";

// The document named by the argument: JSON text when, trimmed and with every blank and tab
// removed, it begins with an opening brace directly followed by a double quote; standard input,
// read to its end, when it is "-" (a file of that name is "./-"); otherwise the name of a file
// holding the JSON. Standard input is read and checked as a file is, within the same limit, and
// messages name it "standard input"; a terminal there is refused before anything is read (it
// would wait without a word and echo what is pasted). File names are shown with their controls
// made visible. The result is always a JSON object (a file holding null
// gives an empty one); duplicate members: the last one wins. In the failure messages the
// argument is quoted as typed, with the values of secret members (the broker's password above
// all) masked: terminal output ends up pasted into tickets. A document that is not UTF-8 is
// refused saying what it looks like (UTF-16, an 8-bit code page); a UTF-8 byte-order mark is
// accepted.
nlohmann::json marshalJsonInCommand(const std::string& jsonStr, common::terminal::UI& ui);

// The member `fieldName` must be present, not null, a string, and non-empty unless
// `allowEmpty` (a string of blanks is not empty).
void checkRequiredField(const nlohmann::json& payload, std::string_view fieldName, bool allowEmpty,
                        common::terminal::UI& ui);

// "visibilities" must be present, a non-empty array, and every element a visibility.
void checkBrokerVisibilities(const nlohmann::json& brokerPayload, common::terminal::UI& ui);

// Every element must be an object with a non-blank string "organization_name"; its other
// members are not looked at. An empty list passes.
void checkVisibilities(const nlohmann::json::array_t& visibilities, common::terminal::UI& ui);

// The checks both broker commands run on a loaded document, in this order: "name" and
// "broker_url" (non-empty strings), "auth_username" and "auth_password" (strings, may be empty),
// then the visibilities, required unless "ignoreVisibilities" is the JSON boolean true. With it,
// a list that is given must still be non-empty and hold only valid visibilities.
void checkBrokerDocument(const nlohmann::json& payload, common::terminal::UI& ui);

}  // namespace offerdesk::plugin::commands
