/*
 * Passes every Feed and Finish to the State it owns, by default a scanner sending events straight
 * to the given handler in the given mode.
 */
#include "common/json/push_reader.h"

#include "common/json/push_scanner.h"

namespace offerdesk::common::json {

PushReader::PushReader(EventHandler& handler, Mode mode)
    : state_(std::make_unique<push_scanner::Scanner<EventHandler>>(handler, mode)) {}

// Takes ownership of a scanner built elsewhere for a specific handler type.
PushReader::PushReader(std::unique_ptr<State> state) : state_(std::move(state)) {}

PushReader::~PushReader() = default;
PushReader::PushReader(PushReader&&) noexcept = default;
PushReader& PushReader::operator=(PushReader&&) noexcept = default;

errors::Expected<void> PushReader::Feed(std::string_view piece) { return state_->Feed(piece); }

errors::Expected<void> PushReader::Finish() { return state_->Finish(); }

}  // namespace offerdesk::common::json
