/*
 * Writes object definitions as bytes with the objw helpers, loads them into the COC classes and
 * compares the fields with what was written. loadDefinition is the usual way in: it sets the text
 * mode of the file, then passes the object type, which decides how a definition's own data is
 * read. The enumeration tests go on to pass OffsetBank objects to enumElements, to see which image
 * and font handles are offered and whether replacements are stored. The last test damages good
 * definitions one field at a time and expects both a failed load and a logged error.
 */
#include <gtest/gtest.h>

#include <map>

#include "ObjectWriters.h"
#include "app/CDefCounter.h"
#include "app/CDefCounters.h"
#include "app/CDefTexts.h"
#include "app/CDefVRK.h"
#include "app/COCBackground.h"
#include "app/COCQBackdrop.h"
#include "app/CObjectCommon.h"
#include "app/IEnum.h"
#include "base/CFile.h"
#include "base/Log.h"

namespace {

using objw::Bytes;
using objw::ObjectCommonRecord;

// A bank that adds 100 to every handle it is given, except those it leaves (-1).
class OffsetBank : public IEnum {
  public:
    // Handles in the order they were offered, including those answered with -1, so a test can also
    // prove that a bank was never asked.
    std::vector<int16_t> seen;
    std::vector<int16_t> keep;
    // The answer replaces the caller's handle unless it is -1, which tells the caller to keep its
    // own. Adding 100 makes a replaced handle easy to tell from an untouched one: 1 becomes 101.
    int16_t enumerate(int16_t handle) override {
        seen.push_back(handle);
        if (std::find(keep.begin(), keep.end(), handle) != keep.end()) return -1;
        return static_cast<int16_t>(handle + 100);
    }
};

// Works for any COC subclass. The text mode has to be set before load, since strings are decoded
// while they are read. A load that returns true still counts as failed if the file has recorded an
// error.
bool loadDefinition(COC& oc, const Bytes& bytes, int16_t type, bool unicode = false) {
    CFile file = CFile::initWithNSData(bytes);
    file.setUnicode(unicode);
    return oc.load(file, type, nullptr) && !file.hasError();
}

TEST(ObjectCommon, ReadsTheHeaderAndEveryRecord) {
    std::map<int, objw::AnimRecord> anims;
    anims[0][0] = {.minSpeed = 1, .maxSpeed = 2, .frames = {4, 5}};
    ObjectCommonRecord rec;
    // The 0x1000 bit is set on purpose: it is in the file but must not survive loading, see the
    // check of ocOEFlags.
    rec.oeFlags = 0x1230;
    rec.qualifiers = {1, 2, 3, 4, 5, 6, 7, -1};
    rec.flags2 = 0x80 | 0x8;
    rec.oePrefs = 0x4321;
    rec.identifier = 0x43524F53;
    rec.backColor = 0x00112233;
    rec.movements =
        objw::movementBlock({{.type = 4, .typeData = objw::shortFields({1, 2, 3, 4, 5})}});
    rec.values = objw::valuesRecord({10, -20, 30}, 0x5);
    rec.strings = objw::stringsRecord({"one", "", "three"});
    rec.animations = objw::animationBlock(1, anims);
    rec.counter = objw::counterRecord(5, -10, 99);
    // The sixteen bytes are the extension's private data; version, ID and private value go in the
    // header before them.
    rec.extension = objw::extensionBlock(3, 0x1234, -7, Bytes(16, 0xAB));
    rec.fadeIn = Bytes(28, 0);
    rec.fadeOut = Bytes(28, 0);
    CObjectCommon oc;
    ASSERT_TRUE(loadDefinition(oc, objw::objectCommon(rec), 2));

    // 0x1230 was written; loading clears 0x1000 and leaves 0x230.
    EXPECT_EQ(oc.ocOEFlags, 0x230u);
    EXPECT_EQ(oc.ocQualifiers, (std::array<int16_t, 8>{1, 2, 3, 4, 5, 6, 7, -1}));
    EXPECT_EQ(oc.ocFlags2, 0x88);
    EXPECT_EQ(oc.ocOEPrefs, 0x4321);
    EXPECT_EQ(oc.ocIdentifier, 0x43524F53u);
    EXPECT_EQ(oc.ocBackColor, 0x00112233);
    // These four belong to backdrop definitions, which the Backdrops tests fill in. A common
    // object has no such fields in its record, so they stay 0.
    EXPECT_EQ(oc.ocObstacleType, 0);
    EXPECT_EQ(oc.ocColMode, 0);
    EXPECT_EQ(oc.ocCx, 0);
    EXPECT_EQ(oc.ocCy, 0);

    ASSERT_NE(oc.ocMovements, nullptr);
    ASSERT_EQ(oc.ocMovements->moveList.size(), 1u);
    EXPECT_EQ(oc.ocMovements->moveList[0]->mvType, 4);

    ASSERT_NE(oc.ocValues, nullptr);
    EXPECT_EQ(oc.ocValues->nValues, 3);
    EXPECT_EQ(oc.ocValues->values, (std::vector<int32_t>{10, -20, 30}));
    EXPECT_EQ(oc.ocValues->flags, 0x5);
    ASSERT_NE(oc.ocStrings, nullptr);
    EXPECT_EQ(oc.ocStrings->nStrings, 3);
    EXPECT_EQ(oc.ocStrings->strings, (std::vector<std::string>{"one", "", "three"}));

    ASSERT_NE(oc.ocAnimations, nullptr);
    EXPECT_EQ(oc.ocAnimations->ahAnims[0]->anDirs[0]->adFrames, (std::vector<int16_t>{4, 5}));

    // The counter record has an offset of its own and is read even though the type here is 2. Its
    // result goes into ocObject, the same pointer that holds the texts or sub-application of other
    // types.
    auto* counter = dynamic_cast<CDefCounter*>(oc.ocObject.get());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->ctInit, 5);
    EXPECT_EQ(counter->ctMini, -10);
    EXPECT_EQ(counter->ctMaxi, 99);

