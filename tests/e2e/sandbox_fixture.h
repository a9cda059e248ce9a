#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "catalog_service.h"
#include "e2e/offerdesk_fixture.h"
#include "local_server.h"

namespace offerdesk::testing {

// The real executable against a local catalog service started for each test, with a logged-in
// administrator: the login file names the service's token endpoint and holds its tokens, and
// the endpoint variables point at its console API and provisioning catalog.
class SandboxTest : public OfferdeskTest {
 protected:
  // Options for the service; override to change them before it starts. The service always
  // records the requests that reach it, whatever an override returns: the tests read them.
  virtual tools::CatalogServiceOptions ServiceOptions() { return {}; }

  // A port on 127.0.0.1 that nobody listens on: a listener's, after it stopped.
  static int ClosedPort() {
    tools::LocalServer server;
    server.Start();
    const int port = server.port();
    server.Stop();
    return port;
  }

  void SetUp() override {
    tools::CatalogServiceOptions options = ServiceOptions();
    options.record_requests = true;
    service_ = std::make_unique<tools::CatalogService>(std::move(options));
    service_->Start();
    WriteLogin(
        SandboxLoginMembers(service_->token_url(), service_->access_token(), service_->refresh_token()));
    service_->ResetCounts();
  }

  void TearDown() override { service_->Stop(); }

  // Runs offerdesk with the service's endpoints; `env` adds to or overrides them.
  ProcessResult RunCatalog(const std::vector<std::string>& args,
                           std::map<std::string, std::optional<std::string>> env = {},
                           const std::string& input = "") {
    std::map<std::string, std::optional<std::string>> base = {
        {"CONSOLE_API_ENDPOINT", service_->console_url()},
        {"BSS_CATALOG_API_ENDPOINT", service_->provisioning_url()},
    };
    if (!service_->ca_file().empty()) base["SSL_CERT_FILE"] = service_->ca_file().string();
    for (auto& [name, value] : env) base[name] = value;
    return Run(args, base, input);
  }

  // The requests that reached the console API and the provisioning catalog (not the token
  // endpoint), as "METHOD target" lines, since the last ResetCounts.
  std::vector<std::string> CatalogRequests() const {
    std::vector<std::string> lines;
    for (const auto& request : service_->requests()) {
      if (request.listener == tools::Listener::kToken) continue;
      lines.push_back(request.method + " " + request.target);
    }
    return lines;
  }

  // The catalog requests that change something (every method but GET).
  std::vector<tools::RecordedRequest> Changes() const {
    std::vector<tools::RecordedRequest> changes;
    for (const auto& request : service_->requests()) {
      if (request.listener != tools::Listener::kToken && request.method != "GET") changes.push_back(request);
    }
    return changes;
  }

  std::unique_ptr<tools::CatalogService> service_;
};

}  // namespace offerdesk::testing
