/*
 * Reads fields from a byte span at a moving offset. Each read first makes sure its bytes are there
 * and only then advances, so a read that throws leaves the offset where it was, and the offset
 * never passes the end. Failures end in Fail; EndsEarly and CheckCount add the caller's where text
 * to the message.
 */
#include "ByteReader.h"

#include "FormatError.h"

#include <cstring>

namespace levelfile {

// Builds the value from its lowest byte up, whatever the host's byte order: 01 02 00 00 gives 513.
std::uint32_t ByteReader::U32(const char* what) {
    Require(4, what);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    offset += 4;
    return value;
}

std::uint16_t ByteReader::U16(const char* what) {
    Require(2, what);
    const auto value = static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    offset += 2;
    return value;
}

float ByteReader::F32(const char* what) {
    const std::uint32_t bits = U32(what);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string ByteReader::String(const char* what) {
    if (Remaining() == 0) {
        EndsEarly(what);
    }
    const auto* begin = bytes.data() + offset;
    // The search stops at the last byte, so an unterminated string throws instead of running on.
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(begin, 0, Remaining()));
    if (!end) {
        EndsEarly(what);
    }
    std::string text(begin, end);
    offset += text.size() + 1;
    return text;
}

std::span<const std::uint8_t> ByteReader::Raw(std::size_t size, const char* what) {
    Require(size, what);
    auto run = bytes.subspan(offset, size);
    offset += size;
    return run;
}

// With 150 bytes left, 10 records of 20 bytes are refused, since they need 200; 7 pass.
void ByteReader::CheckCount(std::uint64_t count, std::size_t minBytesEach, const char* what) const {
    // The first test keeps the product from overflowing.
    if (count > Remaining() || count * minBytesEach > Remaining()) {
        Fail(file + " counts " + std::to_string(count) + " " + what + Context() + " but only " +
             std::to_string(Remaining()) + " bytes remain");
    }
}

void ByteReader::Fail(const std::string& message) const {
    throw FormatError(message);
}

void ByteReader::EndsEarly(const char* what) const {
    Fail(file + " ends early, reading " + what + Context());
}

void ByteReader::Require(std::size_t size, const char* what) const {
    if (Remaining() < size) {
        EndsEarly(what);
    }
}

std::string ByteReader::Context() const {
    return where.empty() ? std::string() : " (" + where + ")";
}

} // namespace levelfile
