#include "common/json/push_reader.h"

#include <optional>
#include <string>
#include <utility>

namespace offerdesk::common::json {

// The pieces are gathered and read at the end, by the reader of whole texts.
struct PushReader::State {
  EventHandler& handler;
  Mode mode;
  std::string text;
  std::optional<errors::Expected<void>> result;
};

PushReader::PushReader(EventHandler& handler, Mode mode)
    : state_(std::make_unique<State>(State{handler, mode, {}, std::nullopt})) {}

PushReader::~PushReader() = default;

errors::Expected<void> PushReader::Feed(std::string_view piece) {
  if (state_->result) return *state_->result;
  state_->text.append(piece);
  return {};
}

errors::Expected<void> PushReader::Finish() {
  if (!state_->result) {
    state_->result = state_->mode == Mode::kWhole ? Read(state_->text, state_->handler)
                                                  : ReadFirst(state_->text, state_->handler);
    state_->text = std::string();
  }
  return *state_->result;
}

}  // namespace offerdesk::common::json
