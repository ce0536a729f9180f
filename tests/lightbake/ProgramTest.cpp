// The lightbake program on files: what it writes, what it refuses, and what it says.
#include "Program.h"
#include "TestLevel.h"
#include "WadWriter.h"

#include "DataMod/EntityClasses.h"
#include "levelfile/FormatError.h"
#include "levelfile/LitFile.h"
#include "levelfile/Sha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace lightbake_test;

struct Outcome {
    int status = 0;
    std::string out, err;
};

// Runs the program inside the test process, with string streams in place of the console. The args
// hold no program name: the first element is already an option or a level path.
Outcome Lightbake(std::vector<std::string> args) {
    std::ostringstream out, err;
    Outcome run;
    run.status = lightbake::RunLightbake(args, out, err, false);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary, closed when the statement ends, so the
// program can read the whole file straight after.
void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test a folder of its own, named after the test, so that a level or .lit file of one
// cannot turn up in another.
class LightbakeProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("lightbake_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off never reached TearDown, and its leftovers would upset the
        // checks that a .lit file is absent.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A lit room, written as NAME.cmf; returns its path.
    fs::path WriteLevel(const std::string& name, bool withLight, std::vector<std::string> wads = {}) {
        levelfile::CmfLevel level =
            EmptyLevel(withLight ? std::vector<std::pair<std::string, std::string>>{{"_bounce", "1"}}
                                 : std::vector<std::pair<std::string, std::string>>{});
        level.wadNames = std::move(wads);
        AddBox(level, {0, 0, 0}, {6, 3, 6}, true);
        if (withLight) {
            AddLight(level, {3, 2, 3}, {{"light", "300"}});
        }
        const fs::path path = dir / (name + ".cmf");
        WriteAll(path, CmfBytes(level));
        return path;
    }

    fs::path dir;
};

TEST_F(LightbakeProgram, BakesALitFileThatBelongsToItsLevel) {
    const fs::path cmf = WriteLevel("room", true);
    // Taken before the run, so that the digest and the untouched level are both checked against
    // the bytes the program was given.
    const std::vector<std::uint8_t> before = ReadAll(cmf);
    const Outcome run = Lightbake({cmf.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> bytes = ReadAll(dir / "room.lit");
    // Six faces, because AddBox makes six quads when its bottom is not left out.
    const levelfile::LitFile lit = levelfile::ReadLit(bytes, 6);
    EXPECT_EQ(lit.cmfDigest, levelfile::Sha256(before));
    EXPECT_EQ(ReadAll(cmf), before) << "the level is only read";
    EXPECT_NE(run.out.find("1 lights"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" rays in "), std::string::npos) << run.out;
    // The level names no archive: bounce colours fall back to grey, and it says so.
    EXPECT_NE(run.err.find("reflect grey"), std::string::npos) << run.err;
}

TEST_F(LightbakeProgram, ALevelWithoutLightGetsNoLitFileAndLosesAStaleOne) {
    const fs::path cmf = WriteLevel("dark", false);
    // The content does not matter, only the name: left in place, an old bake would stay beside a
    // level that is now dark.
    WriteAll(dir / "dark.lit", {1, 2, 3});
    const Outcome run = Lightbake({cmf.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("has no light"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("removed the stale"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir / "dark.lit"));
}

TEST_F(LightbakeProgram, RefusesWhatItCannotReadAndWritesNothing) {
    const fs::path good = WriteLevel("good", true);
    std::vector<std::uint8_t> cut = ReadAll(good);
    // The file ends with the light entity: the value 300 with its closing zero, then a polygon
    // count of four bytes. Losing 7 bytes takes the count, the zero and two digits, so the data
    // stops inside a string.
    cut.resize(cut.size() - 7);
    WriteAll(dir / "cut.cmf", cut);
    std::vector<std::uint8_t> longer = ReadAll(good);
    longer.push_back(0);
    WriteAll(dir / "long.cmf", longer);

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said; // on standard error
        std::string lit;  // the file that must not appear
    };
    // Status 2 stands for a command line that cannot be used, 1 for a level that cannot be read.
    // The unknown option comes with a whole level, so only the option can keep good.lit from being
    // written.
    const Case cases[] = {
        {{}, 2, "Usage: lightbake", ""},
        {{"-threads"}, 2, "Usage: lightbake", ""},
        {{"-bogus", good.string()}, 2, "-bogus", "good.lit"},
        {{(dir / "missing.cmf").string()}, 1, "missing.cmf", "missing.lit"},
        {{(dir / "cut.cmf").string()}, 1, "cut.cmf is damaged", "cut.lit"},
        {{(dir / "long.cmf").string()}, 1, "long.cmf is damaged", "long.lit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const Outcome run = Lightbake(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // Cases that name no level have no file to look for; joining an empty name would test the
        // folder itself, which exists.
        if (!c.lit.empty()) {
            EXPECT_FALSE(fs::exists(dir / c.lit));
        }
    }
}

TEST_F(LightbakeProgram, ReadsBounceColoursFromTheLevelsArchivesAndNamesOneItCannotRead) {
    RgbaImage image;
    image.width = image.height = 16;
    image.pixels.assign(16 * 16 * 4, 255);
    WadWriter wad;
    // The name has to be the one EmptyLevel gives texture 0, or the room's faces would find no
    // picture in the archive.
    wad.AddTexture("wall", image);
    std::vector<std::uint8_t> wadBytes = wad.Bytes();
    WriteAll(dir / "good.wad", wadBytes);
    wadBytes.resize(wadBytes.size() / 2);
    WriteAll(dir / "bad.wad", wadBytes);

    // The archive's name may carry a folder: only its file name is looked for, beside the level.
    const Outcome found = Lightbake({WriteLevel("found", true, {"C:\\maps\\good.wad"}).string()});
    EXPECT_EQ(found.status, 0) << found.err;
    // With the colours found there is no word of grey, unlike the level without archives in the
    // first test.
    EXPECT_EQ(found.err, "");

    const Outcome missing = Lightbake({WriteLevel("missing", true, {"gone.wad"}).string()});
    // An absent archive costs only a message and the bake succeeds; the damaged one below ends the
    // run with status 1 and no .lit file.
    EXPECT_EQ(missing.status, 0) << missing.err;
    EXPECT_NE(missing.err.find("gone.wad"), std::string::npos) << missing.err;

    const Outcome damaged = Lightbake({WriteLevel("damaged", true, {"bad.wad"}).string()});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("bad.wad"), std::string::npos) << damaged.err;
    EXPECT_FALSE(fs::exists(dir / "damaged.lit"));
}

TEST(LightbakeHelp, ExplainsEveryKeyTheEditorOffersAndEveryOption) {
    // The light keys of the level's entity classes, which the editor's definitions offer (a test
    // of the compiler holds the two equal), each at the start of a line of the help.
    const std::string help = lightbake::HelpText();
    std::vector<std::string> keys(std::begin(datamod::entity_key::light),
                                  std::end(datamod::entity_key::light));
    keys.insert(keys.end(), std::begin(datamod::entity_key::worldLight),
                std::end(datamod::entity_key::worldLight));
    for (const char* option : {"-extra", "-extra4", "-threads", "-lmscale", "-dirt", "-bounce", "-wadpath"}) {
        keys.push_back(option);
    }
    for (const std::string& key : keys) {
        // The space after the key makes it match as a whole word: the line for -extra4 does not
        // satisfy -extra.
        EXPECT_NE(help.find("\n  " + key + " "), std::string::npos) << key;
    }
    EXPECT_NE(help.find("divides distance by 4"), std::string::npos) << "the scale of our maps";
}

} // namespace
