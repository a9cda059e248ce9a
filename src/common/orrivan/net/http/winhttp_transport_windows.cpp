#include "common/orrivan/net/http/winhttp_transport.h"

// windows.h first: winhttp.h depends on it. (It also brings the socket error codes, WSAE*.)
#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/helpers/base64.h"
#include "common/helpers/unique_handle.h"
#include "common/helpers/wide.h"
#include "common/orrivan/net/http/percent_encoding.h"
#include "common/orrivan/net/http/proxy.h"
#include "common/orrivan/net/http/transport_common.h"

namespace offerdesk::common::http {

namespace {

using Clock = std::chrono::steady_clock;

// What one read takes from the connection at most.
constexpr DWORD kReadSize = 256 * 1024;

// A WinHTTP handle (session, connection or request), closed with WinHttpCloseHandle.
struct WinHttpHandleTraits {
  using Value = HINTERNET;
  static Value Invalid() noexcept { return nullptr; }
  static bool Close(Value handle) noexcept { return ::WinHttpCloseHandle(handle) != 0; }
};
using Handle = helpers::UniqueHandle<WinHttpHandleTraits>;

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

// A step of an exchange: nothing, or the reason it failed, as shown after `Get "<url>": `.
using Step = std::expected<void, std::string>;

// The proxy the environment names for a request, as WinHTTP takes it.
struct ProxyRoute {
  std::wstring server;  // "host:port"; empty when the request goes to the server itself
  std::string address;  // "host port N", named when no connection to it can be made
  bool has_credentials = false;
  std::string user;  // percent-decoded, as the user information of the proxy's URL wrote them
  std::string password;
};

// User information as written in a URL, decoded. Url::Parse has refused a bad escape already.
std::string DecodedUserinfo(std::string_view text) {
  return PercentDecode(text, Plus::kItself).value_or(std::string(text));
}

std::expected<ProxyRoute, std::string> RouteTo(const Url& url) {
  ProxyRoute route;
  const ProxySettings proxy = ProxyFromEnvironment(url);
  if (proxy.proxy.empty() || ProxyBypassed(url.Hostname(), proxy.no_proxy)) return route;
  auto proxy_url = Url::Parse(proxy.proxy);
  if (!proxy_url) return std::unexpected("invalid proxy URL: " + proxy_url.error().Message());
  if (proxy_url->scheme != "http") {
    return std::unexpected("unsupported proxy scheme \"" + proxy_url->scheme + "\"");
  }
  // A proxy named without a port listens on 1080, as libcurl takes it; an IPv6 address keeps its
  // brackets.
  std::string proxy_host = proxy_url->Hostname();
  if (proxy_host.find(':') != std::string::npos) proxy_host = '[' + proxy_host + ']';
  const std::string proxy_port = proxy_url->Port().empty() ? std::string("1080") : proxy_url->Port();
  route.server = UrlText(proxy_host + ":" + proxy_port);
  route.address = proxy_url->Hostname() + " port " + proxy_port;
  if (proxy_url->has_userinfo) {
    route.has_credentials = true;
    const std::string& userinfo = proxy_url->userinfo;
    const std::size_t colon = userinfo.find(':');
    route.user = DecodedUserinfo(std::string_view(userinfo).substr(0, colon));
    route.password = colon == std::string::npos
                         ? std::string()
                         : DecodedUserinfo(std::string_view(userinfo).substr(colon + 1));
  }
  return route;
}

// One exchange on a WinHTTP session, in the order it runs: Open, Send, ReceiveHead, ReadBody.
// A step that fails says why in the words both transports share; the exchange is given up then.
class Exchange {
 public:
  Exchange(HttpRequest& request, const TransportOptions& options, const ExchangeLimit& limit,
           std::string proxy_address)
      : request_(request), options_(options), deadline_(limit.deadline) {
    failure_.limited = limit.deadline.has_value();
    failure_.shown_limit = limit.shown;
    failure_.connect_timeout = options.connect_timeout;
    failure_.stall_limit = limit.stall;
    failure_.proxy_address = std::move(proxy_address);
  }

  // Connects to the request's host (through the session's proxy, if any) and opens the request,
  // WinHTTP's own redirects, cookies and authentication off and the shared head limit set.
  Step Open(HINTERNET session, const ProxyRoute& proxy);
  // Sends the head and the body.
  Step Send();
  // Waits for the answer and reads its head.
  Step ReceiveHead(HttpResponse& response);
  // Reads the body, if the answer has one, within the body limit: a success body to the request's
  // sink, when it has one (StreamsBody), any other into the response.
  Step ReadBody(HttpResponse& response);

