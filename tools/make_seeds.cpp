// Writes a seed corpus for a fuzz target, made with our writers of the format: every kind of
// record tests/support can write reaches the targets that read it.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AudioEncoder.h"
#include "BankWriters.h"
#include "ClockWriter.h"
#include "EventWriter.h"
#include "ExtensionWriter.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "ListWriter.h"
#include "ObjectWriters.h"
#include "PxtWriter.h"
#include "SoundWriter.h"
#include "WavWriter.h"
#include "base/Compression.h"
#include "extensions/CExtLoader.h"
#include "platform/PngWriter.h"

namespace fs = std::filesystem;

namespace {

using Seeds = std::vector<std::pair<std::string, Bytes>>;
using Programs = std::vector<std::pair<std::string, std::vector<GroupRecord>>>;

// Chunk ids handed to the writers directly. The extension list goes in with pxt.chunk, the effect,
// font and sound banks with chunkAfterObjects, and kLastChunk closes the frame chunk lists that
// frameLoadSeeds makes.
constexpr int16_t kExtensionsChunk = 0x2234;
constexpr int16_t kEffectsChunk = 0x2243;
constexpr int16_t kFontsChunk = 0x6667;
constexpr int16_t kSoundsChunk = 0x6668;
constexpr int16_t kLastChunk = 0x7F7F;

// ---- Event programs -------------------------------------------------------------------------

// Groups that make every kind of event list: collisions with stop actions, an OR group, fast
// loops, for-each loops, a parent with its child events.
std::vector<GroupRecord> assemblyGroups() {
    // One record shared by three groups below: the one that starts both loops, the one with child
    // objects and the one with the 0x8000 flag.
    const EventRecord always = alwaysCondition(condition(-1, -1));
    // The loops are started as "run" and "each" but handled as "RUN" and "Each", so the names pair
    // up only for a reader that ignores case. Keep the spellings different, or that path is no
    // longer seeded.
    return {
        eventGroup({condition(2, -14, {objectParam(2, 2)}, 1), condition(2, -13, {}, 1)},
                   {action(2, 4, {}, 1), action(2, 9, {}, 2)}),
        eventGroup({condition(2, -12, {shortParam(41, 5)}, 3), condition(-1, -24),
                    condition(2, -4, {objectParam(8, 7)}, 3), condition(-1, -25)},
                   {action(2, 8, {}, 3), action(2, 25, {}, 3)}),
        eventGroup(
            {always},
            {action(-1, 14, {loopNameParam("run"), expressionParam(ExpressionWriter().integer(2))}),
             action(2, 76, {loopNameParam("each")}, 1)}),
        eventGroup({condition(-1, -16, {loopNameParam("RUN")})}),
        eventGroup({condition(2, -41, {loopNameParam("Each")}, 1)}),
        eventGroup({always}, {action(-1, 43, {childObjectsParam({1})})}, 0x0040),
        eventGroup({always}, {}, 0x8000),
        eventGroup({condition(-1, -42)}),
    };
}

// Events chunks: an empty program, groups with every parameter kind and expressions, blocks.
Seeds eventLoadSeeds() {
    // The `objects` group names -100 as an object of type 2, both in an object parameter and in a
    // child object list. The header written with that group therefore has to declare the
    // qualifier; the "groups" and "blocks" seeds both pass it.
    EventHeaderRecord header;
    header.qualifiers = {{-100, 2}};
    GroupRecord always;
    always.conditions.push_back(condition(-1, -1));
    // The expression reads 2 + 3 * (-1.5), which is -2.5 by the usual precedence. It puts an
    // integer, a real, two precedence levels, parentheses and a sign straight after the opening
    // one into a single parameter.
    always.actions.push_back(action(
        7, 80,
        {expressionParam(
            ExpressionWriter().integer(2).add().integer(3).mul().open().minus().real(1.5).close())},
        8));
    GroupRecord objects;
    objects.conditions.push_back(condition(2, -81, {shortParam(43, 1), objectParam(-100, 2)}, 1));
    objects.conditions.push_back(condition(-4, -1, {timerParam(1000)}));
    objects.actions.push_back(
        action(2, 1, {positionParam(9, 2, 2), everyParam(30), positionParam(21, -1, 0)}, 1));
    objects.actions.push_back(
        action(-2, 0, {sampleParam(6, 1, 0, "snd"), childObjectsParam({1, -100})}));
    // A function with two arguments, "hello" and 2, split by the separator and ended by close();
    // the value of an object is then added to its result. The close() is what returns the
    // expression to the outer level, so it must come before add().
    objects.actions.push_back(action(
        -1, 3,
        {expressionParam(
            ExpressionWriter().system(19).text("hello").separator().integer(2).close().add().object(
                32, 90, 15),
            45)}));
    Seeds seeds;
    seeds.emplace_back("empty", eventsChunk({}));
    seeds.emplace_back("lists", eventsChunk(assemblyGroups(), eventHeaderWithCounts()));
    seeds.emplace_back("groups", eventsChunk({always, objects}, header));
    // The blocks nest: the inner one opens after the `always` group and both close at the end.
    // Each blockStart needs its own blockEnd, so add or remove them in pairs.
    seeds.emplace_back("blocks", eventsChunk({blockStart(1), always, blockStart(0), objects,
                                              blockEnd(), blockEnd()},
                                             header, 1));
    return seeds;
}

// Programs over two actives (handles 0 and 1, with values): "objects" acts on them (values,
// creation, clicks on objects, timers) and holds no text; "flow" runs clicks, fast loops, an
// OR group and queued timers, with 8-bit loop names.
Programs activePrograms() {
    // VALUE and EXPR are parameter codes, not value numbers: VALUE also tags the shortParam of the
    // click conditions. The number of the value stands in the second argument of shortParam, such
    // as 1 for the value that "objects" sets to 9.
    constexpr int16_t ACTIVE = 2, A = 0, B = 1, VALUE = 50, EXPR = 22;
    auto value = [](int32_t v) { return expressionParam(ExpressionWriter().integer(v)); };
    // Tests value 0 of object A against v. Its lambda captures by reference, which holds because
    // it is called only inside this function, while the records it returns are complete in
    // themselves.
    auto compareA = [&](int32_t v) {
        return alwaysCondition(condition(
            ACTIVE, -27,
            {shortParam(VALUE, 0), expressionParam(ExpressionWriter().integer(v), EXPR, 0)}, A));
    };
    const EventRecord click = condition(-6, -5, {shortParam(VALUE, 0)});
    // With no loop or timer names in it, this program has no text whose width could differ, so
    // everyKindFrames can put it into 8-bit and 16-bit games alike.
    const std::vector<GroupRecord> objects = {
        eventGroup({compareA(1)}, {action(ACTIVE, 31, {shortParam(VALUE, 1), value(9)}, A),
                                   action(ACTIVE, 24, {}, B)}),
        eventGroup({alwaysCondition(condition(-4, -4, {everyParam(250)}))},
                   {action(-5, 0, {creationParam(A, ACTIVE, 12, 12)}, A)}),
        eventGroup({condition(-6, -7, {shortParam(VALUE, 0), objectParam(A, ACTIVE)})},
                   {action(ACTIVE, 24, {}, A)}),
        eventGroup({condition(-4, -1, {timerParam(1000)})}, {action(-3, 0)}),
    };
    // The groups work in pairs. A click starts the loop "run" with a count of 3 and the second
    // group handles that loop; the fourth group queues the timer "t" and the last one handles it.
    // A name changed on one side must be changed on the other.
    const std::vector<GroupRecord> flow = {
        eventGroup({click}, {action(-1, 14, {loopNameParam("run"), value(3)})}),
        eventGroup({condition(-1, -16, {loopNameParam("run")})},
                   {action(-1, 5, {shortParam(VALUE, 0), value(1)})}),
        eventGroup({compareA(1), condition(-1, -24), compareA(2)},
                   {action(ACTIVE, 32, {shortParam(VALUE, 0), value(1)}, A)}),
        eventGroup({alwaysCondition(condition(-1, -6))},
                   {action(-4, 1, {timerParam(100), loopNameParam("t")})}),
        eventGroup({condition(-4, -6, {loopNameParam("t")})}, {action(-3, 2, {value(2)})}),
    };
    // The order matters: everyKindFrames picks these by position, 0 for "objects" and 1 for
    // "flow", while eventSeeds goes by name.
    return {{"objects", objects}, {"flow", flow}};
}

// ---- Object definitions ---------------------------------------------------------------------

objw::ObjectInfoRecord objectInfo(int16_t type, const std::string& name, Bytes definition) {
    // The handle is left at its default here. everyKindOfObject numbers the records once the whole
    // list is put together.
    objw::ObjectInfoRecord oi;
    oi.type = type;
    oi.name = name;
    oi.definition = std::move(definition);
    return oi;
}

// `block` is a pointer to a member, so the caller chooses which block of the common record
// receives the data, such as ownData or extension. The other fields keep their defaults. An object
// that needs two blocks filled has to build the record itself, as the counters do.
Bytes commonWith(Bytes objw::ObjectCommonRecord::*block, Bytes data) {
    objw::ObjectCommonRecord oc;
    oc.*block = std::move(data);
    return objw::objectCommon(oc);
}

// Two actives that show their images, with values, strings and an animation in several
// directions; between them a movement of every type. Handles 0 and 1 in a game.
std::vector<objw::ObjectInfoRecord> activesWithEveryMovement(bool unicode) {
    using objw::MovementRecord;
    // Designated initialisers have to follow the order in which the fields are declared, and a
    // field left out takes its default. The direction mask has its top bit set, hence the unsigned
    // literal.
    const std::vector<MovementRecord> first = {
        {.control = 1, .type = 0, .moveAtStart = 0, .opt = 1, .dirAtStart = 0x80000001u},
        {.type = 1, .typeData = objw::shortFields({-10, 20, -30, 40, 5})},
        {.type = 2, .typeData = objw::shortFields({50, 10, 20, 30, 4, 3, 1})},
        {.type = 3, .typeData = objw::genericData(60, 11, 12, 13, 0xF0F0F0F0u)},
    };
    // The first path step is a 3-4-5 triangle: dx 3, dy -4, length 5. Its cosine and sine are 3/5
    // and -4/5 scaled by 16384, that is 9830.4 and -13107.2 with the fraction dropped. Change the
    // five fields together. The step's name is text, so the path data depends on the string width.
    const std::vector<MovementRecord> second = {
        {.type = 4, .typeData = objw::shortFields({70, 50, 2, 80, 9})},
        {.type = 5,
         .typeData = objw::pathData(5, 95, 1, 0, 1,
                                    {{.speed = 40,
                                      .dir = 8,
                                      .dx = 3,
                                      .dy = -4,
                                      .cosinus = 9830,
                                      .sinus = -13107,
                                      .length = 5,
                                      .pause = 7,
                                      .name = "Gate"},
                                     {.speed = 10, .dir = 16, .dx = -3, .length = 3}},
                                    unicode)},
        {.type = 9, .typeData = objw::shortFields({30, 40, 50, 2, 20, 60})},
        {.type = 14,
         .typeData = objw::moduleData({1, 2, 3}),
         .moduleName = "Spinner.ext",
         .moduleId = 0x12345678},
    };
    // The frames are image numbers from 0 to 3, shared by both actives. everyKindGame adds four
    // images to go with them, so a higher number here needs another image there.
    const objw::AnimDirRecord walk{.minSpeed = 10, .maxSpeed = 50, .frames = {0, 1, 2}};
    const objw::AnimDirRecord turn{.maxSpeed = 100, .repeat = 2, .repeatFrame = 1, .frames = {3}};
    std::vector<objw::ObjectInfoRecord> actives;
    // Looping over pointers spares a copy of each movement list, which a braced list of the
    // vectors themselves would make.
    for (const auto* movements : {&first, &second}) {
        objw::ObjectCommonRecord oc;
        oc.oeFlags = 0x0320;
        oc.flags2 = 0x0008;
        // The fill has to come first, as it would wipe out slot 0 if it came after. Slot 0 takes
        // the number of actives made so far: 0 for the first object and 1 for the second.
        oc.qualifiers.fill(-1);
        oc.qualifiers[0] = static_cast<int16_t>(actives.size());
        oc.movements = objw::movementBlock(*movements, unicode);
        // Each entry is an animation number with its list of directions. Animation 0 has
        // directions 0 and 8, animation 2 has 16 and 24, and animation 1 is left out, so the
        // reader meets a gap between them.
        oc.animations =
            objw::animationBlock(3, {{0, {{0, walk}, {8, turn}}}, {2, {{16, walk}, {24, walk}}}});
        oc.values = objw::valuesRecord({1, 2, 3}, 0x1);
        oc.strings = objw::stringsRecord({"one", "two"}, unicode);
        actives.push_back(
            objectInfo(2, actives.empty() ? "Walker" : "Bouncer", objw::objectCommon(oc)));
    }
    // Only the second active gets the flag, the effect and the ink effect, so the first one stays
    // as the plain case in the same game.
    actives.back().flags = 0x1;  // loaded on call
    actives.back().effect = objw::EffectRecord{0, {10, -20}};
    actives.back().inkEffect = 13;
    return actives;
}

// One object info of every other kind: quick backdrops of each fill, a backdrop, a text and a
// question, score, lives, counters of each display type, a sub-application and an extension
// object (type 32, extension handle 0).
std::vector<objw::ObjectInfoRecord> otherKindsOfObject(bool unicode) {
    std::vector<objw::ObjectInfoRecord> kinds;
    // The counters further down take shapes 0, 1 and 2 from this list by position, so a new shape
    // belongs at the end. The last one is filled with image 1 and has no colours of its own.
    const std::vector<objw::ShapeRecord> shapes = {
        {.shape = 2, .fillType = 1, .color1 = 0x0000FF},
        {.borderSize = 2,
         .borderColor = 0x10,
         .shape = 2,
         .fillType = 2,
         .color1 = 0x20,
         .color2 = 0x30,
         .gradientFlags = 1},
        {.borderSize = 1, .shape = 1, .fillType = 2, .lineFlags = 3},
        {.shape = 2, .fillType = 3, .image = 1},
    };
    for (const objw::ShapeRecord& shape : shapes)
        kinds.push_back(objectInfo(
            0, "Quick",
            objw::quickBackdrop({.obstacleType = 1, .cx = 30, .cy = 40, .shape = shape})));
    kinds.push_back(objectInfo(1, "Ground", objw::backdrop({1, 1, 32, 8, 0})));
    // A pointer to the ownData member, for commonWith. The text, question, score, lives and
    // sub-application objects all keep their data in that one block and differ only in what is
    // written there.
    const auto ownData = &objw::ObjectCommonRecord::ownData;
    kinds.push_back(objectInfo(
        3, "Text",
        commonWith(ownData, objw::textsRecord(64, 16, {{.font = 0, .text = "Hi"}}, unicode))));
    kinds.push_back(objectInfo(
        4, "Question",
        commonWith(ownData,
                   objw::textsRecord(100, 50,
                                     {{.text = "Why?"}, {.font = 1, .text = "Yes"}, {.text = "No"}},
                                     unicode))));
    kinds.push_back(
        objectInfo(5, "Score", commonWith(ownData, objw::countersRecord({.displayType = 0}))));
    kinds.push_back(objectInfo(
        6, "Lives",
        commonWith(ownData,
                   objw::countersRecord({.player = 1, .displayType = 1, .frames = {0, 1}}))));
    // Display types 1 to 5; type 0 is covered by the score object above. Each carries just what
    // its type draws with: a list of frames, a shape, or a font and a shape.
    const std::vector<objw::CountersRecord> displays = {
        {.cx = 8, .cy = 9, .displayType = 1, .displayFlags = 4, .frames = {0, 1, 2}},
        {.displayType = 2, .shape = shapes[1]},
        {.displayType = 3, .shape = shapes[0]},
        {.displayType = 4, .frames = {3}},
        {.displayType = 5, .font = 1, .shape = shapes[2]},
    };
    for (const objw::CountersRecord& display : displays) {
        // A counter fills two blocks, its range in `counter` and its look in `ownData`. commonWith
        // sets a single block, so the record is built by hand.
        objw::ObjectCommonRecord oc;
        oc.counter = objw::counterRecord(5, -10, 100);
        oc.ownData = objw::countersRecord(display);
        kinds.push_back(objectInfo(7, "Counter", objw::objectCommon(oc)));
    }
    kinds.push_back(objectInfo(
        9, "Sub", commonWith(ownData, objw::subApplicationRecord(320, 240, 2, 0, 0x41))));
    // The parentheses in Bytes(16, 0x5A) make sixteen equal bytes. Braces would make a list of two
    // bytes.
    kinds.push_back(objectInfo(32, "Extension",
                               commonWith(&objw::ObjectCommonRecord::extension,
                                          objw::extensionBlock(1, 0x1234, -7, Bytes(16, 0x5A)))));
    return kinds;
}

// The actives must come first. Handles are given by position, and the event programs act on
// handles 0 and 1. With 2 actives and 16 other objects the handles run from 0 to 17.
std::vector<objw::ObjectInfoRecord> everyKindOfObject(bool unicode) {
    std::vector<objw::ObjectInfoRecord> all = activesWithEveryMovement(unicode);
    // The list returned here lives until the loop ends and nobody else sees it, so its records can
    // be moved out instead of copied.
    for (auto& oi : otherKindsOfObject(unicode)) all.push_back(std::move(oi));
    for (size_t i = 0; i < all.size(); ++i) all[i].handle = static_cast<int16_t>(i);
    return all;
}

// ---- Games ----------------------------------------------------------------------------------

// A frame holding one inner chunk (any id) and a password chunk.
std::vector<uint8_t> frameChunks(uint8_t tag) {
    // The tag makes the first chunk differ from frame to frame, so a frame read from the wrong
    // place in the file shows in its bytes. The chunks are joined without an end chunk.
    std::vector<uint8_t> inner = PxtWriter::chunkBytes(0x3334, {tag, 0, 0, 0});
    const auto password = PxtWriter::chunkBytes(0x3336, {'p', 'w', 0});
    inner.insert(inner.end(), password.begin(), password.end());
    return inner;
}

// Returns the writer and not the bytes, so the caller still has to call build(). The frames hold
// raw chunks made by frameChunks, with no objects or events; for those see game and everyKindGame.
PxtWriter fullApplication(bool unicode, int frames, int files) {
    PxtWriter w(unicode);
    w.header2 = PxtAppHeader2{0x40, 4, 1, 0x1};
    w.appName = "Seed";
    w.editorPath = "C:\\Games\\Seed\\seed.mfa";
    w.targetPath = "C:\\Games\\Seed\\Build\\seed.pxt";
    // Frame i gets handle i, so the table maps each handle to its own place.
    for (int i = 0; i < frames; ++i) {
        w.addFrame(frameChunks(static_cast<uint8_t>(i)));
        w.frameHandles.push_back(static_cast<int16_t>(i));
    }
    // One entry more than there are frames: with 3 frames the table is 0, 1, 2, -1. The last entry
    // stands for none of the frames added above.
    w.frameHandles.push_back(-1);
    w.globalValues = {1, -2, 300000};
    // An empty string, a plain one and one outside ASCII, all given as UTF-8. The 8-bit game uses
    // an accented Latin letter, which Western 8-bit code pages hold; the Greek letters of the
    // 16-bit one have no place there.
    w.globalStrings = {"", "first", unicode ? "\xCE\xB1\xCE\xB2" : "caf\xC3\xA9"};
    // File i holds i * 7 bytes of one letter, so the first file is empty and the sizes differ.
    // With 8 files the last holds 49 times 'h'. The distinct letters and lengths show at once when
    // a wrong offset is used.
    for (int i = 0; i < files; ++i) {
        const std::string name = "C:\\Games\\Seed\\data\\file" + std::to_string(i) + ".txt";
        w.embedFile(
            name, std::vector<uint8_t>(static_cast<size_t>(i * 7), static_cast<uint8_t>('a' + i)));
    }
    w.chunk(0x6666, {0, 0, 0, 0});
    w.chunk(0x2246, {0xE4, 0x04, 0, 0});
    return w;
}

// A frame with every option chunk: virtual rectangle, random seed, move timer, mobile
// options, layer effects and the frame's own effect, on two layers.
GameFrame frameWithEveryOption(const std::string& name) {
    // The effect list runs parallel to the layer list, one entry a layer. Callers that replace the
    // layers keep two of them, so that the effects still match.
    GameFrame f;
    f.name = name;
    f.layers = {LayerRecord{}, LayerRecord{0x10, 0x8000, 0x10000, 0, 0, "Front"}};
    f.flags = 0x100;
    f.virtualRect = std::array<int32_t, 4>{0, 0, 640, 2000};
    f.randomSeed = 7;
    f.moveTimerBase = 3;
    f.mobileOptions = std::array<int16_t, 2>{1, 0x43};
    f.layerEffects = {LayerEffectRecord{}, LayerEffectRecord{13, 1, 0, {2, 3}}};
    f.effect = GameFrame::Effect{13, 0, 0, {1}};
    return f;
}

// A whole game: backdrops, actives (one loaded on call), a counter and images, placed in
// frames that share some objects, one frame with every option chunk.
std::vector<uint8_t> game(bool unicode, uint16_t options2, int frames) {
    GameWriter g(unicode);
    // The header is reached through -> without being set first, so this relies on GameWriter
    // having made one in its constructor.
    g.pxt.header2->hdr2Options2 = options2;
    for (int i = 0; i < 4; ++i) g.addImage(static_cast<int16_t>(4 + i), 3);
    const int16_t ground = g.addBackdrop("Ground", {1, 1, 32, 8, 0});
    const int16_t hero = g.addActive("Hero", {1, 2});
    const int16_t ghost = g.addActive("Ghost", {3}, 0x1);
    const int16_t score = g.addCounter("Score", 0, 0, 10);
    // Frame 0 has the option chunks and the later ones are plain. Odd frames also place the ghost
    // and the score: of 3 frames only frame 1 does, of 4 frames 1 and 3. The ghost, which is
    // loaded on call, is thus first needed after the game's first frame.
    for (int i = 0; i < frames; ++i) {
        GameFrame f = i == 0 ? frameWithEveryOption("Frame 0") : GameFrame{};
        if (i != 0) f.name = "Frame " + std::to_string(i);
        // Both layers are set for plain frames too, because the hero and the score are placed on
        // layer 1.
        f.layers = {LayerRecord{}, LayerRecord{0x10, 0x8000, 0x10000, 0, 0, "Front"}};
        f.place(ground, 0, 100).place(hero, 10, 10, 1);
        if (i % 2) f.place(ghost, 20, 20).place(score, 0, 0, 1);
        g.addFrame(f);
    }
    return g.build();
}

// Frames placing every kind of object (each twice, on two layers), running the programs over
// the two actives; the 8-bit game's second frame runs the flow program.
std::vector<GameFrame> everyKindFrames(size_t objects, bool unicode) {
    // Handles are taken to run from 0 to objects - 1 with the two actives first, which is the
    // numbering everyKindOfObject gives.
    const Programs programs = activePrograms();
    std::vector<GameFrame> frames = {frameWithEveryOption("Kinds"), GameFrame{}};
    for (size_t f = 0; f < frames.size(); ++f) {
        GameFrame& frame = frames[f];
        frame.layers = {LayerRecord{}, LayerRecord{0x10, 0x8000, 0x10000, 0, 0, "Front"}};
        // Objects step 16 to the right and 8 down. Object 3 stands at (48, 24) on layer 0 and
        // again at (56, 200) on layer 1; with 18 objects the last one stands at (272, 136) and
        // (280, 200).
        for (size_t i = 0; i < objects; ++i) {
            const auto handle = static_cast<int16_t>(i);
            const auto at = static_cast<int32_t>(16 * i);
            frame.place(handle, at, at / 2).place(handle, at + 8, 200, 1);
        }
        // The flow program has 8-bit loop names, so it is used just for the second frame of the
        // 8-bit game. The 16-bit game runs "objects" in both frames.
        setFrameProgram(frame, programs[f == 1 && !unicode ? 1 : 0].second);
    }
    return frames;
}

// A game with every kind of object, every bank (images, fonts, sounds, effects) and the
// extension list, in frames with programs.
std::vector<uint8_t> everyKindGame(bool unicode) {
    // The parts have to agree by number. Texts and counters use fonts 0 and 1, shapes and
    // animations use images 0 to 3, and the extension object uses entry 0 of the extension list,
    // so a bank made smaller here would leave references without a target.
    GameWriter g(unicode);
    g.pxt.appName = "Kinds";
    for (int i = 0; i < 4; ++i)
        g.addImage(static_cast<int16_t>(4 + i), static_cast<int16_t>(3 + i));
    const auto objects = everyKindOfObject(unicode);
    for (const auto& oi : objects) g.addObject(oi);
    g.pxt.chunk(kExtensionsChunk,
                writeExtensionList({{.handle = 0, .name = "zqini", .subType = ""},
                                    {.handle = 1, .name = "Layer", .subType = ""}},
                                   2, unicode));
    g.chunkAfterObjects(
        kFontsChunk,
        bankwriters::fontBankData(
            {{.handle = 0}, {.handle = 1, .height = -20, .italic = 1, .faceName = "DejaVu Sans"}},
            unicode));
    // The string width is fixed when the ByteWriter is made, since writeSoundBank has no argument
    // for it. The second sound has no data, to cover an empty record within a bank that is not
    // empty.
    ByteWriter sounds(unicode);
    writeSoundBank(sounds, 2, {{0, "beep", 10, {1, 2, 3}}, {1, "boom", 0, {}}});
    g.chunkAfterObjects(kSoundsChunk, sounds.bytes);
    // One effect with source and parameters, and one with neither.
    g.chunkAfterObjects(
        kEffectsChunk,
        bankwriters::effectBankData({{"Blur", "void main() {}", 1, {{"radius", 0}, {"tint", 1}}},
                                     {"Plain", "", 0, {}, false}}));
    for (GameFrame& frame : everyKindFrames(objects.size(), unicode)) g.addFrame(frame);
    return g.build();
}

// ---- Seeds by target ------------------------------------------------------------------------

Bytes prefixed(uint8_t first, const Bytes& rest) {
    // The braces make a single byte with the value of `first`; parentheses would make that many
    // zero bytes.
    Bytes bytes{first};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

Seeds appLoadSeeds() {
    // The width is the first argument of each maker: false for 8-bit strings, true for 16-bit.
    // "minimal" is what the writer makes when nothing is set, "manyframes" stretches the frame
    // list without files, and "manyfiles16" stretches the file list with a single frame.
    Seeds seeds = {
        {"game8.pxt", game(false, 0, 3)},
        {"game16.pxt", game(true, 0x1, 2)},
        {"gameloadoncall.pxt", game(false, 0x3, 4)},
        {"kinds8.pxt", everyKindGame(false)},
        {"kinds16.pxt", everyKindGame(true)},
        {"minimal.pxt", PxtWriter().build()},
        {"full8.pxt", fullApplication(false, 3, 2).build()},
        {"full16.pxt", fullApplication(true, 3, 2).build()},
        {"manyframes.pxt", fullApplication(false, 12, 0).build()},
        {"manyfiles16.pxt", fullApplication(true, 1, 8).build()},
    };
    return seeds;
}

// A frame's chunk list after the byte that chooses the width (bit 0) and whether the window
// follows a smaller frame (bit 1).
Seeds frameLoadSeeds() {
    Seeds seeds;
    for (bool unicode : {false, true}) {
        // This writer is never built into a game. It is given the objects that the frames place,
        // and then only the chunk list of each frame is taken from it.
        GameWriter g(unicode);
        const auto objects = everyKindOfObject(unicode);
        for (const auto& oi : objects) g.addObject(oi);
        const auto frames = everyKindFrames(objects.size(), unicode);
        for (size_t f = 0; f < frames.size(); ++f) {
            Bytes list = g.frameChunks(frames[f]);
            // The end chunk goes behind the frame's own chunks, before the choosing byte is put in
            // front.
            const Bytes last = PxtWriter::chunkBytes(kLastChunk, {});
            list.insert(list.end(), last.begin(), last.end());
            // The two bits give four different files: frame 0 has 0 in 8-bit and 1 in 16-bit,
            // frame 1 has 2 and 3.
            const auto flags = static_cast<uint8_t>((unicode ? 1 : 0) | (f == 1 ? 2 : 0));
            seeds.emplace_back("frame" + std::to_string(f) + (unicode ? "_16" : "_8"),
                               prefixed(flags, list));
        }
    }
    return seeds;
}

// The object-info directory after the byte that chooses the width.
Seeds objectDefsSeeds() {
    // Each object becomes a run of its own first, and the directory is then built over the
    // complete list of runs. Objects keep the order of their handles.
    Seeds seeds;
    for (bool unicode : {false, true}) {
        std::vector<Bytes> runs;
        for (const auto& oi : everyKindOfObject(unicode))
            runs.push_back(objw::objectInfoRun(oi, unicode));
        seeds.emplace_back(unicode ? "kinds16" : "kinds8",
                           prefixed(unicode ? 1 : 0, objw::objectDirectory(runs)));
    }
    return seeds;
}

// Extension lists naming known and unknown classes, in both widths; one record has a handle
// past the table and one carries bytes after its strings.
Seeds extListSeeds() {
    const std::vector<ExtensionListRecord> records = {
        {.handle = 0, .name = "zqini", .subType = ""},
        {.handle = 1, .name = "Layer", .subType = "sub"},
        {.handle = 2, .name = "parser", .subType = "", .extraBytes = 6},
        {.handle = 3, .name = "Unknown", .subType = ""},
        {.handle = 7, .name = "zqlist", .subType = ""},
    };
    // The same five records in both widths. The table size is 4, so handles 0 to 3 fit and handle
    // 7 does not.
    return {{"list8", writeExtensionList(records, 4, false)},
            {"list16", writeExtensionList(records, 4, true)}};
}

// The byte of fuzz_ext_create that chooses the class of that name: its place among the built-in
// classes that make objects.
std::optional<uint8_t> classByte(std::string_view name) {
    // Classes without a create function are skipped and not counted. If the list held one of
    // those, then A, then B, the place of B would be 1. The fuzz target has to count in the same
    // way, or the data reaches another class. An unknown name and a class that makes no objects
    // both give no value.
    uint8_t place = 0;
    for (const ExtensionClass& c : builtInExtensions()) {
        if (!c.create) continue;
        if (name == c.name) return place;
        ++place;
    }
    return std::nullopt;
}

// Creation data as the classes of that name store it.
std::vector<std::pair<std::string, Bytes>> creationData() {
    // Each layout is written field by field in the order the class reads it, so an added field
    // belongs at its place in that order. The template text mixes CRLF and LF line ends, and its
    // second template has two strokes.
    ByteWriter touch;  // zone 320 x 240, recognition on, depth 2, two templates
    touch.i16(320);
    touch.i16(240);
    touch.i32(1);
    touch.i16(2);
    touch.string("[V]\r\nk=(0,0)(10,20)(20,0)\r\n[Dash]\nk=(0,0)(20,0)\nj=(0,5)(20,5)\n");
    ByteWriter parser;  // 4 unread bytes, the source in its fixed field, the two settings
    parser.zeros(4);
    parser.fixedString("a,b,,c;d", 1025);
    parser.i16(1);
    parser.i16(1);
    ByteWriter ini;  // flags, file name
    ini.i16(0);
    ini.string("scores.ini");
    // Three clocks, each of another type: the default one with its hands shown, a countdown and a
    // calendar. The countdown is the one written with the flag of clockData set.
    ClockRecord analogue;
    analogue.secondsHand = analogue.minutesHand = analogue.hoursHand = 1;
    ClockRecord countdown;
    countdown.type = 1;
    countdown.clockMode = 2;
    countdown.countdown[1] = 3;
    ClockRecord calendar;
    calendar.type = 3;
    calendar.calendarType = 1;
    calendar.calendarFormat = 6;
    // The names have to match the built-in classes exactly, because extCreateSeeds drops an entry
    // whose class is not found, without a message.
    return {{"MultipleTouch", touch.bytes},
            {"parser", parser.bytes},
            {"zqini", ini.bytes},
            {"zqclock", clockData(analogue)},
            {"zqclock", clockData(countdown, true)},
            {"zqclock", clockData(calendar)}};
}

// Creation data for each class the first byte chooses: none, short, and long; and the data
// each class of ours stores.
Seeds extCreateSeeds() {
    // The first byte of each seed is the class. The generic data is tried on places 0 and 1
    // whatever classes stand there, so it also reaches a class with data it did not store.
    Seeds seeds;
    for (uint8_t chosen = 0; chosen < 2; ++chosen) {
        seeds.push_back({"class" + std::to_string(chosen) + "_empty", {chosen}});
        seeds.push_back({"class" + std::to_string(chosen) + "_short", {chosen, 0x20, 0x00}});
        Bytes data = {chosen, 0x40, 0x00, 0x20, 0x00, 0x01, 0x00, 0x00, 0x00,
                      0x02,   0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00};
        seeds.push_back({"class" + std::to_string(chosen) + "_images", data});
    }
    // The number of seeds so far is added to the name because "zqclock" occurs three times and
    // equal names would overwrite one file. Six generic seeds come first, so if all classes are
    // found the names run from MultipleTouch6 to zqclock11.
    for (const auto& [name, data] : creationData())
        if (const auto chosen = classByte(name))
            seeds.push_back({name + std::to_string(seeds.size()), prefixed(*chosen, data)});
    return seeds;
}

// Template text (then, after a zero byte, points of 5 bytes: x, y, stroke) for
// fuzz_gesture_templates.
Seeds gestureSeeds() {
    // Each point is x and y, low byte first, then the stroke. The point (60, 40) of stroke 0
    // becomes 60 0 40 0 0. The cast to unsigned before the shift keeps the high byte well defined
    // for negative numbers: -2 gives FE FF. The text must not hold a zero byte, since that is what
    // ends it.
    auto withStroke = [](std::string text, std::vector<std::array<int16_t, 3>> points) {
        Bytes bytes(text.begin(), text.end());
        bytes.push_back(0);
        for (const auto& [x, y, id] : points) {
            for (int16_t v : {x, y}) {
                bytes.push_back(static_cast<uint8_t>(v));
                bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
            }
            bytes.push_back(static_cast<uint8_t>(id));
        }
        return bytes;
    };
    // The templates cover CRLF, LF and lone CR line ends, a template of two strokes, one whose two
    // points coincide and so has no size, one without strokes, and a heading whose bracket is
    // never closed.
    const std::string templates =
        "[V]\nstroke=(0,0)(10,20)(20,0)\n[Caret]\r\nstroke=(0,20)(10,0)(20,20)\r\n"
        "[Plus]\ra=(10,0)(10,20)\rb=(0,10)(20,10)\r[Spot]\ns=(5,5)(5,5)\n[Empty]\n[open\nx=(1,2)\n";
    // The drawn "v" is the V template made 4 times as large and moved by (60, 40): its tip (10,
    // 20) becomes (100, 120). The extra point (80, 80) lies halfway down the first side.
    // "one_spot" has no width or height, which is the edge case for any scaling by size.
    return {
        {"v", withStroke(templates, {{60, 40, 0}, {80, 80, 0}, {100, 120, 0}, {140, 40, 0}})},
        {"plus", withStroke(templates, {{10, 0, 0}, {10, 20, 0}, {0, 10, 1}, {20, 10, 1}})},
        {"one_spot", withStroke(templates, {{7, 7, 0}, {7, 7, 0}})},
        {"no_points", withStroke("[V]\nstroke=(0,0)(10,20)(20,0)\n", {})},
    };
}

// Settings, two numbers, delimiters, pattern and replacement, then the file, for
// fuzz_parser_text.
Seeds parserSeeds() {
    using namespace std::string_literals;
    // Five bytes of header, then the three zero-terminated fields, then the file up to the end.
    // Both numbers go low byte first, so -1 becomes FF FF and 70 becomes 46 00. The fields come as
    // std::string made by the s suffix, because a plain literal would be cut at its first zero.
    auto seed = [](uint8_t settings, int16_t n, int16_t m, const std::string& fields,
                   const Bytes& file) {
        Bytes bytes = {settings, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                       static_cast<uint8_t>(m), static_cast<uint8_t>(m >> 8)};
        bytes.insert(bytes.end(), fields.begin(), fields.end());
        bytes.insert(bytes.end(), file.begin(), file.end());
        return bytes;
    };
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    const Bytes utf16 = {0xFF, 0xFE, 'a', 0, ',', 0, 0x30, 0x01, ',', 0, 'c', 0};
    // In "commas" the delimiters are comma, line feed and semicolon, the pattern is b and the
    // replacement is x. "case" uses letters whose lower and upper case depend on the language. In
    // "windows1252" the lone byte 0xE9 before a space is not valid UTF-8, so the reader needs
    // another way to decode the file.
    return {
        {"commas", seed(0, 2, 3, ",\n;\0b\0x\0"s, text("a,b,,c;d"))},
        {"wildcards", seed(2, 1, 1, "a?a\n*\0an*\0-\0"s, text("banana split"))},
        {"case", seed(0, 0, 5, "I\0i\0İ\0"s, text("İstanbul ISTANBUL istanbul"))},
        {"utf16", seed(1, -1, 70, ",\0a\0b\0"s, utf16)},
        {"windows1252", seed(0, 3, -2, " \0\xe9\0e\0"s, Bytes{'c', 'a', 'f', 0xE9, ' ', 'x'})},
    };
}

// Flags, a value to write, then the file, for fuzz_ini_file.
Seeds iniSeeds() {
    // A zero byte ends the value and the file takes the rest, so a value cannot hold a zero
    // itself.
    auto seed = [](uint8_t flags, const std::string& value, const std::string& file) {
        Bytes bytes = {flags};
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), file.begin(), file.end());
        return bytes;
    };
    // Besides good entries the file has spaces round an equals sign, mixed line ends, a key and a
    // section with empty names, and a line with no equals sign.
    const std::string file =
        "; scores\r\n[Group]\r\nItem = 3\r\nname=ann\n[Other]\nx=1\n=empty\n[]\nbad line\n";
    // The values with breaks would turn into new keys and sections if written as they stand:
    // "a\nb=c\n[d]" would add a key b and a section d. "unicode_breaks" does the same with U+0085,
    // U+2028 and U+2029. Its literal is split after \x85 and \xa9 because the b and d that follow
    // are hex digits and would be read as part of the escape.
    return {
        {"plain", seed(0, "42", file)},
        {"line_break", seed(0, "a\nb=c\n[d]", file)},
        {"unicode_breaks", seed(1,
                                "a\xc2\x85"
                                "b\xe2\x80\xa8[c]\xe2\x80\xa9"
                                "d=e",
                                file)},
        {"read_only", seed(0x40, "x\ry", file)},
        {"delete", seed(3, "Group", file)},
    };
}

