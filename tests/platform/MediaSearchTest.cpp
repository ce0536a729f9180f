// The media search: the folders it looks in and their order, the message when the game's
// data folder is nowhere, paths shown with '/', and file-system errors taken as a missing
// file (no exception escapes).
#include "DeviceTestSupport.h"

#include "platform/DisplayPath.h"
#include "platform/Framework.h"
#include "platform/Mesh.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Makes the parent folders as needed and writes a one-byte file. The stream is a temporary, closed
// at the end of its statement, so the file is complete when this returns.
void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// Works in `folder` for the life of the object.
class ScopedWorkingFolder {
  public:
    // The old folder is stored before the change; if the change throws, the working folder is
    // still the old one.
    explicit ScopedWorkingFolder(const fs::path& folder) : previous(fs::current_path()) {
        fs::current_path(folder);
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~ScopedWorkingFolder() { fs::current_path(previous); }

  private:
    fs::path previous;
};

std::string ExecutableFolder() {
    // On Linux this link names the running program's file. The default search starts from that
    // folder as well as from the working folder, so the expected list has to be built from it.
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

TEST(DisplayPath, BackslashesBecomeSlashes) {
    const struct {
        const char* in;
        const char* want;
    } cases[] = {
        {"FX\\BasicLighting.fx", "FX/BasicLighting.fx"},
        {"levels\\new_level0.cmf", "levels/new_level0.cmf"},
        {"\\\\a\\\\b", "//a//b"},
        {"/already/fine.png", "/already/fine.png"},
        {"", ""},
    };
    // Each backslash becomes one slash and doubled ones are not merged: two before the a give two
    // slashes before the a.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::DisplayPath(c.in), c.want) << c.in;
    }
}

class MediaSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        root = (testing_support::ScratchFolder() / "search").string();
        // Clears whatever an interrupted run left, since a leftover probe file would be found in
        // place of the one a test expects.
        fs::remove_all(root);
        // Three nested folders give the upward search parents to climb: from c it passes b and a
        // and ends at the root.
        fs::create_directories(root + "/a/b/c");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string root;
    platform::Framework fw;
};

TEST_F(MediaSearch, LooksBesideTheWorkingFolderAndTheProgramThenInGameFoldersAbove) {
    ScopedWorkingFolder cwd(root + "/a/b/c");
    const std::string exe = ExecutableFolder();
    const fs::path e = exe;
    // A sibling of the program's folder: a program in /usr/bin would look in /usr/share/veltrane.
    const std::string installed = e.parent_path().string() + "/share/veltrane";
    // Three folders are searched directly, then game folders from the working folder and its three
    // parents, then the same from the program's folder, and last two under share. The comparison
    // is exact, so both the order and the number of levels count.
    const std::vector<std::string> want{
        root + "/a/b/c",
        exe,
        installed,
        root + "/a/b/c/game",
        root + "/a/b/game",
        root + "/a/game",
        root + "/game",
        exe + "/game",
        e.parent_path().string() + "/game",
        e.parent_path().parent_path().string() + "/game",
        e.parent_path().parent_path().parent_path().string() + "/game",
        installed + "/game",
        e.parent_path().string() + "/share/game",
    };
    EXPECT_EQ(fw.MediaSearchFolders(), want);

    std::string found;
    // The probe files are added from the farthest folder to the nearest and the older ones stay in
    // place, so each new find shows which folder takes precedence.
    Touch(root + "/a/game/FX/probe.fx");
    ASSERT_TRUE(fw.FindMediaFile("FX\\probe.fx", found));
    EXPECT_EQ(found, root + "/a/game/FX/probe.fx");
    Touch(root + "/a/b/game/FX/probe.fx");
    ASSERT_TRUE(fw.FindMediaFile("FX\\probe.fx", found));
    EXPECT_EQ(found, root + "/a/b/game/FX/probe.fx") << "the nearer game folder first";
    Touch(root + "/a/b/c/FX/probe.fx");
    ASSERT_TRUE(fw.FindMediaFile("FX\\probe.fx", found));
    EXPECT_EQ(found, root + "/a/b/c/FX/probe.fx") << "the working folder before any game folder";
    EXPECT_FALSE(fw.FindMediaFile("FX\\absent.fx", found));

    // An empty message means the probe file was found; the text appears only when no folder has
    // it.
    EXPECT_EQ(fw.MissingDataFolderMessage("FX\\probe.fx"), "");
    std::string listed;
    for (const auto& f : want) {
        listed += (listed.empty() ? "" : ", ") + f;
    }
    EXPECT_EQ(fw.MissingDataFolderMessage("FX\\absent.fx"),
              "the game's data folder was not found; looked in: " + listed);
}

