#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "common/json/stream_decoder.h"

namespace offerdesk::testing {

// A JSON event handler for unit tests that writes down every event it is given, in one line of
// text ("{ a: [ 1u -2 ] } "), and whether the value was finished.
class EventLog : public common::json::StreamDecoder {
 public:
  void Null() override { log += "null "; }
  void Boolean(bool v) override { log += v ? "true " : "false "; }
  void Integer(std::int64_t v) override { log += std::to_string(v) + " "; }
  void Unsigned(std::uint64_t v) override { log += std::to_string(v) + "u "; }
  void Float(double v) override { log += nlohmann::json(v).dump() + " "; }
  void String(std::string& v) override { log += "\"" + v + "\" "; }
  void StartObject() override { log += "{ "; }
  void Key(std::string& k) override { log += k + ": "; }
  void EndObject() override { log += "} "; }
  void StartArray() override { log += "[ "; }
  void EndArray() override { log += "] "; }
  common::errors::Expected<void> Finish() override {
    finished = true;
    return {};
  }

  std::string log;
  bool finished = false;
};

}  // namespace offerdesk::testing
