#pragma once
// Platform fonts: faces found by family name through fontconfig, shaped with HarfBuzz and
// rasterised with FreeType. The DejaVu family stands in for the system font.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A 32-bit RGBA pixel buffer that glyphs are drawn into: a covered pixel takes the colour,
// and its alpha byte becomes the greater of itself and the coverage.
struct AlphaTarget {
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;                           // in pixels; rows of width × 4 bytes
    int clipX1 = 0, clipY1 = 0, clipX2 = 0, clipY2 = 0;  // x2 and y2 exclusive
    uint8_t red = 0, green = 0, blue = 0;
};

// One face at one pixel size.
class Font {
  public:
    // The installed face of that family (case ignored) with the closest weight and slant;
    // none when no installed family has that name.
    static std::unique_ptr<Font> openNamed(const std::string& family, bool bold, bool italic,
                                           int pixelSize);
    // The system font: DejaVu Sans, or whatever fontconfig prefers when it is missing.
    static std::unique_ptr<Font> openSystem(bool bold, bool italic, int pixelSize);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& familyName() const { return family; }
    int pixelSize() const { return size; }
    int ascent() const { return ascender; }
    int lineHeight() const { return ascender + descender; }

    // Advance width of one line of text, in whole pixels (rounded up).
    int measure(std::string_view utf8) const;
    // Draws one line with its pen starting at x and its baseline at y.
    void draw(std::string_view utf8, int x, int baseline, const AlphaTarget& target) const;

    struct Impl;

  private:
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
    std::string family;
    int size = 0;
    int ascender = 0;
    int descender = 0;  // positive, below the baseline
};

}  // namespace platform