TEST_F(MediaSearch, ReplacedFoldersAreTheOnlyOnesSearchedAndListed) {
    Touch(root + "/b/FX/probe.fx");
    fw.SetMediaSearchRoots({root + "/a", root + "/b"});
    EXPECT_EQ(fw.MediaSearchFolders(), (std::vector<std::string>{root + "/a", root + "/b"}));
    std::string found;
    // The first root exists but lacks the file, so the search has to go on to the second.
    ASSERT_TRUE(fw.FindMediaFile("FX\\probe.fx", found));
    EXPECT_EQ(found, root + "/b/FX/probe.fx");
    EXPECT_EQ(fw.MissingDataFolderMessage("FX\\probe.fx"), "");
    EXPECT_EQ(fw.MissingDataFolderMessage("FX\\BasicLighting.fx"),
              "the game's data folder was not found; looked in: " + root + "/a, " + root + "/b");
    fw.SetMediaSearchRoots({});
    // The default list checked above has thirteen entries, so more than two tells it from the pair
    // set here.
    EXPECT_GT(fw.MediaSearchFolders().size(), 2u) << "an empty list brings the default back";
}

TEST_F(MediaSearch, FilesNamedFromTheWorkingFolderAreFoundBesideTheDataFolder) {
    Touch(root + "/a/b/game/FX/probe.fx");
    Touch(root + "/a/b/media/audio/probe.mp3");
    fw.SetMediaSearchRoots({root + "/a/b/game"});
    // This call does more than give a message: when it finds the file it also remembers the folder
    // as the data folder. It has to come before the DataRelativePath calls, which rely on that
    // folder.
    EXPECT_EQ(fw.MissingDataFolderMessage("FX\\probe.fx"), "");
    EXPECT_EQ(fw.DataFolder(), root + "/a/b/game");
    fs::create_directories(root + "/elsewhere/x");
    {
        ScopedWorkingFolder cwd(root + "/elsewhere/x");
        // From here the name would mean elsewhere/media, which does not exist. Taken from a/b/game
        // it means a/b/media, and the result comes back with the parent step resolved.
        EXPECT_EQ(platform::DataRelativePath("..\\media\\audio\\probe.mp3"),
                  root + "/a/b/media/audio/probe.mp3")
            << "not beside the working folder: taken from the data folder";
        EXPECT_EQ(platform::DataRelativePath("..\\media\\audio\\absent.mp3"), "../media/audio/absent.mp3")
            << "in neither: the name as given";
    }
    {
        ScopedWorkingFolder cwd(root + "/a/b/game");
        EXPECT_EQ(platform::DataRelativePath("..\\media\\audio\\probe.mp3"), "../media/audio/probe.mp3")
            << "the working folder first";
    }
    // The failing call is what clears the data folder, so it must run before the next check.
    EXPECT_NE(fw.MissingDataFolderMessage("FX\\absent.fx"), "");
    EXPECT_EQ(fw.DataFolder(), "") << "forgotten when the search fails";
}

TEST_F(MediaSearch, NameTooLongIsAMissingFile) {
    fw.SetMediaSearchRoots({root});
    // NAME_MAX is the longest single name the system allows, so ten more makes the file system
    // report an error instead of a plain absence. The loop puts this name alone, as a file in a
    // folder, and as the folder.
    const std::string longName(NAME_MAX + 10, 'n');
    platform::NullDevice device({16, 16});
    for (const std::string& name : {longName, "FX\\" + longName + ".fx", longName + "\\probe.fx"}) {
        // The preset text shows that a failed search leaves the output argument alone.
        std::string found = "untouched";
        EXPECT_NO_THROW(EXPECT_FALSE(fw.FindMediaFile(name, found)));
        EXPECT_EQ(found, "untouched");
        EXPECT_NO_THROW(EXPECT_FALSE(platform::FindMediaFile(name, found)));
        platform::Mesh mesh("long");
        EXPECT_NO_THROW(EXPECT_EQ(mesh.Create(device, root + "/" + platform::DisplayPath(name)),
                                  platform::Result::NotFound));
    }
}

TEST_F(MediaSearch, FolderThatCannotBeSearchedIsAMissingFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "running as root, which reads every folder whatever its permissions";
    }
    Touch(root + "/locked/game/FX/probe.fx");
    Touch(root + "/open/FX/probe.fx");
    // Without permissions on the parent, looking inside it gives an access error, not a simple "no
    // such file". The search has to take both as a miss.
    fs::permissions(root + "/locked", fs::perms::none);
    fw.SetMediaSearchRoots({root + "/locked/game", root + "/open"});
    std::string found;
    bool ok = false;
    EXPECT_NO_THROW(ok = fw.FindMediaFile("FX\\probe.fx", found));
    EXPECT_TRUE(ok) << "the next folder is still searched";
    EXPECT_EQ(found, root + "/open/FX/probe.fx");
    // With the locked folder as the only root there is nothing to fall back on, so the answer must
    // be false and not an exception.
    fw.SetMediaSearchRoots({root + "/locked/game"});
    EXPECT_NO_THROW(EXPECT_FALSE(fw.FindMediaFile("FX\\probe.fx", found)));
    platform::NullDevice device({16, 16});
    platform::Mesh mesh("locked");
    EXPECT_NO_THROW(
        EXPECT_EQ(mesh.Create(device, root + "/locked/game/FX/probe.fx"), platform::Result::NotFound));
    // The permissions are given back so that TearDown can enter the folder and delete it.
    fs::permissions(root + "/locked", fs::perms::owner_all);
}

} // namespace
