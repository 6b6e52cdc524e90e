// How the operations on files and their contents fail: one that can fail
// returns a Result, its value or the reason why there is none. The reason is
// the text that the programs' message line gives after the file's name ("cannot open: No such file
// or directory", "line 7: a quoted field is not closed"). Nothing is thrown.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace skerrit::files {

// Why an operation failed.
struct Failure {
  std::string reason;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : reason_(std::move(failure.reason)) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Empty while there is a value.
  const std::string& Reason() const { return reason_; }

 private:
  std::optional<T> value_;
  std::string reason_;
};

// An operation that gives nothing but may fail: `return {};` for success.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), reason_(std::move(failure.reason)) {}

  explicit operator bool() const { return !failed_; }
  const std::string& Reason() const { return reason_; }

 private:
  bool failed_ = false;
  std::string reason_;
};

}  // namespace skerrit::files
