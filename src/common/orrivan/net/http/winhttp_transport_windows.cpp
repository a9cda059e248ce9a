#include "common/orrivan/net/http/winhttp_transport.h"

// windows.h first: winhttp.h depends on it. (It also brings the socket error codes, WSAE*.)
#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "common/helpers/ascii.h"
#include "common/helpers/base64.h"
#include "common/helpers/wide.h"
#include "common/orrivan/net/http/percent_encoding.h"
#include "common/orrivan/net/http/proxy.h"
#include "common/orrivan/net/http/transport_common.h"

namespace offerdesk::common::http {

namespace {

using Clock = std::chrono::steady_clock;

// What one read takes from the connection at most.
constexpr DWORD kReadSize = 256 * 1024;

// Closes a WinHTTP handle when it goes out of scope.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HINTERNET handle) : handle_(handle) {}
  ~Handle() { Reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  void Reset(HINTERNET handle = nullptr) {
    if (handle_ != nullptr) ::WinHttpCloseHandle(handle_);
    handle_ = handle;
  }
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_ = nullptr;
};

// Header bytes as WinHTTP takes them: it turns wide headers back into bytes through the ANSI
// code page, so going through the same code page keeps the bytes as they were.
std::wstring HeaderText(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::wstring();
  const int length = static_cast<int>(bytes.size());
  const int wide_length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  if (wide_length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), wide_length);
  return wide;
}

std::string HeaderBytes(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return std::string();
  const int length = static_cast<int>(text.size());
  const int narrow_length =
      ::WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (narrow_length <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(narrow_length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), length, narrow.data(), narrow_length, nullptr, nullptr);
  return narrow;
}

// URL text is ASCII once serialised (non-ASCII bytes are percent-encoded), except a host name
// given in Unicode, which WinHTTP wants as UTF-16.
std::wstring UrlText(std::string_view text) { return helpers::WidenUTF8(text).value_or(std::wstring()); }

std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Fills status line, protocol and headers from WinHTTP's copy of the response head.
void ParseResponseHead(std::string_view head, HttpResponse& response) {
  bool first = true;
  while (!head.empty()) {
    const std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
    if (first) {
      first = false;
      response.status_line = std::string(TrimHeaderSpace(line));
      response.proto = response.status_line.substr(0, response.status_line.find(' '));
      continue;
    }
    std::string_view content = TrimHeaderSpace(line);
    if (content.empty()) continue;
    if ((line.front() == ' ' || line.front() == '\t') && !response.headers.empty()) {
      // A folded line continues the previous header's value.
      std::string& value = response.headers.back().second;
      value += ' ';
      value.append(content);
      continue;
    }
    const std::size_t colon = content.find(':');
    if (colon == std::string_view::npos) continue;
    response.headers.emplace_back(std::string(TrimHeaderSpace(content.substr(0, colon))),
                                  std::string(TrimHeaderSpace(content.substr(colon + 1))));
  }
}

// What WinHTTP tells about one exchange while it runs.
struct Progress {
  // The request began to go out: a connection stood, new or kept from an earlier exchange.
  bool connected = false;
  DWORD secure_failure = 0;
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD info_length) {
  auto* progress = reinterpret_cast<Progress*>(context);
  if (progress == nullptr) return;
  if (status == WINHTTP_CALLBACK_STATUS_SENDING_REQUEST) progress->connected = true;
  if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && info != nullptr && info_length >= sizeof(DWORD)) {
    progress->secure_failure = *static_cast<DWORD*>(info);
  }
}

// Why the server's certificate was not trusted, from WinHTTP's failure flags; empty when they
// name no reason.
std::string CertificateProblem(DWORD flags) {
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA) return "it is not issued by a trusted authority";
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) return "its name does not match the host name";
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) return "it has expired or is not yet valid";
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED) return "it has been revoked";
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE) return "it is not meant for a server";
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT) return "it is invalid";
  return "";
}

// Where an exchange stood when it failed.
enum class Stage { kSending, kAwaitingAnswer, kReceivingBody };

