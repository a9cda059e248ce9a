#pragma once

#include "common/json/json_reader.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::json {

// Fills a record from the reader's events, without building the JSON value first: for answers
// so large that the value would cost several times the record. Fed one value (by ReadFirst from
// the text, or by Replay from a parsed value); a syntax error while reading is the reader's own,
// and Finish is then not called.
class StreamDecoder : public ValueHandler {
 public:
  // Called once the whole value was read: what the record's reading found (a member of the
  // wrong type), or success.
  virtual errors::Expected<void> Finish() = 0;
};

}  // namespace offerdesk::common::json
