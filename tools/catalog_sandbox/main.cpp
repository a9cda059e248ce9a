// A local stand-in for the platform's catalog services, for the demo and for trying offerdesk by
// hand: the console API, the provisioning catalog and the authorisation server's token endpoint,
// each on its own port of 127.0.0.1, over a seeded in-memory catalogue. See README.md beside
// this file for the switches and the control API.
//
// Prints the endpoints and tokens as NAME=value lines, then "listening on <console URL>" once
// it accepts connections, and stops after --seconds (default 600) or on SIGINT/SIGTERM.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "catalog_service.h"

namespace {

using offerdesk::tools::CatalogService;
using offerdesk::tools::CatalogServiceOptions;

// Written by the signal handler and polled by main's wait loop every 100 ms; sig_atomic_t makes
// that write valid inside a handler.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

constexpr std::string_view kUsage =
    "usage: offerdesk-catalog-sandbox [options]\n"
    "  --port N               console API port (default: any free port)\n"
    "  --provisioning-port N  provisioning catalog port (default: any free port)\n"
    "  --token-port N         token endpoint port (default: any free port)\n"
    "  --https                serve HTTPS with a throw-away CA (printed as SSL_CERT_FILE)\n"
    "  --ca-file PATH         with --https, also write the CA certificate to PATH\n"
    "  --offerings N          add N generated offerings (bench-service-00001 ...)\n"
    "  --provisioning MODE    on (default), off or info-404\n"
    "  --expired-token        start with the printed access token expired\n"
    "  --hostile              also seed a hostile partner's broker, offering and template, whose\n"
    "                         texts carry terminal control sequences\n"
    "  --fault KIND           none, error, error-no-message, error-text, garbage, hang, cut, empty,\n"
    "                         endless, huge-length, huge-header\n"
    "  --fault-status N       status of the error faults (default 500), and of endless, huge-length\n"
    "                         and huge-header instead of 200\n"
    "  --fault-on LIST        console,provisioning,token or all (default console,provisioning)\n"
    "  --fault-count N        the fault clears itself after N requests (default: never)\n"
    "  --seconds N            stop after N seconds (default 600)\n";

// Exit status 2 marks a usage error, distinct from 1 for a start failure and 0 for a normal stop.
int Usage(std::string_view problem) {
  std::cerr << "offerdesk-catalog-sandbox: " << problem << "\n" << kUsage;
  return 2;
}

// A value for the shell: single-quoted when it holds anything but plain characters.
std::string ShellValue(const std::string& value) {
  // Anything outside this set gets single quotes, and each embedded quote becomes '\'' (close the
  // quote, add an escaped quote, reopen). Example: it's becomes 'it'\''s'.
  if (value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_./:@=+,") ==
      std::string::npos)
    return value;
  std::string quoted = "'";
  for (char c : value) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

int main(int argc, char** argv) {
  CatalogServiceOptions options;
  int seconds = 600;
  std::string ca_copy;
  std::string fault_kind = "none";
  std::optional<std::string> fault_status, fault_on, fault_count;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--https") {
      options.https = true;
      continue;
    }
    if (arg == "--expired-token") {
      options.expired_token = true;
      continue;
    }
    if (arg == "--hostile") {
      options.hostile = true;
      continue;
    }
    // Flags without a value are handled above; every flag listed here consumes the next argument
    // as its value.
    static const std::set<std::string> kWithValue = {
        "--port",         "--provisioning-port", "--token-port",  "--seconds",
        "--offerings",    "--provisioning",      "--ca-file",     "--fault",
        "--fault-status", "--fault-on",          "--fault-count",
    };
    if (!kWithValue.contains(arg)) return Usage("unknown argument " + arg);
    if (i + 1 >= argc) return Usage("missing value for " + arg);
    const std::string value = argv[++i];
    // Assigns target only when the value parses within [min, max], so a bad value leaves the
    // default untouched and makes ok false.
    auto number = [&](int& target, int min, int max) {
      auto parsed = offerdesk::tools::ParseNumber(value, min, max);
      if (parsed) target = *parsed;
      return parsed.has_value();
    };
    bool ok = true;
    if (arg == "--port") {
      ok = number(options.console_port, 0, 65535);
    } else if (arg == "--provisioning-port") {
      ok = number(options.provisioning_port, 0, 65535);
    } else if (arg == "--token-port") {
      ok = number(options.token_port, 0, 65535);
    } else if (arg == "--seconds") {
      ok = number(seconds, 0, 7 * 24 * 3600);
    } else if (arg == "--offerings") {
      ok = number(options.generated_offerings, 0, 1000000);
    } else if (arg == "--provisioning") {
      auto mode = offerdesk::tools::ProvisioningModeFromName(value);
      if (!mode) return Usage("--provisioning must be on, off or info-404");
      options.provisioning = *mode;
    } else if (arg == "--ca-file") {
      ca_copy = value;
    } else if (arg == "--fault") {
      // The four fault switches are only collected as text here and validated together by
      // MakeFault after the loop, so their order on the command line does not matter.
      fault_kind = value;
    } else if (arg == "--fault-status") {
      fault_status = value;
    } else if (arg == "--fault-on") {
      fault_on = value;
    } else {
      // Only --fault-count can reach this branch, since kWithValue has already rejected every
      // other name.
      fault_count = value;
    }
    if (!ok) return Usage("bad value for " + arg + ": " + value);
  }
  // Checked after the loop so that --ca-file and --https may appear in either order.
  if (!ca_copy.empty() && !options.https) return Usage("--ca-file needs --https");
  auto fault = offerdesk::tools::MakeFault(fault_kind, fault_status, fault_on, fault_count);
  if (!fault) return Usage(fault.error());
  options.fault = *fault;

  CatalogService service(options);
  try {
    service.Start();
    if (!ca_copy.empty()) {
      std::filesystem::copy_file(service.ca_file(), ca_copy,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  } catch (const std::exception& error) {
    std::cerr << "offerdesk-catalog-sandbox: " << error.what() << "\n";
    return 1;
  }
  // Handlers are installed only after Start, so SIGINT or SIGTERM during startup still takes the
  // default action.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cout << "CONSOLE_API_ENDPOINT=" << service.console_url() << "\n"
            << "BSS_CATALOG_API_ENDPOINT=" << service.provisioning_url() << "\n"
            << "UAA_ENDPOINT=" << service.token_url() << "\n"
            << "SANDBOX_CONTROL=" << service.control_url() << "\n"
            << "ACCESS_TOKEN=" << ShellValue(service.access_token()) << "\n"
            << "REFRESH_TOKEN=" << ShellValue(service.refresh_token()) << "\n"
            << "DEVELOPER_ACCESS_TOKEN=" << ShellValue(service.developer_access_token()) << "\n";
  if (options.https) {
    std::cout << "SSL_CERT_FILE=" << ShellValue(ca_copy.empty() ? service.ca_file().string() : ca_copy)
              << "\n";
  }
  // std::endl flushes, so a reader waiting for "listening on" has also received every NAME=value
  // line above it.
  std::cout << "listening on " << service.console_url() << std::endl;
  // Waits in 100 ms steps, seconds * 10 of them; --seconds 0 skips the wait entirely.
  for (long waited = 0; !g_stop && waited < seconds * 10L; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Reached both on timeout and after a signal, so the service is stopped either way.
  service.Stop();
  return 0;
}
