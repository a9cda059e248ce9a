#include "plugin/main/catalog_plugin.h"

#include <functional>
#include <iostream>
#include <map>

#include "common/cli/app.h"
#include "common/helpers/r.h"
#include "common/orrivan/dependency/dependency.h"
#include "common/orrivan/errors/failure.h"
#include "common/orrivan/i18n/startup.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/terminal/ui.h"
#include "common/orrivan/trace/logger.h"
#include "common/plugin/plugin_runner.h"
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
#include "plugin/i18n/startup.h"
#include "plugin/main/command_help.h"
#include "plugin/models/command_metadata.h"

namespace offerdesk::plugin::main {

using common::configuration::ReadWriter;
using common::plugin::PluginContext;
using common::terminal::UI;

namespace {

using CommandFactory = std::function<std::unique_ptr<commands::Command>(
    std::shared_ptr<UI>, std::shared_ptr<PluginContext>, std::shared_ptr<ReadWriter>)>;

template <class T>
CommandFactory Factory() {
  return [](std::shared_ptr<UI> ui, std::shared_ptr<PluginContext> context, std::shared_ptr<ReadWriter> config) {
    return std::make_unique<T>(std::move(ui), std::move(context), std::move(config));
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

// Closes the trace when it supports closing; the result is of no consequence.
void CloseTrace() {
  if (auto* closer = dynamic_cast<common::trace::PrinterCloser*>(common::trace::Logger().get())) {
    (void)closer->Close();
  }
}

}  // namespace

common::plugin::PluginMetadata CatalogPlugin::GetMetadata() {
  common::plugin::PluginMetadata metadata;
  metadata.Name = kPluginName;
  metadata.Version = {0, 2, 0};
  metadata.MinCliVersion = {0, 3, 3};
  metadata.Commands = models::COMMANDS;
  return metadata;
}

int CatalogPlugin::Run(std::shared_ptr<PluginContext> context, const std::vector<std::string>& args) {
  try {
    auto dependency = common::dependency::NewDependency();
    auto core_config = dependency->CoreConfig();

    common::cli::App app("orrivan catalog", "0.2.1", std::cout, std::cerr);
    app.SetCommandHelp([](const common::cli::CommandSpec& command) { return _COMMAND_HELP.Render(command); });
    common::terminal::SetCommandHelpPrinter(
        [&app](const std::string& name, std::ostream& out) { out << app.CommandHelp(name); });
    // The printer refers to `app`; it must not outlive it, whichever way Run is left.
    struct HelpPrinterReset {
      ~HelpPrinterReset() { common::terminal::SetCommandHelpPrinter({}); }
    } help_printer_reset;

    for (const auto& command : models::COMMANDS) {
      common::cli::CommandSpec command_spec;
      command_spec.Name = command.Name;
      command_spec.Usage = command.Usage;
      command_spec.Description = command.Description;
      if (command.Flags) {
        for (const auto& flag : *command.Flags) command_spec.Flags.push_back({flag.Name, flag.Description});
      }
      const CommandFactory& factory = CommandFactories().at(command.Name);
      command_spec.Action = [&factory, context, core_config](const common::cli::Context& cli_context) {
        factory(common::terminal::StdUI(), context, core_config)->Run(cli_context);
      };
      app.AddCommand(std::move(command_spec));
    }

    std::vector<std::string> argv{"catalog"};
    argv.insert(argv.end(), args.begin(), args.end());
    app.Run(argv);
    std::cout.flush();
    CloseTrace();
    return 0;
  } catch (const common::errors::Failure& failure) {
    std::cout.flush();
    return common::plugin::ExitStatusForFailure(failure.Text(), std::cout);
  } catch (const std::exception& error) {
    std::cout.flush();
    return common::plugin::ExitStatusForFailure(error.what(), std::cout);
  }
}

int Main(const std::vector<std::string>& process_args) {
  if (!process_args.empty()) common::helpers::SetInvocationName(process_args.front());
  common::terminal::InitColorSupport();
  i18n::InitAtStartup();
  common::i18n::InitAtStartup();
  models::InitCommands();
  InitCommandHelp();

  CatalogPlugin plugin;
  const int status = common::plugin::Start(plugin, process_args);
  std::cout.flush();
  return status;
}

}  // namespace offerdesk::plugin::main
