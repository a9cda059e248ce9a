// Process entry of the offerdesk plug-in.
#include <string>
#include <vector>

#include "plugin/main/catalog_plugin.h"

int main(int argc, char** argv) {
  return offerdesk::plugin::main::Main(std::vector<std::string>(argv, argv + argc));
}
