#include "plugin/api/catalog.h"

namespace offerdesk::plugin::api {

std::string RegulateAPIEndpoint(std::string_view endpoint) {
  std::string text(endpoint);
  if (!text.empty() && text.back() == '/') text.pop_back();
  if (text.find("://") == std::string::npos) text = "https://" + text;
  return text;
}

}  // namespace offerdesk::plugin::api
