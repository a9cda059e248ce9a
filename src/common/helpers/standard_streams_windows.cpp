#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "common/helpers/standard_streams.h"

namespace offerdesk::common::helpers {

namespace {

// A stream the process was started without has no descriptor (_fileno gives a negative one),
// and _setmode on that would end the process through the invalid-parameter handler.
void UseBinaryMode(std::FILE* stream) {
  const int fd = ::_fileno(stream);
  if (fd >= 0) ::_setmode(fd, _O_BINARY);
}

}  // namespace

void OpenMissingStandardStreams() {}

void UseBinaryStandardStreams() {
  UseBinaryMode(stdout);
  UseBinaryMode(stderr);
}

void UseBinaryStandardInput() { UseBinaryMode(stdin); }

}  // namespace offerdesk::common::helpers
