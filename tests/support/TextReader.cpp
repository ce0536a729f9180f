#include "TextReader.h"

#include <cmath>
#include <cstring>

namespace testing_support {

namespace {

// The screen vertices of a text draw: x, y, z, rhw, colour, u, v; six to a glyph quad, its
// first vertex the top-left corner.
constexpr std::size_t VertexBytes = 28;
constexpr std::size_t QuadBytes = 6 * VertexBytes;

struct Corner {
    int x, y;
    float u, v;
};

Corner QuadCorner(const platform::DrawRecord& draw, std::size_t quad) {
    float f[7];
    std::memcpy(f, draw.vertices.data() + quad * QuadBytes, sizeof f);
    return {static_cast<int>(std::lround(f[0])), static_cast<int>(std::lround(f[1])), f[5], f[6]};
}

float Advance(const platform::Font& font, char c) {
    // A run of the character measures its advance to a fraction of a pixel.
    return static_cast<float>(font.MeasureWidth(std::string(100, c))) / 100.0f;
}

} // namespace

TextReader::TextReader(platform::Font& font, platform::NullDevice& device) {
    auto learn = [&](char c) {
        device.ForgetDraws();
        font.DrawText(std::string(1, c), platform::Rect{0, 0, 1, 1}, platform::TextFormat::NoClip,
                      platform::MakeArgb(255, 255, 255, 255));
        if (device.Draws().size() != 1 || device.Draws()[0].vertices.size() < QuadBytes) {
            return;
        }
        const platform::DrawRecord& draw = device.Draws()[0];
        atlas = draw.texture;
        Corner corner = QuadCorner(draw, 0);
        // A character without a glyph of its own is drawn as '?': '?' comes first and keeps it.
        glyphs.emplace(std::pair{corner.u, corner.v}, Glyph{c, corner.x, corner.y, Advance(font, c)});
    };
    learn('?');
    for (int c = 33; c < 127; ++c) {
        learn(static_cast<char>(c));
    }
    spaceAdvance = Advance(font, ' ');
    device.ForgetDraws();
}

std::vector<DrawnText> TextReader::Read(const std::vector<platform::DrawRecord>& draws) const {
    std::vector<DrawnText> texts;
    for (const platform::DrawRecord& draw : draws) {
        if (!atlas || draw.texture != atlas || draw.stride != VertexBytes ||
            draw.type != platform::PrimitiveType::TriangleList) {
            continue;
        }
        DrawnText text;
        float pen = 0; // where the next glyph's pen position is expected
        int lineTop = 0;
        for (std::size_t q = 0; q < draw.vertices.size() / QuadBytes; ++q) {
            Corner corner = QuadCorner(draw, q);
            auto found = glyphs.find({corner.u, corner.v});
            // Drawn from an integer origin, a glyph's corner is that origin plus its corner at (0, 0).
            int originX = found == glyphs.end() ? corner.x : corner.x - found->second.x;
            int originY = found == glyphs.end() ? corner.y : corner.y - found->second.y;
            if (q == 0) {
                text.x = originX;
                text.y = lineTop = originY;
                pen = static_cast<float>(originX);
            } else if (originY != lineTop) {
                text.text += '\n';
                lineTop = originY;
                pen = static_cast<float>(text.x);
            } else if (spaceAdvance > 0) {
                // Within a line the pen is fractional, so the corner says where it is to a pixel.
                long spaces = std::lround((static_cast<float>(originX) - pen) / spaceAdvance);
                for (long s = 0; s < spaces; ++s) {
                    text.text += ' ';
                    pen += spaceAdvance;
                }
            }
            if (found == glyphs.end()) {
                text.text += '\x1a';
                continue;
            }
            text.text += found->second.character;
            pen += found->second.advance;
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

std::optional<std::string> TextReader::TextAt(const std::vector<platform::DrawRecord>& draws, int x,
                                              int y) const {
    for (const DrawnText& text : Read(draws)) {
        if (text.x == x && text.y == y) {
            return text.text;
        }
    }
    return std::nullopt;
}

} // namespace testing_support
