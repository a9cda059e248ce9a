#pragma once

#include <memory>
#include <string_view>

#include "common/json/json_reader.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::json {

// Reads one JSON value from a text that arrives in pieces (an answer as the transport receives
// it) into `handler`, with the limits, events and error texts of Read (kWhole) or ReadFirst
// (kFirstValue) over the whole text, however the text is cut: a piece may end anywhere, even
// inside a token. (Read and ReadFirst are this reader fed the text in one piece.) An error ends
// the reading: Feed returns it with the piece that shows it, Finish when only the end of the
// text does (a value cut short), and every later call returns it again; the handler has had
// the events up to it. The reader holds no more than the token it is reading (a string, a
// number) and the open arrays and objects, whatever the size of the text; once the first value
// is read (kFirstValue), later pieces are not looked at. The handler must outlive the reader.
class PushReader {
 public:
  enum class Mode {
    kWhole,       // the text holds exactly one value, white space around it allowed
    kFirstValue,  // the first value counts; whatever follows it is ignored
  };

  // What reads the text: the scanner over a handler's events (push_scanner.h).
  class State {
   public:
    virtual ~State() = default;
    virtual errors::Expected<void> Feed(std::string_view piece) = 0;
    virtual errors::Expected<void> Finish() = 0;
  };

  PushReader(EventHandler& handler, Mode mode);
  // A reader whose scanner was made for a handler of a known type (StreamDecoder::NewReader).
  explicit PushReader(std::unique_ptr<State> state);
  ~PushReader();
  // A reader moved from reads nothing more.
  PushReader(PushReader&&) noexcept;
  PushReader& operator=(PushReader&&) noexcept;

  // The next piece of the text.
  errors::Expected<void> Feed(std::string_view piece);
  // The text has ended: the value must be complete.
  errors::Expected<void> Finish();

 private:
  std::unique_ptr<State> state_;
};

}  // namespace offerdesk::common::json
