/*
 * Implements the host's core configuration store: a record loaded from the core configuration
 * file, plus login state delegated to a separate LoginStore. Reads go through Read under a shared
 * lock and setters through Write under an exclusive lock; both load the file on first use via
 * EnsureLoaded, and every setter saves the whole record back through the persistor. Load and save
 * errors are gathered while the lock is held and passed to the error handler only after it is
 * released. The LoginStore sits behind a shared_ptr that ReloadCFConfig can replace while other
 * calls still hold the old one.
 */
#include "common/orrivan/configuration/core_config/core_config.h"

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "common/helpers/ascii.h"
#include "common/helpers/compare_version.h"
#include "common/orrivan/configuration/config_helpers/helpers.h"
#include "common/orrivan/configuration/core_config/json_fields.h"
#include "common/orrivan/configuration/core_config/login_store.h"
#include "common/orrivan/configuration/core_config/orrivan_config_data.h"
#include "common/orrivan/configuration/core_config/token_claims.h"
#include "common/orrivan/configuration/defaults.h"
#include "common/orrivan/configuration/persistor.h"

namespace offerdesk::common::configuration {
namespace {

class CoreConfig final : public ReadWriter {
 public:
  // on_error_ is declared before cf_, so it is already constructed when the login store is built
  // with it; reordering those members would hand the store a handler not yet constructed.
  CoreConfig(std::string path, ErrorHandler on_error)
      : on_error_(std::move(on_error)),
        persistor_(NewDiskPersistor(std::move(path))),
        cf_(std::make_shared<LoginStore>(LoginFilePath(), on_error_)) {}

  // Core configuration record.

  bool CheckCLIVersionDisabled() override {
    return Read([](const OrrivanConfigData& d) { return d.CheckCLIVersionDisabled; });
  }
  std::string CliDownloadPage() override {
    auto page = Read([](const OrrivanConfigData& d) { return d.CliDownloadPage; });
    // An empty stored page, including one set explicitly to "", reads as the default.
    return page.empty() ? std::string(kDefaultCliDownloadPage) : page;
  }
  std::string CliInfoEndpoint() override {
    auto endpoint = Read([](const OrrivanConfigData& d) { return d.CliInfoEndpoint; });
    return endpoint.empty() ? std::string(kDefaultCliInfoEndpoint) : endpoint;
  }
  std::string CliLatestVersion() override {
    return Read([](const OrrivanConfigData& d) { return d.CliLatestVersion; });
  }
  std::string ColorEnabled() override {
    return Read([](const OrrivanConfigData& d) { return d.ColorEnabled; });
  }
  int32_t HTTPTimeout() override {
    return Read([](const OrrivanConfigData& d) { return d.HTTPTimeout; });
  }
  bool IsMinCliVersion(const std::string& version) override {
    // True only for results 0 and 1 of CompareVersion; the minimum is fetched by its own Read
    // call.
    const int order = helpers::CompareVersion(version, MinCliVersion());
    return order == 0 || order == 1;
  }
  std::string Locale() override {
    return Read([](const OrrivanConfigData& d) { return d.Locale; });
  }
  std::string MinCliVersion() override {
    return Read([](const OrrivanConfigData& d) { return d.MinCliVersion; });
  }
  std::string MinRecommendedCliVersion() override {
    return Read([](const OrrivanConfigData& d) { return d.MinRecommendedCliVersion; });
  }
  std::pair<PluginRepoEntry, bool> PluginRepo(const std::string& name) override {
    return Read([&](const OrrivanConfigData& d) {
      // Entries are scanned in stored order, so with duplicate names the earliest wins.
      for (const auto& repo : d.PluginRepos) {
        if (EqualFold(repo.Name, name)) return std::pair(repo, true);
      }
      return std::pair(PluginRepoEntry{}, false);
    });
  }
  std::vector<PluginRepoEntry> PluginRepos() override {
    return Read([](const OrrivanConfigData& d) { return d.PluginRepos; });
  }
  std::string Trace() override {
    return Read([](const OrrivanConfigData& d) { return d.Trace; });
  }

