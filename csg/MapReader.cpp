/*
 * Turns the text of an editor's map into entities with united polygons, looking face textures up
 * in the WAD archives the map names. A single cursor moves forward through the text: Peek picks
 * the branch by the next character, and the word and quote readers consume it. The parsing methods
 * return 0 for success, and a failure travels up through them to LoadText, which empties the
 * results. The brushes of the world and of editor groups wait until all entities are read, because
 * a group's brushes become part of the world.
 */
#include "MapReader.h"

#include "CWADException.h"
#include "DegeneratePolygonError.h"
#include "EditorGroups.h"
#include "Geometry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The most characters one word may take, separator included; the rest of a longer run is read as
// the next word.
constexpr std::size_t wordCapacity = 512;
// 1/128: a length of 128 map units becomes 1 world unit.
constexpr double mapToWorld = 0.0078125;

double ToNumber(const std::string& word) {
    // A word that does not start with a number gives 0 and raises no error.
    return std::strtod(word.c_str(), nullptr);
}

// Each archive name keeps only the text after its own last directory separator.
std::string ReduceWadList(const std::string& value) {
    // Both kinds of slash count, so "\wads\a.wad;b/c.wad" becomes "a.wad;c.wad". The semicolons
    // all stay, and with them any empty names between them.
    std::string reduced;
    std::size_t start = 0;
    while (true) {
        std::size_t end = value.find(';', start);
        std::string name = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t slash = name.find_last_of("\\/");
        reduced += slash == std::string::npos ? name : name.substr(slash + 1);
        if (end == std::string::npos) {
            return reduced;
        }
        reduced += ';';
        start = end + 1;
    }
}

// Messages carry tabs and line breaks for the console; a located line wants them flat.
std::string OneLine(const std::string& message) {
    std::string line;
    for (char c : message) {
        // A run of breaks and tabs becomes one space: "Expected:", tab, "{", line break, "Found:",
        // tab, "x" reads "Expected: { Found: x".
        if (c == '\n' || c == '\t') {
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else if (c == '\0') {
            // The parsers put a zero character into their message when Peek finds no text left.
            line += "end of file";
        } else {
            line += c;
        }
    }
    return line;
}

// The whole file, or false with errno set. A folder is refused rather than read as empty.
bool ReadWholeFile(const std::filesystem::path& path, std::string& content) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // The struct starts zeroed, so after a failed fstat it does not look like a folder and
        // errno is used. The code is saved first because close may overwrite errno.
        int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = error;
        return false;
    }
    content.clear();
    char buffer[1 << 16];
    while (true) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal has failed at nothing, so it is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

} // namespace

MapReader::MapReader(std::ostream& out, std::ostream& err, Options options)
    : out(out), err(err), options(std::move(options)), builder(out), brushUnion(out) {}

bool MapReader::Load(const std::string& fileName, std::vector<MapEntity>& entities,
                     TextureTable& textureTable) {
    entities.clear();
    textureTable = TextureTable();
    std::string content;
    if (!ReadWholeFile(options.directory / fileName, content)) {
        err << fileName << ": " << std::strerror(errno) << '\n' << std::flush;
        return false;
    }
    return LoadText(fileName, std::move(content), entities, textureTable);
}

