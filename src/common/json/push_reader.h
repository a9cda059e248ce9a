#pragma once

#include <memory>
#include <string_view>

#include "common/json/json_reader.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::json {

// Reads one JSON value from a text that arrives in pieces (an answer as the transport receives
// it) into `handler`, with the limits, events and error texts of Read (kWhole) or ReadFirst
// (kFirstValue) over the whole text, however the text is cut. An error ends the reading: Feed
// or Finish returns it, and every later call returns it again. The handler must outlive the
// reader.
class PushReader {
 public:
  enum class Mode {
    kWhole,       // the text holds exactly one value, white space around it allowed
    kFirstValue,  // the first value counts; whatever follows it is ignored
  };

  PushReader(EventHandler& handler, Mode mode);
  ~PushReader();
  PushReader(const PushReader&) = delete;
  PushReader& operator=(const PushReader&) = delete;

  // The next piece of the text.
  errors::Expected<void> Feed(std::string_view piece);
  // The text has ended: the value must be complete.
  errors::Expected<void> Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace offerdesk::common::json
