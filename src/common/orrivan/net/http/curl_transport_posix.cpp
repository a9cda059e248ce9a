#include "common/orrivan/net/http/curl_transport.h"

#include <curl/curl.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "common/helpers/ascii.h"
#include "common/orrivan/net/http/curl_trust_roots.h"
#include "common/orrivan/net/http/proxy.h"
#include "common/orrivan/net/http/transport_common.h"

namespace offerdesk::common::http {

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What libcurl reads from the connection at once (its default is 16 KiB).
constexpr long kReceiveBufferSize = 256 * 1024;

using Clock = std::chrono::steady_clock;

// Why a callback made libcurl give the exchange up. kSinkStopped is no failure of the exchange:
// the body's sink took no more, and the answer is given back as it stands.
enum class GivenUp { kNo, kHeadTooLarge, kBodyTooLarge, kOutOfMemory, kSinkStopped };

// Collects the response while libcurl reads it (a success body straight to the request's sink),
// and watches the connection for a stall.
struct Exchange {
  HttpResponse response;
  HeadReader head;
  const HttpRequest* request = nullptr;
  std::istream* body_stream = nullptr;
  bool body_read_failed = false;
  bool received = false;  // any of the answer arrived
  // When a byte last moved, either way, and the byte counts libcurl last reported.
  Clock::time_point last_activity = Clock::now();
  curl_off_t seen_received = 0;
  curl_off_t seen_sent = 0;
  std::chrono::milliseconds stall_limit{0};
  bool stalled = false;
  // What the answer may take: its head (counted as it arrives) and its body; the bytes of a
  // body given to the sink, counted against the same limit.
  std::size_t head_bytes = 0;
  std::size_t max_body_bytes = kMaxBodySize;
  std::size_t streamed_bytes = 0;
  bool sink_begun = false;  // the sink has heard of the head (BodySink::Begin)
  GivenUp given_up = GivenUp::kNo;
  // What the sink threw, other than running out of memory: thrown again once libcurl is done.
  std::exception_ptr sink_exception;
};

void Received(Exchange& ex) {
  ex.received = true;
  ex.last_activity = Clock::now();
}

// A callback's answer that makes libcurl give the exchange up (CURLE_WRITE_ERROR).
constexpr size_t kGiveUp = CURL_WRITEFUNC_ERROR;

// Takes one line of the answer's head (or of its trailers). A Content-Length of the final answer
// announcing more than is accepted gives the answer up before a byte of its body arrives; else,
// unless the body goes to the sink, it sets room aside for the body, received into one buffer.
size_t TakeHeaderLine(Exchange* ex, std::string_view line) {
  const auto* header = ex->head.Take(line, ex->response);
  const int status = ex->response.status_code;
  if (header == nullptr || !AnswerHasBody(ex->request->method, status) ||
      !helpers::EqualFold(header->first, "Content-Length")) {
    return line.size();
  }
  if (AnnouncesMoreThan(header->second, ex->max_body_bytes)) {
    ex->given_up = GivenUp::kBodyTooLarge;
    return kGiveUp;
  }
  if (!StreamsBody(*ex->request, status)) ReserveBody(ex->response.body, header->second);
  return line.size();
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  Received(*ex);
  const size_t length = size * count;
  // libcurl holds one header line at a time (and refuses one over 100 KiB itself); the lines
  // together, trailers included, are bounded here.
  ex->head_bytes += length;
  if (ex->head_bytes > kMaxHeadSize) {
    ex->given_up = GivenUp::kHeadTooLarge;
    return kGiveUp;
  }
  // No exception may pass through libcurl.
  try {
    return TakeHeaderLine(ex, std::string_view(data, length));
  } catch (const std::bad_alloc&) {
    ex->given_up = GivenUp::kOutOfMemory;
    return kGiveUp;
  }
}

// A piece of a success body for the request's sink, within the body limit.
size_t ToSink(Exchange* ex, std::string_view piece) {
  if (piece.size() > ex->max_body_bytes - ex->streamed_bytes) {
    ex->given_up = GivenUp::kBodyTooLarge;
    return kGiveUp;
  }
  ex->streamed_bytes += piece.size();
  ex->response.body_streamed = true;
  // No exception may pass through libcurl.
  try {
    if (!ex->sink_begun) {
      ex->sink_begun = true;
      ex->request->success_body->Begin(ex->response);
    }
    if (!ex->request->success_body->Take(piece)) {
      ex->given_up = GivenUp::kSinkStopped;
      return kGiveUp;
    }
  } catch (const std::bad_alloc&) {
    ex->given_up = GivenUp::kOutOfMemory;
    return kGiveUp;
  } catch (...) {
    ex->sink_exception = std::current_exception();
    ex->given_up = GivenUp::kSinkStopped;
    return kGiveUp;
  }
  return piece.size();
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  Received(*ex);
  const size_t length = size * count;
  // The body arrives after the final answer's head: its status is known.
  if (StreamsBody(*ex->request, ex->response.status_code)) return ToSink(ex, std::string_view(data, length));
  // No exception may pass through libcurl.
  try {
    if (!MakeRoomForBody(ex->response.body, length, ex->max_body_bytes)) {
      ex->given_up = GivenUp::kBodyTooLarge;
      return kGiveUp;
    }
  } catch (const std::bad_alloc&) {
    ex->given_up = GivenUp::kOutOfMemory;
    return kGiveUp;
  }
  ex->response.body.append(data, length);
  return length;
}

// libcurl calls this at least about once a second while an exchange lasts, data or not, so a
// silence is noticed within a second of reaching the limit. The silence is measured, not an
// average speed: libcurl's own low-speed limit (fewer than N bytes a second over a period)
// would also end a slow answer whose bytes keep coming, and that one must be waited for.
//
// A sink that found out after its Take returned that it refuses the body (it reads on a thread of
// its own) ends the exchange here, as if Take had returned false: a server that sent a broken body
// and then went quiet is not waited for.
int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  auto* ex = static_cast<Exchange*>(user);
  if (ex->sink_begun && ex->request->success_body->Refused()) {
    ex->given_up = GivenUp::kSinkStopped;
    return 1;
  }
  const Clock::time_point now = Clock::now();
  if (received != ex->seen_received || sent != ex->seen_sent) {
    ex->seen_received = received;
    ex->seen_sent = sent;
    ex->last_activity = now;
    return 0;
  }
  if (ex->stall_limit.count() > 0 && now - ex->last_activity >= ex->stall_limit) {
    ex->stalled = true;
    return 1;
  }
  return 0;
}