// What a failed exchange ran into, from WinHTTP's code and what the transport saw.
struct Failure {
  DWORD code = 0;
  Stage stage = Stage::kSending;
  bool connected = false;
  DWORD secure_failure = 0;
  bool limited = false;                      // a whole-exchange limit applied
  bool connect_cut_by_limit = false;         // what was left of it was shorter than the connect time
  std::chrono::milliseconds shown_limit{0};  // that limit as the user set it
  std::chrono::milliseconds connect_timeout{0};
  std::chrono::milliseconds stall_limit{0};  // what bounded the wait otherwise; 0: nothing
  std::optional<std::uint64_t> bytes_missing;
  // Through a proxy, the connection goes to it: "host port N", named when it cannot be made.
  std::string proxy_address;
};

// The system's text for an error code, from WinHTTP's own messages or the system's.
std::string SystemText(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
  HMODULE module = ::GetModuleHandleW(L"winhttp.dll");
  if (module != nullptr) flags |= FORMAT_MESSAGE_FROM_HMODULE;
  const DWORD length =
      ::FormatMessageW(flags, module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) text = helpers::NarrowToUTF8(std::wstring_view(buffer, length));
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "WinHTTP error " + std::to_string(code);
  return text;
}

// WinHTTP's code for a failure some stacks (wine's among them) report with the socket's own.
DWORD AsWinHttpCode(DWORD code) {
  switch (code) {
    case WSAETIMEDOUT:
      return ERROR_WINHTTP_TIMEOUT;
    case WSAECONNREFUSED:
      return ERROR_WINHTTP_CANNOT_CONNECT;
    case WSAECONNRESET:
    case WSAECONNABORTED:
      return ERROR_WINHTTP_CONNECTION_ERROR;
    default:
      return code;
  }
}

// The reason shown after `Get "<url>": `, worded as the POSIX transport words the same failures.
std::string Reason(const Failure& f, const Url& url) {
  switch (AsWinHttpCode(f.code)) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return HostNotResolved(url.Hostname());
    case ERROR_WINHTTP_CANNOT_CONNECT:
      // WinHTTP does not say whether the other end refused or could not be reached.
      return "could not connect to " +
             (f.proxy_address.empty() ? url.Hostname() + " port " + url.EffectivePort() : f.proxy_address) +
             ": no server is listening there, or it cannot be reached";
    case ERROR_WINHTTP_TIMEOUT:
      if (f.limited && (f.connected || f.connect_cut_by_limit)) {
        return TimedOut(f.stage == Stage::kReceivingBody, f.shown_limit);
      }
      if (!f.connected) return ConnectTimedOut(f.connect_timeout, "");
      return Stalled(f.stall_limit);
    case ERROR_WINHTTP_CONNECTION_ERROR:
      if (f.stage == Stage::kReceivingBody) {
        return ClosedBeforeTheWholeAnswer(f.bytes_missing
                                              ? "transfer closed with " + std::to_string(*f.bytes_missing) +
                                                    " bytes remaining to read"
                                              : std::string());
      }
      if (f.stage == Stage::kAwaitingAnswer) return ClosedWithoutAnswer();
      return BrokeWhileSending("");
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "the server's answer is not valid HTTP";
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
      // Past WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, set to the shared head limit.
      return HeadTooLarge(kMaxHeadSize);
    default:
      break;
  }
  if (const std::string problem = CertificateProblem(f.secure_failure); !problem.empty()) {
    return CertificateNotTrusted(problem);
  }
  switch (f.code) {
    case ERROR_WINHTTP_SECURE_INVALID_CA:
      return CertificateNotTrusted(CertificateProblem(WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA));
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
      return CertificateNotTrusted(CertificateProblem(WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID));
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
      return CertificateNotTrusted(CertificateProblem(WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID));
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
      return CertificateNotTrusted(CertificateProblem(WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED));
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
      return CertificateNotTrusted(CertificateProblem(WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT));
    case ERROR_WINHTTP_SECURE_FAILURE:
      return CertificateNotTrusted("it could not be verified");
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      // Some stacks (wine's among them) report an untrusted certificate this way too.
      return HandshakeFailed(
          "no secure connection could be set up: the certificate may not be trusted for this host name, or "
          "the "
          "two sides share no protocol");
    default:
      return SystemText(f.code);
  }
}

}  // namespace

