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

// Whether `failure` (the one failure message; none: the command went on) is what the suite file
// must come to. n_ files: "not a valid JSON file". y_ files: an object, or null (an empty
// document), goes on to the document checks; any other value is refused as not valid, since only
// objects are documents. i_ files: either, but always one of the two.
inline ::testing::AssertionResult IsSuiteFileOutcome(const std::filesystem::path& file,
                                                     const std::optional<std::string>& failure) {
  if (!failure) return ::testing::AssertionFailure() << "no failure";
  const std::string name = file.filename().string();
  const bool invalid = *failure == "'" + file.string() + "' is not a valid JSON file.";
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
