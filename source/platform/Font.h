// Text drawing with a font face found through fontconfig and rendered by FreeType into a
// glyph texture. A few face names the game asks for are mapped to installed faces ("comic
// sans ms bold" to Comic Neue Bold, "curier" to Courier Prime); any face that is not
// installed falls back to DejaVu Sans rather than to whatever fontconfig would pick.
#pragma once

#include "Color.h"
#include "Device.h"
#include "Rect.h"

#include <array>
#include <memory>
#include <string>

namespace platform {

class QuadBatch;

namespace TextFormat {
constexpr std::uint32_t Left = 0, Top = 0, Center = 0x1, Right = 0x2, VCenter = 0x4, Bottom = 0x8,
                        SingleLine = 0x20, NoClip = 0x100;
}

// The font file a face name resolves to, and the family it belongs to. Empty when not even the
// fallback is installed.
std::string ResolveFontFile(const std::string& face, int weight, bool italic, std::string* family = nullptr);

class Font {
  public:
    // Height is the character cell height in pixels; width, when not 0, the average character
    // width (narrower or wider glyphs than the face's own). Null when no face can be loaded.
    static std::unique_ptr<Font> Create(Device& device, const std::string& face, int height, int width,
                                        int weight, bool italic);
    ~Font();

    // Draws UTF-8 text in the rectangle; lines break at '\n' only. Returns the text's height.
    // Without NoClip nothing is drawn outside the rectangle's rows.
    int DrawText(const std::string& text, const Rect& rect, std::uint32_t format, Color color);
    int MeasureWidth(const std::string& text) const;
    int LineHeight() const { return lineHeight; }
    const std::string& Family() const { return family; }
    const std::string& File() const { return file; }

    // Device events: the glyph texture survives a reset; the batch's buffer is made again.
    void OnLostDevice();
    void OnResetDevice() {}

  private:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0, left = 0, top = 0;
        float advance = 0;
    };
    Font();
    const Glyph& GlyphFor(char32_t c) const;

    Device* device = nullptr;
    std::unique_ptr<Texture> atlas;
    std::array<Glyph, 256> glyphs{};
    int lineHeight = 0;
    int ascent = 0;
    std::string family;
    std::string file;
    std::unique_ptr<QuadBatch> batch;
};

} // namespace platform