// Extension records: count, then code, length and data of each parameter.
Seeds extParamsSeeds() {
    // When data is edited, its length byte and the leading count go with it. "colour_time" reads
    // as two parameters: code 24 with 4 bytes, then code 2 with 10. "many" is a single byte of
    // value 20, a count of twenty with no parameter behind it.
    return {
        {"colour_time",
         {2, 24, 4, 0x33, 0x22, 0x11, 0x7F, 2, 10, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 3, 0}},
        {"filenames", {2, 40, 6, 'a', 0, 'b', 0, 0, 0, 63, 3, 'x', 'y', 0}},
        {"extension_zone",
         {2, 49, 10, 10, 0, 0, 0, 0, 0, 1, 2, 3, 4, 19, 8, 0, 0, 0, 0, 9, 0, 9, 0}},
        {"position", {1, 9, 22, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 2,    0,    0, 0, 0,
                      0, 0, 0,  0,    0,    0, 0, 0,    0,    0xFF, 0xFF, 0, 0}},
        {"many", Bytes(1, 20)},
    };
}

// The list's creation data (mode byte 0, or 2 with 16-bit strings) and list files (mode 1).
Seeds listDataSeeds() {
    // The lines hold a capital and an empty string, which matter for a sorted list. The mode byte
    // is put in front after the data is made, so offsets inside the data do not count it.
    ListRecord r;
    r.lines = {"one", "Two", ""};
    r.flags = 0x4 | 0x100000 | 0x40000 | 0x10000;  // sorted table with marks
    Bytes narrow = listData(r), wide = listData(r, true);
    narrow.insert(narrow.begin(), 0);
    wide.insert(wide.begin(), 2);
    // A CRLF break, an LF break, a blank line and a last line without a break.
    const std::string text = "a\r\nb\n\nlast";
    Bytes file(text.begin(), text.end());
    file.insert(file.begin(), 1);
    return {{"creation_8bit", narrow},
            {"creation_16bit", wide},
            {"file_text", file},
            {"file_utf16", {1, 0xFF, 0xFE, 'a', 0, '\n', 0, 'b', 0}}};
}

