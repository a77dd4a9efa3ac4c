#pragma once
// Exception classes shared by every part of the program.

#include <exception>
#include <string>

namespace quellix {

// Base of every exception the program raises: carries a fixed message.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const noexcept { return FMessage; }

 private:
  std::string FMessage;
};

// A stream read that had to be complete came back short.
class EReadError : public Exception {
 public:
  EReadError() : Exception("Stream read error") {}
};

// A stream write that had to be complete came back short.
class EWriteError : public Exception {
 public:
  EWriteError() : Exception("Stream write error") {}
  // A write that failed for a known reason: the file and the system's words.
  explicit EWriteError(std::string Message) : Exception(std::move(Message)) {}
};

// A file could not be created or opened.
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace quellix
