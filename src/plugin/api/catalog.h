#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/authenticated/client.h"
#include "common/plugin/plugin_context.h"
#include "plugin/models/service.h"

// The catalog client: every request the commands make to the console API and to the
// provisioning catalog, and what each answer means.
namespace offerdesk::plugin::api {

// The console API's endpoint, before the plug-in configuration and the derived one.
inline constexpr std::string_view kConsoleApiEndpointEnvironmentVariable = "CONSOLE_API_ENDPOINT";
// The provisioning catalog's endpoint, before the derived one.
inline constexpr std::string_view kBSSCatalogApiEndpointEnvironmentVariable = "BSS_CATALOG_API_ENDPOINT";
// "BSS" sends broker requests to the provisioning catalog and "TOV" to the console API, both
// without asking the provisioning catalog; any other value leaves the choice to it.
inline constexpr std::string_view kServiceBrokerEndpointEnvironmentVariable = "SERVICE_BROKER_ENDPOINT";
// The plug-in configuration key that holds the console API endpoint (set by console-api); the
// empty text means none is set.
inline constexpr std::string_view kConsoleApiEndpointConfigKey = "ConsoleApiEndpoint";

// Where the offerings of the list go, one at a time, when it is read as it arrives
// (ReadServiceOfferings). Take gets each offering in server order; Restart says that those taken
// so far count for nothing (the answer repeated its list, and the later one counts alone). Both
// may run on the thread a long answer is read on: a sink touches only its own state.
template <class Offering>
using OfferingSink = common::json::decode::ElementSink<Offering>;

// The catalog service as the commands see it. Broker requests go to the provisioning catalog
// when it says it serves them (IsBSSEnabled), otherwise to the console API; offering and
// template requests always go to the console API. An error answer with a "message" fails with
// that message alone; any other non-success answer fails with the REST layer's status-code
// error and the raw body.
class CatalogRepository {
 public:
  virtual ~CatalogRepository() = default;

  // `noBSSProxy` asks the server not to bill through the provisioning proxy.
  virtual common::errors::Expected<models::ServiceBrokerInfo> CreateServiceBroker(
      const nlohmann::json& broker, bool noBSSProxy) = 0;
  virtual common::errors::Expected<models::ServiceOfferingInfo> CreateServiceOffering(
      const nlohmann::json& serviceOffering) = 0;
  virtual common::errors::Expected<void> DeleteServiceBroker(const std::string& name) = 0;
  virtual common::errors::Expected<void> DeleteServiceOffering(const std::string& label) = 0;
  virtual common::errors::Expected<void> DeregisterTemplate(const std::string& id) = 0;
  // None when the back end answers 404. A console answer may still say the broker does not
  // exist ("broker_exists" false); the caller decides.
  virtual common::errors::Expected<std::optional<models::ServiceBrokerInfo>> FindServiceBrokerByName(
      const std::string& name) = 0;
  // The first offering in server order whose label is `label` byte for byte; none when no
  // offering has it. Only that one is kept while the list is read.
  virtual common::errors::Expected<std::optional<models::ServiceOfferingInfo>> FindServiceOfferingByLabel(
      const std::string& label) = 0;
  // The whole list in one request, in server order.
  virtual common::errors::Expected<std::vector<models::ServiceOfferingInfo>> GetServiceOfferings() = 0;
  // The same request, the list read as the answer arrives and handed to `sink` one offering at a
  // time, none of them kept: a list of 100,000 offerings is 82 MB of text. A summary keeps what
  // the list shows of an offering, its other members only checked for their type. The outcome is
  // GetServiceOfferings' (the same errors); on an error, what the sink took counts for nothing.
  virtual common::errors::Expected<void> ReadServiceOfferings(
      OfferingSink<models::ServiceOfferingInfo>& sink) = 0;
  virtual common::errors::Expected<void> ReadServiceOfferings(
      OfferingSink<models::ServiceOfferingSummary>& sink) = 0;
  virtual common::errors::Expected<models::TemplateRegistries> GetTemplateRegistries() = 0;
  // Whether broker requests go to the provisioning catalog. Asked afresh on every call: the
  // environment switch, or up to two information requests; never an error (false then).
  virtual bool IsBSSEnabled() = 0;
  virtual common::errors::Expected<void> RegisterTemplate(const std::string& id,
                                                          const std::string& metadataUrl) = 0;
  // `name` is the broker's current name; `broker` already holds "originalName" when renaming.
  virtual common::errors::Expected<models::ServiceBrokerInfo> UpdateServiceBroker(
      const nlohmann::json& broker, bool noSyndication, bool allowRename, const std::string& name) = 0;
  virtual common::errors::Expected<models::ServiceOfferingInfo> UpdateServiceOfferingByLabel(
      const std::string& label, const nlohmann::json& serviceOffering) = 0;
  virtual common::errors::Expected<void> UpdateServiceOfferingMetadata(const std::string& guid,
                                                                       const nlohmann::json& metadata,
                                                                       bool isNew) = 0;
  // Sends the stream as it is, labelled "image/jpeg".
  virtual common::errors::Expected<void> UploadIcon(const std::string& serviceOfferingGuid,
                                                    const std::string& iconSize,
                                                    std::shared_ptr<std::istream> fileStream) = 0;
};

// The repository of one command run, over the authenticated client made with the user's texts
// and locale. `config` and `context` (the run's) must outlive it.
std::unique_ptr<CatalogRepository> NewCatalogRepository(common::configuration::ReadWriter& config,
                                                        common::plugin::PluginContext& context);

// The same over a given REST client (tests give one over an in-memory transport). Every
// request of the repository, detection included, goes through this one client, so one
// kept-alive connection per host serves them all.
std::unique_ptr<CatalogRepository> NewCatalogRepository(
    common::configuration::ReadWriter& config, common::plugin::PluginContext& context,
    std::unique_ptr<common::authenticated::RESTClientInterface> restClient);

// Normalises an endpoint text: one trailing "/" is removed, and "https://" is put in front
// when the text contains no "://" (so the empty text becomes "https://").
std::string RegulateAPIEndpoint(std::string_view endpoint);

// Replaces every match of the pattern "(^https?://)?[^\.]+(\..+)+" in `endpoint` by group 1,
// `subdomain` and group 2 (leftmost-first, greedy): the first host label after a lower-case
// scheme gives way to `subdomain`. A text without a dot comes back unchanged; a scheme in
// capitals is not one to the pattern and is replaced with the label ("HTTPS://API.X.COM" ->
// "console.X.COM"). A linear scan rather than a regular expression engine.
std::string ReplaceDomainLabel(std::string_view endpoint, std::string_view subdomain);

}  // namespace offerdesk::plugin::api
