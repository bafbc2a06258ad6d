/*
 * Keeps the application's fonts by handle and reads a record only when a frame has marked it.
 * preLoad scans the directory once and notes where each record lies; a frame load then runs
 * resetToLoad, enumerate or setToLoad per handle, and load, which rebuilds the table from the
 * marks. Handles below maxHandlesReel belong to the file, those from there up to maxHandlesTotal
 * to addFont. handleToIndex leads from a handle to its slot in fonts, with -1 for none.
 */
#include "graphics/CFontBank.h"

#include <algorithm>

#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "graphics/BankChunk.h"
#include "graphics/CFont.h"

namespace {
constexpr int kGrowStep = 10;
constexpr int32_t kMaxHandles = 0x8000;  // handles are 16-bit signed

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a plain char above
               // 127 may be; hence the cast.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

CFontBank::CFontBank(CRunApp* app) : runApp(app) {}
CFontBank::~CFontBank() = default;

bool CFontBank::preLoad() {
    CFile* file = runApp ? runApp->file : nullptr;
    if (!file) {
        LOG_ERROR("Font bank: no application file");
        return false;
    }
    const uint64_t base = file->getFilePointer();
    // The sub-reader ends with the chunk's data, so a wrong count cannot lead the scan into the
    // next chunk.
    CFile sub = bankchunk::subReader(*file, bankchunk::dataEnd(*file, CHUNK_FONTS));
    const int32_t n = sub.readAInt();
    const uint64_t recordSize = static_cast<uint64_t>(CFont::recordSize(sub.isUnicode()));
    // Dividing avoids an overflowing product: with 200 bytes left and 76-byte records, two fit and
    // a count of 3 is refused. The sign is tested first because the cast would make a negative
    // count huge.
    if (sub.hasError() || n < 0 || static_cast<uint64_t>(n) > sub.remaining() / recordSize) {
        LOG_ERROR("Font bank at 0x%llx: %d records of %llu bytes in %llu bytes",
                  static_cast<unsigned long long>(base), n,
                  static_cast<unsigned long long>(recordSize),
                  static_cast<unsigned long long>(sub.remaining()));
        return false;
    }
    const uint64_t first = sub.getFilePointer();
    CFont scratch;
    int32_t highest = -1;
    // The first pass finds the highest handle, which sizes the tables. No member has changed yet,
    // so a failure leaves the bank as it was.
    for (int32_t i = 0; i < n; ++i) {
        scratch.loadHandle(sub);
        if (scratch.handle < 0) {
            LOG_ERROR("Font bank at 0x%llx: record %d has handle %d",
                      static_cast<unsigned long long>(base), i, scratch.handle);
            return false;
        }
        highest = std::max<int32_t>(highest, scratch.handle);
    }
    // Handles 0, 2 and 5 give 6 entries, of which 1, 3 and 4 keep offset 0. An empty bank gives -1
    // + 1 = 0.
    maxHandlesReel = highest + 1;
    offsetsToFonts.assign(static_cast<size_t>(maxHandlesReel), 0);
    sub.seek(first);
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t p = sub.getFilePointer();
        scratch.loadHandle(sub);
        // Positions in sub count from base, while load seeks in the application file, hence the
        // sum. The 4-byte count precedes the records, so p is at least 4 and 0 can mean "no
        // record" in hasRecord. If a handle occurs twice, the later record wins.
        offsetsToFonts[static_cast<size_t>(scratch.handle)] = base + p;
    }
    useCount.assign(static_cast<size_t>(maxHandlesReel), 0);
    fonts.clear();
    maxHandlesTotal = maxHandlesReel;
    handleToIndex.assign(static_cast<size_t>(maxHandlesTotal), -1);
    return true;
}

bool CFontBank::hasRecord(int16_t handle) const {
    return handle >= 0 && handle < maxHandlesReel &&
           offsetsToFonts[static_cast<size_t>(handle)] != 0;
}

int16_t CFontBank::indexOfHandle(int16_t handle) const {
    if (handle < 0 || handle >= static_cast<int32_t>(handleToIndex.size())) return -1;
    return handleToIndex[static_cast<size_t>(handle)];
}

void CFontBank::resetToLoad() {
    std::fill(useCount.begin(), useCount.end(), 0);
}

void CFontBank::setToLoad(int16_t handle) {
    // Handle -1 stands for the default font, which lives outside the table and so survives load.
    if (handle == -1) {
        if (!nullFont) {
            nullFont = std::make_unique<CFont>();
            nullFont->createDefaultFont();
        }
        return;
    }
    // Handles without a record, run-time ones included, are ignored, so load can seek to the
    // offset of whatever is marked.
    if (hasRecord(handle)) ++useCount[static_cast<size_t>(handle)];
}

