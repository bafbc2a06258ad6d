/*
 * Writes effect banks in memory, reads them with CEffectBank and checks the records, the look-ups
 * and the refusal of damaged data. A fixture places the reader at the chunk's data, and the test
 * then calls preLoad itself so that it can check the result. Shader texts are cut into a vertex
 * and a fragment stage during that read. The damaged banks start from a good one and change a
 * single place, so a refusal can be traced to that place.
 */
#include <gtest/gtest.h>

#include "BankFixture.h"
#include "base/Log.h"
#include "graphics/CEffect.h"
#include "graphics/CEffectBank.h"

using bankwriters::EffectRecord;

namespace {

// A stage runs from the line after its begin marker up to its end marker, and the newline before
// the end marker belongs to it. The version line is replaced by "#version 300 es" on reading.
const char* kText =
    "//@Begin_vertex\r\n//version_####\nvoid main(){}\n//@End\r\n"
    "//@Begin_fragment\r\n//version_####\nuniform float a;\n//@End\r\n";

struct EffectBankFixture : BankFixture {
    explicit EffectBankFixture(const std::vector<EffectRecord>& records)
        : BankFixture(CEffectBank::CHUNK_EFFECTS, bankwriters::effectBankData(records)),
          bank(&app) {}
    CEffectBank bank;
};

TEST(EffectBank, RecordsAreReadWhole) {
    EffectRecord wave{"Wave", kText, 1, {{"fAmplitude", 1}, {"cTint", 2}, {"tMask", 3}}};
    EffectRecord plain{"Plain", "", 0, {}, false};
    EffectBankFixture f({wave, plain});
    ASSERT_TRUE(f.bank.preLoad(f.file));
    ASSERT_EQ(f.bank.getNEffects(), 2);
    CEffect* e = f.bank.getEffectFromIndex(0);
    EXPECT_EQ(e->name, "Wave");
    EXPECT_EQ(e->handle, 0);
    EXPECT_EQ(e->options, 1);
    EXPECT_EQ(e->vertexData, "#version 300 es\nvoid main(){}\n");
    EXPECT_EQ(e->fragData, "#version 300 es\nuniform float a;\n");
    ASSERT_EQ(e->nParams, 3);
    EXPECT_EQ(e->effectParams[1].name, "cTint");
    EXPECT_EQ(e->effectParams[1].nValueType, 2);
    // An image parameter has no image until an instance is given one, which -1 stands for.
    EXPECT_EQ(e->effectParams[2].img_handle, -1);
    CEffect* p = f.bank.getEffectFromIndex(1);
    EXPECT_EQ(p->nParams, 0);
    EXPECT_TRUE(p->vertexData.empty());
    EXPECT_EQ(f.bank.getEffectFromIndex(2), nullptr);
    EXPECT_EQ(f.bank.getEffectFromIndex(-1), nullptr);
}

TEST(EffectBank, ReaderKeepsItsStringWidth) {
    EffectBankFixture f({{"A", "", 0, {}, false}});
    // The records hold 8-bit strings while the reader is set to 16-bit. preLoad has to read them
    // in their own width and then put the reader's setting back, or later reads from the same file
    // would go wrong.
    f.file.setUnicode(true);
    ASSERT_TRUE(f.bank.preLoad(f.file));
    EXPECT_TRUE(f.file.isUnicode());
    EXPECT_EQ(f.bank.getEffectFromIndex(0)->name, "A");
}

TEST(EffectBank, EmptyBank) {
    EffectBankFixture f({});
    ASSERT_TRUE(f.bank.preLoad(f.file));
    EXPECT_TRUE(f.bank.isEmpty());
    EXPECT_EQ(f.bank.getEffectByName("x"), nullptr);
}

TEST(EffectBank, ByNameFindsTheFirstContainingTheText) {
    EffectBankFixture f({{"BlurMore", "", 0, {}, false}, {"Blur", "", 0, {}, false}});
    ASSERT_TRUE(f.bank.preLoad(f.file));
    // The order in the bank decides, not the closeness of the match: "BlurMore" comes first and
    // contains "Blur", so it wins over the exact name. The comparison respects case.
    EXPECT_EQ(f.bank.getEffectByName("Blur")->handle, 0);
    EXPECT_EQ(f.bank.getEffectByName("blur"), nullptr);
}

TEST(EffectBank, StagesAreCutAtTheirMarkers) {
    EXPECT_EQ(CEffectBank::getVertexBlock("no markers"), "");
    // The fragment stage looks for its end after its own begin marker, so the end marker of an
    // earlier stage does not cut it short. The vertex stage takes the first end marker in the
    // text.
    EXPECT_EQ(CEffectBank::getFragmentBlock("//@End//@Begin_fragment\r\nX//@End"), "X");
    EXPECT_EQ(CEffectBank::getVertexBlock("//@End//@Begin_vertex\r\nX//@End"),
              "");  // the first end comes first
}

// Stores the value as four little-endian bytes: -4 becomes FC FF FF FF. The caller must leave four
// bytes from the given place.
void putInt(std::vector<uint8_t>& d, size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k)
        d[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
}

TEST(EffectBank, MalformedBanksAreRefused) {
    const EffectRecord one{"E", kText, 0, {{"a", 1}}};
    auto base = bankwriters::effectBankData({one});
    // The record starts at byte 8, after the 4-byte count and the 4-byte offset. Its first three
    // fields are the offsets of the name, the text and the parameter block.
    const int32_t record = 8;  // count, one offset
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
    };
    const Case cases[] = {
        {"negative count", 0, -1},
        {"count beyond the chunk", 0, 1000},
        {"record offset past the end", 4, 100000},
        {"negative record offset", 4, -4},
        {"name offset past the end", record, 100000},
        {"text offset past the end", record + 4, 100000},
        {"parameter block past the end", record + 8, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = base;
        putInt(data, c.at, c.value);
        BankFixture f(CEffectBank::CHUNK_EFFECTS, data);
        CEffectBank bank(&f.app);
        // Counted after the bank is set up, so the difference is what preLoad logs: exactly one
        // line per refusal.
        const auto errors = plog::errorCount();
        EXPECT_FALSE(bank.preLoad(f.file));
        EXPECT_EQ(plog::errorCount(), errors + 1);
    }
}

TEST(EffectBank, StringsEndAtTheChunk) {
    // A name without its terminator at the chunk's end is refused, not read beyond.
    auto data = bankwriters::effectBankData({{"Name", "", 0, {}, false}});
    data.pop_back();  // the name's terminator
    // The chunk's size is taken after the terminator is gone. The two bytes added behind it lie
    // outside the chunk, and a reader that ignored the chunk's end would find the name "NameX" and
    // succeed.
    auto bytes = bankwriters::chunk(CEffectBank::CHUNK_EFFECTS, data);
    bytes.push_back('X');
    bytes.push_back(0);
    CFile file = CFile::initWithNSData(bytes);
    file.seek(8);
    CEffectBank bank(nullptr);
    EXPECT_FALSE(bank.preLoad(file));
}

}  // namespace
