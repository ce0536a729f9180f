// The digest against the published test vectors, and at the lengths where the padding changes
// from one closing block to two.
#include "levelfile/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string HexOf(const std::string& text) {
    return levelfile::ToHex(
        levelfile::Sha256({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
}

TEST(Sha256, PublishedVectors) {
    struct Case {
        std::string input;
        const char* hex;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexOf(c.input), c.hex) << "input of " << c.input.size() << " bytes";
    }
}

// 55 bytes close in one block, 56 need a second: each length gives a digest of its own, and
// the same bytes always the same digest.
TEST(Sha256, LengthsAroundTheLastBlockDiffer) {
    std::string previous;
    for (std::size_t length = 50; length <= 130; ++length) {
        const std::string digest = HexOf(std::string(length, 'x'));
        EXPECT_NE(digest, previous) << length;
        EXPECT_EQ(digest, HexOf(std::string(length, 'x')));
        previous = digest;
    }
    EXPECT_EQ(HexOf(std::string(64, 'a')),
              "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

} // namespace
