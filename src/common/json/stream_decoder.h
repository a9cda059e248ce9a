#pragma once

#include "common/json/json_reader.h"
#include "common/json/push_reader.h"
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

  // A reader of a text in pieces into this decoder (what Read and ReadFirst are for a text in one
  // piece); a decoder may make one that calls it without going through this interface.
  virtual PushReader NewReader(PushReader::Mode mode) { return PushReader(*this, mode); }
};

}  // namespace offerdesk::common::json