 private:
  Step UseProxyCredentials(const ProxyRoute& proxy);
  Step AddHeaders();
  Step SendStream();
  bool Write(const char* data, std::size_t size);
  void SetTimeouts();
  // Each wait is bounded by what is left of the limit, but a steady stream never waits long: the
  // limit is checked between the pieces too.
  bool PastDeadline() const { return deadline_ && Clock::now() >= *deadline_; }
  // The failure WinHTTP reported with `code`, in words a user can act on.
  std::unexpected<std::string> Failed(DWORD code);
  // Bytes the announced length still expects after `received`, for the message of an answer cut
  // short.
  void NoteMissing(std::size_t received, std::optional<std::uint64_t> announced);

  HttpRequest& request_;
  const TransportOptions& options_;
  const std::optional<Clock::time_point> deadline_;
  Failure failure_;
  bool sends_body_ = false;
  bool chunked_ = false;
  std::int64_t body_length_ = 0;  // when not chunked
  std::string proxy_authorization_;
  // Declared before the request's handle, which WinHTTP's callbacks point into until it is closed.
  Progress progress_;
  Handle connection_;
  Handle handle_;
};

Step Exchange::Open(HINTERNET session, const ProxyRoute& proxy) {
  const std::wstring host = UrlText(request_.url.Hostname());
  const std::string port_text = request_.url.EffectivePort();
  int port = 0;
  for (char c : port_text) port = c >= '0' && c <= '9' && port < 65536 ? port * 10 + (c - '0') : 65536;
  if (host.empty() || port <= 0 || port > 65535)
    return std::unexpected("invalid host or port in request URL");

  connection_ = Handle(::WinHttpConnect(session, host.c_str(), static_cast<INTERNET_PORT>(port), 0));
  if (!connection_) return std::unexpected(SystemText(::GetLastError()));

  const std::wstring method = UrlText(request_.method);
  const std::wstring target = UrlText(request_.url.RequestUri());
  // The target goes as written: it is escaped already.
  DWORD open_flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  if (request_.url.scheme == "https") open_flags |= WINHTTP_FLAG_SECURE;
  handle_ = Handle(::WinHttpOpenRequest(connection_.Get(), method.c_str(), target.c_str(), nullptr,
                                        WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, open_flags));
  if (!handle_) return std::unexpected(SystemText(::GetLastError()));

  // Redirects are HttpClient's; cookies and authentication the layers above handle themselves.
  DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
  ::WinHttpSetOption(handle_.Get(), WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
  // The head limit both transports share (WinHTTP's own default is 64 KB).
  DWORD max_head = static_cast<DWORD>(kMaxHeadSize);
  ::WinHttpSetOption(handle_.Get(), WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &max_head, sizeof max_head);
  return UseProxyCredentials(proxy);
}

// Basic credentials, sent with the first request as libcurl sends them (WinHTTP's own answer to a
// 407 is off with the rest of its authentication). A plain request carries them in its head,
// which only the proxy reads; for https they go to WinHTTP, which puts them on its CONNECT, so
// that they never travel inside the tunnel to the server.
Step Exchange::UseProxyCredentials(const ProxyRoute& proxy) {
  if (!proxy.has_credentials) return {};
  if (request_.url.scheme == "http") {
    proxy_authorization_ = "Basic " + helpers::Base64Encode(proxy.user + ":" + proxy.password);
  } else if (!::WinHttpSetCredentials(handle_.Get(), WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC,
                                      UrlText(proxy.user).c_str(), UrlText(proxy.password).c_str(),
                                      nullptr)) {
    return std::unexpected("cannot use the proxy's credentials: " + SystemText(::GetLastError()));
  }
  return {};
}

// The request's own headers are added as they are, a repeated name once per value; the
// transport's own replace whatever WinHTTP would write itself.
Step Exchange::AddHeaders() {
  std::wstring headers;
  for (const auto& [name, values] : request_.header) {
    if (IsTransportOwnedHeader(name)) continue;
    for (const auto& value : values) headers += HeaderText(name) + L": " + HeaderText(value) + L"\r\n";
  }
  if (!proxy_authorization_.empty()) {
    headers += L"Proxy-Authorization: " + HeaderText(proxy_authorization_) + L"\r\n";
  }
  std::wstring framing;
  if (sends_body_) {
    framing = chunked_ ? std::wstring(L"Transfer-Encoding: chunked\r\n")
                       : L"Content-Length: " + std::to_wstring(body_length_) + L"\r\n";
  }
  const HINTERNET h = handle_.Get();
  if ((!headers.empty() && !::WinHttpAddRequestHeaders(h, headers.c_str(), static_cast<DWORD>(headers.size()),
                                                       WINHTTP_ADDREQ_FLAG_ADD)) ||
      (!framing.empty() &&
       !::WinHttpAddRequestHeaders(h, framing.c_str(), static_cast<DWORD>(framing.size()),
                                   WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))) {
    return std::unexpected("cannot prepare the request: " + SystemText(::GetLastError()));
  }
  return {};
}

Step Exchange::Send() {
  sends_body_ = SendsBody(request_);
  chunked_ = sends_body_ && request_.body_stream && request_.content_length < 0;
  if (sends_body_ && !chunked_) {
    body_length_ =
        request_.body_stream ? request_.content_length : static_cast<std::int64_t>(request_.body.size());
    if (body_length_ > static_cast<std::int64_t>(MAXDWORD - 1))
      return std::unexpected("request body too large");
  }
  if (auto added = AddHeaders(); !added) return added;

  const HINTERNET h = handle_.Get();
  ::WinHttpSetStatusCallback(h, &OnStatus,
                             WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_SEND_REQUEST, 0);
  failure_.stage = Stage::kSending;
  const bool in_memory = sends_body_ && !request_.body_stream;
  LPVOID optional = in_memory && !request_.body.empty() ? request_.body.data() : WINHTTP_NO_REQUEST_DATA;
  const DWORD optional_length = in_memory ? static_cast<DWORD>(request_.body.size()) : 0;
  const DWORD total = chunked_ ? WINHTTP_IGNORE_REQUEST_TOTAL_LENGTH : static_cast<DWORD>(body_length_);
  SetTimeouts();
  if (!::WinHttpSendRequest(h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, optional, optional_length, total,
                            reinterpret_cast<DWORD_PTR>(&progress_))) {
    return Failed(::GetLastError());
  }
  if (sends_body_ && request_.body_stream) return SendStream();
  return {};
}

// A body read from its stream as it goes, in chunks when its length is not known.
Step Exchange::SendStream() {
  char buffer[64 * 1024];
  std::int64_t sent = 0;
  for (;;) {
    request_.body_stream->read(buffer, sizeof buffer);
    if (request_.body_stream->bad()) return std::unexpected("reading the request body failed");
    const std::size_t n = static_cast<std::size_t>(request_.body_stream->gcount());
    if (n == 0) break;
    if (!chunked_ && sent + static_cast<std::int64_t>(n) > body_length_) {
      return std::unexpected("the request body is longer than its stated length");
    }
    bool ok = true;
    if (chunked_) {
      char size_line[32];
      const int size_length = std::snprintf(size_line, sizeof size_line, "%zx\r\n", n);
      ok = Write(size_line, static_cast<std::size_t>(size_length)) && Write(buffer, n) && Write("\r\n", 2);
    } else {
      ok = Write(buffer, n);
    }
    if (!ok) return Failed(::GetLastError());
    sent += static_cast<std::int64_t>(n);
  }
  if (chunked_ && !Write("0\r\n\r\n", 5)) return Failed(::GetLastError());
  if (!chunked_ && sent != body_length_)
    return std::unexpected("the request body is shorter than its stated length");
  return {};
}

bool Exchange::Write(const char* data, std::size_t size) {
  while (size > 0) {
    if (PastDeadline()) {
      ::SetLastError(ERROR_WINHTTP_TIMEOUT);
      return false;
    }
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    SetTimeouts();
    if (!::WinHttpWriteData(handle_.Get(), data, chunk, &written)) return false;
    data += written;
    size -= written;
  }
  return true;
}

Step Exchange::ReceiveHead(HttpResponse& response) {
  const HINTERNET h = handle_.Get();
  failure_.stage = Stage::kAwaitingAnswer;
  SetTimeouts();
  if (!::WinHttpReceiveResponse(h, nullptr)) return Failed(::GetLastError());

  DWORD head_size = 0;
  ::WinHttpQueryHeaders(h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        WINHTTP_NO_OUTPUT_BUFFER, &head_size, WINHTTP_NO_HEADER_INDEX);
  // Some stacks take any head, their option notwithstanding: the limit holds here too.
  if (head_size / sizeof(wchar_t) > kMaxHeadSize) return std::unexpected(HeadTooLarge(kMaxHeadSize));
  if (head_size > 0) {
    std::wstring head(head_size / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(head.size() * sizeof(wchar_t));
    if (::WinHttpQueryHeaders(h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, head.data(),
                              &size, WINHTTP_NO_HEADER_INDEX)) {
      head.resize(size / sizeof(wchar_t));
      ReadResponseHead(HeaderBytes(head), response);
    }
  }
  // The status is WinHTTP's reading of it (none when it has none), not the status line's.
  DWORD status = 0;
  DWORD status_size = sizeof status;
  response.status_code =
      ::WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX)
          ? static_cast<int>(status)
          : 0;
  return {};
}

Step Exchange::ReadBody(HttpResponse& response) {
  if (!AnswerHasBody(request_.method, response.status_code)) return {};
  failure_.stage = Stage::kReceivingBody;
  const std::size_t max_body = options_.max_body_bytes;
  const std::string content_length = response.GetHeader("Content-Length");
  if (AnnouncesMoreThan(content_length, max_body)) return std::unexpected(BodyTooLarge(max_body));
  // A success body goes to the request's sink piece by piece, through one buffer of a read's
  // size; any other into the response, in one buffer sized from its Content-Length.
  const bool streams = StreamsBody(request_, response.status_code);
  response.body_streamed = streams;
  std::string piece;
  if (!streams) ReserveBody(response.body, content_length);
  try {
    if (streams) request_.success_body->Begin(response);
  } catch (const std::bad_alloc&) {
    return std::unexpected(OutOfMemoryForAnswer());
  }
  const std::optional<std::uint64_t> announced = AnnouncedLength(content_length);
  std::size_t received = 0;
  const HINTERNET h = handle_.Get();
  for (;;) {
    if (PastDeadline()) {
      NoteMissing(received, announced);
      return Failed(ERROR_WINHTTP_TIMEOUT);
    }
    // A sink that has come to refuse the body since its last piece (it reads on a thread of its
    // own) ends the exchange as if Take had refused: the answer goes back as it stands. (The wait
    // for more data itself cannot be looked into: a server gone quiet is waited for as ever.)
    if (streams && request_.success_body->Refused()) return {};
    SetTimeouts();
    DWORD available = 0;
    if (!::WinHttpQueryDataAvailable(h, &available)) {
      NoteMissing(received, announced);
      return Failed(::GetLastError());
    }
    if (available == 0) break;
    // Only what has arrived: the buffer reserved from Content-Length is never outgrown by a read.
    // (No compressed encoding is asked for; were one ever, the limit would apply to what WinHTTP
    // inflates, as here.)
    const DWORD wanted = std::min(available, kReadSize);
    if (wanted > max_body - received) return std::unexpected(BodyTooLarge(max_body));
    char* into = nullptr;
    try {
      if (streams) {
        if (piece.size() < wanted) piece.resize(kReadSize);
        into = piece.data();
      } else {
        if (!MakeRoomForBody(response.body, wanted, max_body)) return std::unexpected(BodyTooLarge(max_body));
        response.body.resize(received + wanted);
        into = response.body.data() + received;
      }
    } catch (const std::bad_alloc&) {
      return std::unexpected(OutOfMemoryForAnswer());
    }
    DWORD read = 0;
    const bool ok = ::WinHttpReadData(h, into, wanted, &read);
    if (ok) received += read;
    if (!streams) response.body.resize(received);
    if (!ok) {
      NoteMissing(received, announced);
      return Failed(::GetLastError());
    }
    if (read == 0) break;
    if (streams) {
      try {
        // A sink that takes no more ends the exchange: the answer goes back as it stands, and the
        // connection, whose answer was not read to its end, is closed with the request.
        if (!request_.success_body->Take(std::string_view(piece.data(), read))) return {};
      } catch (const std::bad_alloc&) {
        return std::unexpected(OutOfMemoryForAnswer());
      }
    }
  }
  // A connection that closed early may end the body as if it were whole: the announced length
  // tells.
  NoteMissing(received, announced);
  if (failure_.bytes_missing) return Failed(ERROR_WINHTTP_CONNECTION_ERROR);
  return {};
}

// WinHTTP bounds each wait, not the exchange. With a time limit every wait gets what is left of
// it; without one, every wait for a byte to go or come gets the stall limit (none when zero).
void Exchange::SetTimeouts() {
  const auto to_int = [](long long ms) { return static_cast<int>(std::clamp<long long>(ms, 1, INT_MAX)); };
  const int connect_ms = to_int(options_.connect_timeout.count());
  int connect = connect_ms;
  int transfer = failure_.stall_limit.count() > 0 ? to_int(failure_.stall_limit.count()) : -1;
  if (deadline_) {
    const int left =
        to_int(std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - Clock::now()).count());
    transfer = left;
    connect = std::min(connect_ms, left);
    // A time-out while connecting is the connection's own unless the time limit cut it shorter.
    failure_.connect_cut_by_limit = left < connect_ms;
  }
  // Looking the name up counts against the connection's time, as it does for libcurl.
  ::WinHttpSetTimeouts(handle_.Get(), connect, connect, transfer, transfer);
  // Waiting for the answer's head has a limit of its own (90 s unless set, and none on some
  // stacks): the same as any other wait.
  DWORD response = transfer < 0 ? INFINITE : static_cast<DWORD>(transfer);
  ::WinHttpSetOption(handle_.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response, sizeof response);
}

std::unexpected<std::string> Exchange::Failed(DWORD code) {
  failure_.code = code;
  failure_.connected = progress_.connected;
  failure_.secure_failure = progress_.secure_failure;
  return std::unexpected(Reason(failure_, request_.url));
}

void Exchange::NoteMissing(std::size_t received, std::optional<std::uint64_t> announced) {
  if (announced && *announced > received) failure_.bytes_missing = *announced - received;
}

}  // namespace

struct WinHttpTransport::Impl {
  TransportOptions options;
  std::map<std::wstring, Handle> sessions;  // by proxy, "" for none
  std::mutex mutex;

