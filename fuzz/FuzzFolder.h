// A folder of the fuzzing process's own for the readers that take only file names: made on first
// use under the system's temporary folder, removed with its contents when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fuzz {

// Aborts when no folder can be made: a target that cannot write its input would test nothing.
const std::filesystem::path& FuzzFolder();

// Replaces the file's contents with the bytes; aborts when they cannot be written.
void WriteWholeFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

} // namespace fuzz