bool MapReader::LoadText(const std::string& name, std::string content, std::vector<MapEntity>& entities,
                         TextureTable& textureTable) {
    // Everything a previous load left behind is reset here, so one reader can load several maps in
    // turn.
    entities.clear();
    textureTable = TextureTable();
    mapName = name;
    text = std::move(content);
    pos = 0;
    mark = 0;
    archives.clear();
    // The face reader fills the caller's table directly through this pointer, so the table must
    // outlive the load.
    textures = &textureTable;
    entityIndex = 0;
    polygonCount = 0;
    linesCountedTo = 0;
    lineAtCounted = 1;
    firstError.clear();

    int result = 0;
    try {
        while (true) {
            MapEntity entity;
            // 0 means another entity was read, 1 a parse error, and 2 that the text ended where an
            // entity could have begun.
            result = ReadEntity(entity);
            if (result != 0) {
                break;
            }
            entities.push_back(std::move(entity));
            ++entityIndex;
        }
    } catch (...) {
        // Exceptions from archives, textures and polygon ordering pass through here: the archives
        // are released and no half-read entities reach the caller.
        archives.clear();
        entities.clear();
        throw;
    }
    archives.clear();
    if (result == 2) {
        // Only now are all groups known, wherever they stand in the file.
        AssembleWorld(entities);
    }
    if (result == 1) {
        err << mapName << ':' << LineAt(firstErrorPosition) << ": " << OneLine(firstError) << '\n'
            << std::flush;
        entities.clear();
        textureTable = TextureTable();
        return false;
    }
    out << "Entities:\t" << entities.size() << '\n' << std::flush;
    out << "Polygons:\t" << polygonCount << '\n' << std::flush;
    out << "Textures:\t" << textureTable.Size() << '\n' << std::flush;
    return true;
}

void MapReader::Message(const std::string& message) {
    // A failure is reported at each level on its way up, for example face, then brush. The first
    // message comes from the innermost level and names the cause, so it alone is kept for the
    // located line, together with the place of the last token begun.
    if (firstError.empty()) {
        firstError = message;
        firstErrorPosition = mark;
    }
    out << message << '\n' << std::flush;
}

void MapReader::Warning(std::size_t position, const std::string& message) {
    err << mapName << ':' << LineAt(position) << ": warning: " << message << '\n' << std::flush;
}

