// Error of the WAD3 reader: either a system error code or a message of its own, never both.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class CWADException {
  public:
    explicit CWADException(std::uint32_t errorCode) : errorCode(errorCode) {}
    explicit CWADException(std::string message) : message(std::move(message)) {}

    std::uint32_t ErrorCode() const { return errorCode; }
    const std::string& Message() const { return message; }
    // One line for the user: the message, or the system's text for the error code.
    std::string Text() const;

  private:
    std::uint32_t errorCode = 0;
    std::string message;
};
