// The error classes of the class library. Errors are exceptions derived from Exception; each
// carries a message text and the code address where it was raised (for the last-chance report).
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message);
  // The message text. An error made without one looks it up (LookUpMessage) at the first read.
  const std::string& Message() const;
  // The message text; empty when the look-up fails for want of memory.
  const char* what() const noexcept override;
  virtual const char* ClassName() const { return "Exception"; }
  // Address of the code that raised the error.
  const void* ExceptAddr() const { return FAddress; }

protected:
  // An error whose text is looked up only when someone reads it: most errors of this kind are
  // caught and dropped unread, and the look-up (a system message table) brings pages of the
  // system's DLLs into the program's memory (under Wine more than raising and catching does).
  Exception();
  virtual std::string LookUpMessage() const { return {}; }

private:
  mutable std::string FMessage;
  mutable bool FToLookUp;  // the text is still to be looked up
  const void* FAddress;
};

// A stored layout or one of its pictures cannot be read.
class EReadError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const override { return "EReadError"; }
};
