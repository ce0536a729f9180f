#include "XFileCounts.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>

namespace platform {

namespace {

constexpr std::size_t TextHeaderSize = 16; // "xof 0303txt 0032"

bool IsTextXFile(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= TextHeaderSize && std::memcmp(bytes.data(), "xof ", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "txt ", 4) == 0;
}

bool IsNameChar(std::uint8_t c) {
    return std::isalnum(c) || c == '_' || c == '.';
}

// The words of a text .X file after its header: names and numbers, and the braces as words of
// their own. Strings, GUIDs and comments are skipped, and so are the separators.
class XWords {
  public:
    explicit XWords(std::span<const std::uint8_t> bytes) : bytes(bytes), at(TextHeaderSize) {}

    std::optional<std::string_view> Next() {
        const std::size_t size = bytes.size();
        while (at < size) {
            const std::uint8_t c = bytes[at];
            if (c == '"' || c == '<') {
                // A string or a GUID: whatever digits it holds are no count.
                const std::uint8_t close = c == '"' ? '"' : '>';
                ++at;
                while (at < size && bytes[at] != close) {
                    ++at;
                }
                ++at;
            } else if (c == '#' || (c == '/' && at + 1 < size && bytes[at + 1] == '/')) {
                while (at < size && bytes[at] != '\n') {
                    ++at;
                }
            } else if (c == '{' || c == '}') {
                ++at;
                return Word(at - 1, at);
            } else if (IsNameChar(c)) {
                // A name, or a number with its fraction and exponent.
                const std::size_t start = at;
                while (at < size &&
                       (IsNameChar(bytes[at]) || ((bytes[at] == '-' || bytes[at] == '+') &&
                                                  (bytes[at - 1] == 'e' || bytes[at - 1] == 'E')))) {
                    ++at;
                }
                return Word(start, at);
            } else {
                ++at;
            }
        }
        return std::nullopt;
    }

  private:
    std::string_view Word(std::size_t start, std::size_t end) const {
        return {reinterpret_cast<const char*>(bytes.data()) + start, end - start};
    }

    std::span<const std::uint8_t> bytes;
    std::size_t at;
};

// The value of a word of digits alone, capped just above `limit`; nothing for any other word.
std::optional<std::uint64_t> WholeNumber(std::string_view word, std::uint64_t limit) {
    if (word.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit) {
            return limit + 1;
        }
    }
    return value;
}

// Checks the Mesh object whose opening brace has just been read: false when one of its faces
// names a vertex the mesh does not have. Stops at the first word that is not where the layout
// puts it, leaving that file to Assimp's own checks.
bool MeshFacesInRange(XWords& words, std::uint64_t limit) {
    auto number = [&]() -> std::optional<std::uint64_t> {
        const auto word = words.Next();
        return word ? WholeNumber(*word, limit) : std::nullopt;
    };
    const auto vertices = number();
    if (!vertices || *vertices > limit) {
        return true;
    }
    for (std::uint64_t k = 0; k < 3 * *vertices; ++k) {
        if (!words.Next()) {
            return true;
        }
    }
    const auto faces = number();
    if (!faces || *faces > limit) {
        return true;
    }
    for (std::uint64_t f = 0; f < *faces; ++f) {
        const auto corners = number();
        if (!corners || *corners > limit) {
            return true;
        }
        for (std::uint64_t k = 0; k < *corners; ++k) {
            const auto index = number();
            if (!index) {
                return true;
            }
            if (*index >= *vertices) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool XFileCountsFitSize(std::span<const std::uint8_t> bytes) {
    if (!IsTextXFile(bytes)) {
        return true;
    }
    XWords words(bytes);
    while (const auto word = words.Next()) {
        if (const auto value = WholeNumber(*word, bytes.size()); value && *value > bytes.size()) {
            return false;
        }
    }
    return true;
}

bool XFileMeshFacesInRange(std::span<const std::uint8_t> bytes) {
    if (!IsTextXFile(bytes)) {
        return true;
    }
    XWords words(bytes);
    while (const auto word = words.Next()) {
        if (*word != "Mesh") {
            continue;
        }
        // "Mesh", an optional name, then the brace that opens the object's data.
        auto next = words.Next();
        if (next && *next != "{") {
            next = words.Next();
        }
        if (next && *next == "{" && !MeshFacesInRange(words, bytes.size())) {
            return false;
        }
    }
    return true;
}

} // namespace platform
