#include "plugin/main/catalog_plugin.h"

#include <iostream>

#include "common/cli/app.h"
#include "common/helpers/r.h"
#include "common/orrivan/dependency/dependency.h"
#include "common/orrivan/i18n/i18n.h"
#include "common/orrivan/i18n/startup.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/terminal/ui.h"
#include "common/plugin/plugin_shim.h"
#include "plugin/i18n/i18n.h"
#include "plugin/main/command_help.h"
#include "plugin/main/command_table.h"
#include "plugin/version.h"

namespace offerdesk::plugin::main {

using common::plugin::PluginContext;

// The version the command-line parser of "orrivan catalog" reports: the host's numbering of its
// parser, not the plug-in's version (which CMake gives).
constexpr char kCatalogParserVersion[] = "0.2.1";

common::plugin::PluginMetadata CatalogPlugin::GetMetadata() {
  common::plugin::PluginMetadata metadata;
  metadata.Name = kPluginName;
  metadata.Version = {kVersionMajor, kVersionMinor, kVersionBuild};
  metadata.MinCliVersion = {0, 3, 3};
  metadata.Commands.emplace();
  for (const auto& command : COMMANDS) metadata.Commands->push_back(command.metadata);
  return metadata;
}

int CatalogPlugin::Run(PluginContext& context, const std::vector<std::string>& args) {
  // Outlives the parser, and with it every command, which borrows its core configuration.
  auto dependency = common::dependency::NewDependency();
  auto& core_config = dependency->CoreConfig();

  common::cli::App app("orrivan catalog", kCatalogParserVersion, std::cout, std::cerr);
  app.SetHelpTitles(CommandHelpTitles());
  for (const auto& command : COMMANDS) {
    common::cli::CommandSpec parser_command = command.ParserCommand();
    parser_command.Action = [factory = command.factory, &context,
                             &core_config](const common::cli::Context& cli_context) {
      factory(common::terminal::StdUI(), context, core_config)->Run(cli_context);
    };
    app.AddCommand(std::move(parser_command));
  }

  std::vector<std::string> argv{"catalog"};
  argv.insert(argv.end(), args.begin(), args.end());
  app.Run(argv);
  std::cout.flush();
  return 0;
}

int Main(const std::vector<std::string>& process_args) {
  if (!process_args.empty()) common::helpers::SetInvocationName(process_args.front());
  common::terminal::InitColorSupport();
  // The plug-in's catalogue first, so the shared one wins for an ID in both.
  i18n::T = common::i18n::InitAtStartup(i18n::PluginCatalogues());
  common::i18n::T = common::i18n::InitAtStartup(common::i18n::SharedCatalogues());
  InitCommands();
  InitCommandHelp();

  CatalogPlugin plugin;
  const int status = common::plugin::Start(plugin, process_args);
  std::cout.flush();
  return status;
}

}  // namespace offerdesk::plugin::main