struct WinHttpTransport::Impl {
  TransportOptions options;
  std::map<std::wstring, Handle> sessions;  // by proxy, "" for none
  std::mutex mutex;
};

WinHttpTransport::WinHttpTransport(TransportOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

WinHttpTransport::~WinHttpTransport() = default;

errors::Expected<HttpResponse> WinHttpTransport::RoundTrip(HttpRequest& request) {
  std::lock_guard lock(impl_->mutex);
  const Clock::time_point start = Clock::now();
  auto fail = [&](const std::string& reason) { return errors::Fail(TransportError(request, reason)); };
  if (request.url.scheme != "http" && request.url.scheme != "https") {
    return fail("unsupported protocol scheme \"" + request.url.scheme + "\"");
  }
  if (request.url.host.empty()) return fail("no Host in request URL");
  for (const auto& [name, values] : request.header) {
    if (!ValidHeaderName(name)) return fail("invalid header field name \"" + name + "\"");
    for (const auto& value : values) {
      // The value is not shown: it may be a credential.
      if (!ValidHeaderValue(value)) return fail("invalid header field value for \"" + name + "\"");
    }
  }

  // The whole-exchange limit: the transport's own and the request's deadline, the earlier wins.
  Failure failure;
  std::optional<Clock::time_point> deadline;
  // The limit a time-out message names: the whole one, not what was left of it for this hop.
  failure.shown_limit = impl_->options.timeout;
  if (impl_->options.timeout.count() > 0) deadline = start + impl_->options.timeout;
  if (request.deadline && (!deadline || *request.deadline < *deadline)) {
    deadline = request.deadline;
    failure.shown_limit = request.time_limit.count() > 0
                              ? request.time_limit
                              : std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - start);
  }
  if (deadline && *deadline <= start) return fail("time limit exceeded before the request was sent");
  failure.limited = deadline.has_value();
  failure.connect_timeout = impl_->options.connect_timeout;
  // A time limit the user set holds alone, however long the server stays silent within it.
  failure.stall_limit = deadline ? std::chrono::milliseconds(0) : impl_->options.stall_limit;

  const ProxySettings proxy = ProxyFromEnvironment(request.url);
  std::wstring proxy_server;
  std::string proxy_user;
  std::string proxy_password;
  bool proxy_credentials = false;
  std::string proxy_authorization;
  if (!proxy.proxy.empty() && !ProxyBypassed(request.url.Hostname(), proxy.no_proxy)) {
    auto proxy_url = Url::Parse(proxy.proxy);
    if (!proxy_url) return fail("invalid proxy URL: " + proxy_url.error().Message());
    if (proxy_url->scheme != "http") return fail("unsupported proxy scheme \"" + proxy_url->scheme + "\"");
    // A proxy named without a port listens on 1080, as libcurl takes it; an IPv6 address keeps its
    // brackets.
    std::string proxy_host = proxy_url->Hostname();
    if (proxy_host.find(':') != std::string::npos) proxy_host = '[' + proxy_host + ']';
    const std::string proxy_port = proxy_url->Port().empty() ? std::string("1080") : proxy_url->Port();
    proxy_server = UrlText(proxy_host + ":" + proxy_port);
    failure.proxy_address = proxy_url->Hostname() + " port " + proxy_port;
    if (proxy_url->has_userinfo) {
      proxy_credentials = true;
      const std::string& userinfo = proxy_url->userinfo;
      const std::size_t colon = userinfo.find(':');
      proxy_user = PercentDecoded(userinfo.substr(0, colon));
      proxy_password =
          colon == std::string::npos ? std::string() : PercentDecoded(userinfo.substr(colon + 1));
    }
  }

  // A session per proxy ("" for none), each keeping its connections: the proxy is the session's,
  // since some stacks (wine's) ignore one set on a request.
  Handle& session = impl_->sessions[proxy_server];
  if (!session) {
    session.Reset(proxy_server.empty() ? ::WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY,
                                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)
                                       : ::WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY,
                                                       proxy_server.c_str(), WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
      const DWORD code = ::GetLastError();
      impl_->sessions.erase(proxy_server);
      return fail((proxy_server.empty() ? "cannot open a WinHTTP session: " : "cannot use the proxy: ") +
                  SystemText(code));
    }
    // One connection per host, reused for every request.
    DWORD one = 1;
    ::WinHttpSetOption(session.get(), WINHTTP_OPTION_MAX_CONNS_PER_SERVER, &one, sizeof one);
  }

  const std::wstring host = UrlText(request.url.Hostname());
  const std::string port_text = request.url.EffectivePort();
  int port = 0;
  for (char c : port_text) port = c >= '0' && c <= '9' && port < 65536 ? port * 10 + (c - '0') : 65536;
  if (host.empty() || port <= 0 || port > 65535) return fail("invalid host or port in request URL");

  Handle connection(::WinHttpConnect(session.get(), host.c_str(), static_cast<INTERNET_PORT>(port), 0));
  if (!connection) return fail(SystemText(::GetLastError()));

  const std::wstring method = UrlText(request.method);
  const std::wstring target = UrlText(request.url.RequestUri());
  // The target goes as written: it is escaped already.
  DWORD open_flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  if (request.url.scheme == "https") open_flags |= WINHTTP_FLAG_SECURE;
  // Declared before the request's handle, which WinHTTP's callbacks point into until it is closed.
  Progress progress;
  Handle handle(::WinHttpOpenRequest(connection.get(), method.c_str(), target.c_str(), nullptr,
                                     WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, open_flags));
  if (!handle) return fail(SystemText(::GetLastError()));
  HINTERNET h = handle.get();

  // WinHTTP bounds each wait, not the exchange. With a time limit every wait gets what is left of
  // it; without one, every wait for a byte to go or come gets the stall limit (none when zero).
  auto set_timeouts = [&] {
    const auto to_int = [](long long ms) { return static_cast<int>(std::clamp<long long>(ms, 1, INT_MAX)); };
    const int connect_ms = to_int(impl_->options.connect_timeout.count());
    int connect = connect_ms;
    int transfer = failure.stall_limit.count() > 0 ? to_int(failure.stall_limit.count()) : -1;
    if (deadline) {
      const int left =
          to_int(std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count());
      transfer = left;
      connect = std::min(connect_ms, left);
      // A time-out while connecting is the connection's own unless the time limit cut it shorter.
      failure.connect_cut_by_limit = left < connect_ms;
    }
    // Looking the name up counts against the connection's time, as it does for libcurl.
    ::WinHttpSetTimeouts(h, connect, connect, transfer, transfer);
    // Waiting for the answer's head has a limit of its own (90 s unless set, and none on some
    // stacks): the same as any other wait.
    DWORD response = transfer < 0 ? INFINITE : static_cast<DWORD>(transfer);
    ::WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response, sizeof response);
  };
  // Each wait is bounded by what is left of the limit, but a steady stream never waits long:
  // the limit is checked between the pieces too.
  auto past_deadline = [&] { return deadline && Clock::now() >= *deadline; };
  auto failed = [&](DWORD code) {
    failure.code = code;
    failure.connected = progress.connected;
    failure.secure_failure = progress.secure_failure;
    return fail(Reason(failure, request.url));
  };

  // Redirects are HttpClient's; cookies and authentication the layers above handle themselves.
  DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
  ::WinHttpSetOption(h, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
  // The head limit both transports share (WinHTTP's own default is 64 KB).
  DWORD max_head = static_cast<DWORD>(kMaxHeadSize);
  ::WinHttpSetOption(h, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &max_head, sizeof max_head);

  if (proxy_credentials) {
    // Basic credentials, sent with the first request as libcurl sends them (WinHTTP's own
    // answer to a 407 is off with the rest of its authentication). A plain request carries
    // them in its head, which only the proxy reads; for https they go to WinHTTP, which puts
    // them on its CONNECT, so that they never travel inside the tunnel to the server.
    if (request.url.scheme == "http") {
      proxy_authorization = "Basic " + helpers::Base64Encode(proxy_user + ":" + proxy_password);
    } else if (!::WinHttpSetCredentials(h, WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC,
                                        UrlText(proxy_user).c_str(), UrlText(proxy_password).c_str(),
                                        nullptr)) {
      return fail("cannot use the proxy's credentials: " + SystemText(::GetLastError()));
    }
  }

  const bool has_body =
      request.HasBody() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
  const bool chunked = has_body && request.body_stream && request.content_length < 0;
  std::int64_t body_length = 0;
  if (has_body && !chunked) {
    body_length =
        request.body_stream ? request.content_length : static_cast<std::int64_t>(request.body.size());
    if (body_length > static_cast<std::int64_t>(MAXDWORD - 1)) return fail("request body too large");
  }

  // The request's own headers are added as they are, a repeated name once per value; the
  // transport's own replace whatever WinHTTP would write itself.
  std::wstring headers;
  for (const auto& [name, values] : request.header) {
    if (IsTransportOwnedHeader(name)) continue;
    for (const auto& value : values) headers += HeaderText(name) + L": " + HeaderText(value) + L"\r\n";
  }
  if (!proxy_authorization.empty())
    headers += L"Proxy-Authorization: " + HeaderText(proxy_authorization) + L"\r\n";
  std::wstring framing;
  if (has_body) {
    framing = chunked ? std::wstring(L"Transfer-Encoding: chunked\r\n")
                      : L"Content-Length: " + std::to_wstring(body_length) + L"\r\n";
  }
  if ((!headers.empty() && !::WinHttpAddRequestHeaders(h, headers.c_str(), static_cast<DWORD>(headers.size()),
                                                       WINHTTP_ADDREQ_FLAG_ADD)) ||
      (!framing.empty() &&
       !::WinHttpAddRequestHeaders(h, framing.c_str(), static_cast<DWORD>(framing.size()),
                                   WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))) {
    return fail("cannot prepare the request: " + SystemText(::GetLastError()));
  }

  ::WinHttpSetStatusCallback(h, &OnStatus,
                             WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_SEND_REQUEST, 0);

  failure.stage = Stage::kSending;
  const bool in_memory = has_body && !request.body_stream;
  LPVOID optional = in_memory && !request.body.empty() ? request.body.data() : WINHTTP_NO_REQUEST_DATA;
  const DWORD optional_length = in_memory ? static_cast<DWORD>(request.body.size()) : 0;
  const DWORD total = chunked ? WINHTTP_IGNORE_REQUEST_TOTAL_LENGTH : static_cast<DWORD>(body_length);
  set_timeouts();
  if (!::WinHttpSendRequest(h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, optional, optional_length, total,
                            reinterpret_cast<DWORD_PTR>(&progress))) {
    return failed(::GetLastError());
  }

  if (has_body && request.body_stream) {
    auto write = [&](const char* data, std::size_t size) {
      while (size > 0) {
        if (past_deadline()) {
          ::SetLastError(ERROR_WINHTTP_TIMEOUT);
          return false;
        }
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        set_timeouts();
        if (!::WinHttpWriteData(h, data, chunk, &written)) return false;
        data += written;
        size -= written;
      }
      return true;
    };
    char buffer[64 * 1024];
    std::int64_t sent = 0;
    for (;;) {
      request.body_stream->read(buffer, sizeof buffer);
      if (request.body_stream->bad()) return fail("reading the request body failed");
      const std::size_t n = static_cast<std::size_t>(request.body_stream->gcount());
      if (n == 0) break;
      if (!chunked && sent + static_cast<std::int64_t>(n) > body_length) {
        return fail("the request body is longer than its stated length");
      }
      bool ok = true;
      if (chunked) {
        char size_line[32];
        const int size_length = std::snprintf(size_line, sizeof size_line, "%zx\r\n", n);
        ok = write(size_line, static_cast<std::size_t>(size_length)) && write(buffer, n) && write("\r\n", 2);
      } else {
        ok = write(buffer, n);
      }
      if (!ok) return failed(::GetLastError());
      sent += static_cast<std::int64_t>(n);
    }
    if (chunked && !write("0\r\n\r\n", 5)) return failed(::GetLastError());
    if (!chunked && sent != body_length) return fail("the request body is shorter than its stated length");
  }

  failure.stage = Stage::kAwaitingAnswer;
  set_timeouts();
  if (!::WinHttpReceiveResponse(h, nullptr)) return failed(::GetLastError());

  HttpResponse response;
  DWORD head_size = 0;
  ::WinHttpQueryHeaders(h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        WINHTTP_NO_OUTPUT_BUFFER, &head_size, WINHTTP_NO_HEADER_INDEX);
  // Some stacks take any head, their option notwithstanding: the limit holds here too.
  if (head_size / sizeof(wchar_t) > kMaxHeadSize) return fail(HeadTooLarge(kMaxHeadSize));
  if (head_size > 0) {
    std::wstring head(head_size / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(head.size() * sizeof(wchar_t));
    if (::WinHttpQueryHeaders(h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, head.data(),
                              &size, WINHTTP_NO_HEADER_INDEX)) {
      head.resize(size / sizeof(wchar_t));
      ParseResponseHead(HeaderBytes(head), response);
    }
  }
  DWORD status = 0;
  DWORD status_size = sizeof status;
  if (::WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX)) {
    response.status_code = static_cast<int>(status);
  }

  if (request.method == "HEAD" || response.status_code == 204 || response.status_code == 304) return response;
  failure.stage = Stage::kReceivingBody;
  const std::size_t max_body = impl_->options.max_body_bytes;
  const std::string content_length = response.GetHeader("Content-Length");
  // More than is accepted is given up before a byte of it is read.
  if (AnnouncesMoreThan(content_length, max_body)) return fail(BodyTooLarge(max_body));
  ReserveBody(response.body, content_length);
  const std::optional<std::uint64_t> announced = AnnouncedLength(content_length);
  // Bytes an announced length still expects, for the message of an answer cut short.
  auto note_missing = [&] {
    if (announced && *announced > response.body.size())
      failure.bytes_missing = *announced - response.body.size();
  };
  for (;;) {
    if (past_deadline()) {
      note_missing();
      return failed(ERROR_WINHTTP_TIMEOUT);
    }
    set_timeouts();
    DWORD available = 0;
    if (!::WinHttpQueryDataAvailable(h, &available)) {
      note_missing();
      return failed(::GetLastError());
    }
    if (available == 0) break;
    // Only what has arrived: the buffer reserved from Content-Length is never outgrown by a read.
    // (No compressed encoding is asked for; were one ever, the limit would apply to what
    // WinHTTP inflates, as here.)
    const DWORD wanted = std::min(available, kReadSize);
    const std::size_t used = response.body.size();
    try {
      if (!MakeRoomForBody(response.body, wanted, max_body)) return fail(BodyTooLarge(max_body));
      response.body.resize(used + wanted);
    } catch (const std::bad_alloc&) {
      return fail(OutOfMemoryForAnswer());
    }
    DWORD read = 0;
    const bool ok = ::WinHttpReadData(h, response.body.data() + used, wanted, &read);
    response.body.resize(used + (ok ? read : 0));
    if (!ok) {
      note_missing();
      return failed(::GetLastError());
    }
    if (read == 0) break;
  }
  // A connection that closed early may end the body as if it were whole: the announced length
  // tells.
  note_missing();
  if (failure.bytes_missing) return failed(ERROR_WINHTTP_CONNECTION_ERROR);
  return response;
}

}  // namespace offerdesk::common::http
