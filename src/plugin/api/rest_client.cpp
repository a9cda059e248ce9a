/*
 * Builds what the authenticated client shows the user: its locale and the two translated texts for
 * a failed token refresh. NewRESTClient builds this presentation and then makes the shared client
 * with it.
 */
#include "plugin/api/rest_client.h"

#include "common/helpers/r.h"
#include "common/orrivan/i18n/detection/detector.h"
#include "common/orrivan/i18n/i18n.h"
#include "common/orrivan/terminal/color.h"

namespace offerdesk::plugin::api {
namespace {

// Texts of the shared catalogue; both begin and end with a line break.
constexpr char kLoginExpired[] =
    "\nYour login state has expired. Use '{{.Command}}' to relogin and try again.\n";
constexpr char kRefreshFailed[] =
    "\nAuthentication failed. Unable to refresh auth token: {{.Error}}. Try again later.\n";

}  // namespace

common::authenticated::Presentation ClientPresentation(common::configuration::Reader& config) {
  using common::i18n::T;
  common::i18n::detection::SystemLocaleDetector detector;
  common::authenticated::Presentation presentation;
  presentation.locale = common::i18n::Locale(config, detector);
  // The login hint names the program through the COMMAND_NAME placeholder, coloured as a command
  // before it goes into the text.
  const std::string login = common::terminal::CommandColor(common::helpers::R("${COMMAND_NAME} login"));
  presentation.loginExpired = T(kLoginExpired, {{"Command", login}});
  // The cause is only known once a refresh fails, so this text is built on demand from the cause
  // the client passes in.
  presentation.refreshFailed = [](const std::string& cause) { return T(kRefreshFailed, {{"Error", cause}}); };
  return presentation;
}

std::unique_ptr<common::authenticated::RESTClientInterface> NewRESTClient(
    common::configuration::ReadWriter& config) {
  auto presentation = ClientPresentation(config);
  return common::authenticated::NewRESTClient(config, std::move(presentation));
}

}  // namespace offerdesk::plugin::api
