/*
 * Runs the console-api command, which keeps the console API endpoint in the plug-in configuration
 * under one key, the empty text meaning none. Run chooses by option and argument count: the unset
 * option clears the endpoint, one argument sets it through setApiEndpoint, and no argument shows
 * the stored value with any password redacted.
 */
#include "plugin/commands/console_api.h"

#include "common/orrivan/i18n/i18n.h"
#include "common/orrivan/net/http/rest/request.h"
#include "common/orrivan/net/http/url.h"
#include "common/orrivan/terminal/color.h"
#include "common/plugin/plugin_config.h"
#include "plugin/api/catalog.h"
#include "plugin/api/rest_client.h"

namespace offerdesk::plugin::commands {

using api::kConsoleApiEndpointConfigKey;
using common::http::RedactUrlText;
using common::i18n::T;
using common::terminal::CommandColor;
using common::terminal::EntityNameColor;

void ConsoleApi::Run(const common::cli::Context& cliContext) {
  auto& config = context_.PluginConfig();

  // The unset option wins over any arguments, which are then not looked at.
  if (cliContext.Bool("unset")) {
    ui_.Say(T("Unsetting console api endpoint..."));
    if (auto stored = config.Set(kConsoleApiEndpointConfigKey, ""); !stored)
      ui_.Failed(stored.error().Message());
    ui_.Ok();
    ui_.Say("\n" + T("No console api endpoint set."));
    return;
  }

  const auto& args = cliContext.Args();
  // More than one argument ends the command with its usage.
  if (args.size() > 1) ui_.FailWithUsage(cliContext.CommandName());
  if (args.size() == 1) {
    setApiEndpoint(args[0]);
    return;
  }

  // A read error counts as no endpoint.
  const auto endpoint = config.GetString(kConsoleApiEndpointConfigKey);
  if (endpoint.ok() && !endpoint.value.empty()) {
    ui_.Say(T("Console API endpoint: ") + EntityNameColor(RedactUrlText(endpoint.value)));
  } else {
    ui_.Say(T("No console api endpoint set. Use '{{.Command}}' to set a console endpoint.",
              {{"Command", CommandColor("orrivan catalog console-api")}}));
  }
}

void ConsoleApi::setApiEndpoint(const std::string& endpoint) {
  auto& config = context_.PluginConfig();
  // An endpoint may carry a password in its user part: it is stored as given, never shown.
  ui_.Say(T("Setting console api endpoint to {{.Endpoint}}...",
            {{"Endpoint", EntityNameColor(RedactUrlText(endpoint))}}));

  // The old endpoint is dropped before the new one is tried: a failed probe leaves none.
  if (auto stored = config.Set(kConsoleApiEndpointConfigKey, ""); !stored)
    ui_.Failed(stored.error().Message());
  // An empty argument just clears the endpoint, with no probe.
  if (endpoint.empty()) {
    ui_.Ok();
    return;
  }

  const std::string url = api::RegulateAPIEndpoint(endpoint);
  auto client = api::NewRESTClient(core_config_);
  auto request = common::rest::NewRequest("GET", url);
  // A failed probe request ends the command, and the key stays cleared by the step above.
  if (const auto probe = client->Do(request); !probe.ok()) ui_.Failed(probe.error->Message());

  // The normalised URL is stored, not the text as typed.
  if (auto stored = config.Set(kConsoleApiEndpointConfigKey, url); !stored)
    ui_.Failed(stored.error().Message());
  ui_.Ok();
  ui_.Say("\n" + T("Console API endpoint: ") + EntityNameColor(RedactUrlText(url)));
}

}  // namespace offerdesk::plugin::commands
