// FreeType renders Latin-1 once into an atlas at creation; drawing is a batch of quads.
#include "Font.h"

#include "ContentProblem.h"
#include "Image.h"
#include "backend/QuadBatch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform {

namespace {

// Turns a face name into a font file through fontconfig, renders the Latin-1 glyphs of that file
// into one RGBA atlas with FreeType, and draws or measures UTF-8 text from it. Font::Create does
// the loading: it resolves the path, sizes the face, packs the bitmaps and has the device make the
// texture, after which FreeType is closed and the stored glyph table is enough. DrawText and
// MeasureWidth share the same decoding and glyph lookup, so alignment agrees with what is drawn.
// Quads collect in a batch that is flushed at the end of each DrawText call.
std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// The name is compared with the lower-cased face name, so entries must be written in lower case.
// The bold flag can add boldness to a request but not take it away.
struct Alias {
    const char* name;
    const char* family;
    bool bold;
};
// Faces the game names that Linux does not have, mapped to look-alikes we install.
const Alias aliases[] = {
    {"comic sans ms bold", "Comic Neue", true}, {"comic sans ms", "Comic Neue", false},
    {"curier", "Courier Prime", false},         {"courier", "Courier Prime", false},
    {"courier new", "Courier Prime", false},
};

// Returns the file of the best match, or an empty string when its family differs from the
// requested one, ignoring case. familyOut is written only on success, so a failed attempt leaves
// it ready for the next one.
std::string Match(const std::string& familyName, bool bold, bool italic, std::string* familyOut) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch, which expects the configured rules and the
    // defaults to be filled into the pattern.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pat, &result);
    std::string path;
    if (found) {
        FcChar8* fam = nullptr;
        FcChar8* f = nullptr;
        // fontconfig always answers with something; only an answer of the family asked for counts.
        if (FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch &&
            Lower(reinterpret_cast<const char*>(fam)) == Lower(familyName) &&
            FcPatternGetString(found, FC_FILE, 0, &f) == FcResultMatch) {
            // The strings point into the matched pattern, so they are copied before it is
            // destroyed below.
            path = reinterpret_cast<const char*>(f);
            if (familyOut) {
                *familyOut = reinterpret_cast<const char*>(fam);
            }
        }
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return path;
}

// Decodes one code point at i and moves i past it. Malformed input yields '?' and still advances
// by at least one byte, so loops over a text end. The caller must pass i below s.size().
bool DecodeUtf8(const std::string& s, std::size_t& i, char32_t& out) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence whose last byte would lie past the end of the string is refused before any of its
    // continuation bytes is read. Single-byte characters pass even at the last position.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        out = U'?';
        return true;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
    out = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence, so it is decoded afresh: C3 41 gives '?'
            // and then 'A'.
            i += k;
            out = U'?';
            return true;
        }
        out = (out << 6) | (cc & 0x3F);
    }
    i += extra + 1;
    return true;
}

} // namespace

std::string ResolveFontFile(const std::string& face, int weight, bool italic, std::string* family) {
    // fontconfig keeps its configuration and caches until FcFini; release them when the process
    // ends, so that a leak checker sees only what the game itself forgot.
    static bool initialised = [] {
        bool ok = FcInit();
        std::atexit(FcFini);
        return ok;
    }();
    (void)initialised;
    std::string wanted = Lower(face);
    // Weights from 600 up ask for the bold face; an alias may also force bold below that.
    bool bold = weight >= 600;
    std::string fam = face;
    for (const auto& a : aliases) {
        if (wanted == a.name) {
            fam = a.family;
            bold = bold || a.bold;
            break;
        }
    }
    if (std::string p = Match(fam, bold, italic, family); !p.empty()) {
        return p;
    }
    return Match("DejaVu Sans", bold, italic, family);
}

Font::Font() : batch(std::make_unique<QuadBatch>()) {}

// Defined here because QuadBatch is only declared in Font.h, and destroying the unique_ptr needs
// the complete type.
Font::~Font() = default;

void Font::OnLostDevice() {
    batch->Release();
}

