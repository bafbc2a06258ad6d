/*
 * Writes font banks in both string widths and checks how CFontBank reads its directory, loads the
 * fonts a frame marks and takes in fonts added at run time. A frame goes through resetToLoad, one
 * enumerate per use and then load, and look-ups by handle answer from the fonts that load left.
 * Damaged directories must make preLoad fail with one log line.
 */
#include <gtest/gtest.h>

#include "BankFixture.h"
#include "base/Log.h"
#include "graphics/CFont.h"
#include "graphics/CFontBank.h"

using bankwriters::FontRecord;

namespace {

struct FontBankFixture : BankFixture {
    // The same flag sets the width the records are written in and the width the reader expects.
    // The two must agree, or the face names and all records after the first are misread.
    FontBankFixture(const std::vector<FontRecord>& records, bool unicode = false)
        : BankFixture(CFontBank::CHUNK_FONTS, bankwriters::fontBankData(records, unicode), unicode),
          bank(&app) {
        EXPECT_TRUE(bank.preLoad());
    }
    void loadFrame(const std::vector<int16_t>& marks) {
        bank.resetToLoad();
        // Marking a font answers -1 whether or not the handle has a record, unlike the image bank,
        // which answers the handle.
        for (int16_t h : marks) EXPECT_EQ(bank.enumerate(h), -1);
        bank.load();
    }
    CFontBank bank;
};

FontRecord record(int32_t handle, int32_t height = 12, std::string face = "Arial") {
    FontRecord r;
    r.handle = handle;
    r.height = height;
    r.faceName = std::move(face);
    return r;
}

TEST(FontBank, HighestHandleSizesTheDirectory) {
    FontBankFixture f({record(0), record(2), record(7)});
    // Handles count from 0, so the highest one, 7, gives 8 places even though there are three
    // records.
    EXPECT_EQ(f.bank.getMaxHandlesReel(), 8);
    f.loadFrame({0, 1, 2, 3, 7, 7});
    EXPECT_EQ(f.bank.getNFonts(), 3);  // 1 and 3 have no record
    EXPECT_EQ(f.bank.getFontFromHandle(7)->useCount, 2);
    EXPECT_EQ(f.bank.getFontFromHandle(1), nullptr);
    EXPECT_EQ(f.bank.getFontFromHandle(8), nullptr);
}

TEST(FontBank, RecordsReadInBothStringWidths) {
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "16-bit" : "8-bit");
        FontRecord r = record(1, -13, "Times New Roman");
        r.weight = 700;
        r.italic = 1;
        r.strikeOut = 1;
        FontBankFixture f({r, record(2, 9, "Courier")}, unicode);
        f.loadFrame({1, 2});
        CFont* font = f.bank.getFontFromHandle(1);
        ASSERT_NE(font, nullptr);
        // The record's height is -13, and the font keeps its absolute value.
        EXPECT_EQ(font->lfHeight, 13);
        EXPECT_EQ(font->lfWeight, 700);
        EXPECT_EQ(font->lfItalic, 1);
        EXPECT_EQ(font->lfUnderline, 0);
        EXPECT_EQ(font->lfStrikeOut, 1);
        EXPECT_EQ(font->lfFaceName, "Times New Roman");
        EXPECT_EQ(f.bank.getFontFromHandle(2)->lfFaceName, "Courier");

        CFile& file = f.file;
        // Reads the first record again on its own, past the 8-byte chunk header and the 4-byte
        // count, to check its length. The face name fills 32 characters, so a record takes 44 + 32
        // = 76 bytes in 8-bit form and 44 + 64 = 108 in 16-bit form.
        file.seek(8 + 4);
        CFont probe;
        probe.load(file);
        EXPECT_EQ(file.getFilePointer(), 8u + 4 + (unicode ? 108 : 76));
    }
}

TEST(FontBank, NullFontIsMadeOnceWhenMarked) {
    FontBankFixture f({record(0)});
    // Handle -1 stands for a default font that has no record in the file. It does not exist until
    // it is marked, and marking it again keeps the same object, so pointers to it stay valid.
    EXPECT_EQ(f.bank.getFontFromHandle(-1), nullptr);
    f.bank.resetToLoad();
    f.bank.enumerate(-1);
    CFont* null = f.bank.getFontFromHandle(-1);
    ASSERT_NE(null, nullptr);
    f.bank.enumerate(-1);
    EXPECT_EQ(f.bank.getFontFromHandle(-1), null);
    EXPECT_EQ(null->lfHeight, 12);
    EXPECT_EQ(null->lfFaceName, "Arial");
}

TEST(FontBank, AddFontReusesEqualDescriptionIgnoringFaceCase) {
    std::vector<FontRecord> records;
    for (int32_t h = 0; h < 8; ++h) records.push_back(record(h, 10 + h));
    FontBankFixture f(records);
    f.loadFrame({3});
    CFontInfo same = f.bank.getFontInfoFromHandle(3).value();
    same.lfFaceName = "ARIAL";
    EXPECT_EQ(f.bank.addFont(same), 3);
    CFontInfo fresh;
    fresh.lfHeight = 99;
    // The file's handles are 0 to 7, so the first run-time font takes 8. The table grows by ten
    // places at a time, from 8 to 18, and adding the same description again uses the existing
    // font.
    EXPECT_EQ(f.bank.addFont(fresh), 8);
    EXPECT_EQ(f.bank.getMaxHandlesTotal(), 18);
    EXPECT_EQ(f.bank.addFont(fresh), 8);
    EXPECT_EQ(f.bank.getFontFromHandle(8)->lfHeight, 99);
    // Handle 5 has a record, but the frame did not mark it, so there is no loaded font to
    // describe.
    EXPECT_FALSE(f.bank.getFontInfoFromHandle(5).has_value());
    f.loadFrame({3});  // run-time fonts go with the next frame's load
    EXPECT_EQ(f.bank.getFontFromHandle(8), nullptr);
}

TEST(FontBank, MalformedDirectoriesAreRefused) {
    auto tooMany = bankwriters::fontBankData({record(0)}, false);
    tooMany[0] = 2;
    auto negative = bankwriters::fontBankData({}, false);
    // Sets the top bit of the little-endian 32-bit count, which makes it negative.
    negative[3] = 0x80;
    // As a 16-bit handle, 0xFFFF is -1.
    auto badHandle = bankwriters::fontBankData({record(0xFFFF)}, false);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"more records than bytes", tooMany},
        {"negative count", negative},
        {"negative handle", badHandle}};
    for (const auto& [what, data] : cases) {
        SCOPED_TRACE(what);
        BankFixture f(CFontBank::CHUNK_FONTS, data);
        CFontBank bank(&f.app);
        const auto errors = plog::errorCount();
        EXPECT_FALSE(bank.preLoad());
        EXPECT_EQ(plog::errorCount(), errors + 1);
    }
}

}  // namespace
