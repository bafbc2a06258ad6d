/*
 * Builds event chunks byte by byte, loads them into a CEventProgram and checks the header fields,
 * the joined program bytes and the refusals. loadChunk does the loading without an object
 * directory, and loaded strips the zeros kept after the program so that the rest can be compared
 * exactly. A chunk is a header followed by tagged parts: ERes gives the program's total size, each
 * ERev brings a block of it, ERop brings the options and <<ER closes the chunk. Several tests load
 * twice into one program to show what a new load replaces.
 */
#include <gtest/gtest.h>

#include "EventWriter.h"
#include "FrameWriters.h"
#include "PxtWriter.h"
#include "base/CFile.h"
#include "events/CEventProgram.h"

namespace {

// The program as loaded, without the zeros kept after its end.
Bytes loaded(const CEventProgram& program) {
    // The zeros after the end are checked here too, so each comparison made through this helper
    // also covers them.
    EXPECT_GE(program.pEvents.size(), CEventProgram::TRAILING_ZEROS);
    const auto end = program.pEvents.end() - CEventProgram::TRAILING_ZEROS;
    EXPECT_TRUE(std::all_of(end, program.pEvents.end(), [](uint8_t b) { return b == 0; }));
    return Bytes(program.pEvents.begin(), end);
}

// The problem text is handed out after success as well as failure, so the caller's string is
// overwritten either way.
bool loadChunk(CEventProgram& program, const Bytes& data, std::string* problemOut = nullptr) {
    CFile file = CFile::initWithNSData(data);
    std::string problem;
    bool ok = program.load(file, problem);
    if (problemOut) *problemOut = problem;
    return ok;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes i32(int32_t v) {
    ByteWriter w;
    w.i32(v);
    return w.bytes;
}

TEST(EventChunk, HeaderFieldsRoundTrip) {
    EventHeaderRecord h;
    h.maxObjects = 800;
    h.maxOi = 42;
    h.nPlayers = 3;
    // Each count gets a different value, so a table read one entry off would show up.
    for (int i = 0; i < 17; ++i)
        h.nConditions[static_cast<size_t>(i)] = static_cast<int16_t>(i * 10 + 1);
    // Index 9 is type 2, whose count has a floor of 280. The 91 from the loop would be raised to
    // it, so a value above the floor is needed for the round trip.
    h.nConditions[9] = 400;
    h.qualifiers = {{-100, 2}, {-101, 7}};
    CEventProgram program;
    ASSERT_TRUE(loadChunk(program, eventsChunkData(h, {})));
    EXPECT_EQ(program.maxObjects, 800);
    EXPECT_EQ(program.maxOi, 42);
    EXPECT_EQ(program.nPlayers, 3);
    // Types run from -7 to 9 and the table starts at -7, so type -7 is index 0 and type 9 is index
    // 16.
    for (int type = -7; type <= 9; ++type)
        EXPECT_EQ(program.conditionCount(type), h.nConditions[static_cast<size_t>(type + 7)])
            << type;
    ASSERT_EQ(program.nQualifiers, 2);
    ASSERT_EQ(program.qualifiers.size(), 2u);
    EXPECT_EQ(program.qualifiers[0].qOi, -100);
    EXPECT_EQ(program.qualifiers[0].qType, 2);
    EXPECT_EQ(program.qualifiers[1].qOi, -101);
    EXPECT_EQ(program.qualifiers[1].qType, 7);
}

// A maximum below 300 is raised to 300 and a count for type 2 below 280 is raised to 280, negative
// values included. Values at or above the floor are kept: 301 stays 301.
TEST(EventChunk, ObjectAndActiveConditionCountsHaveFloors) {
    struct Case {
        int16_t maxObjects, expectedMax, actives, expectedActives;
    } cases[] = {
        {120, 300, 100, 280}, {301, 301, 400, 400}, {300, 300, 280, 280}, {-5, 300, -1, 280}};
    for (const Case& c : cases) {
        EventHeaderRecord h;
        h.maxObjects = c.maxObjects;
        h.nConditions[9] = c.actives;
        CEventProgram program;
        ASSERT_TRUE(loadChunk(program, eventsChunkData(h, {})));
        EXPECT_EQ(program.maxObjects, c.expectedMax) << c.maxObjects;
        EXPECT_EQ(program.conditionCount(2), c.expectedActives) << c.actives;
    }
}

// One group of 32 bytes: an always condition without parameters.
Bytes smallProgram() {
    return programBytes({GroupRecord{0, 0, 0, {condition(-1, -1)}, {}}});
}

TEST(EventChunk, BlocksAreStoredBackToBackBeforeTheEnd) {
    Bytes whole = smallProgram();
    ASSERT_EQ(whole.size(), 32u);
    // The cut at byte 10 falls inside the 16-byte group header, so blocks need not end where a
    // group ends.
    Bytes a(whole.begin(), whole.begin() + 10), b(whole.begin() + 10, whole.end());
    CEventProgram program;
    ASSERT_TRUE(loadChunk(program, eventsChunkData({}, {a, b})));
    ASSERT_EQ(program.pEvents.size(), 36u + CEventProgram::TRAILING_ZEROS);
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), program.pEvents.begin()));
    // The end group (size 0), then -1, right after the blocks.
    EXPECT_EQ(
        Bytes(program.pEvents.begin() + 32, program.pEvents.end() - CEventProgram::TRAILING_ZEROS),
        (Bytes{0, 0, 0xFF, 0xFF}));
}

