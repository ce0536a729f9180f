#include "XFileCounts.h"

#include <cctype>
#include <cstring>

namespace platform {

namespace {

bool IsNameChar(std::uint8_t c) {
    return std::isalnum(c) || c == '_' || c == '.';
}

} // namespace

bool XFileCountsFitSize(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t headerSize = 16; // "xof 0303txt 0032"
    if (bytes.size() < headerSize || std::memcmp(bytes.data(), "xof ", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "txt ", 4) != 0) {
        return true;
    }
    const std::size_t size = bytes.size();
    std::size_t i = headerSize;
    while (i < size) {
        const std::uint8_t c = bytes[i];
        if (c == '"' || c == '<') {
            // A string or a GUID: whatever digits it holds are no count.
            const std::uint8_t close = c == '"' ? '"' : '>';
            ++i;
            while (i < size && bytes[i] != close) {
                ++i;
            }
            ++i;
        } else if (c == '#' || (c == '/' && i + 1 < size && bytes[i + 1] == '/')) {
            while (i < size && bytes[i] != '\n') {
                ++i;
            }
        } else if (IsNameChar(c)) {
            // A word: a name, a number with a fraction or exponent, or a whole number.
            const std::size_t start = i;
            bool whole = true;
            while (i < size && (IsNameChar(bytes[i]) || ((bytes[i] == '-' || bytes[i] == '+') &&
                                                         (bytes[i - 1] == 'e' || bytes[i - 1] == 'E')))) {
                whole = whole && std::isdigit(bytes[i]);
                ++i;
            }
            if (whole) {
                std::uint64_t value = 0;
                for (std::size_t k = start; k < i; ++k) {
                    value = value * 10 + (bytes[k] - '0');
                    if (value > size) {
                        return false;
                    }
                }
            }
        } else {
            ++i;
        }
    }
    return true;
}

} // namespace platform