// zlib and gzip streams of text and of repeated bytes, and an empty stream of each.
Seeds inflateSeeds() {
    // The sentence has few repeats, while the 4096 zeros shrink to a stream far shorter than its
    // output. The empty streams still have a header and a checksum, so their files are not empty.
    const std::string text = "The quick brown fox jumps over the lazy dog. 0123456789";
    const Bytes textBytes(text.begin(), text.end());
    const Bytes zeros(4096, 0);
    return {
        {"zlib_text", compression::zlibDeflate(textBytes)},
        {"zlib_zeros", compression::zlibDeflate(zeros)},
        {"zlib_empty", compression::zlibDeflate({})},
        {"gzip_text", compression::gzipDeflate(textBytes)},
        {"gzip_zeros", compression::gzipDeflate(zeros)},
        {"gzip_empty", compression::gzipDeflate({})},
    };
}

// The load seeds and the programs over actives.
Seeds eventSeeds() {
    Seeds seeds = eventLoadSeeds();
    for (const auto& [name, groups] : activePrograms())
        seeds.emplace_back("actives_" + name, eventsChunk(groups, eventHeaderWithCounts()));
    return seeds;
}

// Programs for the small running game of fuzz_event_run (actives 0 and 1, two frames), each
// after two bytes choosing the clicks and the pointer.
Seeds eventRunSeeds() {
    Seeds seeds;
    for (const auto& [name, chunk] : eventSeeds()) {
        // The two choosing bytes are the same for each program, so the seeds differ only in the
        // events chunk behind them. If the target reads more bytes ahead of the chunk, they have
        // to be added here.
        Bytes bytes = {0x2D, 0x23};
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        seeds.emplace_back(name, bytes);
    }
    return seeds;
}

