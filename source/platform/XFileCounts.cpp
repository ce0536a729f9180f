#include "XFileCounts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t TextHeaderSize = 16; // "xof 0303txt 0032"

bool IsTextXFile(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= TextHeaderSize && std::memcmp(bytes.data(), "xof ", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "txt ", 4) == 0;
}

// The words of a text .X file after its header, as Assimp's .X reader reads them: names, numbers
// and anything else up to a space, a separator or a brace, and the braces as words of their own.
// Comments, spaces and separators are skipped. Quotes are part of words, as in Assimp, which reads
// a string whole only as a texture's file name (see TextureNamesHoldNoBraces).
class XWords {
  public:
    explicit XWords(std::span<const std::uint8_t> bytes) : bytes(bytes), at(TextHeaderSize) {}

    std::optional<std::string_view> Next() {
        const std::size_t size = bytes.size();
        while ((at = AfterSpacesAndComments(at)) < size) {
            const std::uint8_t c = bytes[at];
            if (c == '{' || c == '}') {
                ++at;
                return Word(at - 1, at);
            }
            if (c == ',' || c == ';') {
                ++at;
                continue;
            }
            // A name or a number, which runs to the next space, separator or brace as Assimp
            // reads it: any other byte, a NUL too, is part of it.
            const std::size_t start = at;
            while (at < size && !std::isspace(bytes[at]) && !IsSeparatorOrBrace(bytes[at])) {
                ++at;
            }
            return Word(start, at);
        }
        return std::nullopt;
    }

    // The next word as a whole number (see WholeNumber); nothing at the end or for another word.
    std::optional<std::uint64_t> NextWholeNumber(std::uint64_t limit);

    // After an object's kind: reads its optional name and the brace that opens its data. False
    // when no brace follows (a reference, or the end).
    bool OpensObject() {
        auto next = Next();
        if (next && *next != "{") {
            next = Next();
        }
        return next && *next == "{";
    }

    // False when a string follows, after spaces and comments, that holds a brace or has no end.
    // The position stays where it was.
    bool NoBracedStringAhead() const {
        const std::size_t size = bytes.size();
        std::size_t from = AfterSpacesAndComments(at);
        if (from >= size || bytes[from] != '"') {
            return true;
        }
        for (++from; from < size && bytes[from] != '"'; ++from) {
            if (bytes[from] == '{' || bytes[from] == '}') {
                return false;
            }
        }
        return from < size;
    }

  private:
    static bool IsSeparatorOrBrace(std::uint8_t c) { return c == ',' || c == ';' || c == '{' || c == '}'; }

