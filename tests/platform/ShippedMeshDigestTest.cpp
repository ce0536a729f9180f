// Every shipped mesh loads to the digest committed in fixtures/mesh_dump.txt, written by
// mesh_digest when the meshes were made: same vertices, normals, texture coordinates, indices,
// subsets and materials, to the bit.
#include "MeshDigest.h"

#include "platform/Mesh.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

// The fixture's digests by mesh file name: each block starts with a line "mesh NAME".
std::map<std::string, std::string> CommittedDigests() {
    std::ifstream in(VELTRANE_PLATFORM_FIXTURES "/mesh_dump.txt");
    std::map<std::string, std::string> digests;
    std::string line;
    std::string* current = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind("mesh ", 0) == 0) {
            current = &digests[line.substr(5)];
        } else if (current) {
            *current += line + "\n";
        }
    }
    return digests;
}

TEST(ShippedMeshes, LoadToTheCommittedDigest) {
    const std::map<std::string, std::string> committed = CommittedDigests();
    ASSERT_FALSE(committed.empty()) << "no digests in " VELTRANE_PLATFORM_FIXTURES "/mesh_dump.txt";
    platform::NullDevice device({64, 64});
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_GAME_DIR "/meshes")) {
        const std::string name = entry.path().filename().string();
        shipped.insert(name);
        platform::Mesh mesh(name);
        ASSERT_EQ(mesh.Create(device, entry.path().string()), platform::Result::Ok) << name;
        const auto digest = committed.find(name);
        ASSERT_NE(digest, committed.end()) << name << " has no committed digest";
        EXPECT_EQ(testing_support::MeshDigest(mesh), digest->second) << name;
    }
    for (const auto& [name, digest] : committed) {
        EXPECT_TRUE(shipped.count(name)) << "a digest for " << name << ", which is not shipped";
    }
}

} // namespace
