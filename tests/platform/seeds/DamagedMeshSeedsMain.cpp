// damaged_mesh_seeds DIR: writes every small .X text of the mesh tests (DamagedMeshes.cpp: the
// damaged files the fuzzer found before, and their neighbours) into DIR as damaged-NN.x, so that
// scripts/fuzz starts the mesh target from them along with the shipped meshes.
#include "../DamagedMeshes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: damaged_mesh_seeds DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    int n = 0;
    for (const testing_support::DamagedMesh& mesh : testing_support::DamagedMeshes()) {
        char name[32];
        std::snprintf(name, sizeof name, "damaged-%02d.x", n++);
        std::ofstream out(dir / name, std::ios::binary);
        out.write(mesh.text.data(), static_cast<std::streamsize>(mesh.text.size()));
        if (!out) {
            std::fprintf(stderr, "damaged_mesh_seeds: cannot write %s\n", (dir / name).c_str());
            return 1;
        }
    }
    return 0;
}
