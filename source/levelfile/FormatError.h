// The error every reader of the level's files throws: the file is damaged, and the message says
// where and how. Callers that have error policies of their own (the game's loader, lightbake)
// catch it and pass the message on.
#pragma once

#include <stdexcept>
#include <string>

namespace levelfile {

class FormatError : public std::runtime_error {
  public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace levelfile