    std::size_t AfterSpacesAndComments(std::size_t from) const {
        const std::size_t size = bytes.size();
        while (from < size) {
            const std::uint8_t c = bytes[from];
            if (c == '#' || (c == '/' && from + 1 < size && bytes[from + 1] == '/')) {
                while (from < size && bytes[from] != '\n') {
                    ++from;
                }
            } else if (std::isspace(c)) {
                ++from;
            } else {
                break;
            }
        }
        return from;
    }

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

std::optional<std::uint64_t> XWords::NextWholeNumber(std::uint64_t limit) {
    const auto word = Next();
    return word ? WholeNumber(*word, limit) : std::nullopt;
}

std::string_view WithoutSign(std::string_view word) {
    return !word.empty() && (word[0] == '-' || word[0] == '+') ? word.substr(1) : word;
}

bool IsNumber(std::string_view word) {
    word = WithoutSign(word);
    return !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.');
}

// The corner count of each face of a mesh.
using FaceCorners = std::vector<std::uint64_t>;

// Reads the data of a Mesh or MeshNormals object, whose opening brace has just been read: a
// count, that many vectors of three numbers, a face count, and the faces, each a corner count and
// that many indices below the count (none negative). Normals follow the faces of their mesh, MESH,
// corner for corner. Returns each face's corner count, or nothing when the data does not follow
// that layout, a face has no corner or names a vector the object does not have, or normals do not
// match their mesh's faces: Assimp's .X reader reads such faces through a null pointer or past
// their ends, and its triangulation stops the program on a face without corners.
std::optional<FaceCorners> ReadFaces(XWords& words, std::uint64_t limit, const FaceCorners* mesh) {
    const auto vectors = words.NextWholeNumber(limit);
    if (!vectors || *vectors > limit) {
        return std::nullopt;
    }
    for (std::uint64_t k = 0; k < 3 * *vectors; ++k) {
        const auto word = words.Next();
        if (!word || !IsNumber(*word)) {
            return std::nullopt;
        }
    }
    const auto stated = words.NextWholeNumber(limit);
    if (!stated || *stated > limit || (mesh && *stated != mesh->size())) {
        return std::nullopt;
    }
    FaceCorners faces;
    for (std::uint64_t f = 0; f < *stated; ++f) {
        const auto corners = words.NextWholeNumber(limit);
        if (!corners || *corners == 0 || *corners > limit || (mesh && *corners != (*mesh)[f])) {
            return std::nullopt;
        }
        for (std::uint64_t k = 0; k < *corners; ++k) {
            const auto index = words.NextWholeNumber(limit);
            if (!index || *index >= *vectors) {
                return std::nullopt;
            }
        }
        faces.push_back(*corners);
    }
    return faces;
}

// Skips the rest of an object whose opening brace has just been read, nested objects included.
bool SkipObject(XWords& words) {
    int depth = 1;
    while (const auto word = words.Next()) {
        depth += *word == "{" ? 1 : *word == "}" ? -1 : 0;
        if (depth == 0) {
            return true;
        }
    }
    return false;
}

// Reads the data of a MeshMaterialList object, whose opening brace has just been read: a material
// count, a count of face indices and the indices, then the materials, each a Material object or a
// reference in braces. There is one index for each face of the mesh, or a single one that Assimp
// gives every face. False for any other count or an index naming a material the list does not
// hold: Assimp's .X reader reads past the mesh's faces or through a null pointer.
bool MaterialListInRange(XWords& words, std::uint64_t limit, std::uint64_t meshFaces) {
    const auto stated = words.NextWholeNumber(limit);
    const auto count = words.NextWholeNumber(limit);
    if (!stated || !count || *count > limit || (*count != meshFaces && (*count != 1 || meshFaces == 0))) {
        return false;
    }
    std::uint64_t highest = 0;
    for (std::uint64_t k = 0; k < *count; ++k) {
        const auto index = words.NextWholeNumber(limit);
        if (!index) {
            return false;
        }
        highest = std::max(highest, *index);
    }
    std::uint64_t materials = 0;
    while (const auto word = words.Next()) {
        if (*word == "}") {
            return highest < materials;
        }
        if (*word == "{") {
            // A reference: a material's name in braces.
            ++materials;
            if (!SkipObject(words)) {
                return false;
            }
            continue;
        }
        // An object of any kind; only a Material counts.
        materials += *word == "Material" ? 1 : 0;
        if (!words.OpensObject() || !SkipObject(words)) {
            return false;
        }
    }
    return false;
}

// Assimp reads a material's texture file name as a string, braces and all, but every other string
// as words, like the look here. A brace in a texture's name would put the two readings out of
// step, so a file with one is refused.
bool TextureNamesHoldNoBraces(std::span<const std::uint8_t> bytes) {
    XWords words(bytes);
    while (const auto word = words.Next()) {
        if ((*word == "TextureFilename" || *word == "TextureFileName") && words.OpensObject() &&
            !words.NoBracedStringAhead()) {
            return false;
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
        // Assimp reads a negative count as a large one.
        if (const auto value = WholeNumber(WithoutSign(*word), bytes.size());
            value && *value > bytes.size()) {
            return false;
        }
    }
    return true;
}

bool XFileMeshDataConsistent(std::span<const std::uint8_t> bytes) {
    if (!IsTextXFile(bytes)) {
        return true;
    }
    if (!TextureNamesHoldNoBraces(bytes)) {
        return false;
    }
    XWords words(bytes);
    // Of the last mesh read, which its normals and its material list follow.
    FaceCorners meshFaces;
    bool meshHasMaterials = false;
    std::string_view previous;
    while (const auto word = words.Next()) {
        const bool declaration = previous == "template";
        previous = *word;
        const bool mesh = *word == "Mesh";
        const bool materials = *word == "MeshMaterialList";
        if (declaration || (!mesh && !materials && *word != "MeshNormals")) {
            continue;
        }
        if (!words.OpensObject()) {
            continue; // a reference
        }
        if (materials) {
            // Assimp adds a second list's indices to the first's, past the mesh's faces.
            if (meshHasMaterials || !MaterialListInRange(words, bytes.size(), meshFaces.size())) {
                return false;
            }
            meshHasMaterials = true;
            continue;
        }
        auto faces = ReadFaces(words, bytes.size(), mesh ? nullptr : &meshFaces);
        if (!faces) {
            return false;
        }
        if (mesh) {
            meshFaces = std::move(*faces);
            meshHasMaterials = false;
        }
    }
    return true;
}

} // namespace platform
