#include "common/orrivan/terminal/color_writer.h"

namespace offerdesk::common::terminal {

// POSIX terminals interpret the sequences themselves.
std::ostream& ColorableOutput(std::ostream& stream, int /*fd*/) { return stream; }

}  // namespace offerdesk::common::terminal
