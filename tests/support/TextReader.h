// Reads back the text a font drew on the null device, so that a test can check "Score: 120"
// at its place rather than vertex bytes. Each glyph quad of a draw is matched, by its corner in
// the font's glyph texture, to the character the font draws there; spaces are read from the
// gaps between glyphs, and a new line from a glyph on a lower row.
#pragma once

#include "platform/Font.h"
#include "platform/NullDevice.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// One DrawText call as read back: its text and the top-left corner it was drawn at.
struct DrawnText {
    std::string text;
    int x = 0, y = 0;
};

class TextReader {
  public:
    // The device must be the one the font draws on. Learns the glyphs of the printable ASCII
    // characters by drawing each once, then forgets every draw the device recorded.
    TextReader(platform::Font& font, platform::NullDevice& device);

    // The texts of the draws made with this font, in draw order. A character the font has no
    // glyph of reads as '\x1a'; spaces at the ends of a line and empty lines are not seen.
    std::vector<DrawnText> Read(const std::vector<platform::DrawRecord>& draws) const;
    // The text of the first draw made with this font at (x, y), if any.
    std::optional<std::string> TextAt(const std::vector<platform::DrawRecord>& draws, int x, int y) const;

  private:
    struct Glyph {
        char character;
        int x, y;      // the quad's corner when drawn at (0, 0)
        float advance; // how far the pen moves
    };
    const platform::Texture* atlas = nullptr;
    std::map<std::pair<float, float>, Glyph> glyphs; // by the quad's first texture corner
    float spaceAdvance = 0;
};

} // namespace testing_support
