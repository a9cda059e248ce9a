/*
 * Builds the table of catalog commands. Each row pairs what the host lists about one command with
 * a factory that makes its command object for a run. InitCommands fills COMMANDS once, passing
 * descriptions, flag texts and most usages through T, so it has to run after T is bound and before
 * help is printed from the table. Every row comes from Row<CommandType>, which sets the catalog
 * namespace and stores &Build<CommandType>, so a command's listed name and its built type come
 * from one expression. ParserCommand turns a row into the parser's spec for help.
 */
#include "plugin/main/command_table.h"

#include <string>
#include <utility>

#include "common/orrivan/terminal/color.h"
#include "common/plugin/namespaces.h"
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

namespace offerdesk::plugin::main {

using common::plugin::Command;
using common::plugin::Flag;
using i18n::T;

// Empty until InitCommands runs, so a help lookup made earlier finds no command.
std::vector<CommandRow> COMMANDS;

// Copies name, usage and description. Each flag keeps only its name and description, so the third
// value MakeFlag sets plays no part in help.
common::cli::CommandSpec CommandRow::ParserCommand() const {
  common::cli::CommandSpec command;
  command.Name = metadata.Name;
  command.Usage = metadata.Usage;
  command.Description = metadata.Description;
  // Row leaves Flags unset for a command without flags, and the spec then gets an empty flag list.
  if (metadata.Flags) {
    for (const auto& flag : *metadata.Flags) command.Flags.push_back({flag.Name, flag.Description});
  }
  return command;
}

namespace {

// One instantiation per command type. Its address matches CommandFactory, and the caller owns the
// object it returns through the common commands::Command interface.
template <class CommandType>
std::unique_ptr<commands::Command> Build(common::terminal::UI& ui, common::plugin::PluginContext& context,
                                         common::configuration::ReadWriter& coreConfig) {
  return std::make_unique<CommandType>(ui, context, coreConfig);
}

// The row of the command carried out by a `CommandType` object.
template <class CommandType>
CommandRow Row(std::string name, std::string description, std::string usage, std::vector<Flag> flags = {}) {
  Command command;
  // Every row gets the same catalog namespace, so a caller of Row cannot set a different one.
  command.Namespace = std::string(common::plugin::kCatalogNS);
  command.Name = std::move(name);
  command.Description = std::move(description);
  command.Usage = std::move(usage);
  // An empty list leaves Flags unset rather than holding an empty list. ParserCommand's check
  // depends on this.
  if (!flags.empty()) command.Flags = std::move(flags);
  // The factory comes from the same CommandType the row is built for, so a listed command always
  // has a builder of that type.
  return CommandRow{std::move(command), &Build<CommandType>};
}

// Every flag in the table is made here, with its third value false.
Flag MakeFlag(std::string name, std::string description) {
  return Flag{std::move(name), std::move(description), false};
}

}  // namespace

void InitCommands() {
  // Coloured before the table is built, so the usage text holds the colour codes of the setting at
  // this call. Changing the colour setting later does not recolour it.
  const std::string registry_command = common::terminal::CommandColor("orrivan catalog template-registry");
  // Assignment replaces the whole table, so calling InitCommands again rebuilds it rather than
  // appending. Names are plain literals, never translated, because the help printer matches them
  // exactly against the name it is given.
  COMMANDS = {
      Row<commands::ConsoleApi>("console-api", T("Set or view targeted console API endpoint"),
                                T("orrivan catalog console-api [API_ENDPOINT] [--unset]"),
                                {MakeFlag("unset", T("Remove console api endpoint targeting"))}),
      Row<commands::TemplateRegistry>("template-registry", T("View the Orrivan template registry"),
                                      "orrivan catalog template-registry"),
      Row<commands::TemplateRegister>(
          "template-register", T("Register a new template in Orrivan template registry (admin only)"),
          T("orrivan catalog template-register TEMPLATE_ID TEMPLATE_URL\n\n"
            "TEMPLATE_URL points to a URL which hosts the metadata of new template.")),
      Row<commands::TemplateDeregister>(
          "template-deregister",
          T("Deregister an existing template from the Orrivan template registry (admin only)"),
          T("orrivan catalog template-deregister TEMPLATE_ID [-f]\n\n"
            "TEMPLATE_ID is required. Use '{{.Command}}' to view all of the template IDs.",
            {{"Command", registry_command}}),
          {MakeFlag("f", T("Force deregistration without confirmation"))}),
      Row<commands::ServiceBroker>("service-broker", T("View the specified service broker info"),
                                   T("orrivan catalog service-broker SERVICE_BROKER_NAME")),
      Row<commands::ServiceBrokerCreate>(
          "service-broker-create", T("Create a new service broker"),
          T("orrivan catalog service-broker-create SERVICE_BROKER_JSON_TEXT | SERVICE_BROKER_JSON_FILE "
            "[--no-billing]"),
          {MakeFlag("no-billing", T("No billing for this service broker"))}),
      Row<commands::ServiceBrokerUpdate>(
          "service-broker-update", T("Update an existing service broker"),
          T("orrivan catalog service-broker-update ORIGINAL_BROKER_NAME SERVICE_BROKER_JSON_TEXT | "
            "SERVICE_BROKER_JSON_FILE [--allow-rename] [--no-syndication]"),
          {MakeFlag("allow-rename", T("If set, in the JSON playload, a new servic broker name can be set "
                                      "through 'name' property.")),
           MakeFlag("no-syndication", T("Specifies if disable syndication when update a service broker."))}),
      Row<commands::ServiceBrokerDelete>("service-broker-delete", T("Delete the specified service broker"),
                                         T("orrivan catalog service-broker-delete SERVICE_BROKER_NAME [-f]"),
                                         {MakeFlag("f", T("Force deletion without confirmation"))}),
      Row<commands::ServiceOfferings>(
          "service-offerings", T("View public service offerings on Orrivan"),
          "orrivan catalog service-offerings [-d]",
          {MakeFlag("d", T("Show the description for each public service offering"))}),
      Row<commands::ServiceOffering>("service-offering",
                                     T("View the information of a service offering on Orrivan"),
                                     T("orrivan catalog service-offering SERVICE_OFFERING_LABEL")),
      Row<commands::ServiceOfferingDelete>(
          "service-offering-delete", T("Delete the specified service offering"),
          T("orrivan catalog service-offering-delete SERVICE_OFFERING_LABEL [-f]"),
          {MakeFlag("f", T("Force deletion without confirmation"))}),
  };
}

}  // namespace offerdesk::plugin::main