// WAV files of our own writer for our reader: plain ones of each layout, and ones with the
// chunks and fields whose reading it must get right or leave to the general decoder.
Seeds wavSeeds() {
    // 0.05 seconds at 8000 Hz in two channels are 800 samples, or 1600 bytes. The same bytes serve
    // the 8-bit and mono layouts too; they no longer sound like a sine there, but the layout is
    // what is tested.
    const Bytes samples = littleEndianBytes(sineSamples(440, 0.05, 8000, 2));
    // An odd length, for which RIFF wants a padding byte after the chunk. As 16-bit mono it is 150
    // whole samples and half of one.
    const Bytes odd(samples.begin(), samples.begin() + 301);
    auto layout = [](uint16_t tag, uint16_t channels, uint16_t bits) {
        WavFormat f;
        f.tag = tag;
        f.channels = channels;
        f.bits = bits;
        f.rate = 8000;
        // 0xFFFE is the tag of the extensible format, which names its speakers: 0x4 is front
        // centre for mono, 0x3 is front left and right for stereo. A plain format has no mask.
        f.channelMask = tag == 0xFFFE ? (channels == 1 ? 0x4 : 0x3) : 0;
        return f;
    };
    // 15 bytes, again an odd length, placed both before and after the sound data in
    // "chunks_around_data".
    const WavChunk info = {"LIST",
                           {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 3, 0, 0, 0, 'a', 'b', 0}};
    // The header claims 100000 bytes where 301 follow, so a reader has to stop at the end of the
    // file and not trust the size.
    WavChunk claimsMore = dataChunk(odd);
    claimsMore.declaredSize = 100000;
    return {
        {"plain_s16_mono", plainWav(layout(1, 1, 16), samples)},
        {"plain_u8_stereo", plainWav(layout(1, 2, 8), samples)},
        {"extensible_s16_stereo", plainWav(layout(0xFFFE, 2, 16), samples)},
        {"extensible_u8_mono", plainWav(layout(0xFFFE, 1, 8), odd)},
        {"chunks_around_data", writeWav({{"junk", {1, 2, 3}},
                                         fmtChunk(layout(1, 1, 16)),
                                         info,
                                         {"fact", {0x10, 0, 0, 0}},
                                         dataChunk(odd),
                                         info,
                                         {"smpl", {1, 2, 3}}})},
        {"data_claims_more", writeWav({fmtChunk(layout(1, 2, 16)), claimsMore})},
        {"two_data_chunks",
         writeWav({fmtChunk(layout(1, 1, 8)), dataChunk(odd), dataChunk(samples)})},
    };
}

