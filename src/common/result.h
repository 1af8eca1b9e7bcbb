#pragma once

#include <cerrno>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace krlog {

// Why something failed: what was being done, and the errno of the call that
// failed (0 when no call did, for a refusal of the code's own).
struct Error {
  int sysError = 0;
  std::string context;

  // The errno of the call that just failed, with what was being done.
  static Error fromErrno(std::string context) { return Error{errno, std::move(context)}; }

  // "<context>: <strerror>", or the context alone when no call failed.
  std::string text() const;
};

// A value, or the failure that stands in its place. `E` is what a failure
// carries: an Error below the programs, a message for main inside them.
template <typename T, typename E = Error>
class [[nodiscard]] Result {
  static_assert(!std::is_convertible_v<T, E> && !std::is_convertible_v<E, T>,
                "a value and a failure must not be mistaken for each other");

 public:
  Result(T value) : content_(std::in_place_index<0>, std::move(value)) {}
  Result(E failure) : content_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return content_.index() == 0; }
  T& value() { return std::get<0>(content_); }
  const T& value() const { return std::get<0>(content_); }
  const E& failure() const { return std::get<1>(content_); }
  // The value, or `fallback` in place of a failure.
  T valueOr(T fallback) && { return ok() ? std::move(value()) : std::move(fallback); }

 private:
  std::variant<T, E> content_;
};

// Success, or why not.
template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E failure) : failure_(std::move(failure)), failed_(true) {}

  bool ok() const { return !failed_; }
  const E& failure() const { return failure_; }

 private:
  E failure_{};
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace krlog