// Keeps a pointer to the device, which must therefore outlive the font. A missing face and an
// unreadable file are reported; the other failures just return null.
std::unique_ptr<Font> Font::Create(Device& device, const std::string& face, int height, int width, int weight,
                                   bool italic) {
    std::string fam;
    std::string path = ResolveFontFile(face, weight, italic, &fam);
    if (height <= 0) {
        return nullptr;
    }
    if (path.empty()) {
        ReportContentProblem("the font \"" + face + "\"",
                             "no installed face matches it, nor the fallback DejaVu Sans");
        return nullptr;
    }
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        return nullptr;
    }
    FT_Face ftFace = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &ftFace) != 0) {
        FT_Done_FreeType(lib);
        ReportContentProblem(path, "FreeType cannot read it as a font");
        return nullptr;
    }
    // The cell height (ascender to descender) is the height asked for.
    double cellUnits = static_cast<double>(ftFace->ascender - ftFace->descender);
    // The descender is negative, so the subtraction above adds it. With ascender 900, descender
    // -300 and 1000 units per em, a height of 24 gives 24 * 1000 / 1200 = 20 pixels per em.
    double emPixels = height * ftFace->units_per_EM / (cellUnits > 0 ? cellUnits : ftFace->units_per_EM);
    FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(emPixels + 0.5));
    if (width > 0) {
        // Scale horizontally so an average lower-case letter is `width` pixels wide.
        double sum = 0;
        int n = 0;
        for (char c = 'a'; c <= 'z'; ++c) {
            if (FT_Load_Char(ftFace, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) == 0) {
                // FreeType advances are in 1/64 pixel.
                sum += ftFace->glyph->advance.x / 64.0;
                ++n;
            }
        }
        // Letters that fail to load are left out of the average; if none loads, half an em stands
        // in for it.
        double average = n ? sum / n : emPixels / 2;
        if (average > 0) {
            // Only the horizontal size changes: at 20 pixels per em, an average of 10 and a width
            // of 8 give 16 across and still 20 down.
            FT_Set_Pixel_Sizes(ftFace, static_cast<FT_UInt>(emPixels * width / average + 0.5),
                               static_cast<FT_UInt>(emPixels + 0.5));
        }
    }

    auto font = std::unique_ptr<Font>(new Font());
    font->device = &device;
    font->family = fam;
    font->file = path;
    // Read after the last size change, since the metrics follow the current size.
    font->ascent = static_cast<int>(ftFace->size->metrics.ascender / 64);
    font->lineHeight = height;

    // Shelf-pack Latin-1 into a square atlas.
    const int atlasSize = height > 40 ? 1024 : 512;
    Image atlas;
    atlas.width = atlas.height = atlasSize;
    atlas.rgba.assign(std::size_t(atlasSize) * atlasSize * 4, 0);
    for (std::size_t i = 0; i < atlas.rgba.size(); i += 4) {
        atlas.rgba[i] = atlas.rgba[i + 1] = atlas.rgba[i + 2] = 255; // white, coverage in alpha
    }
    // The pen starts one pixel in and a pixel is left between glyphs, so neighbours do not touch
    // in the atlas.
    int penX = 1, penY = 1, rowH = 0;
    for (int c = 32; c < 256; ++c) {
        // Control codes get no glyph; their zero advance makes GlyphFor answer with '?'.
        if (c >= 127 && c < 160) {
            continue;
        }
        if (FT_Load_Char(ftFace, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) {
            continue;
        }
        FT_GlyphSlot g = ftFace->glyph;
        int w = static_cast<int>(g->bitmap.width), h = static_cast<int>(g->bitmap.rows);
        // Starts a new shelf below the tallest glyph of the current one. In a 512 atlas, a pen at
        // 500 and a width of 12 reach 513, so the glyph wraps.
        if (penX + w + 1 >= atlasSize) {
            penX = 1;
            penY += rowH + 1;
            rowH = 0;
        }
        // When the atlas is full, the remaining characters keep empty entries and show as '?'.
        if (penY + h + 1 >= atlasSize) {
            break;
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                atlas.rgba[(std::size_t(penY + y) * atlasSize + penX + x) * 4 + 3] =
                    g->bitmap.buffer[y * g->bitmap.pitch + x];
            }
        }
        Glyph& gl = font->glyphs[c];
        gl.width = w;
        gl.height = h;
        gl.left = g->bitmap_left;
        gl.top = g->bitmap_top;
        gl.advance = g->advance.x / 64.0f;
        gl.u0 = static_cast<float>(penX) / atlasSize;
        gl.v0 = static_cast<float>(penY) / atlasSize;
        gl.u1 = static_cast<float>(penX + w) / atlasSize;
        gl.v1 = static_cast<float>(penY + h) / atlasSize;
        penX += w + 1;
        rowH = std::max(rowH, h);
    }
    FT_Done_Face(ftFace);
    FT_Done_FreeType(lib);
    font->atlas = device.CreateTexture(atlas);
    if (!font->atlas) {
        return nullptr;
    }
    return font;
}

