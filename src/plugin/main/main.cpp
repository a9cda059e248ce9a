// Process entry of the offerdesk plug-in.
#include "common/helpers/command_line.h"
#include "plugin/main/catalog_plugin.h"

int main(int argc, char** argv) {
  return offerdesk::plugin::main::Main(offerdesk::common::helpers::CommandLineArguments(argc, argv));
}
