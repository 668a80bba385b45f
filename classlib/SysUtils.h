// The error classes of the class library. Errors are exceptions derived from Exception; each
// carries a message text and the code address where it was raised (for the last-chance report).
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message);
  const std::string& Message() const { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }
  virtual const char* ClassName() const { return "Exception"; }
  // Address of the code that raised the error.
  const void* ExceptAddr() const { return FAddress; }

private:
  std::string FMessage;
  const void* FAddress;
};

// A stored layout or one of its pictures cannot be read.
class EReadError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const override { return "EReadError"; }
};
