/*
 * Builds frame chunk lists in memory, loads them through loadFrameChunks and checks the resulting
 * fields or the logged refusal. The writers produce well-formed chunks, and the failure tests then
 * break a single count, offset or size. LoadedFrame joins the chunk list to a file, an event
 * program, a window and an object type lookup, runs the load at once and keeps its result and its
 * log for the test to check. The last tests assemble these parts by hand, because they need raw
 * bytes that the chunk writer would not produce or a different setup.
 */
#include <gtest/gtest.h>

#include <map>

#include "EventWriter.h"
#include "FrameWriters.h"
#include "PxtWriter.h"
#include "app/CRunFrame.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "events/CEventProgram.h"

namespace {

// Bytes before the frame's chunk list, so that offsets in the file differ from offsets in it.
constexpr uint64_t kStart = 12;

// Object info handles with their types, standing for the application's directory. A handle that is
// not here, such as 40, has no type, and a frame that places it is refused.
const std::map<int16_t, int16_t> kTypes = {{0, 1}, {1, 2}, {2, 7}};

// A frame read from a file made of kStart filler bytes and the given chunk list.
struct LoadedFrame {
    // Loads during construction and does not assert, so the same struct serves frames that must
    // load and frames that must fail. Tests look at ok first and print the log when it is not what
    // they expect.
    explicit LoadedFrame(const std::vector<FrameChunk>& chunks,
                         CFrameWindow window = defaultWindow()) {
        Bytes bytes(kStart, 0xEE);
        Bytes list = frameChunkList(chunks);
        bytes.insert(bytes.end(), list.begin(), list.end());
        file = CFile::initWithNSData(bytes);
        src.file = &file;
        src.start = kStart;
        // An index other than 0 shows that log lines name the frame really being loaded: failures
        // must contain "frame 2".
        src.index = 2;
        src.window = window;
        src.events = &events;
        src.oiTypeOf = [](int16_t oi) {
            auto it = kTypes.find(oi);
            return it == kTypes.end() ? std::nullopt : std::optional<int16_t>(it->second);
        };
        testing::internal::CaptureStderr();
        ok = frame.loadFrameChunks(src);
        log = testing::internal::GetCapturedStderr();
    }
    // The view and the window settings differ in size, so a result shows which of them was used.
    static CFrameWindow defaultWindow() {
        CFrameWindow w;
        w.viewWidth = 1024;
        w.viewHeight = 768;
        w.widthSetting = 640;
        w.heightSetting = 480;
        return w;
    }

