// Reading what is left in a stream in blocks: every byte once, in order, across block edges.
#include "platform/StreamBytes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Runs ReadRemainingBytes over generated text of lengths around 65536 and over streams already
// read from or broken, comparing the output with what was left to read.
std::string PatternOfLength(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte
        // 65536 is 5, so a block read twice or out of order shows.
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return s;
}

TEST(StreamBytes, EveryByteOnceAcrossBlockEdges) {
    for (std::size_t n : {0u, 1u, 65535u, 65536u, 65537u, 200000u}) {
        const std::string text = PatternOfLength(n);
        std::istringstream in(text);
        // Starts non-empty to show that old contents are replaced, not appended to; for n = 0 the
        // result must be empty.
        std::vector<std::uint8_t> out{9, 9, 9};
        ASSERT_TRUE(platform::ReadRemainingBytes(in, out)) << n;
        EXPECT_EQ(std::string(out.begin(), out.end()), text) << n;
    }
}

TEST(StreamBytes, StartsWhereTheStreamStandsAndFailsOnABrokenStream) {
    std::istringstream in("headerBODY");
    in.ignore(6);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(platform::ReadRemainingBytes(in, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "BODY");

    std::istringstream broken("bytes");
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(platform::ReadRemainingBytes(broken, out));
}

} // namespace
