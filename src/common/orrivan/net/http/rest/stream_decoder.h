#pragma once

#include "common/json/json_reader.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::rest {

// Fills a record from the reader's events while a success body is read, without building the
// JSON value first: for answers so large that the value would cost several times the record.
// The REST client feeds it the body's first JSON value; a syntax error there is the answer's
// error, and Finish is not called.
class StreamDecoder : public json::ValueHandler {
 public:
  // Called once the whole value was read: what the record's reading found (a member of the
  // wrong type), as a Decoder would have said it.
  virtual errors::Expected<void> Finish() = 0;
};

}  // namespace offerdesk::common::rest
