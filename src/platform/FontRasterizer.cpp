/*
 * Turns a family name and a line of UTF-8 text into pixels. findFace has fontconfig pick a font
 * file, Impl::open loads it with FreeType at a fixed size and wraps the face for HarfBuzz, and the
 * Font constructor reads its metrics. Both measure and draw shape the text anew through
 * Impl::shape, so the width and the drawn glyphs follow the same positions. These positions are in
 * 26.6 units, 64 to a pixel, until they are turned into whole pixels.
 */
#include "platform/FontRasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

namespace platform {

namespace {

struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

struct FtLibraryDeleter {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FtFaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct HbFontDeleter {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct HbBufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
using BufferPtr = std::unique_ptr<hb_buffer_t, HbBufferDeleter>;

constexpr const char* kSystemFamily = "DejaVu Sans";

bool equalIgnoringCase(const std::string& a, const char* b) {
    const std::string other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               // The casts matter for UTF-8 bytes above 127: as negative chars they would be
               // undefined input to tolower.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// What FreeType needs to open a face: index picks one face of a file that holds several, such as a
// font collection.
struct Match {
    std::string file;
    int index = 0;
    std::string family;
};

// Asks fontconfig for the best face of a family; with `exact`, only a face whose family name
// is the one asked for (case ignored) answers.
bool findFace(const std::string& family, bool bold, bool italic, bool exact, Match& match) {
    if (!FcInit()) return false;
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return false;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been made: first the configuration's rules,
    // then defaults for whatever the pattern still leaves open.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr found(FcFontMatch(nullptr, pattern.get(), &result));
    if (!found) return false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    // A match is merely the nearest font, so a missing family still yields some other face. With
    // exact set, one of the found font's names must equal the requested one; they are all tried
    // because a font can carry several, for example in different languages.
    bool named = !exact;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(found.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (i == 0) match.family = reinterpret_cast<const char*>(name);
        if (equalIgnoringCase(family, reinterpret_cast<const char*>(name))) named = true;
    }
    if (!named) return false;
    match.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(found.get(), FC_INDEX, 0, &match.index);
    return true;
}

// 26.6 units to whole pixels, rounded up; summed wide, as a long line in a large font passes
// what 32 bits hold.
int ceilPixels(int64_t v) {
    // Adding 63 before the shift rounds up: 64 units give 127 >> 6 = 1 pixel, 65 give 128 >> 6 =
    // 2. The clamp keeps the narrowing to int in range.
    return static_cast<int>(std::clamp<int64_t>((v + 63) >> 6, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

}  // namespace

// Members are destroyed in reverse order, and this order relies on it: the HarfBuzz font lets go
// of its face first, then the face is closed, and the library that the face lives in goes last.
struct Font::Impl {
    std::unique_ptr<std::remove_pointer_t<FT_Library>, FtLibraryDeleter> library;
    std::unique_ptr<std::remove_pointer_t<FT_Face>, FtFaceDeleter> face;
    std::unique_ptr<hb_font_t, HbFontDeleter> hbFont;

    // Each handle goes to its owner as soon as it exists, so an early return releases what was
    // opened so far.
    static std::unique_ptr<Impl> open(const Match& match, int pixelSize) {
        auto impl = std::make_unique<Impl>();
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) return nullptr;
        impl->library.reset(lib);
        FT_Face face = nullptr;
        if (FT_New_Face(lib, match.file.c_str(), match.index, &face) != 0) return nullptr;
        impl->face.reset(face);
        // A width of 0 means the same as the height. Sizes below 1 are raised to 1.
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1, pixelSize))) != 0)
            return nullptr;
        // HarfBuzz takes its scale from the face's current size, so this must follow
        // FT_Set_Pixel_Sizes. The font holds its own reference to the face.
        impl->hbFont.reset(hb_ft_font_create_referenced(face));
        return impl;
    }

