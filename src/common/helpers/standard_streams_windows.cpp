#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "common/helpers/standard_streams.h"

namespace offerdesk::common::helpers {

void UseBinaryStandardStreams() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

void UseBinaryStandardInput() { ::_setmode(::_fileno(stdin), _O_BINARY); }

}  // namespace offerdesk::common::helpers