// What a failed exchange ran into, from libcurl's code and what the transport saw.
struct Failure {
  CURLcode code = CURLE_OK;
  std::string_view curl_text;  // libcurl's own words: the error buffer, or its code's text
  long os_error = 0;           // the system's error number of a failed connection
  std::string address;         // "127.0.0.1 port 9": where the failed connection went, if known
  std::chrono::milliseconds elapsed{0};
  std::chrono::milliseconds timeout{0};      // the whole-exchange limit that applied; 0: none
  std::chrono::milliseconds shown_limit{0};  // the same as the user set it
  std::chrono::milliseconds connect_timeout{0};
  std::chrono::milliseconds stall_limit{0};
  bool stalled = false;
  bool received = false;
  bool head_done = false;  // the final answer's head had arrived whole
  GivenUp given_up = GivenUp::kNo;
  std::size_t max_body_bytes = 0;
};

// The reason shown after `Get "<url>": `, in words a user can act on. libcurl's texts are kept
// where they carry a detail (a certificate problem, the bytes missing); some of them alone
// ("Couldn't connect to server", "Callback aborted") would not say what happened.
std::string Reason(const Failure& f, const Url& url) {
  const std::string detail(f.curl_text);
  switch (f.given_up) {
    case GivenUp::kHeadTooLarge:
      return HeadTooLarge(kMaxHeadSize);
    case GivenUp::kBodyTooLarge:
      return BodyTooLarge(f.max_body_bytes);
    case GivenUp::kOutOfMemory:
      return OutOfMemoryForAnswer();
    case GivenUp::kSinkStopped:  // not a failure: the answer is given back
    case GivenUp::kNo:
      break;
  }
  switch (f.code) {
    case CURLE_ABORTED_BY_CALLBACK:
      // Only the stall watch aborts (a sink's refusal gives the answer back).
      if (f.stalled) return Stalled(f.stall_limit);
      break;
    case CURLE_OPERATION_TIMEDOUT:
      if (f.timeout.count() > 0 && f.elapsed >= f.timeout) {
        return TimedOut(f.received, f.shown_limit);
      }
      return ConnectTimedOut(f.connect_timeout, detail);
    case CURLE_COULDNT_RESOLVE_HOST:
      return HostNotResolved(url.Hostname());
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "the proxy's host name could not be resolved (" + detail + ")";
    case CURLE_COULDNT_CONNECT:
      if (f.os_error == ECONNREFUSED) {
        return "connection refused" + (f.address.empty() ? "" : " by " + f.address) +
               ": no server is listening there";
      }
      return "could not connect (" + detail + ")";
    case CURLE_PEER_FAILED_VERIFICATION:
      return CertificateNotTrusted(detail);
    case CURLE_SSL_CONNECT_ERROR:
      return HandshakeFailed(detail);
    case CURLE_PARTIAL_FILE:
      return ClosedBeforeTheWholeAnswer(detail);
    case CURLE_GOT_NOTHING:
      return ClosedWithoutAnswer();
    case CURLE_RECV_ERROR:
      return "the connection broke while the answer was arriving (" + detail + ")";
    case CURLE_SEND_ERROR:
      return BrokeWhileSending(detail);
    case CURLE_OUT_OF_MEMORY:
      // libcurl's answer to a header line longer than it takes (100 KiB), once the head began.
      if (f.received && !f.head_done) return HeadTooLarge(kMaxHeadSize);
      break;
    default:
      break;
  }
  return detail;
}