    // Gives the glyphs of the text with their advances and offsets, in the order they are drawn
    // from left to right.
    BufferPtr shape(std::string_view utf8) const {
        BufferPtr buffer(hb_buffer_create());
        hb_buffer_add_utf8(buffer.get(), utf8.data(), static_cast<int>(utf8.size()), 0,
                           static_cast<int>(utf8.size()));
        // Sets direction, script and language from the text itself; hb_shape needs a direction to
        // be set.
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(hbFont.get(), buffer.get(), nullptr, 0);
        return buffer;
    }
};

// Metrics are rounded up to whole pixels so that a line is not cut short. FreeType's descender is
// negative below the baseline, hence the sign change: -250 units become (250 + 63) >> 6 = 4
// pixels.
Font::Font(std::unique_ptr<Impl> i) : impl(std::move(i)) {
    const FT_Face face = impl->face.get();
    ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    descender = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    size = static_cast<int>(face->size->metrics.y_ppem);
    // The name comes from the font file, which may lack one, and can differ from the name asked
    // for.
    family = face->family_name ? face->family_name : "";
}

Font::~Font() = default;

std::unique_ptr<Font> Font::openNamed(const std::string& familyName, bool bold, bool italic,
                                      int pixelSize) {
    Match match;
    if (familyName.empty() || !findFace(familyName, bold, italic, true, match)) return nullptr;
    auto impl = Impl::open(match, pixelSize);
    if (!impl) return nullptr;
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

std::unique_ptr<Font> Font::openSystem(bool bold, bool italic, int pixelSize) {
    Match match;
    // The second search uses the same pattern but accepts whatever family fontconfig answers with.
    if (!findFace(kSystemFamily, bold, italic, true, match) &&
        !findFace(kSystemFamily, bold, italic, false, match))
        return nullptr;
    auto impl = Impl::open(match, pixelSize);
    if (!impl) return nullptr;
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

int Font::measure(std::string_view utf8) const {
    if (utf8.empty()) return 0;
    auto buffer = impl->shape(utf8);
    unsigned count = 0;
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
    int64_t advance = 0;
    // Fractions are summed and rounded once at the end: three advances of 416 units (6.5 pixels)
    // make 1248, so 20 pixels, where rounding each would give 21.
    for (unsigned i = 0; i < count; ++i) advance += pos[i].x_advance;
    return ceilPixels(advance);
}

// Glyphs are loaded into the face's single glyph slot, so although this method is const, two
// threads must not draw with the same Font at once.
void Font::draw(std::string_view utf8, int x, int baseline, const AlphaTarget& target) const {
    if (utf8.empty() || !target.pixels) return;
    // Cutting the clip rectangle to the buffer keeps every write below inside pixels, even for
    // text that starts outside; an empty intersection draws nothing.
    const int cx1 = std::max(0, target.clipX1), cy1 = std::max(0, target.clipY1);
    const int cx2 = std::min(target.width, target.clipX2),
              cy2 = std::min(target.height, target.clipY2);
    auto buffer = impl->shape(utf8);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
    const FT_Face face = impl->face.get();
    // The pen is kept in 26.6 units so that fractions of advances carry over from glyph to glyph.
    hb_position_t penX = static_cast<hb_position_t>(x) * 64,
                  penY = static_cast<hb_position_t>(baseline) * 64;
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, codepoint holds a glyph index of this face, not a character. A glyph that
        // fails to load or render is left out, but the pen still moves past it.
        if (FT_Load_Glyph(face, info[i].codepoint, FT_LOAD_DEFAULT) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bmp = face->glyph->bitmap;
            // The shift rounds the position down to a whole pixel. A pen at 1056 units (16.5
            // pixels) with no offset and a bitmap_left of 1 puts the left edge at 17. Vertically,
            // HarfBuzz and bitmap_top count upwards while rows count downwards, so both are
            // subtracted.
            const int left =
                static_cast<int>((penX + pos[i].x_offset) >> 6) + face->glyph->bitmap_left;
            const int top =
                static_cast<int>((penY - pos[i].y_offset) >> 6) - face->glyph->bitmap_top;
            for (unsigned row = 0; row < bmp.rows; ++row) {
                const int y = top + static_cast<int>(row);
                if (y < cy1 || y >= cy2) continue;
                // Rows lie pitch bytes apart, which can be more than the bitmap's width.
                const unsigned char* src = bmp.buffer + static_cast<ptrdiff_t>(row) * bmp.pitch;
                for (unsigned col = 0; col < bmp.width; ++col) {
                    const int px = left + static_cast<int>(col);
                    if (px < cx1 || px >= cx2) continue;
                    // Uncovered pixels keep their old colour as well as their alpha.
                    if (src[col] == 0) continue;
                    uint8_t* pixel = target.pixels +
                                     (static_cast<size_t>(y) * static_cast<size_t>(target.width) +
                                      static_cast<size_t>(px)) *
                                         4;
                    pixel[0] = target.red;
                    pixel[1] = target.green;
                    pixel[2] = target.blue;
                    // The maximum lets neighbouring glyphs overlap: where alpha is already 200, a
                    // coverage of 60 leaves 200. The colour is stored in full, not multiplied by
                    // the coverage.
                    pixel[3] = std::max(pixel[3], static_cast<uint8_t>(src[col]));
                }
            }
        }
        penX += pos[i].x_advance;
        penY -= pos[i].y_advance;
    }
}

}  // namespace platform
