// Process entry of the offerdesk plug-in.
#include "common/helpers/command_line.h"
#include "common/helpers/standard_streams.h"
#include "plugin/main/catalog_plugin.h"

int main(int argc, char** argv) {
  // Both stream set-up calls run before Main, so all of Main's reading and writing sees the
  // streams as these calls leave them.
  offerdesk::common::helpers::OpenMissingStandardStreams();
  offerdesk::common::helpers::UseBinaryStandardStreams();
  return offerdesk::plugin::main::Main(offerdesk::common::helpers::CommandLineArguments(argc, argv));
}
