// The game's trace (--trace) as the end-to-end tests read it: a line an event, "frame N time T:
// WHAT" (a state change, a level loaded, a dialog), and on every tenth frame of play a play line
// with the player's place, its up, health, score, doughnuts and the counts of enemies and bombs.
// Every end-to-end test reads play lines through here, so a change of their layout is mended once.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct TraceLine {
    int frame = 0;
    double time = 0;
    std::string what; // everything after "frame N time T: "
};

// "player X Y Z up X Y Z health H score S doughnuts D enemies E bombs B"; the part up to the score
// is missing while the World has no player.
struct PlayLine {
    int frame = 0;
    bool hasPlayer = false;
    float x = 0, y = 0, z = 0;
    float upX = 0, upY = 0, upZ = 0;
    float health = 0;
    int score = 0, doughnuts = 0, enemies = 0, bombs = 0;
};

// The lines of the trace with the frame-and-time prefix, in order; others are passed over.
std::vector<TraceLine> TraceLines(const std::string& trace);
// The play line a trace line holds; none for every other line, and for a play line that lacks a
// field or has one that is not a number.
std::optional<PlayLine> ParsePlayLine(const TraceLine& line);
// The play lines with a player, in order.
std::vector<PlayLine> PlayerLines(const std::string& trace);
// The line of that frame among `lines`; none when the trace has none there.
std::optional<PlayLine> PlayLineAt(const std::vector<PlayLine>& lines, int frame);

} // namespace e2e
