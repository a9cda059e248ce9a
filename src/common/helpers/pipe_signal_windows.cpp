#include "common/helpers/pipe_signal.h"

namespace offerdesk::common::helpers {

// A broken pipe makes a write fail here, and sends no signal.
PipeSignalHold::PipeSignalHold() = default;
PipeSignalHold::~PipeSignalHold() = default;

}  // namespace offerdesk::common::helpers
