/*
 * Turns the trace's text into records in two steps: the frame-and-time prefix is split off each
 * line, then the rest is read as words followed by their numbers. PlayerLines runs both steps and
 * keeps the lines with a player; PlayLineAt searches such a list. A line that does not fit is
 * dropped or gives an empty optional.
 */
#include "TraceLines.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace e2e {

namespace {

// Reads `word` and then the value after it; false when the next word is another or a value is
// not there.
template <typename... Values> bool Field(std::istringstream& in, const char* word, Values&... values) {
    std::string got;
    // The word is taken from the stream even when it does not match, so a caller cannot try
    // another word at the same place.
    return (in >> got) && got == word && (... && static_cast<bool>(in >> values));
}

} // namespace

std::vector<TraceLine> TraceLines(const std::string& trace) {
    std::vector<TraceLine> lines;
    std::istringstream in(trace);
    for (std::string text; std::getline(in, text);) {
        TraceLine line;
        int used = 0;
        // %n is not counted in the result, so a line without the colon also gives 2 and only
        // `used` tells them apart. For "frame 60 time 3.000: player" it is 21, where the text
        // starts.
        if (std::sscanf(text.c_str(), "frame %d time %lf: %n", &line.frame, &line.time, &used) == 2 &&
            used > 0) {
            line.what = text.substr(static_cast<std::size_t>(used));
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::optional<PlayLine> ParsePlayLine(const TraceLine& line) {
    PlayLine p;
    p.frame = line.frame;
    std::istringstream in(line.what);
    // Decided from the text, since trying Field would use up the first word.
    p.hasPlayer = line.what.rfind("player ", 0) == 0;
    if (p.hasPlayer && !(Field(in, "player", p.x, p.y, p.z) && Field(in, "up", p.upX, p.upY, p.upZ) &&
                         Field(in, "health", p.health))) {
        return std::nullopt;
    }
    if (!(Field(in, "score", p.score) && Field(in, "doughnuts", p.doughnuts) &&
          Field(in, "enemies", p.enemies) && Field(in, "bombs", p.bombs))) {
        return std::nullopt;
    }
    // Catches what the last number left behind: of "bombs 1.5" the int takes 1 and ".5" remains.
    std::string rest;
    if (in >> rest) {
        return std::nullopt;
    }
    return p;
}

std::vector<PlayLine> PlayerLines(const std::string& trace) {
    std::vector<PlayLine> lines;
    for (const TraceLine& line : TraceLines(trace)) {
        if (std::optional<PlayLine> p = ParsePlayLine(line); p && p->hasPlayer) {
            lines.push_back(*p);
        }
    }
    return lines;
}

std::optional<PlayLine> PlayLineAt(const std::vector<PlayLine>& lines, int frame) {
    const auto found =
        std::find_if(lines.begin(), lines.end(), [frame](const PlayLine& p) { return p.frame == frame; });
    if (found == lines.end()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace e2e