TEST(EventChunk, ChunkWithoutProgramGetsTheEndOnly) {
    CEventProgram program;
    ASSERT_TRUE(loadChunk(program, concat({eventHeaderData({}), eventTag("<<ER")})));
    EXPECT_EQ(loaded(program), (Bytes{0, 0, 0xFF, 0xFF}));
}

// An unknown tag is stepped over by its own four bytes, with no length read after it, so the ERes
// straight after XXXX is still found.
TEST(EventChunk, UnknownTagCostsFourBytes) {
    Bytes groups = smallProgram();
    Bytes data = concat({eventHeaderData({}), eventTag("XXXX"), eventTag("ERes"), i32(32),
                         eventTag("ERev"), i32(32), groups, eventTag("<<ER")});
    CEventProgram program;
    ASSERT_TRUE(loadChunk(program, data));
    EXPECT_EQ(loaded(program), concat({groups, Bytes{0, 0, 0xFF, 0xFF}}));
}

// The option decides bit 0x80 of the mask, the difference between 0xA1C0 and 0xA140. The last pair
// of loads sets it and then loads a chunk without the option, which has to bring the mask back to
// 0xA140.
TEST(EventChunk, OptionKeepsStopFlagForThisChunkOnly) {
    CEventProgram program;
    ASSERT_TRUE(loadChunk(program, eventsChunkData({}, {}, 1)));
    EXPECT_EQ(program.gEvgFlagsDefaultMask, 0xA1C0u);
    ASSERT_TRUE(loadChunk(program, eventsChunkData({}, {}, 0)));
    EXPECT_EQ(program.gEvgFlagsDefaultMask, 0xA140u);
    ASSERT_TRUE(loadChunk(program, eventsChunkData({}, {}, 1)));
    ASSERT_TRUE(loadChunk(program, eventsChunkData({}, {})));
    EXPECT_EQ(program.gEvgFlagsDefaultMask, 0xA140u);
}

// The first load has a qualifier and two groups, the second no qualifier and one group, so
// anything left over would change the counts or the bytes.
TEST(EventChunk, ReloadReplacesQualifiersAndProgram) {
    EventHeaderRecord h;
    h.qualifiers = {{-100, 2}};
    CEventProgram program;
    ASSERT_TRUE(loadChunk(program, eventsChunkData(h, {smallProgram(), smallProgram()})));
    ASSERT_TRUE(loadChunk(program, eventsChunkData({}, {smallProgram()})));
    EXPECT_EQ(program.nQualifiers, 0);
    EXPECT_TRUE(program.qualifiers.empty());
    EXPECT_EQ(loaded(program), concat({smallProgram(), Bytes{0, 0, 0xFF, 0xFF}}));
}

TEST(EventChunk, MalformedChunksAreRefused) {
    Bytes header = eventHeaderData({});
    // Twenty bytes end inside the condition counts: 4 for the tag and 6 for three words leave 10
    // of the table's 34.
    Bytes truncatedHeader(header.begin(), header.begin() + 20);
    Bytes qualifiersPastEnd = eventHeaderData({});
    // The low byte of the qualifier count, after the 4-byte tag, three words (6 bytes) and 17
    // condition counts (34 bytes).
    qualifiersPastEnd[4 + 6 + 34] = 50;  // 50 qualifiers, none written
    // Sizes are checked against each other and against the chunk. Two blocks of 3 bytes each fit a
    // program of 4 on their own but not together, and a block of 8 with one byte left in the chunk
    // is refused although the program size allows it.
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"missing end tag", concat({header, eventTag("ERes"), i32(0)})},
        {"empty chunk", {}},
        {"truncated header", truncatedHeader},
        {"qualifiers past the end", concat({qualifiersPastEnd, eventTag("<<ER")})},
        {"block before size",
         concat({header, eventTag("ERev"), i32(2), Bytes{1, 2}, eventTag("<<ER")})},
        {"block larger than size", concat({header, eventTag("ERes"), i32(2), eventTag("ERev"),
                                           i32(3), Bytes{1, 2, 3}, eventTag("<<ER")})},
        {"blocks overflow size",
         concat({header, eventTag("ERes"), i32(4), eventTag("ERev"), i32(3), Bytes{1, 2, 3},
                 eventTag("ERev"), i32(3), Bytes{1, 2, 3}, eventTag("<<ER")})},
        {"negative block",
         concat({header, eventTag("ERes"), i32(4), eventTag("ERev"), i32(-1), eventTag("<<ER")})},
        {"block past the chunk",
         concat({header, eventTag("ERes"), i32(8), eventTag("ERev"), i32(8), Bytes{1}})},
        {"negative size", concat({header, eventTag("ERes"), i32(-4), eventTag("<<ER")})},
        {"size past the chunk",
         concat({header, eventTag("ERes"), i32(0x7FFFFFF0), eventTag("<<ER")})},
        {"options cut short", concat({header, eventTag("ERop"), Bytes{1, 0}})},
    };
    for (const Case& c : cases) {
        CEventProgram program;
        std::string problem;
        EXPECT_FALSE(loadChunk(program, c.data, &problem)) << c.name;
        EXPECT_FALSE(problem.empty()) << c.name;
        // A refused chunk must leave no partly filled program behind, even when the fault comes
        // after a block that was accepted.
        EXPECT_TRUE(program.pEvents.empty()) << c.name;
    }
}

}  // namespace
