/*
 * Breaks a string into lines and either draws them into a bitmap or only reports the room they
 * take. drawText and measureText both go through layOut, so wrapped text is measured with the same
 * breaks it is drawn with at the same width. The platform font is asked of the CFont on each call
 * and nothing is kept here in between. Strings are cut by bytes, so the helpers step along UTF-8
 * sequences to keep characters whole.
 */
#include "graphics/TextDrawing.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CServices.h"
#include "graphics/CBitmap.h"
#include "graphics/CFont.h"
#include "platform/FontRasterizer.h"

namespace textdrawing {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Byte length of the UTF-8 sequence that starts with this byte.
size_t sequenceLength(unsigned char lead) {
    // Tested from the highest lead byte down: 0xE2 fails the first test and passes the second,
    // giving 3. A stray continuation byte counts as 1, so a scan still moves forward.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Breaks one paragraph into lines no wider than maxWidth: at spaces, or inside a word that
// is wider than a line on its own.
void wrapParagraph(const platform::Font& font, std::string_view paragraph, int maxWidth,
                   std::vector<std::string>& lines) {
    std::string line;
    size_t pos = 0;
    // The bound is inclusive so that an empty paragraph, or one ending in a space, gets a round
    // with an empty word: "ab " has a second round at pos 3 that makes the line "ab " again if it
    // fits.
    while (pos <= paragraph.size()) {
        size_t end = paragraph.find(' ', pos);
        if (end == std::string_view::npos) end = paragraph.size();
        const std::string_view word = paragraph.substr(pos, end - pos);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // The first word of a line is taken unmeasured, as there is nothing to break before it;
        // the cutting loop below shortens it if needed.
        if (line.empty() || font.measure(candidate) <= maxWidth) {
            line = std::move(candidate);
        } else {
            lines.push_back(line);
            line = std::string(word);
        }
        // A word wider than the line is cut between characters.
        while (font.measure(line) > maxWidth && line.size() > 1) {
            // cut scans character by character and fit remembers the last boundary whose whole
            // prefix still measured within maxWidth.
            size_t cut = 0, fit = 0;
            while (cut < line.size()) {
                const size_t next = std::min(
                    line.size(), cut + sequenceLength(static_cast<unsigned char>(line[cut])));
                if (font.measure(std::string_view(line).substr(0, next)) > maxWidth) break;
                fit = cut = next;
            }
            // When not even the first character fits it is taken anyway, so each round removes
            // something and the loop ends.
            if (fit == 0) fit = sequenceLength(static_cast<unsigned char>(line[0]));
            // A lone character that is too wide stays as the current line; cutting it off would
            // leave an empty line behind it.
            if (fit >= line.size()) break;
            lines.push_back(line.substr(0, fit));
            line.erase(0, fit);
        }
        pos = end + 1;
    }
    // Pushed even when empty, so a blank paragraph still takes up one line of height.
    lines.push_back(line);
}

// One line cut to fit maxWidth with an ellipsis at its end or its start.
std::string truncateLine(const platform::Font& font, std::string text, int maxWidth, bool atEnd) {
    if (font.measure(text) <= maxWidth) return text;
    while (!text.empty()) {
        if (atEnd) {
            // Steps back over continuation bytes to the lead byte: for "a" and a three-byte
            // character, last goes from 3 to 1 and the erase leaves "a".
            size_t last = text.size() - 1;
            while (last > 0 && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80) --last;
            text.erase(last);
            if (font.measure(text + std::string(kEllipsis)) <= maxWidth)
                return text + std::string(kEllipsis);
        } else {
            text.erase(0, sequenceLength(static_cast<unsigned char>(text[0])));
            if (font.measure(std::string(kEllipsis) + text) <= maxWidth)
                return std::string(kEllipsis) + text;
        }
    }
    // Reached when not even the bare ellipsis fits, so the result can be wider than maxWidth.
    return std::string(kEllipsis);
}

// A single-line text gives exactly one line, where the end ellipsis wins if both ellipsis flags
// are set. Otherwise each '\n' ends a paragraph that is wrapped by itself, and "a\n" gives two
// lines, the second one empty.
std::vector<std::string> layOut(const platform::Font& font, std::string_view text, int16_t flags,
                                int width) {
    std::vector<std::string> lines;
    if (flags & kSingleLine) {
        std::string line(text);
        std::replace(line.begin(), line.end(), '\n', ' ');
        if (flags & kEndEllipsis)
            line = truncateLine(font, line, width, true);
        else if (flags & kStartEllipsis)
            line = truncateLine(font, line, width, false);
        lines.push_back(line);
        return lines;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        wrapParagraph(font, paragraph, std::max(1, width), lines);
        start = end + 1;
    }
    return lines;
}

}  // namespace

int32_t drawText(CBitmap* bitmap, std::string_view text, int16_t flags, const CRect& rect,
                 int32_t colour, CFont* cfont) {
    if (text.empty() || !cfont) return 0;
    platform::Font* font = cfont->createFont();
    if (!font) return 0;
    const std::vector<std::string> lines = layOut(*font, text, flags, rect.width());
    const int lineHeight = font->lineHeight();
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    const int top = CServices::textTop(flags, rect.top, rect.bottom, textHeight);
    // The layout is done before this test, so the answer is the same whether or not there is a
    // bitmap to draw into.
    if (!bitmap || !bitmap->hasContext()) return top + textHeight;

    platform::AlphaTarget target;
    target.pixels = bitmap->mutablePixels().data();
    target.width = bitmap->width;
    target.height = bitmap->height;
    target.clipX1 = rect.left;
    target.clipX2 = rect.right;
    target.clipY1 = top;
    // Text taller than the rectangle is not clipped at its bottom: with a height of 20 and 50 of
    // text, the clip reaches 50 below top. The sides stay clipped to the rectangle.
    target.clipY2 = top + std::max(textHeight, rect.height());
    const auto c = static_cast<uint32_t>(colour);
    target.red = static_cast<uint8_t>(c >> 16);
    target.green = static_cast<uint8_t>(c >> 8);
    target.blue = static_cast<uint8_t>(c);
    int baseline = top + font->ascent();
    for (const std::string& line : lines) {
        const int lineWidth = font->measure(line);
        int x = rect.left;
        // Centring wins over right alignment. With left 10, width 100 and a line of 60, x is 10 +
        // 40 / 2 = 30; a line wider than the rectangle gets a negative offset and sticks out on
        // both sides.
        if (flags & kCentre)
            x = saturating::toInt32(rect.left + (int64_t{rect.width()} - lineWidth) / 2);
        else if (flags & kRight)
            x = saturating::sub(rect.right, lineWidth);
        font->draw(line, x, baseline, target);
        baseline += lineHeight;
    }
    return top + textHeight;
}

TextSize measureText(std::string_view text, int32_t maxWidth, CFont* cfont) {
    platform::Font* font = cfont ? cfont->createFont() : nullptr;
    if (!font) return {};
    const std::vector<std::string> lines = layOut(*font, text, 0, maxWidth);
    TextSize size;
    for (const std::string& line : lines) size.width = std::max(size.width, font->measure(line));
    // Multiplied in 64 bits and capped, so that a very long text cannot overflow the height.
    const int64_t height = int64_t{font->lineHeight()} * static_cast<int64_t>(lines.size());
    size.height = static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
    return size;
}

}  // namespace textdrawing