    EXPECT_EQ(oc.ocVersion, 3);
    EXPECT_EQ(oc.ocID, 0x1234);
    EXPECT_EQ(oc.ocPrivate, -7);
    EXPECT_EQ(oc.ocExtLength, 16);
    EXPECT_EQ(oc.ocExtension, Bytes(16, 0xAB));

    // Only the positions of the fades are kept by loading, so the test checks that both are set
    // and in the order written, not their content.
    EXPECT_GT(oc.ocFadeInOffset, 0);
    EXPECT_GT(oc.ocFadeOutOffset, oc.ocFadeInOffset);
    // Display data for counters comes from the own data of counter-like types, not from the
    // counter record, so type 2 has none.
    EXPECT_EQ(oc.ocCounters, nullptr);
}

// A definition that is nothing but a header is valid. Absent records must leave null pointers, not
// empty objects, because users of the definition can only tell the two apart that way.
TEST(ObjectCommon, AbsentRecordsStayAbsent) {
    CObjectCommon oc;
    ASSERT_TRUE(loadDefinition(oc, objw::objectCommon({}), 2));
    EXPECT_EQ(oc.ocMovements, nullptr);
    EXPECT_EQ(oc.ocValues, nullptr);
    EXPECT_EQ(oc.ocStrings, nullptr);
    EXPECT_EQ(oc.ocAnimations, nullptr);
    EXPECT_EQ(oc.ocObject, nullptr);
    EXPECT_EQ(oc.ocCounters, nullptr);
    EXPECT_TRUE(oc.ocExtension.empty());
    EXPECT_EQ(oc.ocExtLength, 0);
    EXPECT_EQ(oc.ocVersion, 0);
    EXPECT_EQ(oc.ocFadeInOffset, 0);
    EXPECT_EQ(oc.ocFadeOutOffset, 0);
}

