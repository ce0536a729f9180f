/*
 * Picks the exception's printable text: code 0 selects the stored message.
 */
#include "CWADException.h"

#include <cstring>

std::string CWADException::Text() const {
    if (errorCode == 0) {
        return message;
    }
    return std::strerror(static_cast<int>(errorCode));
}
