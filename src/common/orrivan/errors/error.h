#pragma once

#include <memory>
#include <string>
#include <utility>
#include <version>

// libstdc++ 12 offers std::expected only to compilers with C++20's full concepts, which clang 14
// (the fuzzing build's compiler) lacks; there tl::expected, the same type under another name,
// takes its place.
#if defined(__cpp_lib_expected)
#include <expected>
#else
#include <tl/expected.hpp>
#endif

#include <fmt/core.h>

namespace offerdesk::common::errors {

// What an error stands for, so that callers test the value and never its text.
enum class Kind {
  kGeneric,
  // File system.
  kNotExist,    // the file or directory does not exist
  kPermission,  // access denied
  // Plug-in configuration paths.
  kInvalidPath,         // "invalid path"
  kPathTypeNotMatched,  // "path type not matched"
  kPathNotFound,        // "path not found"
  kUnexpectedType,      // "unexpected type"
  // HTTP and REST.
  kTransport,          // connection, name lookup, TLS, time-out
  kErrorResponse,      // non-success status; Status() and Detail() (the raw body)
  kEmptyResponseBody,  // "empty response body"
  // Shared error types of the service clients.
  kInvalidToken,
  kServerError,  // Status() holds the HTTP status
  kModelNotFound,
  kNotAuthenticated,
};

// An error value: the user-facing text, what kind of failure it is and, when it wraps
// another error, that cause. Cheap to copy.
class Error {
 public:
  Error() = default;
  explicit Error(std::string message) : message_(std::move(message)) {}
  Error(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  // A new error with its own text whose cause is `cause`.
  static Error Wrap(std::string message, Error cause) {
    Error e(std::move(message));
    e.cause_ = std::make_shared<const Error>(std::move(cause));
    return e;
  }

  const std::string& Message() const { return message_; }
  Kind GetKind() const { return kind_; }
  const Error* Cause() const { return cause_.get(); }

  // True when this error or any error in its cause chain is of `kind`.
  bool Is(Kind kind) const {
    for (const Error* e = this; e != nullptr; e = e->Cause()) {
      if (e->kind_ == kind) return true;
    }
    return false;
  }

  // Extra data of some kinds: the HTTP status and a detail text (a response body).
  int Status() const { return status_; }
  const std::string& Detail() const { return detail_; }
  Error& WithStatus(int status) {
    status_ = status;
    return *this;
  }
  Error& WithDetail(std::string detail) {
    detail_ = std::move(detail);
    return *this;
  }

 private:
  Kind kind_ = Kind::kGeneric;
  std::string message_;
  std::shared_ptr<const Error> cause_;
  int status_ = 0;
  std::string detail_;
};

// A result or an error; Expected<> (void) is "an error or nothing". Fail makes the error side;
// code says errors::Fail rather than std::unexpected, so that it builds where the standard
// library has no std::expected (see the includes above).
#if defined(__cpp_lib_expected)
template <class T = void>
using Expected = std::expected<T, Error>;
using Unexpected = std::unexpected<Error>;
#else
template <class T = void>
using Expected = tl::expected<T, Error>;
using Unexpected = tl::unexpected<Error>;
#endif

inline Unexpected Fail(Error error) { return Unexpected(std::move(error)); }
inline Unexpected Fail(std::string message) { return Unexpected(Error(std::move(message))); }
inline Unexpected Fail(Kind kind, std::string message) { return Unexpected(Error(kind, std::move(message))); }

}  // namespace offerdesk::common::errors

// An error formats as its user-facing text, so messages and the trace take it as a value.
template <>
struct fmt::formatter<offerdesk::common::errors::Error> : fmt::formatter<fmt::string_view> {
  template <class FormatContext>
  auto format(const offerdesk::common::errors::Error& error, FormatContext& ctx) const {
    return fmt::formatter<fmt::string_view>::format(error.Message(), ctx);
  }
};