size_t OnReadBody(char* buffer, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  ex->body_stream->read(buffer, static_cast<std::streamsize>(size * count));
  if (ex->body_stream->bad()) {
    ex->body_read_failed = true;
    return CURL_READFUNC_ABORT;
  }
  return static_cast<size_t>(ex->body_stream->gcount());
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  bool Append(const std::string& line) {
    curl_slist* next = curl_slist_append(list, line.c_str());
    if (next == nullptr) return false;
    list = next;
    return true;
  }
};

}  // namespace

struct CurlTransport::Impl {
  TransportOptions options;
  CURL* handle = nullptr;
  std::mutex mutex;
};

// libcurl, and the TLS library behind it, are set up at the first exchange: every command makes
// clients, and help, usage errors and commands that stop at a guard never send anything.
CurlTransport::CurlTransport(TransportOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

CurlTransport::~CurlTransport() {
  if (impl_->handle != nullptr) curl_easy_cleanup(impl_->handle);
}

errors::Expected<HttpResponse> CurlTransport::RoundTrip(HttpRequest& request) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->handle == nullptr) {
    InitCurlOnce();
    impl_->handle = curl_easy_init();
  }
  CURL* h = impl_->handle;
  if (h == nullptr) return errors::Fail(TransportError(request, "cannot initialise libcurl"));
  if (auto checked = CheckRequest(request); !checked)
    return errors::Fail(TransportError(request, checked.error().Message()));
  const Clock::time_point now = Clock::now();
  const auto limit = LimitExchange(request, impl_->options.timeout, impl_->options.stall_limit, now);
  if (!limit) return errors::Fail(TransportError(request, limit.error().Message()));
  // libcurl counts the whole-exchange limit in milliseconds from now; 0: none.
  const long timeout_ms =
      limit->deadline
          ? static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(*limit->deadline - now).count())
          : 0;

  ProxySettings proxy = ProxyFromEnvironment(request.url);
  // Without trusted roots no server (nor HTTPS proxy) can be verified; a plain HTTP exchange
  // needs none.
  const bool verifies = request.url.scheme == "https" || proxy.proxy.starts_with("https://");
  const auto roots = verifies ? FindTrustRoots() : errors::Expected<TrustRoots>();
  if (!roots) return errors::Fail(TransportError(request, roots.error().Message()));

  // Reset drops the previous request's options but keeps the open connections.
  curl_easy_reset(h);
  Exchange ex;
  char error_text[CURL_ERROR_SIZE] = {};
  std::string url = request.url.String();
  HeaderList headers;

  bool ok = true;
  auto set = [&](CURLoption option, auto value) {
    if (ok && curl_easy_setopt(h, option, value) != CURLE_OK) ok = false;
  };
  set(CURLOPT_ERRORBUFFER, error_text);
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_PATH_AS_IS, 1L);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(impl_->options.connect_timeout.count()));
  set(CURLOPT_TIMEOUT_MS, timeout_ms);
  set(CURLOPT_TCP_KEEPALIVE, 1L);
  set(CURLOPT_TCP_KEEPIDLE, static_cast<long>(impl_->options.keep_alive.count()));
  set(CURLOPT_TCP_KEEPINTVL, static_cast<long>(impl_->options.keep_alive.count()));
  // A multi-megabyte answer in a few dozen reads rather than hundreds.
  set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  // The body is delivered as the server sent it: no compressed encoding is asked for. (Were one
  // ever asked for, the body limit would have to apply to the inflated size, in OnBody.)
  set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (ok && ApplyTrustRoots(h, *roots) != CURLE_OK) ok = false;
  set(CURLOPT_PROXY, proxy.proxy.c_str());
  if (!proxy.no_proxy.empty()) set(CURLOPT_NOPROXY, proxy.no_proxy.c_str());
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_HEADERFUNCTION, &OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&ex));
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&ex));
  ex.stall_limit = limit->stall;
  ex.max_body_bytes = impl_->options.max_body_bytes;
  set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(&ex));
  set(CURLOPT_NOPROGRESS, 0L);

  const bool has_body = SendsBody(request);
  ex.request = &request;
  if (request.method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else if (has_body) {
    set(CURLOPT_POST, 1L);
    if (request.body_stream) {
      ex.body_stream = request.body_stream.get();
      set(CURLOPT_READFUNCTION, &OnReadBody);
      set(CURLOPT_READDATA, static_cast<void*>(&ex));
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.content_length));
      if (request.content_length < 0) ok = ok && headers.Append("Transfer-Encoding: chunked");
    } else {
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      set(CURLOPT_POSTFIELDS, request.body.data());
    }
    if (request.method != "POST") set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else if (request.method == "GET") {
    set(CURLOPT_HTTPGET, 1L);
  } else {
    set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  for (const auto& [name, values] : request.header) {
    if (IsTransportOwnedHeader(name)) continue;
    for (const auto& value : values) {
      // "Name;" is libcurl's way of sending a header with an empty value.
      ok = ok && headers.Append(value.empty() ? name + ";" : name + ": " + value);
    }
  }
  // Keep libcurl from adding headers of its own that the request did not ask for.
  if (!request.header.Has("Accept")) ok = ok && headers.Append("Accept:");
  if (has_body && !request.header.Has("Content-Type")) ok = ok && headers.Append("Content-Type:");
  if (!request.header.Has("Expect")) ok = ok && headers.Append("Expect:");
  set(CURLOPT_HTTPHEADER, headers.list);
  if (!ok) return errors::Fail(TransportError(request, "cannot prepare the request"));

  const Clock::time_point start = Clock::now();
  ex.last_activity = start;
  CURLcode rc = curl_easy_perform(h);
  // Drop the pointers into this call's locals before they go away.
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, nullptr);
  if (ex.sink_exception) std::rethrow_exception(ex.sink_exception);
  // A sink that took no more ends the exchange there; libcurl then drops the connection, whose
  // answer was not read to its end.
  if (rc != CURLE_OK && ex.given_up != GivenUp::kSinkStopped) {
    if (ex.body_read_failed) return errors::Fail(TransportError(request, "reading the request body failed"));
    Failure failure;
    failure.code = rc;
    failure.curl_text = error_text[0] != '\0' ? std::string_view(error_text) : curl_easy_strerror(rc);
    curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &failure.os_error);
    // Where the connection went: the URL's host, or, through a proxy (which the no_proxy list
    // may have skipped), the address libcurl last tried, when it says.
    char* ip = nullptr;
    long port = 0;
    if (proxy.proxy.empty()) {
      failure.address = request.url.Hostname() + " port " + request.url.EffectivePort();
    } else if (curl_easy_getinfo(h, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip != nullptr && ip[0] != '\0' &&
               curl_easy_getinfo(h, CURLINFO_PRIMARY_PORT, &port) == CURLE_OK && port > 0) {
      failure.address = std::string(ip) + " port " + std::to_string(port);
    }
    failure.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    failure.timeout = std::chrono::milliseconds(timeout_ms);
    failure.shown_limit = limit->shown;
    failure.connect_timeout = impl_->options.connect_timeout;
    failure.stall_limit = ex.stall_limit;
    failure.stalled = ex.stalled;
    failure.received = ex.received;
    failure.head_done = ex.head.Done();
    failure.given_up = ex.given_up;
    failure.max_body_bytes = ex.max_body_bytes;
    return errors::Fail(TransportError(request, Reason(failure, request.url)));
  }
  long code = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
  if (code != 0) ex.response.status_code = static_cast<int>(code);
  // A success body that went to the sink, even an empty one: the sink hears of its head then.
  if (StreamsBody(request, ex.response.status_code)) {
    ex.response.body_streamed = true;
    if (!ex.sink_begun) request.success_body->Begin(ex.response);
  }
  return std::move(ex.response);
}

}  // namespace offerdesk::common::http
