/*
 * Defines Expected and Unexpected templates in the fallback namespace. They are compiled only when
 * the standard library does not announce std::expected. Expected<T, E> keeps either a value or an
 * error in one variant, with index 0 for the value and index 1 for the error. The void
 * specialisation keeps only an optional error. An Unexpected carries an error into an Expected,
 * and building an Expected from one selects the error side. Every accessor checks which side is
 * held and calls BadAccess on a mismatch.
 */
#pragma once

#include <version>

#if !defined(__cpp_lib_expected)

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// A stand-in for std::expected where the standard library leaves it out: libstdc++ 12 offers it
// only to compilers with C++20's full concepts, which clang 14 (the fuzzing build's compiler)
// lacks. It has just the part of std::expected this program uses; error.h picks std::expected
// whenever the library provides it.
namespace offerdesk::common::errors::fallback {

// The constructor's constraint keeps an Unexpected from being taken as a new error value, so
// Unexpected(u) copies u instead of wrapping it.
template <class E>
class Unexpected {
 public:
  template <class Err = E>
  requires(!std::is_same_v<std::remove_cvref_t<Err>, Unexpected> &&
           std::is_constructible_v<E, Err>) constexpr explicit Unexpected(Err&& error)
      : error_(std::forward<Err>(error)) {}

  constexpr const E& error() const& noexcept { return error_; }
  constexpr E& error() & noexcept { return error_; }
  constexpr E&& error() && noexcept { return std::move(error_); }

 private:
  E error_;
};

// Lets Unexpected(e) deduce E as the decayed type of its argument.
template <class E>
Unexpected(E) -> Unexpected<E>;

// Reading the value of an error (or the error of a value) is a programming fault, as in the
// standard type's unchecked operators; it ends the process rather than reading garbage.
[[noreturn]] inline void BadAccess() { std::abort(); }

template <class T, class E>
class Expected {
 public:
  using value_type = T;
  using error_type = E;

  // The held T is value-initialised, for example 0 for int. This constructor does not exist when T
  // has no default constructor.
  constexpr Expected() requires std::is_default_constructible_v<T> : storage_(std::in_place_index<0>) {}

  // The constraints keep this converting constructor away from Expected itself, Unexpected<E> and
  // in_place_t, which have their own constructors. It is explicit exactly when U does not convert
  // implicitly to T, so `Expected<std::string, E> e = "x";` compiles.
  template <class U = T>
  requires(!std::is_same_v<std::remove_cvref_t<U>, Expected> &&
           !std::is_same_v<std::remove_cvref_t<U>, Unexpected<E>> &&
           !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t> &&
           std::is_constructible_v<T, U>) constexpr explicit(!std::is_convertible_v<U, T>) Expected(U&& value)
      : storage_(std::in_place_index<0>, std::forward<U>(value)) {}

  // The error of any Unexpected<G> lands in the error slot, converted to E. It is copied from an
  // lvalue and moved from an rvalue.
  template <class G>
  constexpr Expected(const Unexpected<G>& unexpected)
      : storage_(std::in_place_index<1>, unexpected.error()) {}
  template <class G>
  constexpr Expected(Unexpected<G>&& unexpected)
      : storage_(std::in_place_index<1>, std::move(unexpected).error()) {}

  template <class... Args>
  constexpr explicit Expected(std::in_place_t, Args&&... args)
      : storage_(std::in_place_index<0>, std::forward<Args>(args)...) {}

  constexpr bool has_value() const noexcept { return storage_.index() == 0; }
  constexpr explicit operator bool() const noexcept { return has_value(); }

  // The dereference operators go through Value(), so reading the value of an error aborts here
  // too.
  constexpr T& operator*() & noexcept { return Value(); }
  constexpr const T& operator*() const& noexcept { return Value(); }
  constexpr T&& operator*() && noexcept { return std::move(Value()); }
  constexpr T* operator->() noexcept { return &Value(); }
  constexpr const T* operator->() const noexcept { return &Value(); }

  // value() also aborts on an error instead of throwing bad_expected_access as std::expected does.
  constexpr T& value() & { return Value(); }
  constexpr const T& value() const& { return Value(); }
  constexpr T&& value() && { return std::move(Value()); }

  // Returns a copy of the value when one is held, and otherwise the fallback converted to T. An
  // Expected<int> holding an error gives 0 for value_or(0).
  template <class U>
  constexpr T value_or(U&& fallback) const& {
    return has_value() ? Value() : static_cast<T>(std::forward<U>(fallback));
  }
  // This rvalue overload moves the value out instead of copying it.
  template <class U>
  constexpr T value_or(U&& fallback) && {
    return has_value() ? std::move(Value()) : static_cast<T>(std::forward<U>(fallback));
  }

  constexpr E& error() & noexcept { return Error(); }
  constexpr const E& error() const& noexcept { return Error(); }
  constexpr E&& error() && noexcept { return std::move(Error()); }

  // Replaces whatever is held, an error included, with a value built from args, and returns a
  // reference to the new value.
  template <class... Args>
  constexpr T& emplace(Args&&... args) {
    return storage_.template emplace<0>(std::forward<Args>(args)...);
  }

 private:
  // The index check before each get_if guarantees a non-null pointer, which is why it is
  // dereferenced without a test.
  constexpr T& Value() {
    if (!has_value()) BadAccess();
    return *std::get_if<0>(&storage_);
  }
  constexpr const T& Value() const {
    if (!has_value()) BadAccess();
    return *std::get_if<0>(&storage_);
  }
  constexpr E& Error() {
    if (has_value()) BadAccess();
    return *std::get_if<1>(&storage_);
  }
  constexpr const E& Error() const {
    if (has_value()) BadAccess();
    return *std::get_if<1>(&storage_);
  }

  std::variant<T, E> storage_;
};

// There is no value to store, so only an optional error is kept, and an empty optional means
// success.
template <class E>
class Expected<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  // A default-constructed Expected<void, E> is a success.
  constexpr Expected() noexcept = default;
  template <class G>
  constexpr Expected(const Unexpected<G>& unexpected) : error_(unexpected.error()) {}
  template <class G>
  constexpr Expected(Unexpected<G>&& unexpected) : error_(std::move(unexpected).error()) {}

  constexpr bool has_value() const noexcept { return !error_.has_value(); }
  constexpr explicit operator bool() const noexcept { return has_value(); }
  // operator* does nothing and checks nothing, unlike value(), which aborts when an error is held.
  constexpr void operator*() const noexcept {}
  constexpr void value() const {
    if (!has_value()) BadAccess();
  }

  constexpr E& error() & noexcept { return Error(); }
  constexpr const E& error() const& noexcept { return Error(); }
  constexpr E&& error() && noexcept { return std::move(Error()); }

 private:
  constexpr E& Error() {
    if (has_value()) BadAccess();
    return *error_;
  }
  constexpr const E& Error() const {
    if (has_value()) BadAccess();
    return *error_;
  }

  std::optional<E> error_;
};

}  // namespace offerdesk::common::errors::fallback

#endif