// Short audio files of each container the decoder takes.
Seeds audioSeeds() {
    // 400 samples for mono and 800 for stereo. Each encoder below must get the buffer that fits
    // its channel count, or its length and pitch would be wrong.
    const std::vector<int16_t> mono = sineSamples(440, 0.05, 8000, 1);
    const std::vector<int16_t> stereo = sineSamples(440, 0.05, 8000, 2);
    Seeds seeds = wavSeeds();
    const Seeds containers = {
        {"wav_u8", encodeAudio({"wav", "pcm_u8", 1, 8000}, mono)},
        {"wav_s16", encodeAudio({"wav", "pcm_s16le", 2, 8000}, stereo)},
        {"wav_float", encodeAudio({"wav", "pcm_f32le", 1, 8000}, mono)},
        {"aiff", encodeAudio({"aiff", "pcm_s16be", 1, 8000}, mono)},
        {"caf_ima4", encodeAudio({"caf", "adpcm_ima_qt", 2, 8000}, stereo)},
        {"mp3", encodeAudio({"mp3", "libmp3lame", 2, 8000}, stereo)},
        {"adts", encodeAudio({"adts", "aac", 2, 8000}, stereo)},
        {"m4a", encodeAudio({"ipod", "aac", 1, 8000}, mono)},
    };
    // The 7 WAV seeds and these 8 make 15. Their names must stay distinct, as they become file
    // names here and record names in soundBankSeeds.
    seeds.insert(seeds.end(), containers.begin(), containers.end());
    return seeds;
}