  void SetCheckCLIVersionDisabled(bool disabled) override {
    Write([&](OrrivanConfigData& d) { d.CheckCLIVersionDisabled = disabled; });
  }
  void SetCliDownloadPage(const std::string& url) override {
    Write([&](OrrivanConfigData& d) { d.CliDownloadPage = url; });
  }
  void SetCliInfoEndpoint(const std::string& url) override {
    Write([&](OrrivanConfigData& d) { d.CliInfoEndpoint = url; });
  }
  void SetCliLatestVersion(const std::string& version) override {
    Write([&](OrrivanConfigData& d) { d.CliLatestVersion = version; });
  }
  void SetColorEnabled(const std::string& enabled) override {
    Write([&](OrrivanConfigData& d) { d.ColorEnabled = enabled; });
  }
  void SetHTTPTimeout(int32_t timeout) override {
    Write([&](OrrivanConfigData& d) { d.HTTPTimeout = timeout; });
  }
  void SetLocale(const std::string& locale) override {
    Write([&](OrrivanConfigData& d) { d.Locale = locale; });
  }
  void SetMinCliVersion(const std::string& version) override {
    Write([&](OrrivanConfigData& d) { d.MinCliVersion = version; });
  }
  void SetMinRecommendedCliVersion(const std::string& version) override {
    Write([&](OrrivanConfigData& d) { d.MinRecommendedCliVersion = version; });
  }
  void SetPluginRepo(const PluginRepoEntry& repo) override {
    // Appends without looking for an entry of the same name.
    Write([&](OrrivanConfigData& d) { d.PluginRepos.push_back(repo); });
  }
  void SetTrace(const std::string& trace) override {
    Write([&](OrrivanConfigData& d) { d.Trace = trace; });
  }
  void UnSetPluginRepo(const std::string& name) override {
    // The wanted name is lower-cased once, outside the lock; only the first matching entry is
    // erased, and the file is saved even when none matched.
    const std::string wanted = helpers::ToLowerASCII(name);
    Write([&](OrrivanConfigData& d) {
      for (auto it = d.PluginRepos.begin(); it != d.PluginRepos.end(); ++it) {
        if (helpers::ToLowerASCII(it->Name) == wanted) {
          d.PluginRepos.erase(it);
          return;
        }
      }
    });
  }

  // Login state, answered by the login store.

  std::string AccessToken() override { return Login().AccessToken; }
  std::string ApiEndpoint() override { return Login().Target; }
  std::string ApiVersion() override { return Login().ApiVersion; }
  std::string AuthenticationEndpoint() override { return Login().AuthorizationEndpoint; }
  std::string DopplerEndpoint() override {
    // Derived from the loggregator endpoint, not from the value SetDopplerEndpoint stores; only
    // the first "loggregator" is replaced, so "loggregator.sys:4443" reads as "doppler.sys:4443".
    std::string endpoint = Login().LoggregatorEndPoint;
    constexpr std::string_view kFrom = "loggregator";
    if (const auto at = endpoint.find(kFrom); at != std::string::npos)
      endpoint.replace(at, kFrom.size(), "doppler");
    return endpoint;
  }
  bool HasAPIEndpoint() override {
    // One snapshot serves both checks, so version and target come from the same read of the store.
    const LoginData data = Login();
    return !data.ApiVersion.empty() && !data.Target.empty();
  }
  bool HasOrganization() override {
    const OrganizationInfo org = Login().OrganizationFields;
    return !org.Guid.empty() && !org.Name.empty();
  }
  bool HasSpace() override {
    const SpaceInfo space = Login().SpaceFields;
    return !space.Guid.empty() && !space.Name.empty();
  }
  // Only the token's presence counts; its contents are not examined.
  bool IsLoggedIn() override { return !Login().AccessToken.empty(); }
  std::string LoggregatorEndpoint() override { return Login().LoggregatorEndPoint; }
  OrganizationInfo OrganizationFields() override { return Login().OrganizationFields; }
  std::string RefreshToken() override { return Login().RefreshToken; }
  std::string RoutingApiEndpoint() override { return Login().RoutingApiEndpoint; }
  std::string SSHOauthClient() override { return Login().SSHOAuthClient; }
  SpaceInfo SpaceFields() override { return Login().SpaceFields; }
  std::string UaaEndpoint() override { return Login().UaaEndpoint; }
  // Each of these decodes the current access token anew; nothing is cached.
  std::string UserEmail() override { return DecodeTokenClaims(AccessToken()).email; }
  std::string UserGuid() override { return DecodeTokenClaims(AccessToken()).user_id; }
  std::string Username() override { return DecodeTokenClaims(AccessToken()).user_name; }