// Passing nullopt leaves the flags word out of the values record. The definition holds a strings
// record as well, and none of its bytes may be taken for the missing flags.
TEST(ObjectCommon, ValuesWithoutFlagsWordStartWithFlagsOff) {
    ObjectCommonRecord rec;
    rec.values = objw::valuesRecord({7, 8}, std::nullopt);
    rec.strings = objw::stringsRecord({"x"});
    CObjectCommon oc;
    ASSERT_TRUE(loadDefinition(oc, objw::objectCommon(rec), 2));
    EXPECT_EQ(oc.ocValues->values, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(oc.ocValues->flags, 0);
}

// The size stored in the block counts its header too, while ocExtLength counts the data alone.
// Length 0 is the edge case: the block is there but holds just the header, so the data must come
// out empty without failing the load.
TEST(ObjectCommon, ExtensionDataIsItsSizeLessTheHeader) {
    for (size_t length : {0u, 16u}) {
        ObjectCommonRecord rec;
        rec.extension = objw::extensionBlock(1, 2, 3, Bytes(length, 0x5A));
        CObjectCommon oc;
        ASSERT_TRUE(loadDefinition(oc, objw::objectCommon(rec), 32));
        EXPECT_EQ(oc.ocExtLength, static_cast<int32_t>(length));
        EXPECT_EQ(oc.ocExtension, Bytes(length, 0x5A));
    }
}

TEST(ObjectCommon, OwnDataIsReadByType) {
    const Bytes texts = objw::textsRecord(
        100, 20, {{.font = 3, .flags = 0x10, .color = 0xFF, .text = "Hello"}, {.text = "Bye"}});
    // The same bytes are loaded under each type. Types 3 and 4 read them as texts; 2, 8 and 32
    // must leave them alone and still load.
    for (int16_t type : {2, 3, 4, 8, 32}) {
        ObjectCommonRecord rec;
        rec.ownData = texts;
        CObjectCommon oc;
        ASSERT_TRUE(loadDefinition(oc, objw::objectCommon(rec), type)) << type;
        // The cast of a null pointer gives null, so it can come before the check of the type.
        auto* read = dynamic_cast<CDefTexts*>(oc.ocObject.get());
        if (type != 3 && type != 4) {
            EXPECT_EQ(oc.ocObject, nullptr) << type;
            continue;
        }
        ASSERT_NE(read, nullptr) << type;
        EXPECT_EQ(read->otCx, 100);
        EXPECT_EQ(read->otCy, 20);
        EXPECT_EQ(read->otNumberOfText, 2);
        ASSERT_EQ(read->otTexts.size(), 2u);
        EXPECT_EQ(read->otTexts[0].tsFont, 3);
        EXPECT_EQ(read->otTexts[0].tsFlags, 0x10);
        EXPECT_EQ(read->otTexts[0].tsColor, 0xFF);
        EXPECT_EQ(read->otTexts[0].tsText, "Hello");
        EXPECT_EQ(read->otTexts[1].tsText, "Bye");
    }
}

// An offset of -300 points before the definition and could not be read. Type 2 has no own data, so
// the offset must not even be checked; a negative movement offset, by contrast, fails the load for
// the same type.
TEST(ObjectCommon, TypeWithoutOwnDataIgnoresItsOffset) {
    Bytes bytes = objw::objectCommon({});
    objw::patch16(bytes, objw::ocOffset::ownData, -300);
    CObjectCommon oc;
    EXPECT_TRUE(loadDefinition(oc, bytes, 2));
}

TEST(ObjectCommon, TextsInUnicode) {
    ObjectCommonRecord rec;
    // The final true makes the writer store wide characters, and has to match the true given to
    // loadDefinition below. The check mark lies outside Latin-1, so the text comes back whole only
    // if it is decoded as Unicode.
    rec.ownData = objw::textsRecord(1, 1, {{.text = "Grüße ✓"}}, true);
    CObjectCommon oc;
    ASSERT_TRUE(loadDefinition(oc, objw::objectCommon(rec), 3, true));
    EXPECT_EQ(dynamic_cast<CDefTexts&>(*oc.ocObject).otTexts[0].tsText, "Grüße ✓");
}

TEST(ObjectCommon, SubApplicationRecord) {
    ObjectCommonRecord rec;
    rec.ownData = objw::subApplicationRecord(320, 240, 2, 4, 0x41);
    CObjectCommon oc;
    ASSERT_TRUE(loadDefinition(oc, objw::objectCommon(rec), 9));
    auto* vrk = dynamic_cast<CDefVRK*>(oc.ocObject.get());
    ASSERT_NE(vrk, nullptr);
    EXPECT_EQ(vrk->odCx, 320);
    EXPECT_EQ(vrk->odCy, 240);
    EXPECT_EQ(vrk->odVersion, 2);
    EXPECT_EQ(vrk->odNStartFrame, 4);
    EXPECT_EQ(vrk->odOptions, 0x41);
}

// Display type 1 carries a list of images, types 2, 3 and 5 carry a shape, and type 0 carries
// neither. Parts that a case doesn't write are compared with the defaults of the writer's record,
// which shows that the reader left them untouched.
TEST(ObjectCommon, CounterDisplayRecordsByDisplayType) {
    objw::ShapeRecord gradient{.borderSize = 2,
                               .borderColor = 0x10,
                               .shape = 2,
                               .fillType = 2,
                               .color1 = 0x20,
                               .color2 = 0x30,
                               .gradientFlags = 1};
    // A line with a gradient fill type: the fill type is still read, but line flags follow it
    // instead of colours.
    objw::ShapeRecord line{.borderSize = 1, .shape = 1, .fillType = 2, .lineFlags = 3};
    objw::ShapeRecord solid{.shape = 2, .fillType = 1, .color1 = 0x40};
    struct Case {
        objw::CountersRecord record;
        size_t trailing;  // bytes the record should not read
    };
    const Case cases[] = {
        {{.cx = 8,
          .cy = 9,
          .player = 1,
          .displayType = 1,
          .displayFlags = 4,
          .font = 6,
          .frames = {7, 8, 9}},
         0},
        {{.displayType = 0, .font = 6}, 0},
        {{.displayType = 2, .shape = gradient}, 0},
        {{.displayType = 5, .font = 2, .shape = line}, 0},
        {{.displayType = 3, .shape = solid}, 0},
    };
    for (const Case& c : cases) {
        ObjectCommonRecord rec;
        rec.ownData = objw::countersRecord(c.record);
        CObjectCommon oc;
        ASSERT_TRUE(loadDefinition(oc, objw::objectCommon(rec), 7));
        ASSERT_NE(oc.ocCounters, nullptr);
        const CDefCounters& read = *oc.ocCounters;
        const objw::CountersRecord& want = c.record;
        EXPECT_EQ(read.odCx, want.cx);
        EXPECT_EQ(read.odCy, want.cy);
        EXPECT_EQ(read.odPlayer, want.player);
        EXPECT_EQ(read.odDisplayType, want.displayType);
        EXPECT_EQ(read.odDisplayFlags, want.displayFlags);
        EXPECT_EQ(read.odFont, want.font);
        EXPECT_EQ(read.frames, want.frames);
        EXPECT_EQ(read.nFrames, static_cast<int16_t>(want.frames.size()));
        EXPECT_EQ(read.ocBorderSize, want.shape.borderSize);
        EXPECT_EQ(read.ocBorderColor, want.shape.borderColor);
        EXPECT_EQ(read.ocShape, want.shape.shape);
        EXPECT_EQ(read.ocFillType, want.shape.fillType);
        EXPECT_EQ(read.ocLineFlags, want.shape.lineFlags);
        // Shape 1 is a line. Its record has line flags where other shapes have colours, so both
        // colours and the gradient flags must stay 0.
        const bool isLine = want.shape.shape == 1;
        EXPECT_EQ(read.ocColor1, isLine ? 0 : want.shape.color1);
        EXPECT_EQ(read.ocColor2, isLine ? 0 : want.shape.color2);
        EXPECT_EQ(read.ocGradientFlags, isLine ? 0 : want.shape.gradientFlags);
    }
}

// A counter's shape keeps a solid fill as one colour and has no image fill, unlike a quick
// backdrop's: the record ends right after the fill type, and what follows is not read.
TEST(ObjectCommon, CounterShapeFillsReadOnlyTheirOwnBytes) {
    struct Case {
        const char* what;
        objw::ShapeRecord shape;
        int32_t color2;
    };
    const Case cases[] = {
        {"solid stays one colour", {.shape = 2, .fillType = 1, .color1 = 0x40, .color2 = 0x50}, 0},
        {"image fill holds no handle", {.shape = 2, .fillType = 3, .image = 9}, 0},
        {"gradient", {.shape = 2, .fillType = 2, .color1 = 1, .color2 = 2, .gradientFlags = 1}, 2},
        {"no fill", {.shape = 2, .fillType = 0}, 0},
    };
    for (const Case& c : cases) {
        Bytes bytes = objw::countersRecord({.displayType = 2, .shape = c.shape});
        const size_t recordSize = bytes.size();
        // Two bytes are just enough for a 16-bit handle. Were the image fill to read one, as a
        // quick backdrop does, it would succeed here and the file pointer would end two bytes past
        // recordSize.
        bytes.insert(bytes.end(), {0x7F, 0x7F});
        CFile file = CFile::initWithNSData(bytes);
        CDefCounters read;
        // Loads the record directly instead of through a definition, so that the file pointer
        // afterwards shows exactly how much was read.
        ASSERT_TRUE(read.load(file)) << c.what;
        EXPECT_EQ(file.getFilePointer(), recordSize) << c.what;
        EXPECT_EQ(read.ocFillType, c.shape.fillType) << c.what;
        EXPECT_EQ(read.ocColor1, c.shape.color1) << c.what;
        // For the solid case 0x50 was given to the writer, yet 0 is expected: a solid fill has no
        // second colour to read, and the first is not copied into it.
        EXPECT_EQ(read.ocColor2, c.color2) << c.what;
    }
}

TEST(ObjectCommon, EnumElementsMarksAnimationsTextsAndCounters) {
    std::map<int, objw::AnimRecord> anims;
    anims[0][0] = {.frames = {1, 2}};
    ObjectCommonRecord active;
    active.animations = objw::animationBlock(1, anims);
    CObjectCommon oc;
    ASSERT_TRUE(loadDefinition(oc, objw::objectCommon(active), 2));
    OffsetBank images, fonts;
    // Handle 2 is answered with -1 and stays, while 1 becomes 101. Storing the answer unchecked
    // would put -1 into the frame list.
    images.keep = {2};
    oc.enumElements(&images, &fonts);
    EXPECT_EQ(oc.ocAnimations->ahAnims[0]->anDirs[0]->adFrames, (std::vector<int16_t>{101, 2}));
    EXPECT_TRUE(fonts.seen.empty());

    ObjectCommonRecord text;
    text.ownData = objw::textsRecord(1, 1, {{.font = 4}, {.font = 5}});
    CObjectCommon str;
    ASSERT_TRUE(loadDefinition(str, objw::objectCommon(text), 3));
    OffsetBank noImages;
    str.enumElements(&noImages, nullptr);  // no font bank: fonts stay
    EXPECT_EQ(dynamic_cast<CDefTexts&>(*str.ocObject).otTexts[0].tsFont, 4);
    // Either bank may be null, and its kind of handle is then skipped. This second call has only
    // fonts to mark and turns font 5 into 105.
    str.enumElements(nullptr, &fonts);
    EXPECT_EQ(dynamic_cast<CDefTexts&>(*str.ocObject).otTexts[1].tsFont, 105);
    EXPECT_TRUE(noImages.seen.empty());

    struct CounterCase {
        int16_t displayType;
        std::vector<int16_t> imagesSeen, fontsSeen;
    };
    // Each entry gives the display type, then the image and font handles that must be offered.
    // Types 1 and 4 offer their images and type 5 its font; 2 and 0 offer nothing.
    const CounterCase counterCases[] = {
        {1, {7, 8}, {}}, {4, {7, 8}, {}}, {5, {}, {9}}, {2, {}, {}}, {0, {}, {}}};
    for (const CounterCase& c : counterCases) {
        ObjectCommonRecord rec;
        // Font 9 is set for every display type, so that offering it for a type other than 5 would
        // show up in fnt.seen.
        objw::CountersRecord display{.displayType = c.displayType, .font = 9};
        if (c.displayType == 1 || c.displayType == 4) display.frames = {7, 8};
        rec.ownData = objw::countersRecord(display);
        CObjectCommon counter;
        ASSERT_TRUE(loadDefinition(counter, objw::objectCommon(rec), 5));
        OffsetBank img, fnt;
        counter.enumElements(&img, &fnt);
        EXPECT_EQ(img.seen, c.imagesSeen) << c.displayType;
        EXPECT_EQ(fnt.seen, c.fontsSeen) << c.displayType;
    }
}

TEST(Backdrops, BackdropRecordAndImageMarking) {
    COCBackground bg;
    ASSERT_TRUE(loadDefinition(
        bg, objw::backdrop({.obstacleType = 2, .colMode = 1, .cx = 64, .cy = 32, .image = 12}), 1));
    EXPECT_EQ(bg.ocObstacleType, 2);
    EXPECT_EQ(bg.ocColMode, 1);
    EXPECT_EQ(bg.ocCx, 64);
    EXPECT_EQ(bg.ocCy, 32);
    EXPECT_EQ(bg.ocImage, 12);
    OffsetBank bank;
    bg.enumElements(&bank, nullptr);
    EXPECT_EQ(bg.ocImage, 112);
    // The bank now refuses 112, so the second pass must leave the handle as the first one set it;
    // otherwise it would become 212 or -1.
    bank.keep = {112};
    bg.enumElements(&bank, nullptr);
    EXPECT_EQ(bg.ocImage, 112);
}

// Unlike a counter's shape, a solid fill (1) is turned into a gradient (2) whose two colours are
// equal, so 0x0000FF appears in both. A repeated image (3) does read a handle. A line keeps its
// fill type but reads nothing past its flags, so the image 9 given to the writer must come out as
// 0.
TEST(Backdrops, QuickBackdropFills) {
    struct Case {
        const char* what;
        objw::ShapeRecord shape;
        int16_t fillType, lineFlags, image;
        int32_t color1, color2, gradientFlags;
    };
    const Case cases[] = {
        {"solid reads as a one-colour gradient",
         {.shape = 2, .fillType = 1, .color1 = 0x0000FF},
         2,
         0,
         0,
         0x0000FF,
         0x0000FF,
         0},
        {"line reads its flags and nothing after",
         {.shape = 1, .fillType = 3, .lineFlags = 5, .image = 9},
         3,
         5,
         0,
         0,
         0,
         0},
        {"gradient",
         {.shape = 2, .fillType = 2, .color1 = 1, .color2 = 2, .gradientFlags = 1},
         2,
         0,
         0,
         1,
         2,
         1},
        {"repeated image", {.shape = 2, .fillType = 3, .image = 9}, 3, 0, 9, 0, 0, 0},
        {"no fill", {.shape = 2, .fillType = 0}, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        objw::QuickBackdropRecord rec{.obstacleType = 1, .colMode = 0, .cx = 30, .cy = 40};
        rec.shape = c.shape;
        rec.shape.borderSize = 3;
        rec.shape.borderColor = 0x123456;
        COCQBackdrop q;
        ASSERT_TRUE(loadDefinition(q, objw::quickBackdrop(rec), 0)) << c.what;
        EXPECT_EQ(q.ocObstacleType, 1) << c.what;
        EXPECT_EQ(q.ocCx, 30) << c.what;
        EXPECT_EQ(q.ocCy, 40) << c.what;
        EXPECT_EQ(q.ocBorderSize, 3) << c.what;
        EXPECT_EQ(q.ocBorderColor, 0x123456) << c.what;
        EXPECT_EQ(q.ocShape, c.shape.shape) << c.what;
        EXPECT_EQ(q.ocFillType, c.fillType) << c.what;
        EXPECT_EQ(q.ocLineFlags, c.lineFlags) << c.what;
        EXPECT_EQ(q.ocImage, c.image) << c.what;
        EXPECT_EQ(q.ocColor1, c.color1) << c.what;
        EXPECT_EQ(q.ocColor2, c.color2) << c.what;
        EXPECT_EQ(q.ocGradientFlags, c.gradientFlags) << c.what;

        OffsetBank bank;
        q.enumElements(&bank, nullptr);
        // Marking looks at the fill type alone. The line case has fill type 3 as well, so its
        // image handle 0 is offered to the bank and counted here.
        EXPECT_EQ(bank.seen.size(), c.fillType == 3 ? 1u : 0u) << c.what;
    }
}

TEST(ObjectCommon, MalformedDefinitionsFailWithALogLine) {
    ObjectCommonRecord full;
    full.movements = objw::movementBlock({{.type = 0}});
    full.values = objw::valuesRecord({1}, std::nullopt);
    full.strings = objw::stringsRecord({"s"});
    full.extension = objw::extensionBlock(0, 0, 0, Bytes(4, 1));
    const Bytes good = objw::objectCommon(full);
    // The header takes 62 bytes, and the extension block follows the movements, values and
    // strings. Its first field is the size that three of the cases below overwrite.
    const size_t extensionAt =
        62 + full.movements.size() + full.values.size() + full.strings.size();
    ObjectCommonRecord text;
    text.ownData = objw::textsRecord(1, 1, {{.text = "t"}});
    const Bytes goodText = objw::objectCommon(text);

    // Each case takes good bytes and overwrites one field: value goes to position at, as 32 bits
    // if wide is set and otherwise as 16. Position 0 means no change, for bytes that are already
    // broken. The type matters where the damage lies in own data, which type 2 would ignore.
    struct Case {
        const char* what;
        Bytes bytes;
        size_t at;
        int32_t value;
        bool wide;
        int16_t type = 2;
    };
    // Offsets near the end, such as the size less 2 or 4, start inside the definition but leave
    // too few bytes for the record. In the own-data cases the record starts at 62, right after the
    // header: the texts count is 12 bytes into it, the first text offset 16, and the image count
    // of a counter display 20.
    const Case cases[] = {
        {"shorter than its header", Bytes(good.begin(), good.begin() + 61), 0, 0, false},
        {"negative movement offset", good, objw::ocOffset::movements, -2, false},
        {"movement offset beyond the definition", good, objw::ocOffset::movements, 30000, false},
        {"values offset beyond the definition", good, objw::ocOffset::values, 5000, false},
        {"values running past the end", good, objw::ocOffset::values,
         static_cast<int32_t>(good.size() - 2), false},
        {"strings without terminator", good, objw::ocOffset::strings,
         static_cast<int32_t>(good.size() - 1), false},
        {"animation offset beyond the definition", good, objw::ocOffset::animations, 9999, false},
        {"counter record past the end", good, objw::ocOffset::counter,
         static_cast<int32_t>(good.size() - 4), false},
        {"extension shorter than its header", good, extensionAt, 19, true},
        {"extension longer than the definition", good, extensionAt, 2000, true},
        {"negative extension size", good, extensionAt, -20, true},
        {"fade-in beyond the definition", good, objw::ocOffset::fadeIn, 100000, true},
        {"negative fade-out", good, objw::ocOffset::fadeOut, -1, true},
        {"texts count beyond the record", goodText, 62 + 12, 1000, true, 3},
        {"negative texts count", goodText, 62 + 12, -1, true, 3},
        {"text offset beyond the record", goodText, 62 + 16, 5000, true, 3},
        {"counter display images past the end",
         objw::objectCommon({.ownData = objw::countersRecord({.displayType = 1, .frames = {1}})}),
         62 + 20, 50, false, 7},
        {"negative counter display image count",
         objw::objectCommon({.ownData = objw::countersRecord({.displayType = 4, .frames = {1}})}),
         62 + 20, -3, false, 6},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.bytes;
        if (c.at) {
            if (c.wide)
                objw::patch32(bytes, c.at, c.value);
            else
                objw::patch16(bytes, c.at, static_cast<int16_t>(c.value));
        }
        // The error count runs on from one case to the next, so it is noted before each load and
        // only the increase is checked.
        const auto errors = plog::errorCount();
        CObjectCommon oc;
        CFile file = CFile::initWithNSData(bytes);
        // load is called directly because loadDefinition would also report failure for a mere file
        // error. Here load itself must return false.
        EXPECT_FALSE(oc.load(file, c.type, nullptr)) << c.what;
        EXPECT_GT(plog::errorCount(), errors) << c.what;
    }
}

}  // namespace
