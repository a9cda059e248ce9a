#pragma once

#include "common/json/json_reader.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::json {

// Fills a record from the reader's events (ReadFirst or Read over the text), without building the
// JSON value first. A syntax error while reading is the reader's own; the decoder then hears
// Discard instead of Finish.
class StreamDecoder : public EventHandler {
 public:
  // Called once the whole value was read: what the record's reading found (a member of the
  // wrong type), or success.
  virtual errors::Expected<void> Finish() = 0;
  // Called instead of Finish when the text did not read: the record goes back to its empty
  // value, so that what a broken text held counts for nothing.
  virtual void Discard() = 0;

  // Never part of JSON text, and never called: the reader keeps syntax errors to itself.
  bool binary(binary_t&) override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
    return false;
  }
};

}  // namespace offerdesk::common::json
