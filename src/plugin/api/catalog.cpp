#include "plugin/api/catalog.h"

#include <map>
#include <utility>

#include "common/helpers/environment.h"
#include "common/orrivan/net/http/query.h"
#include "common/orrivan/net/http/rest/request.h"
#include "common/plugin/plugin_config.h"
#include "plugin/api/error.h"
#include "plugin/api/rest_client.h"

namespace offerdesk::plugin::api {
namespace {

using common::errors::Expected;
using common::errors::Fail;
using common::rest::Request;

constexpr int kDetectionAttempts = 2;
constexpr char kBrokersPathBSS[] = "/orv/provisioning/catalog/v2/serviceBrokers/";
constexpr char kServiceOfferingsPath[] = "/rest/v2/services?inline-relations-depth=1";

// Which of makeRequest's switches are on; an absent key is off.
using QuerySwitches = std::map<std::string, bool>;

bool On(const QuerySwitches& queries, const std::string& key) {
  const auto it = queries.find(key);
  return it != queries.end() && it->second;
}

// A broker name for a URL path and the delete body: escaped as a query component, then the
// "+" that stands for a space written "%20" (a "+" of the name is already "%2B").
std::string EscapeBrokerName(std::string_view name) {
  std::string escaped;
  for (char c : common::http::QueryEscape(name)) {
    if (c == '+') {
      escaped += "%20";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Labels, GUIDs, icon sizes and template IDs in a path: escaped as a query component, a space
// as "+".
std::string EscapeSegment(std::string_view segment) { return common::http::QueryEscape(segment); }

class CatalogRepositoryImpl final : public CatalogRepository {
 public:
  CatalogRepositoryImpl(common::configuration::ReadWriter& config, common::plugin::PluginContext& context,
                        std::unique_ptr<common::authenticated::RESTClientInterface> restClient)
      : config_(config), rest_client_(std::move(restClient)), context_(context) {}

  Expected<models::ServiceBrokerInfo> CreateServiceBroker(const nlohmann::json& broker,
                                                          bool noBSSProxy) override {
    auto request = makeRequest("POST", "", broker, {{"noBSSProxy", noBSSProxy}});
    return sendBroker(*request);
  }

  Expected<models::ServiceOfferingInfo> CreateServiceOffering(
      const nlohmann::json& serviceOffering) override {
    auto request = common::rest::NewRequest("POST", getUrlPath("/rest/services/newServiceOffering/"));
    request.Body(serviceOffering);
    return sendForRecord<models::ServiceOfferingInfo>(request);
  }

  Expected<void> DeleteServiceBroker(const std::string& name) override {
    auto request = makeRequest("DELETE", name, std::nullopt, {});
    return send(*request);
  }

  Expected<void> DeleteServiceOffering(const std::string& label) override {
    auto request = common::rest::NewRequest(
        "DELETE", getUrlPath("/rest/services/deleteServiceOffering/" + EscapeSegment(label)));
    return send(request);
  }

  Expected<void> DeregisterTemplate(const std::string& id) override {
    auto request = common::rest::NewRequest("DELETE", getUrlPath("/rest/templates/" + EscapeSegment(id)));
    return send(request);
  }

  Expected<std::optional<models::ServiceBrokerInfo>> FindServiceBrokerByName(
      const std::string& name) override {
    auto request = makeRequest("GET", name, std::nullopt, {});
    models::ServiceBrokerInfo info;
    const auto sent = rest_client_->Do(*request, common::rest::DecodeInto(info));
    // Not there, whatever the body says and whatever else went wrong with it.
    if (sent.StatusCode() == 404) return std::nullopt;
    if (!sent.ok()) return Fail(*sent.error);
    return info;
  }

  Expected<std::optional<models::ServiceOfferingInfo>> FindServiceOfferingByLabel(
      const std::string& label) override {
    // Keeps the first offering with the label.
    class FirstWithLabel final : public OfferingSink<models::ServiceOfferingInfo> {
     public:
      explicit FirstWithLabel(const std::string& label) : label_(label) {}
      void Take(models::ServiceOfferingInfo& offering) override {
        if (!found_ && offering.Entity.Label == label_) found_ = std::move(offering);
      }
      void Restart() override { found_.reset(); }
      std::optional<models::ServiceOfferingInfo> found_;

     private:
      const std::string& label_;
    };
    FirstWithLabel first(label);
    if (auto read = ReadServiceOfferings(first); !read) return Fail(read.error());
    return std::move(first.found_);
  }

  Expected<std::vector<models::ServiceOfferingInfo>> GetServiceOfferings() override {
    auto offerings = fetchServiceOfferings();
    if (!offerings) return Fail(offerings.error());
    return std::move(offerings->Resources);
  }

  Expected<void> ReadServiceOfferings(OfferingSink<models::ServiceOfferingInfo>& sink) override {
    return readServiceOfferings(sink);
  }

  Expected<void> ReadServiceOfferings(OfferingSink<models::ServiceOfferingSummary>& sink) override {
    return readServiceOfferings(sink);
  }

  Expected<models::TemplateRegistries> GetTemplateRegistries() override {
    auto request = common::rest::NewRequest("GET", getUrlPath("/rest/templates/registry"));
    models::TemplateRegistries registries;
    if (auto sent = send(request, common::rest::DecodeInto(registries)); !sent) return Fail(sent.error());
    return registries;
  }

  bool IsBSSEnabled() override {
    const std::string chosen = common::helpers::Getenv(kServiceBrokerEndpointEnvironmentVariable);
    if (chosen == "BSS") return true;
    if (chosen == "TOV") return false;
    for (int attempt = 0; attempt < kDetectionAttempts; ++attempt) {
      const auto info = getBSSInfo();
      if (!info) continue;  // the failure itself is not reported
      if (!*info) return false;
      return (*info)->Supports.ServiceBrokerCli;
    }
    return false;
  }

  Expected<void> RegisterTemplate(const std::string& id, const std::string& metadataUrl) override {
    auto request = common::rest::NewRequest("PUT", getUrlPath("/rest/templates/" + EscapeSegment(id)));
    request.Body(nlohmann::json{{"templateMetadataUrl", metadataUrl}});
    return send(request);
  }

  Expected<models::ServiceBrokerInfo> UpdateServiceBroker(const nlohmann::json& broker, bool noSyndication,
                                                          bool allowRename,
                                                          const std::string& name) override {
    auto request =
        makeRequest("PUT", name, broker, {{"noSyndication", noSyndication}, {"allowRename", allowRename}});
    return sendBroker(*request);
  }

  Expected<models::ServiceOfferingInfo> UpdateServiceOfferingByLabel(
      const std::string& label, const nlohmann::json& serviceOffering) override {
    auto request = common::rest::NewRequest(
        "PUT", getUrlPath("/rest/services/updateServiceOfferingByName/" + EscapeSegment(label)));
    request.Body(serviceOffering);
    return sendForRecord<models::ServiceOfferingInfo>(request);
  }

  Expected<void> UpdateServiceOfferingMetadata(const std::string& guid, const nlohmann::json& metadata,
                                               bool isNew) override {
    auto request =
        common::rest::NewRequest("PUT", getUrlPath("/rest/services/serviceOffering/" + EscapeSegment(guid)));
    if (isNew) request.Query("isNew", "true");
    request.Body(metadata);
    return send(request);
  }

  Expected<void> UploadIcon(const std::string& serviceOfferingGuid, const std::string& iconSize,
                            std::shared_ptr<std::istream> fileStream) override {
    auto request =
        common::rest::NewRequest("PUT", getUrlPath("/rest/services/" + EscapeSegment(serviceOfferingGuid) +
                                                   "/icon/" + EscapeSegment(iconSize)));
    request.Set("Accept", "application/json").Set("Content-Type", "image/jpeg").Body(std::move(fileStream));
    return send(request);
  }

 private:
  // The console API URL of `path` (which may carry its own query). The first non-empty source
  // wins, read afresh on every call: the environment, the plug-in configuration (a read error
  // counts as none), the endpoint derived from the API endpoint.
  std::string getUrlPath(std::string_view path) {
    std::string endpoint = common::helpers::Getenv(kConsoleApiEndpointEnvironmentVariable);
    if (endpoint.empty()) {
      auto configured = context_.PluginConfig().GetString(kConsoleApiEndpointConfigKey);
      if (configured.ok()) endpoint = std::move(configured.value);
    }
    if (endpoint.empty()) endpoint = endpointOfSubdomain("console");
    return RegulateAPIEndpoint(endpoint) + std::string(path);
  }

  // The provisioning catalog URL of `path`: the environment, else the derived endpoint.
  std::string getUrlPathBSS(std::string_view path) {
    std::string endpoint = common::helpers::Getenv(kBSSCatalogApiEndpointEnvironmentVariable);
    if (endpoint.empty()) endpoint = endpointOfSubdomain("provision-catalog");
    return RegulateAPIEndpoint(endpoint) + std::string(path);
  }

  // The API endpoint with its first host label replaced by `subdomain`; empty without one.
  std::string endpointOfSubdomain(std::string_view subdomain) {
    if (!config_.HasAPIEndpoint()) return "";
    return ReplaceDomainLabel(config_.ApiEndpoint(), subdomain);
  }

  // The provisioning catalog's information; none when it answers 404.
  Expected<std::optional<models::BSSInfo>> getBSSInfo() {
    auto request = common::rest::NewRequest("GET", getUrlPathBSS("/info"));
    models::BSSInfo info;
    const auto sent = rest_client_->Do(request, common::rest::DecodeInto(info));
    if (sent.StatusCode() == 404) return std::nullopt;
    if (!sent.ok()) return Fail(*sent.error);
    return info;
  }

  // The request of a broker operation on the back end detection chooses (asked once per
  // request); none for a method other than GET, POST, PUT and DELETE.
  std::optional<Request> makeRequest(std::string_view method, std::string_view brokerName,
                                     std::optional<nlohmann::json> body, const QuerySwitches& queries) {
    const std::string name = EscapeBrokerName(brokerName);
    const bool bss = IsBSSEnabled();
    std::optional<Request> request;
    if (method == "GET") {
      request =
          common::rest::NewRequest("GET", bss ? getUrlPathBSS(kBrokersPathBSS + name)
                                              : getUrlPath("/rest/services/getServiceBrokerInfo/" + name));
    } else if (method == "POST") {
      request = common::rest::NewRequest(
          "POST", bss ? getUrlPathBSS(kBrokersPathBSS) : getUrlPath("/rest/services/newServiceBroker"));
      if (On(queries, "noBSSProxy")) request->Query("noBSSProxy", "true");
    } else if (method == "PUT") {
      request = common::rest::NewRequest("PUT", bss ? getUrlPathBSS(kBrokersPathBSS + name)
                                                    : getUrlPath("/rest/services/updateServiceBroker"));
      if (On(queries, "noSyndication")) request->Query("syndication", "false");
      if (On(queries, "allowRename")) request->Query("allowRename", "true");
    } else if (method == "DELETE") {
      // The console API deletes with a PUT to an action path.
      request = bss ? common::rest::NewRequest("DELETE", getUrlPathBSS(kBrokersPathBSS + name))
                    : common::rest::NewRequest("PUT", getUrlPath("/rest/services/deleteServiceBroker"));
      body = nlohmann::json{{"name", name}};
    } else {
      return std::nullopt;
    }
    if (body) request->Body(std::move(*body));
    return request;
  }

  // One list request; the answer is the whole list, read straight from the text like every
  // record (it can be many megabytes).
  Expected<models::ServiceOfferingsInfo> fetchServiceOfferings() {
    auto request = common::rest::NewRequest("GET", getUrlPath(kServiceOfferingsPath));
    models::ServiceOfferingsInfo offerings;
    if (auto sent = send(request, common::rest::DecodeInto(offerings)); !sent) return Fail(sent.error());
    return offerings;
  }

  // The list request, its offerings handed to `sink` as they are read.
  template <class Offering>
  Expected<void> readServiceOfferings(OfferingSink<Offering>& sink) {
    auto request = common::rest::NewRequest("GET", getUrlPath(kServiceOfferingsPath));
    models::ServiceOfferingStream<Offering> offerings;
    offerings.Resources.sink = &sink;
    return send(request, common::rest::DecodeInto(offerings));
  }

  // Sends with a ConsoleAPIError as the error record; the outcome's error, if any, is the
  // answer's: the record's message, the status-code error, or the failure.
  Expected<void> send(Request& request, const common::rest::ResponseTarget& respV = {}) {
    ConsoleAPIError apiError;
    const auto sent = rest_client_->Do(
        request, respV,
        common::rest::ErrorInto(apiError, [](const ConsoleAPIError& record, int, const Expected<void>&) {
          return record.Named();
        }));
    if (!sent.ok()) return Fail(*sent.error);
    return {};
  }

  template <class Record>
  Expected<Record> sendForRecord(Request& request) {
    Record record;
    if (auto sent = send(request, common::rest::DecodeInto(record)); !sent) return Fail(sent.error());
    return record;
  }

  Expected<models::ServiceBrokerInfo> sendBroker(Request& request) {
    return sendForRecord<models::ServiceBrokerInfo>(request);
  }

  common::configuration::ReadWriter& config_;
  std::unique_ptr<common::authenticated::RESTClientInterface> rest_client_;
  common::plugin::PluginContext& context_;
};

}  // namespace

std::unique_ptr<CatalogRepository> NewCatalogRepository(common::configuration::ReadWriter& config,
                                                        common::plugin::PluginContext& context) {
  return NewCatalogRepository(config, context, NewRESTClient(config));
}

std::unique_ptr<CatalogRepository> NewCatalogRepository(
    common::configuration::ReadWriter& config, common::plugin::PluginContext& context,
    std::unique_ptr<common::authenticated::RESTClientInterface> restClient) {
  return std::make_unique<CatalogRepositoryImpl>(config, context, std::move(restClient));
}

std::string RegulateAPIEndpoint(std::string_view endpoint) {
  std::string text(endpoint);
  if (!text.empty() && text.back() == '/') text.pop_back();
  if (text.find("://") == std::string::npos) text = "https://" + text;
  return text;
}

std::string ReplaceDomainLabel(std::string_view endpoint, std::string_view subdomain) {
  const std::string_view s = endpoint;
  const std::size_t n = s.size();

  // "[^\.]+(\..+)+" from `start`: a run of non-dots up to the first dot, that dot, and at least
  // one character other than a line feed. Greedy and leftmost-first, group 2 then runs from the
  // dot to the end of the line. Gives the dot and the end, or `fail_to`, the first position at
  // which a later match could start.
  struct Tail {
    std::size_t dot = 0, end = 0;
    bool ok = false;
    std::size_t fail_to = 0;
  };
  const auto tail = [&](std::size_t start) {
    Tail t;
    if (start >= n || s[start] == '.') {
      t.fail_to = start + 1;
      return t;
    }
    const std::size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      t.fail_to = n + 1;  // no dot ahead: nothing can match any more
      return t;
    }
    std::size_t end = dot + 1;
    while (end < n && s[end] != '\n') ++end;
    if (end == dot + 1) {
      t.fail_to = dot + 1;  // every start up to this dot reaches the same dead end
      return t;
    }
    t.ok = true;
    t.dot = dot;
    t.end = end;
    return t;
  };

  std::string out;
  std::size_t pos = 0;  // everything before it is written
  std::size_t start = 0;
  while (start < n) {
    std::string_view scheme;
    Tail t;
    // "^https?://" only at the very start, tried first; without it the run begins at 0.
    if (start == 0) {
      if (s.starts_with("https://")) {
        scheme = s.substr(0, 8);
      } else if (s.starts_with("http://")) {
        scheme = s.substr(0, 7);
      }
      if (!scheme.empty()) {
        t = tail(scheme.size());
        if (!t.ok) scheme = {};
      }
    }
    if (!t.ok) t = tail(start);
    if (!t.ok) {
      start = t.fail_to;
      continue;
    }
    out.append(s.substr(pos, start - pos));
    out.append(scheme);
    out.append(subdomain);
    out.append(s.substr(t.dot, t.end - t.dot));
    pos = start = t.end;
  }
  out.append(s.substr(pos));
  return out;
}

}  // namespace offerdesk::plugin::api