  // The session for a proxy ("" for none), opened at its first exchange. Each keeps its own
  // connections: the proxy is the session's, since some stacks (wine's) ignore one set on a
  // request.
  std::expected<HINTERNET, std::string> Session(const std::wstring& proxy_server);
  std::expected<HttpResponse, std::string> RoundTrip(HttpRequest& request);
};

std::expected<HINTERNET, std::string> WinHttpTransport::Impl::Session(const std::wstring& proxy_server) {
  Handle& session = sessions[proxy_server];
  if (session) return session.Get();
  session = Handle(proxy_server.empty() ? ::WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY,
                                                        WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)
                                        : ::WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY,
                                                        proxy_server.c_str(), WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) {
    const DWORD code = ::GetLastError();
    sessions.erase(proxy_server);
    return std::unexpected(
        (proxy_server.empty() ? "cannot open a WinHTTP session: " : "cannot use the proxy: ") +
        SystemText(code));
  }
  // One connection per host, reused for every request.
  DWORD one = 1;
  ::WinHttpSetOption(session.Get(), WINHTTP_OPTION_MAX_CONNS_PER_SERVER, &one, sizeof one);
  return session.Get();
}

std::expected<HttpResponse, std::string> WinHttpTransport::Impl::RoundTrip(HttpRequest& request) {
  const Clock::time_point start = Clock::now();
  if (auto checked = CheckRequest(request); !checked) return std::unexpected(checked.error().Message());
  const auto limit = LimitExchange(request, options.timeout, options.stall_limit, start);
  if (!limit) return std::unexpected(limit.error().Message());
  const auto proxy = RouteTo(request.url);
  if (!proxy) return std::unexpected(proxy.error());
  const auto session = Session(proxy->server);
  if (!session) return std::unexpected(session.error());

  Exchange exchange(request, options, *limit, proxy->address);
  HttpResponse response;
  Step step = exchange.Open(*session, *proxy);
  if (step) step = exchange.Send();
  if (step) step = exchange.ReceiveHead(response);
  if (step) step = exchange.ReadBody(response);
  if (!step) return std::unexpected(std::move(step.error()));
  return response;
}

WinHttpTransport::WinHttpTransport(TransportOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

WinHttpTransport::~WinHttpTransport() = default;

errors::Expected<HttpResponse> WinHttpTransport::RoundTrip(HttpRequest& request) {
  std::lock_guard lock(impl_->mutex);
  auto response = impl_->RoundTrip(request);
  if (!response) return errors::Fail(TransportError(request, response.error()));
  return std::move(*response);
}

}  // namespace offerdesk::common::http
