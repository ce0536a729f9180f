/*
 * Gives the fuzz targets one scratch folder per process and writes their inputs into it as files,
 * aborting when either fails.
 */
#include "FuzzFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

namespace {

std::filesystem::path MakeFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "veltrane-fuzz-XXXXXX").string();
    // mkdtemp overwrites the X's in pattern's own buffer, so pattern holds the finished folder's
    // name when it is returned.
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        std::perror("veltrane fuzz: cannot make a scratch folder");
        std::abort();
    }
    return pattern;
}

// libFuzzer leaves through exit() at the end of a timed run, which runs this.
struct Folder {
    std::filesystem::path path = MakeFolder();
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::filesystem::path& FuzzFolder() {
    static Folder folder;
    return folder.path;
}

void WriteWholeFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes what is still buffered, so a write that fails only then is also seen by the
    // check below.
    out.close();
    if (!out) {
        std::perror(("veltrane fuzz: cannot write " + path.string()).c_str());
        std::abort();
    }
}

} // namespace fuzz