  void ClearSession() override {
    // One update clears tokens, organisation and space together; endpoints and API version stay,
    // so HasAPIEndpoint can still hold afterwards.
    LoginStoreNow()->Update([](LoginData& d) {
      d.AccessToken.clear();
      d.RefreshToken.clear();
      d.OrganizationFields = {};
      d.SpaceFields = {};
    });
  }
  void ReloadCFConfig() override {
    // The exclusive lock waits for any LoginStoreNow copying cf_; operations already holding the
    // old store finish on it, since their shared_ptr keeps it alive.
    std::unique_lock guard(lock_);
    cf_ = std::make_shared<LoginStore>(LoginFilePath(), on_error_);
  }
  void SetAccessToken(const std::string& token) override {
    UpdateLogin([&](LoginData& d) { d.AccessToken = token; });
  }
  void SetApiEndpoint(const std::string& endpoint) override {
    UpdateLogin([&](LoginData& d) { d.Target = endpoint; });
  }
  void SetApiVersion(const std::string& version) override {
    UpdateLogin([&](LoginData& d) { d.ApiVersion = version; });
  }
  void SetAuthenticationEndpoint(const std::string& endpoint) override {
    UpdateLogin([&](LoginData& d) { d.AuthorizationEndpoint = endpoint; });
  }
  void SetDopplerEndpoint(const std::string& endpoint) override {
    UpdateLogin([&](LoginData& d) { d.DopplerEndPoint = endpoint; });
  }
  void SetLoggregatorEndpoint(const std::string& endpoint) override {
    UpdateLogin([&](LoginData& d) { d.LoggregatorEndPoint = endpoint; });
  }
  void SetOrganizationFields(const OrganizationInfo& org) override {
    UpdateLogin([&](LoginData& d) { d.OrganizationFields = org; });
  }
  void SetRefreshToken(const std::string& token) override {
    UpdateLogin([&](LoginData& d) { d.RefreshToken = token; });
  }
  void SetTokens(const std::string& accessToken, const std::string& refreshToken) override {
    UpdateLogin([&](LoginData& d) {
      d.AccessToken = accessToken;
      d.RefreshToken = refreshToken;
    });
  }
  void SetRoutingApiEndpoint(const std::string& endpoint) override {
    UpdateLogin([&](LoginData& d) { d.RoutingApiEndpoint = endpoint; });
  }
  void SetSSHOauthClient(const std::string& client) override {
    UpdateLogin([&](LoginData& d) { d.SSHOAuthClient = client; });
  }
  void SetSpaceFields(const SpaceInfo& space) override {
    UpdateLogin([&](LoginData& d) { d.SpaceFields = space; });
  }
  void SetUaaEndpoint(const std::string& endpoint) override {
    UpdateLogin([&](LoginData& d) { d.UaaEndpoint = endpoint; });
  }

 private:
  // Loads the file the first time any thread asks, under whichever lock the caller holds.
  // The guard is spent even when loading fails; the error comes back to the caller, which
  // reports it once the lock is released, so a handler that raises or that reads this object
  // again neither leaves the lock held nor deadlocks.
  std::optional<errors::Error> EnsureLoaded() {
    std::optional<errors::Error> error;
    // Under a shared lock several readers can arrive together; call_once makes the others wait, so
    // only one thread writes data_, and only that thread's call returns the load error.
    std::call_once(init_once_, [&] {
      // Catching here stops an exception from leaving call_once, which would leave the flag unset
      // and retry the load on the next call.
      try {
        error = LoadFile();
      } catch (const std::exception& ex) {
        error = errors::Error(ex.what());
      }
    });
    return error;
  }