int MapReader::LineAt(std::size_t position) const {
    position = std::min(position, text.size());
    // Counts from the start of the text on each call, which suits the occasional message;
    // ReadEntity uses the running count below instead.
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

int MapReader::LineAtOnward(std::size_t position) {
    position = std::min(position, text.size());
    if (position < linesCountedTo) {
        return LineAt(position);
    }
    lineAtCounted += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(linesCountedTo),
                                                 text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
    linesCountedTo = position;
    return lineAtCounted;
}

// Returns 0 for a word and 2 when the text ends before a separator, even if characters were
// already collected. The last "}" of a map therefore needs a space or line break after it.
int MapReader::ReadWord() {
    word.clear();
    wordEnd = 0;
    mark = pos;
    // A carriage return or a zero byte still takes a place in the word, but the word's text
    // ends there.
    bool ended = false;
    for (std::size_t used = 0; used < wordCapacity; ++used) {
        if (pos >= text.size()) {
            return 2;
        }
        char c = text[pos++];
        // One separator ends one word and separators are not merged, so two spaces in a row yield
        // an empty word between them. A tab is an ordinary character here.
        if (c == ' ' || c == '\n') {
            wordEnd = c;
            return 0;
        }
        // With Windows line ends, "{" followed by a carriage return and a line break still reads
        // as "{".
        if (c == '\r' || c == '\0') {
            ended = true;
        } else if (!ended) {
            word += c;
        }
    }
    // The capacity is used up without a separator; wordEnd stays 0 to show it.
    return 0;
}

int MapReader::ReadQuoted(std::string& quoted) {
    quoted.clear();
    mark = pos;
    if (pos >= text.size()) {
        return 1;
    }
    // Skipped without a look at what it is, so the cursor must stand exactly on the quote: a key
    // and its value are to be one separator apart.
    ++pos; // the opening quote
    bool closed = false;
    bool ended = false;
    while (pos < text.size()) {
        char c = text[pos++];
        if (!closed) {
            if (c == '"') {
                closed = true;
            } else if (c == '\0') {
                ended = true; // the compiled file cannot hold a zero byte inside a string
            } else if (!ended) {
                quoted += c;
            }
        } else if (c == ' ' || c == '\n') {
            return 0;
        }
    }
    // The text ended inside the quotes or before a separator followed them; both are failures.
    return 1;
}

int MapReader::Peek() {
    // Nothing is consumed, but the mark moves, so a message about an unexpected character points
    // at that character.
    mark = pos;
    if (pos >= text.size()) {
        return -1;
    }
    // Without the cast, a byte of 255 could turn into -1 where char is signed and pass for the end
    // of the text.
    return static_cast<unsigned char>(text[pos]);
}

void MapReader::SkipCommentLines() {
    // Looks only at the cursor, so it is called where a new line is expected: before an entity, a
    // pair, a brush or a face. A comment on the last line without a line break moves the cursor to
    // the end.
    while (pos + 1 < text.size() && text[pos] == '/' && text[pos + 1] == '/') {
        std::size_t end = text.find('\n', pos);
        pos = end == std::string::npos ? text.size() : end + 1;
    }
}

int MapReader::ReadEntity(MapEntity& entity) {
    SkipCommentLines();
    int result = ReadWord();
    if (result != 0) {
        return result;
    }
    if (word != "{") {
        Message("Expected:\t{\nFound:\t" + word);
        return 1;
    }
    // The mark is still at the start of the "{" word just read.
    entity.line = LineAtOnward(mark);
    brushes.clear();
    brushIndex = 0;
    while (true) {
        SkipCommentLines();
        int c = Peek();
        if (c == '"') {
            Property property;
            bool keep = false;
            if (ReadPair(property, keep) != 0) {
                Message("Error parsing property!");
                return 1;
            }
            if (keep) {
                entity.properties.push_back(std::move(property));
            }
        } else if (c == '{') {
            if (ReadBrush() != 0) {
                Message("Error parsing brush!");
                return 1;
            }
        } else if (c == '}') {
            // The world's brushes are united once the groups' brushes have joined them, at the end.
            if (entityIndex == 0 || EditorGroups::IsGroup(entity)) {
                entity.brushes = std::move(brushes);
                // A moved-from vector is valid but its content is unspecified; clearing it makes
                // it certain to be empty.
                brushes.clear();
            } else {
                FinishEntity(entity);
            }
            if (ReadWord() != 0) {
                Message("Error reading entity!");
                return 1;
            }
            return 0;
        } else {
            Message(std::string("Expected:\t\", {, or }\nFound:\t") + static_cast<char>(c < 0 ? 0 : c));
            return 1;
        }
    }
}

void MapReader::FinishEntity(MapEntity& entity) {
    // Entities without brushes, such as lights, keep their pairs and get no polygons.
    if (brushes.empty()) {
        return;
    }
    std::vector<Polygon> united = brushUnion.UnionBrushes(brushes);
    // Slivers without area and polygons that cannot be drawn are dropped: every polygon written
    // promises a unit normal and a fan of at least one triangle.
    for (Polygon& polygon : united) {
        if (polygon.vertices.size() >= 3 && polygon.planeValid) {
            entity.polygons.push_back(std::move(polygon));
        }
    }
    // Counted after the filter, so the printed total matches the polygons actually kept.
    polygonCount += entity.polygons.size();
    if (options.keepBrushes) {
        // Must follow the union, which still needs the brushes. For the world this list includes
        // the brushes taken over from groups.
        entity.brushes = std::move(brushes);
    }
    brushes.clear();
}

void MapReader::AssembleWorld(std::vector<MapEntity>& entities) {
    if (entities.empty()) {
        return;
    }
    // Asked for before anything is moved or removed, so that the answers share their indices with
    // the list as read.
    const std::vector<bool> omitted = EditorGroups::Omitted(entities);
    brushes = std::move(entities.front().brushes);
    std::vector<MapEntity> kept;
    kept.reserve(entities.size());
    // The world goes first whatever the omitted list says about it, as the later steps take the
    // front entity for the world.
    kept.push_back(std::move(entities.front()));
    // With a world of 6 brushes, a group of 2 and a light, the world ends up with 8 brushes, the
    // group disappears, and the light moves from index 2 to 1.
    for (std::size_t i = 1; i < entities.size(); ++i) {
        MapEntity& entity = entities[i];
        if (omitted[i]) {
            continue;
        }
        if (EditorGroups::IsGroup(entity)) {
            // After the world's own brushes, in map order: as if the group's brushes stood there.
            std::move(entity.brushes.begin(), entity.brushes.end(), std::back_inserter(brushes));
            continue;
        }
        kept.push_back(std::move(entity));
    }
    entities = std::move(kept);
    FinishEntity(entities.front());
}

int MapReader::ReadPair(Property& property, bool& keep) {
    keep = false;
    if (ReadQuoted(property.key) != 0) {
        Message("Error reading property name!");
        return 1;
    }
    if (ReadQuoted(property.value) != 0) {
        Message("Error reading value of " + property.key + "!");
        return 1;
    }
    // The version is checked and then dropped: keep stays false, so the pair does not reach the
    // entity.
    if (property.key == "mapversion") {
        if (property.value != "220") {
            Message("Wrong map version!");
            return 1;
        }
        return 0;
    }
    if (property.key == "wad") {
        // The shortened list is both what the entity keeps and what the archives are opened by, so
        // they are looked for in the reader's directory and not at the path the editor wrote.
        property.value = ReduceWadList(property.value);
        MapArchives(property.value);
    }
    keep = true;
    return 0;
}

void MapReader::MapArchives(const std::string& reducedValue) {
    std::size_t start = 0;
    while (true) {
        std::size_t end = reducedValue.find(';', start);
        std::string name =
            reducedValue.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty name (a doubled or trailing semicolon) must fail like a missing file, not
        // open the directory itself.
        std::filesystem::path path = name.empty() ? std::filesystem::path() : options.directory / name;
        try {
            archives.emplace_back(path);
        } catch (const CWADException& e) {
            // The mark is at the start of the "wad" value here, so the message names that line;
            // the rethrow then ends the whole load.
            err << mapName << ':' << LineAt(mark) << ": cannot map WAD file \"" << name << "\": " << e.Text()
                << '\n'
                << std::flush;
            throw;
        }
        if (end == std::string::npos) {
            return;
        }
        start = end + 1;
    }
}

int MapReader::ReadBrush() {
    // Peek has left the cursor on the "{", so warnings about the brush point at its opening line.
    const std::size_t start = pos;
    // Skipped brushes use up a number too, which keeps the numbers in messages equal to the
    // brush's place in its entity, counted from 0.
    const std::size_t index = brushIndex++;
    if (ReadWord() != 0) {
        Message("Error reading brush!");
        return 1;
    }
    if (word != "{") {
        Message("Expected:\t{\nFound:\t" + word);
        return 1;
    }
    std::vector<Face> faces;
    bool degenerate = false;
    while (true) {
        SkipCommentLines();
        int c = Peek();
        if (c == '(') {
            Face face;
            bool flat = false;
            if (ReadFace(face, flat) != 0) {
                Message("Error parsing face!");
                return 1;
            }
            // The remaining faces are still read, as the cursor has to end up behind the closing
            // brace before the brush can be skipped.
            degenerate = degenerate || flat;
            faces.push_back(face);
        } else if (c == '}') {
            if (ReadWord() != 0) {
                Message("Error reading brush!");
                return 1;
            }
            break;
        } else {
            Message(std::string("Expected:\t( or }\nFound:\t") + static_cast<char>(c < 0 ? 0 : c));
            return 1;
        }
    }

    const std::string where = "entity " + std::to_string(entityIndex) + " brush " + std::to_string(index);
    if (degenerate) {
        Warning(start, where + ": a face's three points lie on one line; brush skipped");
        // A skipped brush counts as success: the warning is printed and the entity carries on
        // without it.
        return 0;
    }
    if (faces.empty()) {
        Warning(start, where + ": brush has no faces; brush skipped");
        return 0;
    }
    Brush brush;
    brush.polygons = BrushBuilder::BuildBrushPolygons(faces);
    // One polygon with a corner is enough to go on; faces that contribute none do not condemn the
    // brush.
    bool anyCorner = std::any_of(brush.polygons.begin(), brush.polygons.end(),
                                 [](const Polygon& p) { return !p.vertices.empty(); });
    if (!anyCorner) {
        Warning(start, where + ": faces enclose no corner; brush skipped");
        return 0;
    }
    try {
        builder.FinishBrush(brush, faces);
    } catch (const DegeneratePolygonError&) {
        err << mapName << ':' << LineAt(start) << ": " << where << ": polygon corners cannot be ordered\n"
            << std::flush;
        // Unlike the warnings above, this ends the load: the exception passes through LoadText,
        // which clears the entities.
        throw;
    }
    brushes.push_back(std::move(brush));
    return 0;
}

int MapReader::ReadPoint(Vector3& point) {
    if (ReadWord() != 0 || word != "(") {
        return 1;
    }
    double values[3];
    for (double& value : values) {
        if (ReadWord() != 0) {
            return 1;
        }
        value = ToNumber(word) * mapToWorld;
    }
    // The map's second and third coordinates change places: "128 0 64" becomes (1, 0.5, 0) in
    // world units.
    point = {values[0], values[2], values[1]};
    if (ReadWord() != 0 || word != ")") {
        return 1;
    }
    return 0;
}

int MapReader::ReadAxis(TextureAxis& axis) {
    if (ReadWord() != 0 || word != "[") {
        return 1;
    }
    double values[4];
    for (double& value : values) {
        if (ReadWord() != 0) {
            return 1;
        }
        value = ToNumber(word);
    }
    // The same exchange of axes as for points, but unscaled, as this is a direction; the offset is
    // kept as written too.
    axis.direction = {values[0], values[2], values[1]};
    axis.offset = values[3];
    if (ReadWord() != 0 || word != "]") {
        return 1;
    }
    return 0;
}

int MapReader::ReadFace(Face& face, bool& degenerate) {
    Vector3 points[3];
    for (Vector3& point : points) {
        if (ReadPoint(point) != 0) {
            Message("Error reading plane definition!");
            return 1;
        }
    }
    // Three points on one line are reported through the flag and not as an error, so the rest of
    // the face is still read. The plane computed next is then meaningless, and ReadBrush discards
    // the brush.
    degenerate = Geometry::IsDegenerateTriangle(points[0], points[1], points[2]);
    face.plane = Geometry::PlaneFromPoints(points[0], points[1], points[2]);

    if (ReadWord() != 0) {
        Message("Error reading texture name!");
        return 1;
    }
    // Copied because the reads that follow overwrite word.
    const std::string textureName = word;
    const TextureInfo* texture = nullptr;
    try {
        texture = textures->Lookup(textureName, archives);
    } catch (const CWADException& e) {
        err << mapName << ':' << LineAt(mark) << ": looking up texture " << textureName << ": " << e.Text()
            << '\n'
            << std::flush;
        throw;
    }
    if (texture == nullptr) {
        Message("Unable to find texture " + textureName + "!");
        return 1;
    }
    if (texture->width == 0 || texture->height == 0) {
        Message("Texture " + textureName + " has a width or height of 0!");
        return 1;
    }
    face.textureId = texture->id;
    face.textureWidth = texture->width;
    face.textureHeight = texture->height;

    if (ReadAxis(face.uAxis) != 0 || ReadAxis(face.vAxis) != 0) {
        Message("Error reading texture axis! (Wrong WorldCraft version?)");
        return 1;
    }
    // The rotation is read only to get past it; the face has no field for it and keeps the two
    // axes.
    if (ReadWord() != 0) {
        Message("Error reading rotation!");
        return 1;
    }
    if (ReadWord() != 0) {
        Message("Error reading U scale!");
        return 1;
    }
    // Scales are converted like lengths: a scale of 1 in the map is stored as 0.0078125.
    face.uScale = ToNumber(word) * mapToWorld;
    if (ReadWord() != 0) {
        Message("Error reading V scale!");
        return 1;
    }
    face.vScale = ToNumber(word) * mapToWorld;
    // Older editors end a face line with a space, which leaves an empty word before the line
    // break; current editors end it right after the V scale.
    if (wordEnd == ' ' && ReadWord() != 0) {
        Message("Error reading face!");
        return 1;
    }
    return 0;
}
