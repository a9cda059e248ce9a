#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalog_state.h"
#include "token_store.h"

namespace offerdesk::tools {

// The administrator the printed tokens speak for, and a user without administrator rights.
SandboxUser SandboxAdmin();
SandboxUser SandboxDeveloper();

// The organisations the platform knows, name -> id; a broker visibility naming another one
// is skipped with a warning.
const std::map<std::string, std::string>& KnownOrganizations();

// The seeded catalogue: two brokers (one created by a user, one by a client, with a non-ASCII
// name), a dozen offerings with Japanese, Chinese, German and French texts, and a few templates.
struct SeededCatalog {
  std::vector<Broker> brokers;
  std::vector<Offering> offerings;
  std::map<std::string, std::string> templates;
};
SeededCatalog SeedCatalog();

// Adds what a hostile partner's catalogue would hold: a broker `hostile-broker` whose creator and
// organisation, an offering whose every text, and a template whose ID and URL carry terminal
// controls (escape sequences that set the title, clear the screen and recolour, a C1 CSI, line
// ends that forge rows, bidirectional overrides and isolates, a bell and backspaces). The
// offering's label is kHostileOfferingLabel, the template's ID kHostileTemplateId.
void AddHostileRecords(SeededCatalog& catalog);
// The page a hostile gateway answers an error with: raw control bytes, bytes that are not
// UTF-8 and CR LF line ends, as only a body that is not JSON can carry them.
std::string HostileErrorPage(int status);
inline constexpr char kHostileOfferingLabel[] = "partner-db\x1b]0;owned\x07";
inline constexpr char kHostileTemplateId[] = "tmpl\x1b[2J\x1b[H";
inline constexpr char kHostileBrokerName[] = "hostile-broker";

// `count` offerings labelled bench-service-00001 and on, about 800 bytes each in the list,
// provided by the broker `broker_guid`.
std::vector<Offering> GeneratedOfferings(int count, const std::string& broker_guid);

// A GUID that depends only on `seed`, so seeded records keep theirs from run to run.
std::string StableGuid(std::string_view seed);

}  // namespace offerdesk::tools