    CFile file;
    CEventProgram events;
    // Holds pointers to file and events of this same object, so a copied LoadedFrame would still
    // refer to the members of the first one.
    CFrameSources src;
    // Has no application behind it: what the chunk load needs comes from the sources.
    CRunFrame frame{nullptr};
    bool ok = false;
    std::string log;
};

FrameChunk header(int32_t w = 640, int32_t h = 480, uint32_t flags = 0) {
    return {CRunFrame::CHUNK_FRAMEHEADER, frameHeaderData(w, h, 0x00332211, flags)};
}

FrameChunk oneLayer() {
    return {CRunFrame::CHUNK_FRAMELAYERS, layersData({LayerRecord{}})};
}

// The file position of the data of chunks[index] in a LoadedFrame.
uint64_t dataStartOf(const std::vector<FrameChunk>& chunks, size_t index) {
    uint64_t at = kStart;
    // A chunk is an 8-byte header followed by its data, so each earlier chunk adds 8 plus its data
    // size. The final 8 steps over the header of the wanted chunk. With a 16-byte frame header
    // first, the data of chunk 1 starts at 12 + 24 + 8 = 44.
    for (size_t i = 0; i < index; ++i) at += 8 + chunks[i].data.size();
    return at + 8;
}

Bytes shortValue(int16_t v) {
    ByteWriter w;
    w.i16(v);
    return w.bytes;
}

TEST(FrameLoad, EveryChunkRoundTrips) {
    EventHeaderRecord eh;
    eh.maxObjects = 1000;
    // The joystick value as 16 bits, then the options as 16 bits with the low byte first: 0x43,
    // 0x00 is read as 0x43.
    Bytes mobile = shortValue(1);
    mobile.push_back(0x43);
    mobile.push_back(0x00);
    // The 0x3399 chunk sets none of the fields checked below; it stands in the middle so that the
    // chunks after it are found only if its size is stepped over. The offset check further down
    // refers to the layer effects by their position 5 in this list, so a chunk added before them
    // changes that number.
    std::vector<FrameChunk> chunks = {
        header(800, 600, 0x8000),
        {CRunFrame::CHUNK_FRAMENAME, {'L', 'e', 'v', 'e', 'l', ' ', '1', 0}},
        {CRunFrame::CHUNK_FRAMEPASSWORD, {'p', 'w', 0}},
        {0x3399, {1, 2, 3}},
        {CRunFrame::CHUNK_FRAMELAYERS,
         layersData({{0x10, 0x10000, 0x10000, 2, 0, "Back"}, {0x30, 0x8000, 0, 0, 2, "Front"}})},
        {CRunFrame::CHUNK_FRAMELAYEREFFECTS,
         layerEffectsData({{13, 0x80, 4, {7, 8}}, {0, 0, 0, {}}})},
        {CRunFrame::CHUNK_FRAMEINSTANCES,
         levelObjectsData({{0, 0, 5, 6, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {2, 1, 50, 60, 0, 9, 1}})},
        {CRunFrame::CHUNK_FRAMEVIRTUALRECT, virtualRectData(0, 0, 1600, 1200)},
        {CRunFrame::CHUNK_FRAMERANDOMSEED, shortValue(1234)},
        {CRunFrame::CHUNK_FRAMEMOVETIMERBASE, {0x10, 0x27, 0, 0}},
        {CRunFrame::CHUNK_FRAMEMOBILEOPTIONS, mobile},
        {CRunFrame::CHUNK_EFFECTS, frameEffectData(13, 0x11, 3, {-1, 2, 3})},
        {CRunFrame::CHUNK_FRAMEEVENTS,
         eventsChunkData(eh, {programBytes({GroupRecord{0, 0, 0, {condition(-1, -1)}, {}}})})},
    };
    // The chunks are passed by reference and stay unchanged, so offsets worked out from them later
    // match the file that was loaded.
    LoadedFrame f(chunks);
    ASSERT_TRUE(f.ok) << f.log;
    const CRunFrame& fr = f.frame;
    EXPECT_EQ(fr.leWidth, 800);
    EXPECT_EQ(fr.leHeight, 600);
    EXPECT_EQ(fr.leBackground, 0x332211);
    EXPECT_EQ(fr.leFlags, 0x8000u);
    EXPECT_EQ(fr.description(), "Level 1");
    ASSERT_EQ(fr.nLayers, 2);
    EXPECT_EQ(fr.layers[1]->pName, "Front");
    EXPECT_EQ(fr.layers[1]->frame, &f.frame);
    EXPECT_EQ(fr.layers[0]->effect, 13u);
    EXPECT_EQ(fr.layers[0]->effectParam, 0x80u);
    EXPECT_EQ(fr.layers[0]->effectIndex, 4);
    EXPECT_EQ(fr.layers[0]->effectData, (std::vector<int32_t>{7, 8}));
    // The values follow the two 20-byte entries; the position is in the file.
    EXPECT_EQ(fr.layers[0]->effectPOffset, static_cast<int32_t>(dataStartOf(chunks, 5) + 40));
    EXPECT_TRUE(fr.layers[1]->effectData.empty());
    ASSERT_EQ(fr.LOList->nIndex, 3);
    // The type comes from the lookup: level object 2 names object info 1, to which kTypes gives
    // type 2.
    EXPECT_EQ(fr.LOList->list[2].loType, 2);
    EXPECT_EQ(fr.LOList->list[2].loLayer, 1);
    EXPECT_EQ(fr.leVirtualRect, CRect(0, 0, 1600, 1200));
    EXPECT_EQ(fr.m_wRandomSeed, 1234);
    // The bytes 0x10, 0x27, 0, 0 read from the low end are 0x2710, which is 10000.
    EXPECT_EQ(fr.m_dwMvtTimerBase, 10000);
    EXPECT_EQ(fr.joystick, 1);
    EXPECT_EQ(fr.iPhoneOptions, 0x43);
    EXPECT_EQ(fr.effect, 13u);
    EXPECT_EQ(fr.effectParam, 0x11u);
    EXPECT_EQ(fr.effectIndex, 3);
    EXPECT_EQ(fr.effectNParams, 3);
    EXPECT_EQ(fr.effectData, (std::vector<int32_t>{-1, 2, 3}));
    EXPECT_EQ(fr.maxObjects, 1000);
    EXPECT_EQ(f.events.pEvents.size(),
              36u + CEventProgram::TRAILING_ZEROS);  // one group of 32 bytes and the end
}

// A header and one layer are enough for a frame to load. The random seed and the effect index fall
// back to -1 and not 0, so a frame that stores 0 differs from one without the chunk.
TEST(FrameLoad, MissingChunksKeepDefaults) {
    LoadedFrame f({header(), oneLayer()});
    ASSERT_TRUE(f.ok) << f.log;
    EXPECT_EQ(f.frame.m_wRandomSeed, -1);
    EXPECT_EQ(f.frame.m_dwMvtTimerBase, 0);
    EXPECT_EQ(f.frame.maxObjects, 0);
    EXPECT_EQ(f.frame.effectIndex, -1);
    EXPECT_EQ(f.frame.frameInkEffectShader, -1);
    EXPECT_EQ(f.frame.description(), "");
    EXPECT_EQ(f.frame.LOList->nIndex, 0);
}

// A name without data does not stop the load, and neither does an effect that declares no values.
// The layer and effect chunks come after the empty name, so they are reached only if the walk goes
// on.
TEST(FrameLoad, EmptyChunksAndEffectWithoutValues) {
    LoadedFrame f({header(),
                   {CRunFrame::CHUNK_FRAMENAME, {}},
                   oneLayer(),
                   {CRunFrame::CHUNK_EFFECTS, frameEffectData(13, 0, 1, {})}});
    ASSERT_TRUE(f.ok) << f.log;
    EXPECT_EQ(f.frame.effectNParams, 0);
    EXPECT_TRUE(f.frame.effectData.empty());
}

// With this flag the frame takes the view's size, 1024 by 768, in place of the 640 by 480 in its
// header. Each side of the virtual rectangle shorter than the view is stretched to it from its
// left or top edge; longer sides stay. In the last case the width 890 is too short, so right
// becomes 10 + 1024 = 1034, while the height 2990 is kept.
TEST(FrameLoad, FrameTakingTheViewSizeStretchesItsVirtualRect) {
    struct Case {
        CRect fileRect, expected;
    } cases[] = {
        {CRect(0, 0, 640, 2000), CRect(0, 0, 1024, 2000)},
        {CRect(0, 0, 3000, 3000), CRect(0, 0, 3000, 3000)},
        {CRect(0, 0, 640, 480), CRect(0, 0, 1024, 768)},
        {CRect(10, 10, 900, 3000), CRect(10, 10, 1034, 3000)},
    };
    for (const Case& c : cases) {
        const CRect& r = c.fileRect;
        LoadedFrame f({header(640, 480, CRunFrame::LEF_RESIZEATSTART),
                       oneLayer(),
                       {CRunFrame::CHUNK_FRAMEVIRTUALRECT,
                        virtualRectData(r.left, r.top, r.right, r.bottom)}});
        ASSERT_TRUE(f.ok) << f.log;
        EXPECT_EQ(f.frame.leWidth, 1024);
        EXPECT_EQ(f.frame.leHeight, 768);
        EXPECT_EQ(f.frame.leEditWinWidth, 1024);
        EXPECT_EQ(f.frame.leEditWinHeight, 768);
        EXPECT_EQ(f.frame.leVirtualRect, c.expected) << r.right << "x" << r.bottom;
    }
    // Without a rectangle chunk the virtual rectangle follows the size after resizing, not the one
    // in the header.
    LoadedFrame noRect({header(640, 480, CRunFrame::LEF_RESIZEATSTART), oneLayer()});
    EXPECT_EQ(noRect.frame.leVirtualRect, CRect(0, 0, 1024, 768));
}

// The window takes the frame's size only when the follow setting is on and the frame is smaller;
// otherwise it keeps 800 by 600. The edit window is the smaller of window and frame on each axis
// separately: a frame of 400 by 1200 gives 400 by 600.
TEST(FrameLoad, WindowFollowsSettingsOrASmallerFrame) {
    struct Case {
        bool follows;
        int32_t frameW, frameH;
        int32_t cxWin, cyWin, editW, editH;
    } cases[] = {
        {true, 400, 300, 400, 300, 400, 300},
        {true, 1600, 1200, 800, 600, 800, 600},
        {false, 400, 1200, 800, 600, 400, 600},
        {false, 400, 300, 800, 600, 400, 300},
    };
    for (const Case& c : cases) {
        CFrameWindow w;
        w.followsSmallerFrame = c.follows;
        w.widthSetting = 800;
        w.heightSetting = 600;
        LoadedFrame f({header(c.frameW, c.frameH), oneLayer()}, w);
        ASSERT_TRUE(f.ok) << f.log;
        // The load writes the window size back into the sources, which is why it is read from
        // there and not from the frame.
        EXPECT_EQ(f.src.window.gaCxWin, c.cxWin) << c.frameW;
        EXPECT_EQ(f.src.window.gaCyWin, c.cyWin) << c.frameW;
        EXPECT_EQ(f.frame.leEditWinWidth, c.editW) << c.frameW;
        EXPECT_EQ(f.frame.leEditWinHeight, c.editH) << c.frameW;
        // The frame's own size is left alone, even where it exceeds the window.
        EXPECT_EQ(f.frame.leWidth, c.frameW);
    }
}

// A chunk list with one chunk whose size field is replaced after it is written.
Bytes withChunkSize(std::vector<FrameChunk> chunks, size_t chunkIndex, int32_t size) {
    Bytes list = frameChunkList(chunks);
    size_t at = 0;
    for (size_t i = 0; i < chunkIndex; ++i) at += 8 + chunks[i].data.size();
    ByteWriter w;
    w.bytes = list;
    // The size is the second four bytes of the chunk header. Only this field changes, so it no
    // longer agrees with the data that follows.
    w.patchI32(at + 4, size);
    return w.bytes;
}

TEST(FrameLoad, MalformedFramesFailNamingChunkAndOffset) {
    // Each of these buffers starts out valid and has one field altered, so a refusal can only come
    // from that field. Here the count says 9 layers while the data holds one.
    Bytes layersBeyond = layersData({LayerRecord{}});
    layersBeyond[0] = 9;
    Bytes objectsBeyond = levelObjectsData({{0, 0}});
    // The 20 bytes hold one level object; the log must give both the count of 70 and the real
    // size.
    objectsBeyond[0] = 70;
    Bytes effectValuesOutside = layerEffectsData({{13, 0, 0, {1}}});
    // This is the low byte of the offset to the entry's values. The chunk holds a 20-byte entry
    // and one 4-byte value, 24 bytes in all, so 64 lies outside.
    effectValuesOutside[16] = 0x40;  // values at 64, past the chunk
    Bytes effectCountNegative = layerEffectsData({{13, 0, 0, {}}});
    // All four bytes of the count become 0xFF, which makes it -1. A check against an upper limit
    // alone would let it through.
    effectCountNegative[12] = 0xFF, effectCountNegative[13] = 0xFF, effectCountNegative[14] = 0xFF,
    effectCountNegative[15] = 0xFF;
    Bytes frameEffectBeyond = frameEffectData(13, 0, 0, {1});
    // The count says five values while the chunk carries one.
    frameEffectBeyond[12] = 5;
    // Chunk list offsets: the header chunk is at kStart, the layer chunk right after it.
    const std::string headerAt = "0xc:", layersAt = "0x24:";
    // The expected text is only a part of the log line. Offsets in it are positions in the file:
    // the header chunk lies at 12 (0xc), and 8 bytes of chunk header plus 16 of data put the next
    // chunk at 36 (0x24). Some cases break a rule between two chunks that are each well formed,
    // such as a layer claiming two backdrops when the frame has one level object; the log then
    // blames the layer chunk, although the objects come after it.
    struct Case {
        const char* name;
        std::vector<FrameChunk> chunks;
        std::string expected;  // in the log line
    } cases[] = {
        {"layer count beyond the chunk",
         {header(), {CRunFrame::CHUNK_FRAMELAYERS, layersBeyond}},
         "chunk 0x3341 at " + layersAt},
        {"level-object count beyond the chunk",
         {header(), {CRunFrame::CHUNK_FRAMEINSTANCES, objectsBeyond}},
         "chunk 0x3338 at " + layersAt + " 70 level objects in 20 bytes"},
        {"negative level-object handle",
         {header(), {CRunFrame::CHUNK_FRAMEINSTANCES, levelObjectsData({{-2, 0}})}},
         "chunk 0x3338"},
        {"object info beyond the directory",
         {header(), {CRunFrame::CHUNK_FRAMEINSTANCES, levelObjectsData({{0, 40}})}},
         "chunk 0x3338"},
        {"zero-size frame",
         {header(0, 480), oneLayer()},
         "chunk 0x3334 at " + headerAt + " frame size 0 by 480"},
        {"negative frame height", {header(640, -1), oneLayer()}, "chunk 0x3334"},
        {"short header",
         {{CRunFrame::CHUNK_FRAMEHEADER, Bytes(12, 1)}},
         "chunk 0x3334 at " + headerAt},
        {"layer effects outside the chunk",
         {header(), oneLayer(), {CRunFrame::CHUNK_FRAMELAYEREFFECTS, effectValuesOutside}},
         "chunk 0x3345"},
        {"layer effect count negative",
         {header(), oneLayer(), {CRunFrame::CHUNK_FRAMELAYEREFFECTS, effectCountNegative}},
         "chunk 0x3345"},
        {"layer effects beyond the chunk",
         {header(), oneLayer(), {CRunFrame::CHUNK_FRAMELAYEREFFECTS, Bytes(19, 0)}},
         "chunk 0x3345"},
        {"frame effect values beyond the chunk",
         {header(), oneLayer(), {CRunFrame::CHUNK_EFFECTS, frameEffectBeyond}},
         "chunk 0x2243"},
        {"layer backdrops beyond the level objects",
         {header(),
          {CRunFrame::CHUNK_FRAMELAYERS, layersData({{0x10, 0x10000, 0x10000, 2, 0, ""}})},
          {CRunFrame::CHUNK_FRAMEINSTANCES, levelObjectsData({{0, 0}})}},
         "chunk 0x3341 at " + layersAt},
        {"level object on a missing layer",
         {header(),
          oneLayer(),
          {CRunFrame::CHUNK_FRAMEINSTANCES, levelObjectsData({{0, 0, 0, 0, 0, 0, 1}})}},
         "chunk 0x3338"},
        {"malformed events",
         {header(), oneLayer(), {CRunFrame::CHUNK_FRAMEEVENTS, eventHeaderData({})}},
         "chunk 0x333d"},
    };
    for (const Case& c : cases) {
        unsigned long errorsBefore = plog::errorCount();
        LoadedFrame f(c.chunks);
        EXPECT_FALSE(f.ok) << c.name;
        // A refused frame logs exactly one error, so the first problem ends the load without a
        // trail of further messages.
        EXPECT_EQ(plog::errorCount(), errorsBefore + 1) << c.name;
        EXPECT_NE(f.log.find(c.expected), std::string::npos) << c.name << ": " << f.log;
        EXPECT_NE(f.log.find("frame 2"), std::string::npos) << c.name << ": " << f.log;
    }
}

// A chunk list must be closed by its end marker, and a damaged size must not lead the walk astray.
// A size of -8 is the hard case: added to the 8-byte header it gives a step of 0, and a walk that
// followed it would read the same chunk forever.
TEST(FrameLoad, BadChunkSizesEndTheWalk) {
    std::vector<FrameChunk> chunks = {header(), oneLayer()};
    // The end marker is the last 8 bytes. Removing all of them leaves a list that just stops, and
    // removing 4 leaves a header too short to read.
    Bytes whole = frameChunkList(chunks);
    struct Case {
        const char* name;
        Bytes list;
    } cases[] = {
        {"size past the end", withChunkSize(chunks, 1, 1000)},
        {"negative size", withChunkSize(chunks, 1, -8)},
        {"no end marker", Bytes(whole.begin(), whole.end() - 8)},
        {"header cut short", Bytes(whole.begin(), whole.end() - 4)},
    };
    for (const Case& c : cases) {
        // The sources are set up by hand because LoadedFrame accepts only chunks and writes the
        // list itself, while these cases are finished byte strings.
        Bytes bytes(kStart, 0);
        bytes.insert(bytes.end(), c.list.begin(), c.list.end());
        CFile file = CFile::initWithNSData(bytes);
        CEventProgram events;
        CFrameSources src;
        src.file = &file;
        src.start = kStart;
        src.events = &events;
        src.oiTypeOf = [](int16_t) { return std::optional<int16_t>(1); };
        CRunFrame frame(nullptr);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(frame.loadFrameChunks(src)) << c.name;
        std::string log = testing::internal::GetCapturedStderr();
        // The index was not set, so the log names frame 0.
        EXPECT_NE(log.find("frame 0"), std::string::npos) << c.name << ": " << log;
    }
}

TEST(FrameLoad, SizeZeroChunkIsPassedOver) {
    // A header chunk with no data is not read: the next header follows at once.
    Bytes list = frameChunkList({{CRunFrame::CHUNK_FRAMEHEADER, {}}, header(320, 200), oneLayer()});
    Bytes bytes(kStart, 0);
    bytes.insert(bytes.end(), list.begin(), list.end());
    CFile file = CFile::initWithNSData(bytes);
    // No event program or type lookup is given, since this list has neither events nor level
    // objects.
    CFrameSources src;
    src.file = &file;
    src.start = kStart;
    src.window.widthSetting = 320;
    src.window.heightSetting = 200;
    CRunFrame frame(nullptr);
    // An empty header chunk is skipped, whereas one with 12 bytes is refused as too short. The
    // width 320 shows that the second header was the one read.
    ASSERT_TRUE(frame.loadFrameChunks(src));
    EXPECT_EQ(frame.leWidth, 320);
}

}  // namespace
