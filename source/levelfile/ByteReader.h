// Walks a file's bytes field by field, little-endian, and throws FormatError on any read past
// the end, so a reader never trusts a count before the bytes behind it are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace levelfile {

class ByteReader {
  public:
    // `file` names the kind of file in messages ("Compiled level", "Light file"). The bytes are
    // not owned and must outlive the reader.
    ByteReader(std::span<const std::uint8_t> bytes, std::string file) : bytes(bytes), file(std::move(file)) {}

    std::size_t Remaining() const { return bytes.size() - offset; }
    std::size_t Offset() const { return offset; }

    std::uint32_t U32(const char* what);
    std::uint16_t U16(const char* what);
    float F32(const char* what);
    // A run of bytes up to a zero byte, which is read and dropped.
    std::string String(const char* what);
    // `size` bytes as they stand; the span points into the reader's bytes.
    std::span<const std::uint8_t> Raw(std::size_t size, const char* what);

    // Throws when `count` records of at least `minBytesEach` cannot fit in what is left: a count
    // beyond the file is damage, and nothing is allocated for it.
    void CheckCount(std::uint64_t count, std::size_t minBytesEach, const char* what) const;

    [[noreturn]] void Fail(const std::string& message) const;

    // Where the reader is, for messages: set by the caller as it enters each record.
    std::string where;

  private:
    void Require(std::size_t size, const char* what) const;
    [[noreturn]] void EndsEarly(const char* what) const;
    std::string Context() const;

    std::span<const std::uint8_t> bytes;
    std::string file;
    std::size_t offset = 0;
};

} // namespace levelfile
