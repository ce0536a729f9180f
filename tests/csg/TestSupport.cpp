/*
 * Turns short descriptions into the files a compile needs and hands back what the compile printed.
 * TinyWad and BoxBrush only build strings; ScratchDir::Write puts them on disk, and CompileLevel
 * joins the steps by writing archive and map before it calls RunCompiler. RunCompiler and
 * LoadMapText pass string streams for the two outputs, so a test can check them separately. A
 * ScratchDir must outlive every run and read in its folder, because its destructor deletes the
 * folder.
 */
#include "TestSupport.h"

#include "Compiler.h"
#include "MapReader.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScratchDir::ScratchDir() {
    // mkdtemp replaces the six X characters in place with a unique ending, so it needs a writable
    // buffer, and the string holds the real folder name only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "csg-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch folder");
    }
    path = pattern;
}

// Deleting entries needs write and search permission on the folder, so these are restored first in
// case a test took them away. The error_code overloads keep a failed clean-up from throwing out of
// the destructor.
ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

// The name may contain subfolders, which are created as needed, and an existing file is replaced.
void ScratchDir::Write(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories((path / name).parent_path());
    std::ofstream file(path / name, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open also leaves the stream in a failed state, so this check after the write covers
    // it.
    if (!file) {
        throw std::runtime_error("cannot write " + (path / name).string());
    }
}

std::string ScratchDir::Read(const std::string& name) const {
    return ReadBinaryFile(path / name);
}

bool ScratchDir::Exists(const std::string& name) const {
    return std::filesystem::exists(path / name);
}

// A file that is absent or cannot be opened gives an empty string, the same as an empty file. Use
// Exists where the difference matters.
std::string ReadBinaryFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

namespace {

// Lowest byte first, whatever the host's byte order: 300 becomes 2C 01 00 00.
void PutU32(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>(value >> shift));
    }
}

// The field is always 16 bytes. Shorter names are padded with NULs, longer ones are cut, and a
// name of exactly 16 has no terminator.
void PutName(std::string& bytes, const std::string& name) {
    std::string field = name.substr(0, 16);
    field.resize(16, '\0');
    bytes += field;
}

// Default stream formatting writes 64.0 as "64" but keeps only six significant digits, so 1234567
// would become "1.23457e+06". Keep test coordinates below that.
std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string Point(double x, double y, double z) {
    return "( " + Number(x) + " " + Number(y) + " " + Number(z) + " )";
}

} // namespace

// Leaves the entity open, so each map has to add the closing "}\n" itself. Its three lines are
// counted in the tests that expect a line number.
const std::string worldStart = "{\n\"classname\" \"worldspawn\"\n\"wad\" \"tex.wad\"\n";

// Layout: a 12-byte header, one 24-byte lump per entry, then one 32-byte directory entry each.
// With two entries the lumps start at 12 and 36, the directory at 60, and the archive is 124 bytes
// long. Tests that patch bytes rely on the directory being last.
std::string TinyWad(const std::vector<WadEntry>& entries) {
    std::string bytes = "WAD3";
    const std::uint32_t lumpSize = 24;
    PutU32(bytes, static_cast<std::uint32_t>(entries.size()));
    PutU32(bytes, static_cast<std::uint32_t>(12 + lumpSize * entries.size()));
    for (const WadEntry& entry : entries) {
        PutName(bytes, entry.name);
        PutU32(bytes, entry.width);
        PutU32(bytes, entry.height);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PutU32(bytes, static_cast<std::uint32_t>(12 + lumpSize * i));
        PutU32(bytes, lumpSize);
        PutU32(bytes, lumpSize);
        bytes.push_back(static_cast<char>(entries[i].type));
        bytes.append(3, '\0');
        PutName(bytes, entries[i].name);
    }
    return bytes;
}

std::string StandardWad() {
    return TinyWad({{"stone", 64, 64}, {"metal", 32, 32}, {"BRICK", 128, 64}, {"zero", 0, 16}});
}

// Three faces go through the low corner and three through the high one, in the order x0, y0, z0,
// z1, y1, x1. The points only have to lie in the plane, so steps of 1 serve a box of any size. The
// cross product (third - first) x (second - first) points outward: for the x0 face it is (-1, 0,
// 0). Each low coordinate must be less than its high one, or the faces point inward.
std::string BoxBrush(double x0, double y0, double z0, double x1, double y1, double z1, const std::string& t) {
    const std::string tail = " 0 1 1\n";
    std::string text = "{\n";
    text += Point(x0, y0, z0) + " " + Point(x0, y0 + 1, z0) + " " + Point(x0, y0, z0 + 1) + " " + t +
            " [ 0 -1 0 0 ] [ 0 0 -1 0 ]" + tail;
    text += Point(x0, y0, z0) + " " + Point(x0, y0, z0 + 1) + " " + Point(x0 + 1, y0, z0) + " " + t +
            " [ 1 0 0 0 ] [ 0 0 -1 0 ]" + tail;
    text += Point(x0, y0, z0) + " " + Point(x0 + 1, y0, z0) + " " + Point(x0, y0 + 1, z0) + " " + t +
            " [ -1 0 0 0 ] [ 0 -1 0 0 ]" + tail;
    text += Point(x1, y1, z1) + " " + Point(x1, y1 + 1, z1) + " " + Point(x1 + 1, y1, z1) + " " + t +
            " [ 1 0 0 0 ] [ 0 -1 0 0 ]" + tail;
    text += Point(x1, y1, z1) + " " + Point(x1 + 1, y1, z1) + " " + Point(x1, y1, z1 + 1) + " " + t +
            " [ -1 0 0 0 ] [ 0 0 -1 0 ]" + tail;
    text += Point(x1, y1, z1) + " " + Point(x1, y1, z1 + 1) + " " + Point(x1, y1 + 1, z1) + " " + t +
            " [ 0 1 0 0 ] [ 0 0 -1 0 ]" + tail;
    text += "}\n";
    return text;
}

RunResult CompileLevel(const ScratchDir& dir, const std::string& map) {
    dir.Write("tex.wad", StandardWad());
    dir.Write("level.map", map);
    return RunCompiler(dir.Path(), {"level.map"});
}

RunResult RunCompiler(const std::filesystem::path& directory, const std::vector<std::string>& arguments) {
    // Declared before the compiler so that the streams are still alive whenever it is.
    std::ostringstream out;
    std::ostringstream err;
    Compiler compiler(out, err, directory);
    RunResult result;
    result.status = compiler.Run(arguments);
    result.out = out.str();
    result.err = err.str();
    return result;
}

LoadedMap LoadMapText(const std::filesystem::path& directory, const std::string& text) {
    std::ostringstream out;
    std::ostringstream err;
    // The text is handed over in memory, so no map file is written here; a test that needs
    // textures must put the archives into the folder first.
    MapReader reader(out, err, {directory, true});
    LoadedMap loaded;
    loaded.ok = reader.LoadText("level.map", text, loaded.entities, loaded.textures);
    loaded.out = out.str();
    loaded.err = err.str();
    return loaded;
}