int16_t CFontBank::enumerate(int16_t handle) {
    setToLoad(handle);
    return -1;
}

void CFontBank::load() {
    const uint64_t saved = runApp->file ? runApp->file->getFilePointer() : 0;
    std::vector<std::unique_ptr<CFont>> table;
    for (int32_t h = 0; h < maxHandlesReel; ++h) {
        const int16_t marks = useCount[static_cast<size_t>(h)];
        // Still uses the old handleToIndex, which must not be rebuilt until the loop has finished.
        const int16_t old = indexOfHandle(static_cast<int16_t>(h));
        std::unique_ptr<CFont> font;
        // Moving the pointer keeps the same CFont object, and with it its cached platform font,
        // for a font used by both frames.
        if (old >= 0) font = std::move(fonts[static_cast<size_t>(old)]);
        if (marks == 0) continue;  // an unmarked font is released here
        if (!font) {
            font = std::make_unique<CFont>();
            runApp->file->seek(offsetsToFonts[static_cast<size_t>(h)]);
            font->load(*runApp->file);
        }
        font->useCount = marks;
        table.push_back(std::move(font));
    }
    fonts = std::move(table);  // fonts added at run time are released with the old table
    handleToIndex.assign(static_cast<size_t>(maxHandlesReel), -1);
    for (size_t k = 0; k < fonts.size(); ++k)
        handleToIndex[static_cast<size_t>(fonts[k]->handle)] = static_cast<int16_t>(k);
    // Handles from addFont end here and may be given out again, so they must not be kept across a
    // load.
    maxHandlesTotal = maxHandlesReel;
    std::fill(useCount.begin(), useCount.end(), 0);
    if (runApp->file) runApp->file->seek(saved);  // whoever walks the file keeps its place
}

CFont* CFontBank::getFontFromHandle(int16_t handle) const {
    if (handle == -1) return nullFont.get();
    if (handle < 0 || handle >= maxHandlesTotal) return nullptr;
    const int16_t index = indexOfHandle(handle);
    return index >= 0 ? fonts[static_cast<size_t>(index)].get() : nullptr;
}

CFont* CFontBank::getFontFromIndex(int16_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(fonts.size())) return nullptr;
    return fonts[static_cast<size_t>(index)].get();
}

std::optional<CFontInfo> CFontBank::getFontInfoFromHandle(int16_t handle) const {
    const CFont* font = getFontFromHandle(handle);
    if (!font) return std::nullopt;
    return font->getFontInfo();
}

int16_t CFontBank::addFont(const CFontInfo& info) {
    // Slots may be null after addFont has grown the table, hence the test. A match returns the
    // existing handle, so several callers can share one font.
    for (const auto& font : fonts)
        if (font && font->lfHeight == info.lfHeight && font->lfWeight == info.lfWeight &&
            font->lfItalic == info.lfItalic && font->lfUnderline == info.lfUnderline &&
            font->lfStrikeOut == info.lfStrikeOut &&
            equalIgnoringCase(font->lfFaceName, info.lfFaceName))
            return font->handle;
    int32_t h = -1;
    // Looks for a free handle above the file's range, so a file handle that is merely not loaded
    // is not taken.
    for (int32_t i = maxHandlesReel; i < maxHandlesTotal && i != 0xFFFF; ++i)
        if (handleToIndex[static_cast<size_t>(i)] == -1) {
            h = i;
            break;
        }
    if (h < 0) {
        // At 32760 handles another 10 would make 32770, above 32768, and the request is refused.
        if (maxHandlesTotal + kGrowStep > kMaxHandles) {
            LOG_ERROR("Font bank: no handle left for a new font");
            return -1;
        }
        // With 6 file handles the first added font gets 6 and the total becomes 16, leaving 7 to
        // 15 for later ones.
        h = maxHandlesTotal;
        maxHandlesTotal += kGrowStep;
        handleToIndex.resize(static_cast<size_t>(maxHandlesTotal), -1);
    }
    size_t slot = 0;
    while (slot < fonts.size() && fonts[slot]) ++slot;
    // Growing leaves null slots behind the new font: a table of 3 becomes 13, slot 3 is used and 4
    // to 12 wait. getNFonts counts these too.
    if (slot == fonts.size()) fonts.resize(fonts.size() + kGrowStep);
    auto font = CFont::createFromFontInfo(info);
    font->handle = static_cast<int16_t>(h);
    fonts[slot] = std::move(font);
    handleToIndex[static_cast<size_t>(h)] = static_cast<int16_t>(slot);
    return static_cast<int16_t>(h);
}
