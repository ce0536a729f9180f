// mesh_digest FILE...: loads each .X file as the game does, on the headless device, and prints
// "mesh NAME" and its digest. Its output for game/meshes/ is the committed fixture
// tests/platform/fixtures/mesh_dump.txt, written again only when a shipped mesh itself changes.
#include "../MeshDigest.h"

#include "platform/NullDevice.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mesh_digest FILE...\n");
        return 2;
    }
    platform::NullDevice device({64, 64});
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        platform::Mesh mesh("digest");
        if (platform::Failed(mesh.Create(device, argv[i]))) {
            std::fprintf(stderr, "mesh_digest: %s does not load\n", argv[i]);
            status = 1;
            continue;
        }
        const std::string name = std::filesystem::path(argv[i]).filename().string();
        std::printf("mesh %s\n%s", name.c_str(), testing_support::MeshDigest(mesh).c_str());
    }
    return status;
}