  std::optional<errors::Error> LoadFile() {
    auto document = persistor_->LoadOrdered();
    if (!document) {
      // Any load failure other than a missing file leaves data_ as it was constructed.
      if (!document.error().Is(errors::Kind::kNotExist)) return document.error();
      // A missing file is created at once with the default record, so the first read in a fresh
      // configuration directory writes the file.
      data_ = NewDefaultOrrivanConfigData();
      return SaveFile();
    }
    // Whatever decoded before a mismatch stays, as the host's reader leaves it.
    OrrivanConfigData decoded;
    auto result = DecodeOrrivanConfigData(*document, decoded);
    data_ = std::move(decoded);
    if (!result) return result.error();
    return std::nullopt;
  }

  std::optional<errors::Error> SaveFile() {
    // The whole record is serialised and written each time, however small the change.
    if (auto saved = persistor_->Save(ToJson(data_)); !saved) return saved.error();
    return std::nullopt;
  }

  template <class F>
  std::invoke_result_t<F&, const OrrivanConfigData&> Read(F field) {
    std::optional<errors::Error> error;
    // The field is copied out inside the lambda, so the shared lock is gone before on_error_ runs.
    auto value = [&] {
      std::shared_lock guard(lock_);
      error = EnsureLoaded();
      return field(std::as_const(data_));
    }();
    if (error) on_error_(*error);
    return value;
  }

  template <class F>
  void Write(F change) {
    std::optional<errors::Error> load_error;
    std::optional<errors::Error> save_error;
    {
      std::unique_lock guard(lock_);
      load_error = EnsureLoaded();
      // A failed load skips the change here; it is made below, after the handler has returned.
      if (!load_error) {
        change(data_);
        save_error = SaveFile();
      }
    }
    if (load_error) {
      // A handler that ends the run must do so before the file is overwritten.
      on_error_(*load_error);
      // A fresh exclusive lock, since the handler ran with none held.
      std::unique_lock guard(lock_);
      // The change goes onto whatever data_ holds after the failed load and the file is saved, so
      // a handler that returns lets a partly decoded or unloaded record replace the file.
      change(data_);
      save_error = SaveFile();
    }
    // A save failure from either path reaches the handler only after every lock is released.
    if (save_error) on_error_(*save_error);
  }

  // The current login store; ReloadCFConfig may swap it from another thread.
  std::shared_ptr<LoginStore> LoginStoreNow() {
    std::shared_lock guard(lock_);
    // The copied pointer keeps this store alive after the lock is dropped, even if cf_ is replaced
    // meanwhile.
    return cf_;
  }
  // Each call copies the whole login record; two fields read through separate calls may come from
  // different stores.
  LoginData Login() { return LoginStoreNow()->Data(); }
  template <class F>
  void UpdateLogin(F change) {
    LoginStoreNow()->Update(change);
  }

  // Spent by the first load attempt, successful or not; data_ is never reloaded afterwards.
  std::once_flag init_once_;
  ErrorHandler on_error_;
  // Guards data_ and the cf_ pointer, not the login store's contents.
  std::shared_mutex lock_;
  OrrivanConfigData data_;
  std::unique_ptr<Persistor> persistor_;
  // Shared with each login operation while it runs: ReloadCFConfig may swap it meanwhile.
  std::shared_ptr<LoginStore> cf_;
};

}  // namespace

std::unique_ptr<ReadWriter> NewCoreConfig(ErrorHandler error_handler) {
  // The path is read from the environment when the store is made, so later environment changes do
  // not move it.
  return NewCoreConfigFromPath(ConfigFilePath(), std::move(error_handler));
}

std::unique_ptr<ReadWriter> NewCoreConfigFromPath(std::string path, ErrorHandler error_handler) {
  // Read and Write call the handler on every error without checking it, hence the demand for one
  // here.
  if (!error_handler) throw std::invalid_argument("NewCoreConfigFromPath: an error handler is required");
  return std::make_unique<CoreConfig>(std::move(path), std::move(error_handler));
}

}  // namespace offerdesk::common::configuration
