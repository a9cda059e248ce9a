#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

// The parsing cases of the public JSON test suite (tests/data/json-test-suite) used as the
// broker document file, and what loading and checking each must come to. The outcome is decided
// from the file's class and its first byte, never by a JSON reader: the reader is what is tested.
namespace offerdesk::testing {

// Every file of the suite's test_parsing directory, in name order.
inline std::vector<std::filesystem::path> JsonTestSuiteFiles() {
  const std::filesystem::path dir =
      std::filesystem::path(OFFERDESK_TEST_DATA_DIR) / "json-test-suite/test_parsing";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The messages the broker document checks end with: none of the suite's documents is a valid
// broker, so an accepted object always stops at one of these.
inline const std::set<std::string>& BrokerDocumentMessages() {
  static const std::set<std::string> messages = {
      "\"name\" must be specified in JSON.",
      "\"name\" must be a string in JSON.",
      "\"name\" could not be empty in JSON.",
      "\"broker_url\" must be specified in JSON.",
      "\"broker_url\" must be a string in JSON.",
      "\"broker_url\" could not be empty in JSON.",
      "\"auth_username\" must be specified in JSON.",
      "\"auth_username\" must be a string in JSON.",
      "\"auth_password\" must be specified in JSON.",
      "\"auth_password\" must be a string in JSON.",
      "\"visibilities\" must be specified in JSON.",
      "\"visibilities\" must be an array in JSON.",
      "\"visibilities\" could not be empty array in JSON.",
      "Service visibility could not be null in JSON.",
      "\"visibilities\" must be an object array in JSON.",
      "\"organization_name\" must be specified in service visibility.",
      "\"organization_name\" must be a string in service visibility.",
      "\"organization_name\" could not be empty in service visibility.",
  };
  return messages;
}

// The suite's files whose bytes are UTF-16 (with or without a byte-order mark), and those that
// are not UTF-8 (an 8-bit code page, a broken sequence), by name: a document in either is refused
// saying so.
inline const std::set<std::string>& SuiteFilesInUTF16() {
  static const std::set<std::string> names = {
      "i_string_UTF-16LE_with_BOM.json",
      "i_string_utf16BE_no_BOM.json",
      "i_string_utf16LE_no_BOM.json",
  };
  return names;
}
inline const std::set<std::string>& SuiteFilesNotInUTF8() {
  static const std::set<std::string> names = {
      "i_string_UTF-8_invalid_sequence.json",
      "i_string_UTF8_surrogate_U+D800.json",
      "i_string_invalid_utf-8.json",
      "i_string_iso_latin_1.json",
      "i_string_lone_utf8_continuation_byte.json",
      "i_string_not_in_unicode_range.json",
      "i_string_overlong_sequence_2_bytes.json",
      "i_string_overlong_sequence_6_bytes.json",
      "i_string_overlong_sequence_6_bytes_null.json",
      "i_string_truncated-utf-8.json",
      "n_array_a_invalid_utf8.json",
      "n_array_invalid_utf8.json",
      "n_number_invalid-utf-8-in-bigger-int.json",
      "n_number_invalid-utf-8-in-exponent.json",
      "n_number_invalid-utf-8-in-int.json",
      "n_number_real_with_invalid_utf8_after_e.json",
      "n_object_lone_continuation_byte_in_key_and_trailing_comma.json",
      "n_string_invalid-utf-8-in-escape.json",
      "n_string_invalid_utf8_after_escape.json",
      "n_structure_incomplete_UTF8_BOM.json",
      "n_structure_lone-invalid-utf-8.json",
      "n_structure_single_eacute.json",
  };
  return names;
}

// Whether `failure` (the one failure message; none: the command went on) is what the suite file
// must come to. A file in UTF-16 or not in UTF-8: the message that says so. Otherwise, n_ files:
// "not a valid JSON file". y_ files: an object, or null (an empty document), goes on to the
// document checks; any other value is refused as not valid, since only objects are documents.
// i_ files: either, but always one of the two.
inline ::testing::AssertionResult IsSuiteFileOutcome(const std::filesystem::path& file,
                                                     const std::optional<std::string>& failure) {
  if (!failure) return ::testing::AssertionFailure() << "no failure";
  const std::string name = file.filename().string();
  const std::string quoted = "'" + file.string() + "'";
  if (SuiteFilesInUTF16().contains(name) || SuiteFilesNotInUTF8().contains(name)) {
    const std::string expected =
        quoted +
        (SuiteFilesInUTF16().contains(name)
             ? " is UTF-16 text; save it as UTF-8."
             : " is not UTF-8 text; it looks like Latin-1 or another 8-bit code page. Save it as UTF-8.");
    if (*failure == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "unexpected failure: " << *failure;
  }
  const bool invalid = *failure == quoted + " is not a valid JSON file.";
  const bool checked = BrokerDocumentMessages().contains(*failure);
  bool expected = invalid || checked;
  if (name.starts_with("n_")) {
    expected = invalid;
  } else if (name.starts_with("y_")) {
    const std::string text = ReadFile(file);
    const auto first = text.find_first_not_of(" \t\r\n");
    const bool objectOrNull = first != std::string::npos && (text[first] == '{' || text[first] == 'n');
    expected = objectOrNull ? checked : invalid;
  }
  if (expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "unexpected failure: " << *failure;
}

}  // namespace offerdesk::testing
