// The WAD3 reader: header and directory checks with their messages, lookups by name, mapping
// failures with the system's error code.
#include "WadArchive.h"
#include "CWADException.h"
#include "TestSupport.h"
#include "TextureTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// Copies exactly four characters of the id, without a terminator. The count and offset are written
// unchecked, so a case can describe a directory that does not fit the file.
std::string Header(const char* id, std::uint32_t entries, std::uint32_t offset) {
    std::string bytes(id, 4);
    for (std::uint32_t value : {entries, offset}) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>(value >> shift));
        }
    }
    return bytes;
}

// Runs one lookup of "stone" in an archive holding `bytes`; returns the exception's message, or
// "found" / "not found".
std::string LookupOutcome(const std::string& bytes) {
    ScratchDir dir;
    dir.Write("a.wad", bytes);
    // Built outside the try block, so a failure to map the file fails the test instead of passing
    // for an outcome. The header messages expected below therefore come from the lookup, not from
    // the constructor.
    WadArchive archive(dir.Path() / "a.wad");
    TextureTable table;
    try {
        return archive.FindTexture(table, "stone") ? "found" : "not found";
    } catch (const CWADException& e) {
        // Errors in the content carry code 0, which tells them from mapping failures, whose code
        // is the system's.
        EXPECT_EQ(e.ErrorCode(), 0u);
        return e.Message();
    }
}

struct HeaderCase {
    const char* label;
    std::string bytes;
    std::string outcome;
};

TEST(CsgWadArchive, HeaderAndDirectoryChecks) {
    // One entry gives 12 + 24 + 32 = 68 bytes, with the directory entry at 36. That entry begins
    // with the lump start, so size - 32 addresses its low byte; the other three bytes stay 0
    // because the offsets are below 256.
    const std::string valid = TinyWad({{"stone", 32, 16}});
    std::string pastEnd = valid;
    // The lump start becomes 45, and 45 + 24 = 69 passes the 68-byte end by one.
    pastEnd[valid.size() - 32] = static_cast<char>(valid.size() - 23); // lump start 1 byte short
    std::string lastFit = valid;
    // Here 44 + 24 = 68 just fits. The lump now overlaps the directory entry, and its width and
    // height fall on the name's NUL padding. It still counts as found, so a size of 0 is not
    // refused by the lookup.
    lastFit[valid.size() - 32] = static_cast<char>(valid.size() - 24);
    // Ten entries of 32 bytes from offset 1000 need 1320 bytes, so 1300 is 20 short and 1320 is
    // exact. The 11-byte case passes its length explicitly, because the string would otherwise
    // stop at the first NUL.
    const HeaderCase cases[] = {
        {"11 bytes", std::string("WAD3\0\0\0\0\0\0\0", 11), "WAD3 file is malformed."},
        {"12 bytes, wrong id", Header("WAD2", 0, 12), "Invalid WAD3 header id."},
        {"12 bytes, empty", Header("WAD3", 0, 12), "not found"},
        {"directory 20 bytes past the end", Header("WAD3", 10, 1000) + std::string(1300 - 12, '\0'),
         "WAD3 file is malformed."},
        {"directory ending at the end", Header("WAD3", 10, 1000) + std::string(1320 - 12, '\0'), "not found"},
        {"valid", valid, "found"},
        {"lump start one byte too short", pastEnd, "Invalid lump entry; filepos is malformed."},
        {"lump start ending at the end", lastFit, "found"},
    };
    for (const HeaderCase& c : cases) {
        EXPECT_EQ(LookupOutcome(c.bytes), c.outcome) << c.label;
    }
}

TEST(CsgWadArchive, NameMatchIgnoresCaseAndSkipsOtherLumpTypes) {
    ScratchDir dir;
    // The first entry matches by name but has another type and must be passed over. Of the two
    // that remain, the earlier one wins, although the later one is spelled in the other case.
    dir.Write("a.wad", TinyWad({{"STONE", 8, 8, 0x42}, {"STONE", 32, 16}, {"stone", 64, 64}}));
    WadArchive archive(dir.Path() / "a.wad");
    TextureTable table;
    const TextureInfo* info = archive.FindTexture(table, "Stone");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Stone"); // spelled as the map spells it
    EXPECT_EQ(info->width, 32u);
    EXPECT_EQ(info->height, 16u);
    EXPECT_EQ(info->id, 0);
    // A later use in other case finds the table's entry, not a new one.
    EXPECT_EQ(archive.FindTexture(table, "sTONE"), &table.Entries()[0]);
    EXPECT_EQ(table.Size(), 1u);
    // The start of a name is not a match.
    EXPECT_EQ(archive.FindTexture(table, "ston"), nullptr);
}

TEST(CsgWadArchive, LookupTakesFirstArchiveAndNumbersInFirstUseOrder) {
    ScratchDir dir;
    dir.Write("a.wad", TinyWad({{"shared", 16, 16}, {"only_a", 16, 32}}));
    dir.Write("b.wad", TinyWad({{"shared", 128, 128}, {"only_b", 32, 16}}));
    std::vector<WadArchive> archives;
    // Adding the second archive may make the vector grow and relocate the first, so an archive has
    // to stay usable after such a move.
    archives.emplace_back(dir.Path() / "a.wad");
    archives.emplace_back(dir.Path() / "b.wad");
    TextureTable table;
    // The first use is of a texture from the second archive, so numbering by archive order would
    // give other ids. The repeats, some in other case, must add no entries.
    const char* uses[] = {"only_b", "shared", "ONLY_B", "only_a", "Shared",
                          "only_a", "only_b", "shared", "only_a", "only_b"};
    for (const char* name : uses) {
        ASSERT_NE(table.Lookup(name, archives), nullptr) << name;
    }
    ASSERT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.Entries()[0].name, "only_b");
    EXPECT_EQ(table.Entries()[1].name, "shared");
    EXPECT_EQ(table.Entries()[1].width, 16u); // from a.wad, listed first
    EXPECT_EQ(table.Entries()[2].name, "only_a");
    // An entry's id equals its position in the table, whichever archive it came from.
    for (int id = 0; id < 3; ++id) {
        EXPECT_EQ(table.Entries()[static_cast<std::size_t>(id)].id, id);
    }
    EXPECT_EQ(table.Lookup("nowhere", archives), nullptr);
}

TEST(CsgWadArchive, MappingFailuresCarryTheSystemErrorCode) {
    ScratchDir dir;
    dir.Write("empty.wad", "");
    // An empty file can be opened, but mapping zero bytes is refused with EINVAL. An absent file
    // and an empty path already fail on opening, with ENOENT.
    struct Case {
        std::filesystem::path path;
        int error;
    } cases[] = {{dir.Path() / "missing.wad", ENOENT}, {dir.Path() / "empty.wad", EINVAL}, {"", ENOENT}};
    for (const Case& c : cases) {
        try {
            WadArchive archive(c.path);
            // Without this line a constructor that succeeds would let the case pass unnoticed.
            ADD_FAILURE() << c.path << " was mapped";
        } catch (const CWADException& e) {
            EXPECT_EQ(e.ErrorCode(), static_cast<std::uint32_t>(c.error)) << c.path;
            EXPECT_EQ(e.Text(), std::strerror(c.error)) << c.path;
        }
    }
}

} // namespace
