#pragma once
// The result of an operation that can fail: its value, or an error that carries the driver's
// reason. Marked [[nodiscard]]: a result that nobody looks at does not compile quietly.
//
//   db::Result<int> stamped = operations::stamp_generation(number, today);
//   if (!stamped) return show(stamped.error().text + " " + stamped.error().driver);
//   if (stamped.value() == 0) ...;                        // someone else came first
//
//   db::Result<> done = tx.commit();                      // no value: success or an error
//
// error() also leaves the thread's error status (ERROR(), FILEERROR()) as the failure set it, so
// the windows that show it the runtime's way keep doing so.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/db/error.h"

namespace db {

struct Error {
  int code = kFileSystem;   // ERRORCODE()
  std::string text;         // ERROR()
  std::string driver;       // FILEERROR(): the driver's reason
  std::string driver_code;  // FILEERRORCODE()
  // The error the thread's status holds now.
  static Error from(const ErrorState& e) { return {e.code, e.text, e.file_error, e.file_error_code}; }
  ErrorState state() const {
    ErrorState s;
    s.code = code;
    s.text = text;
    s.file_error = driver;
    s.file_error_code = driver_code;
    return s;
  }
};

template <class T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  Result(Error e) : error_(std::move(e)) {}       // NOLINT: an error is a failure
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The value; asking a failure for its value is a mistake of the caller and throws.
  const T& value() const {
    if (!value_) throw std::logic_error("db::Result: value of a failure: " + error_.driver);
    return *value_;
  }
  T& value() {
    if (!value_) throw std::logic_error("db::Result: value of a failure: " + error_.driver);
    return *value_;
  }
  const Error& error() const { return error_; }

 private:
  std::optional<T> value_;
  Error error_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error e) : failed_(true), error_(std::move(e)) {}  // NOLINT: an error is a failure
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  bool failed_ = false;
  Error error_;
};

}  // namespace db
