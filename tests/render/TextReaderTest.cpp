// The text reader the scene and play tests read their lines with, on the game's own font.
#include "TextReader.h"
#include "GameHarness.h"

#include <gtest/gtest.h>

namespace {

// Each string goes through the game's font onto the harness's device, and the reader gets only the
// recorded draws, so text and position have to be recovered from what was drawn. The results must
// come back in drawing order, one entry per call, with the line breaks of the last string kept.
TEST(TextReader, ReadsBackWhatTheFontDrewAndWhere) {
    testing_support::GameHarness h;
    platform::Font* font = h.game().GetPlayView().GameFont();
    ASSERT_NE(font, nullptr);
    testing_support::TextReader reader(*font, h.device());
    const struct {
        const char* text;
        int x, y;
    } lines[] = {{"Score: 120", 0, 0},
                 {"Doughnuts: 3", 500, 0},
                 {"Level 10 Complete!", 400, 300},
                 {"two  spaces, [brackets] & ~tilde~", 37, 11},
                 {"Pos = 1.5\n-0.25\n12", 0, 300}};
    for (const auto& line : lines) {
        // The rectangle is a single pixel, so NoClip is what lets the whole string be drawn.
        font->DrawText(line.text, platform::Rect{line.x, line.y, line.x + 1, line.y + 1},
                       platform::TextFormat::NoClip, platform::MakeArgb(255, 255, 255, 255));
    }
    const auto texts = reader.Read(h.device().Draws());
    // Fatal, because the loop below indexes lines by the reader's count.
    ASSERT_EQ(texts.size(), std::size(lines));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, lines[i].text);
        EXPECT_EQ(texts[i].x, lines[i].x) << lines[i].text;
        EXPECT_EQ(texts[i].y, lines[i].y) << lines[i].text;
    }
    EXPECT_EQ(reader.TextAt(h.device().Draws(), 500, 0), "Doughnuts: 3");
    // One pixel right of where "Score: 120" starts: the lookup wants the exact start of a text,
    // not a point inside it.
    EXPECT_EQ(reader.TextAt(h.device().Draws(), 1, 0), std::nullopt);
}

} // namespace
