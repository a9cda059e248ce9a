#include "plugin/main/catalog_plugin.h"

#include <functional>
#include <iostream>
#include <map>

#include "common/cli/app.h"
#include "common/helpers/r.h"
#include "common/orrivan/dependency/dependency.h"
#include "common/orrivan/i18n/i18n.h"
#include "common/orrivan/i18n/startup.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/terminal/ui.h"
#include "common/plugin/plugin_shim.h"
#include "plugin/commands/console_api.h"
#include "plugin/commands/service_broker.h"
#include "plugin/commands/service_broker_create.h"
#include "plugin/commands/service_broker_delete.h"
#include "plugin/commands/service_broker_update.h"
#include "plugin/commands/service_offering.h"
#include "plugin/commands/service_offering_delete.h"
#include "plugin/commands/service_offerings.h"
#include "plugin/commands/template_deregister.h"
#include "plugin/commands/template_register.h"
#include "plugin/commands/template_registry.h"
#include "plugin/i18n/i18n.h"
#include "plugin/main/command_help.h"
#include "plugin/models/command_metadata.h"
#include "plugin/version.h"

namespace offerdesk::plugin::main {

using common::configuration::ReadWriter;
using common::plugin::PluginContext;
using common::terminal::UI;

namespace {

using CommandFactory = std::function<std::unique_ptr<commands::Command>(std::shared_ptr<UI>, PluginContext&,
                                                                        std::shared_ptr<ReadWriter>)>;

template <class T>
CommandFactory Factory() {
  return [](std::shared_ptr<UI> ui, PluginContext& context, std::shared_ptr<ReadWriter> config) {
    return std::make_unique<T>(std::move(ui), context, std::move(config));
  };
}

const std::map<std::string, CommandFactory>& CommandFactories() {
  static const std::map<std::string, CommandFactory> factories = {
      {"console-api", Factory<commands::ConsoleApi>()},
      {"template-registry", Factory<commands::TemplateRegistry>()},
      {"template-register", Factory<commands::TemplateRegister>()},
      {"template-deregister", Factory<commands::TemplateDeregister>()},
      {"service-broker", Factory<commands::ServiceBroker>()},
      {"service-broker-create", Factory<commands::ServiceBrokerCreate>()},
      {"service-broker-update", Factory<commands::ServiceBrokerUpdate>()},
      {"service-broker-delete", Factory<commands::ServiceBrokerDelete>()},
      {"service-offerings", Factory<commands::ServiceOfferings>()},
      {"service-offering", Factory<commands::ServiceOffering>()},
      {"service-offering-delete", Factory<commands::ServiceOfferingDelete>()},
  };
  return factories;
}

}  // namespace

common::plugin::PluginMetadata CatalogPlugin::GetMetadata() {
  common::plugin::PluginMetadata metadata;
  metadata.Name = kPluginName;
  metadata.Version = {kVersionMajor, kVersionMinor, kVersionBuild};
  metadata.MinCliVersion = {0, 3, 3};
  metadata.Commands = models::COMMANDS;
  return metadata;
}

int CatalogPlugin::Run(PluginContext& context, const std::vector<std::string>& args) {
  auto dependency = common::dependency::NewDependency();
  auto core_config = dependency->CoreConfig();

  common::cli::App app("orrivan catalog", "0.2.1", std::cout, std::cerr);
  app.SetHelpTitles(CommandHelpTitles());
  for (const auto& command : models::COMMANDS) {
    common::cli::CommandSpec command_spec = ToCommandSpec(command);
    const CommandFactory& factory = CommandFactories().at(command.Name);
    command_spec.Action = [&factory, &context, core_config](const common::cli::Context& cli_context) {
      factory(common::terminal::StdUI(), context, core_config)->Run(cli_context);
    };
    app.AddCommand(std::move(command_spec));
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
  models::InitCommands();
  InitCommandHelp();

  CatalogPlugin plugin;
  const int status = common::plugin::Start(plugin, process_args);
  std::cout.flush();
  return status;
}

}  // namespace offerdesk::plugin::main