const Font::Glyph& Font::GlyphFor(char32_t c) const {
    // A zero advance marks a character that was not loaded. Space is exempt, so it is never
    // replaced by a visible '?'.
    if (c < 256 && (glyphs[c].advance > 0 || c == U' ')) {
        return glyphs[c];
    }
    return glyphs[U'?'];
}

// Gives the widest line's advance, rounded to the nearest pixel; the last line is compared in the
// final max.
int Font::MeasureWidth(const std::string& text) const {
    float w = 0, best = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        DecodeUtf8(text, i, c);
        if (c == U'\n') {
            best = std::max(best, w);
            w = 0;
            continue;
        }
        w += GlyphFor(c).advance;
    }
    return static_cast<int>(std::max(best, w) + 0.5f);
}

int Font::DrawText(const std::string& text, const Rect& rect, std::uint32_t format, Color color) {
    // Starts with one empty line, so empty text still has the height of one line. Splitting by
    // bytes is sound because UTF-8 uses no byte below 0x80 inside a longer sequence.
    std::vector<std::string> lines{""};
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c != '\r') {
            lines.back() += c;
        }
    }
    int total = lineHeight * static_cast<int>(lines.size());
    float y = static_cast<float>(rect.top);
    if (format & TextFormat::VCenter) {
        // Two lines of 20 in a rectangle from 0 to 100 start at (100 - 40) / 2 = 30. VCenter wins
        // when Bottom is set too.
        y = rect.top + (rect.Height() - total) / 2.0f;
    } else if (format & TextFormat::Bottom) {
        y = static_cast<float>(rect.bottom - total);
    }
    for (const auto& line : lines) {
        float x = static_cast<float>(rect.left);
        int w = MeasureWidth(line);
        if (format & TextFormat::Center) {
            x = rect.left + (rect.Width() - w) / 2.0f;
        } else if (format & TextFormat::Right) {
            x = static_cast<float>(rect.right - w);
        }
        // Clipping drops a whole line that does not fit vertically; it does not cut glyphs, nor
        // does it look at the horizontal extent.
        bool visible = (format & TextFormat::NoClip) || (y >= rect.top && y + lineHeight <= rect.bottom);
        for (std::size_t i = 0; visible && i < line.size();) {
            char32_t c = 0;
            DecodeUtf8(line, i, c);
            const Glyph& g = GlyphFor(c);
            if (g.width > 0) {
                // Each quad is snapped to whole pixels while x keeps its fraction, so rounding
                // does not build up along the line. The bitmap's top is measured upwards from the
                // baseline, hence the subtraction.
                float gx = std::floor(x + g.left + 0.5f), gy = std::floor(y + ascent - g.top + 0.5f);
                batch->Add(gx, gy, gx + g.width, gy + g.height, g.u0, g.v0, g.u1, g.v1, color);
            }
            x += g.advance;
        }
        y += lineHeight;
    }
    batch->Flush(*device, atlas.get());
    return total;
}

} // namespace platform