// Banks of one record per audio seed, around the streaming threshold, and an empty bank.
Seeds soundBankSeeds() {
    Seeds seeds;
    int16_t handle = 0;
    std::vector<SoundRecord> records;
    for (const auto& [name, bytes] : audioSeeds()) {
        ByteWriter one;
        // Each sound gets a bank to itself, always with handle 0, so a problem with one format can
        // be traced to one small file.
        writeSoundBank(one, 1, {{0, name, 50, bytes}});
        seeds.emplace_back("bank_" + name, one.bytes);
        // The shared bank alternates the two numbers by handle: 50 for handle 0, 15000 for handle
        // 1, and so on, which puts sounds on both sides of the threshold into one bank.
        records.push_back({handle, name, handle % 2 ? 15000 : 50, bytes});
        ++handle;
    }
    ByteWriter all(true);
    // The size is one more than handles 0 to 14 need, so 16 for 15 records, which leaves a handle
    // without a sound.
    writeSoundBank(all, static_cast<int16_t>(records.size() + 1), records);
    seeds.emplace_back("bank_all_unicode", all.bytes);
    ByteWriter empty;
    writeSoundBank(empty, 0, {});
    seeds.emplace_back("bank_empty", empty.bytes);
    return seeds;
}

// Writes one file a seed, replacing a file of the same name, so two seeds with equal names would
// leave only the later one. It stops at the first failure, and files written before that stay.
bool writeSeeds(const fs::path& folder, const Seeds& seeds) {
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A stream that failed to open also fails its write, so this one check covers both.
        if (!out) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", name.c_str());
            return false;
        }
    }
    return true;
}

