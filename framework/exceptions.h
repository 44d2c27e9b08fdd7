// Exceptions that framework calls raise. An exception that a handler does not
// catch ends that handler; the framework reports it and the program goes on.
#pragma once

#include <stdexcept>
#include <string>

namespace fw {

class RuntimeException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The exception's class name as shown to the user.
  virtual std::string Kind() const { return "RuntimeException"; }
};

class IOException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  std::string Kind() const override { return "IOException"; }
};

class NilObjectException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  std::string Kind() const override { return "NilObjectException"; }
};

// Raised by a caller whose look-up of a library function found nothing.
class FunctionNotFoundException : public RuntimeException {
 public:
  FunctionNotFoundException(std::string function, std::string library)
      : RuntimeException("Could not find " + function + " in " + library),
        function_(std::move(function)),
        library_(std::move(library)) {}
  std::string Kind() const override { return "FunctionNotFoundException"; }
  const std::string& Function() const { return function_; }
  const std::string& Library() const { return library_; }

 private:
  std::string function_;
  std::string library_;
};

}  // namespace fw
