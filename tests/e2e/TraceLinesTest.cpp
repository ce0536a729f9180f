// The trace reader the end-to-end tests share: a play line is read whole or not at all, so a
// change of the trace's layout fails their checks instead of leaving zeros in them.
#include "TraceLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Seven lines, six of them framed, so indices 0 to 5 in the tests stand for frames 55, 60, 70, 80,
// 90 and 100. Adjacent literals join into one string: a play line split over two of them has its
// line break only after the second.
const std::string trace =
    "frame 55 time 2.750: level loaded levels/new_level0.cmf\n"
    "frame 60 time 3.000: player 13.25 20.8125 -22 up 0 1 0 health 87.5 score 100 "
    "doughnuts 2 enemies 8 bombs 1\n"
    "frame 70 time 3.500: score 0 doughnuts 0 enemies 0 bombs 0\n"
    "frame 80 time 4.000: player 1 2 3 up 0 1 0 health 100 score 5 doughnuts 0 enemies 8\n"
    "frame 90 time 4.500: player 1 2 x up 0 1 0 health 100 score 5 doughnuts 0 enemies 8 "
    "bombs 0\n"
    "a line without the frame\n"
    "frame 100 time 5.000: player 1e-05 -0 3 up 1 0 0 health 100 score 0 doughnuts 0 "
    "enemies 0 bombs 0\n";

TEST(TraceLines, EveryFramedLineIsKeptWithItsFrameTimeAndText) {
    const std::vector<e2e::TraceLine> lines = e2e::TraceLines(trace);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].frame, 55);
    EXPECT_DOUBLE_EQ(lines[0].time, 2.75);
    EXPECT_EQ(lines[0].what, "level loaded levels/new_level0.cmf");
    EXPECT_EQ(lines[5].frame, 100);
}

TEST(TraceLines, PlayLinesAreReadWholeAndDamagedOnesNotAtAll) {
    const std::vector<e2e::TraceLine> lines = e2e::TraceLines(trace);
    // A wrong count ends the test here, before the indices below could reach past the end.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_FALSE(e2e::ParsePlayLine(lines[0])) << "an event";
    const std::optional<e2e::PlayLine> full = e2e::ParsePlayLine(lines[1]);
    // Has to hold before `full` is dereferenced.
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->hasPlayer);
    EXPECT_EQ(full->frame, 60);
    EXPECT_FLOAT_EQ(full->x, 13.25f);
    EXPECT_FLOAT_EQ(full->y, 20.8125f);
    EXPECT_FLOAT_EQ(full->z, -22.0f);
    EXPECT_EQ(full->upY, 1.0f);
    EXPECT_FLOAT_EQ(full->health, 87.5f);
    EXPECT_EQ(full->score, 100);
    EXPECT_EQ(full->doughnuts, 2);
    EXPECT_EQ(full->enemies, 8);
    EXPECT_EQ(full->bombs, 1);
    // Without "player " in front, reading starts at the score, and the place, up and health keep
    // their zeros.
    const std::optional<e2e::PlayLine> noPlayer = e2e::ParsePlayLine(lines[2]);
    ASSERT_TRUE(noPlayer) << "no player in the World";
    EXPECT_FALSE(noPlayer->hasPlayer);
    EXPECT_FALSE(e2e::ParsePlayLine(lines[3])) << "the bomb count missing";
    EXPECT_FALSE(e2e::ParsePlayLine(lines[4])) << "a place that is not a number";

    const std::vector<e2e::PlayLine> players = e2e::PlayerLines(trace);
    // Frames 60 and 100: frame 70 parses but has no player, while 80 and 90 do not parse.
    ASSERT_EQ(players.size(), 2u) << "the whole lines with a player";
    // The trace may write small numbers with an exponent, here 1e-05.
    EXPECT_FLOAT_EQ(players[1].x, 1e-5f);
    EXPECT_EQ(players[1].upX, 1.0f);
    EXPECT_TRUE(e2e::PlayLineAt(players, 100));
    // Frame 90 is in the trace, but its line was dropped for the "x" where z belongs, so the
    // lookup finds nothing.
    EXPECT_FALSE(e2e::PlayLineAt(players, 90));
}

} // namespace