// Picture files: a JPEG and a PNG with an alpha channel.
bool writePictureSeeds(const fs::path& folder) {
    // The pixel bytes are a ramp that wraps at 256, so neighbouring pixels differ. In the PNG the
    // alpha bytes change too: 33, then 77, then 121.
    std::vector<uint8_t> rgb(8 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 5);
    std::vector<uint8_t> rgba(6 * 5 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 11);
    std::string error;
    // writePngFile writes straight to a path, so the PNG is not part of a Seeds list. The JPEG
    // comes as bytes and goes through writeSeeds.
    if (!writePngFile(folder / "png_alpha", 6, 5, rgba, error)) {
        std::fprintf(stderr, "make_seeds: %s\n", error.c_str());
        return false;
    }
    return writeSeeds(folder, {{"jpeg", bankwriters::jpegFile(8, 8, rgb)}});
}

// Seed makers by fuzz target; a target without one starts from an empty corpus.
const std::map<std::string, std::function<Seeds()>> seedMakers = {
    {"fuzz_app_load", appLoadSeeds},       {"fuzz_frame_load", frameLoadSeeds},
    {"fuzz_object_defs", objectDefsSeeds}, {"fuzz_ext_list", extListSeeds},
    {"fuzz_inflate", inflateSeeds},        {"fuzz_event_load", eventSeeds},
    {"fuzz_event_run", eventRunSeeds},     {"fuzz_audio_decode", audioSeeds},
    {"fuzz_sound_bank", soundBankSeeds},   {"fuzz_ext_create", extCreateSeeds},
    {"fuzz_ext_params", extParamsSeeds},   {"fuzz_gesture_templates", gestureSeeds},
    {"fuzz_parser_text", parserSeeds},     {"fuzz_ini_file", iniSeeds},
    {"fuzz_list_data", listDataSeeds},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds FUZZ_TARGET FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[2];
    const std::string target = argv[1];
    std::error_code ec;
    // The form with an error code does not throw, and a folder that is already there is no error.
    // When seeds follow, a folder that could not be made shows up as a failed write.
    fs::create_directories(folder, ec);
    // These two targets have makers that write their own files and return no Seeds, so they are
    // handled before the table is searched. After it they would count as targets without seeds.
    if (target == "fuzz_image_decode") return bankwriters::writeImageSeeds(folder.string()) ? 0 : 1;
    if (target == "fuzz_picture_file") return writePictureSeeds(folder) ? 0 : 1;
    auto maker = seedMakers.find(target);
    // The folder exists by now, so the target gets an empty corpus and the exit code is 0. A
    // misspelt target name ends here as well, without a message.
    if (maker == seedMakers.end()) return 0;
    // The table holds functions and not finished seeds, so only the chosen target's seeds are
    // made.
    return writeSeeds(folder, maker->second()) ? 0 : 1;
}
