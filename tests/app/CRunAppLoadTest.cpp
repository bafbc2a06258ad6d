/*
 * Builds application files in memory, loads them through CRunApp and compares the fields, tables
 * and log text that result. PxtWriter or ByteWriter makes the bytes, LoadedApp wraps them with an
 * application and the captured log, and load() then walks the chunk list. The first half covers
 * well-formed files, including ones whose chunks hold more data than their readers take, and a
 * sub-application that reads through its parent's file. The second half feeds broken sizes, counts
 * and strings, then every shorter prefix of a full file, and expects load() to return false with
 * something logged.
 */
#include <gtest/gtest.h>

#include "BankWriters.h"
#include "LoadTestSupport.h"
#include "PxtWriter.h"
#include "SoundWriter.h"
#include "app/CChunk.h"
#include "base/Log.h"

namespace {

constexpr int16_t kInnerChunk = 0x3334;  // any inner chunk of a frame

std::vector<uint8_t> innerChunk(uint8_t tag) {
    return PxtWriter::chunkBytes(kInnerChunk, {tag});
}

// A writer with every record this loader reads.
PxtWriter fullWriter(bool unicode) {
    PxtWriter w(unicode);
    PxtAppHeader h;
    h.gaFlags = 0x0410;
    h.gaNewFlags = 0x1005;
    h.gaMode = 3;
    h.gaOtherFlags = -2;
    h.widthSetting = 320;
    h.heightSetting = 200;
    // Scores and lives are stored as the bitwise complement of the real number. The loader keeps
    // them as stored, so the test expects ~1234 back and not 1234.
    h.gaScoreInit = ~1234;
    h.gaLivesInit = ~5;
    h.gaBorderColour = 0x00332211;
    h.gaFrameRate = 50;
    // The header sets no frame count, yet the load expects gaNbFrames to be 3, one for each
    // addFrame call below.
    w.header = h;
    w.header2 = PxtAppHeader2{0x04001040, 1, 2, 0x3};
    w.appName = "Game";
    w.editorPath = "c:\\Games\\MyGame\\game.mfa";
    w.targetPath = "D:\\Build\\game.pxt";
    // A table from frame handle to frame index. The -1 is a handle that has no frame and must
    // survive the load as it is.
    w.frameHandles = {0, -1, 2, 1};
    w.globalValues = {5, -7, 0x7FFFFFFF};
    w.globalStrings = {"", "h\xC3\xA9llo"};
    // The Japanese text goes only into the UTF-16 file. The accented letter in the string before
    // it is in both kinds, so both must give back the same UTF-8 bytes.
    if (unicode) w.globalStrings.push_back("\xE6\x97\xA5\xE6\x9C\xAC");
    // This path lies under the folder of editorPath, so it loads as "data/level.txt". The next
    // file has a bare name and no data, and must open as an empty file rather than fail to open.
    w.embedFile("C:\\Games\\MyGame\\data\\level.txt", asBytes("level one"));
    w.embedFile("notes.txt", {});
    auto images = bankwriters::imageBankData(4, {});
    // The 37 extra bytes put the end of the chunk beyond the end of the records. The chunks added
    // after it are found only if the loader goes on from the chunk's stated end, not from where
    // the bank's reader stopped.
    images.resize(images.size() + 37, 0xAB);  // left unread by the bank's reader
    w.chunk(CRunApp::CHUNK_IMAGES, images);
    w.chunk(0x1234, {1, 2, 3});  // an unknown chunk
    // Each frame's inner chunk carries the frame's index as its single data byte, which lets the
    // round-trip test tell the frames apart by their offsets.
    for (uint8_t i = 0; i < 3; ++i) w.addFrame(innerChunk(i));
    return w;
}

class CRunAppLoadModes : public testing::TestWithParam<bool> {};

TEST_P(CRunAppLoadModes, EveryRecordRoundTrips) {
    const bool unicode = GetParam();
    const PxtWriter w = fullWriter(unicode);
    LoadedApp loaded(w.build());
    ASSERT_TRUE(loaded.load()) << loaded.log;
    const CRunApp& app = loaded.app;

    EXPECT_EQ(app.bUnicode, unicode);
    EXPECT_EQ(app.gaFlags, 0x0410);
    EXPECT_EQ(app.gaNewFlags, 0x1005);
    EXPECT_EQ(app.gaMode, 3);
    EXPECT_EQ(app.gaOtherFlags, -2);
    EXPECT_EQ(app.widthSetting, 320);
    EXPECT_EQ(app.heightSetting, 200);
    // The window size is taken from the width and height settings of the header.
    EXPECT_EQ(app.gaCxWin, 320);
    EXPECT_EQ(app.gaCyWin, 200);
    EXPECT_EQ(app.gaScoreInit, ~1234);
    EXPECT_EQ(app.gaLivesInit, ~5);
    EXPECT_EQ(app.gaBorderColour, 0x00332211);
    EXPECT_EQ(app.gaNbFrames, 3);
    EXPECT_EQ(app.gaFrameRate, 50);

    EXPECT_EQ(app.appName, "Game");
    EXPECT_EQ(app.hdr2Options, 0x04001040);
    EXPECT_EQ(app.orientation, 1);
    EXPECT_EQ(app.viewMode, 2);
    EXPECT_EQ(app.hdr2Options2, 0x3);
    // The status bar flag is derived from the second header's options. With options of 0, the
    // orientation test below expects it to be false.
    EXPECT_TRUE(app.bStatusBar);

    EXPECT_EQ(app.frameMaxHandle, 4);
    EXPECT_EQ(app.frameHandleToIndex, (std::vector<int16_t>{0, -1, 2, 1}));
    EXPECT_EQ(app.nGlobalValuesInit, 3);
    EXPECT_EQ(app.globalValuesInit, w.globalValues);
    EXPECT_EQ(app.nGlobalStringsInit, static_cast<int>(w.globalStrings.size()));
    EXPECT_EQ(app.globalStringsInit, w.globalStrings);
    // The stored path loses its file name, is put in upper case and has its backslashes turned
    // round: "c:\Games\MyGame\game.mfa" becomes "C:/GAMES/MYGAME".
    EXPECT_EQ(app.appEditorPathname, "C:/GAMES/MYGAME");
    EXPECT_EQ(app.appTargetPathname, "D:/BUILD");

    ASSERT_EQ(app.embeddedFiles.size(), 2u);
    EXPECT_EQ(app.embeddedFiles[0]->path, "data/level.txt");
    auto level = app.embeddedFiles[0]->open();
    ASSERT_TRUE(level);
    EXPECT_EQ(asText({level->begin(), level->end()}), "level one");
    EXPECT_EQ(app.embeddedFiles[1]->path, "notes.txt");
    auto notes = app.embeddedFiles[1]->open();
    ASSERT_TRUE(notes);
    EXPECT_TRUE(notes->empty());

    // Each frame offset is the data start of its frame chunk: its first inner chunk.
    ASSERT_EQ(app.frameMaxIndex, 3);
    ASSERT_EQ(app.frameOffsets.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The offsets are positions in the shared reader, so the test can seek straight to them.
        // readHeader leaves the reader at the inner chunk's data, where the next byte is the tag
        // that fullWriter stored, equal to the frame's index.
        app.file->seek(app.frameOffsets[i]);
        CChunk chunk;
        EXPECT_EQ(chunk.readHeader(*app.file), kInnerChunk);
        EXPECT_EQ(app.file->readAByte(), i);
    }
    EXPECT_TRUE(app.imageBank && app.fontBank && app.soundBank && app.effectBank && app.OIList);
    EXPECT_TRUE(app.soundPlayer && app.ALPlayer);
    EXPECT_TRUE(app.enable_ext_sounds);
}

// Runs the round trip twice, with false for the 8-bit file and true for the UTF-16 one.
INSTANTIATE_TEST_SUITE_P(EightBitAndUtf16, CRunAppLoadModes, testing::Bool());

TEST(CRunAppLoad, OpensTheFileAtAPath) {
    TempFolder tmp;
    const auto path = tmp.path / "Application.pxt";
    // The same bytes go through a real file here, which covers initWithPath; LoadedApp takes its
    // bytes from memory.
    ASSERT_TRUE(fullWriter(false).writeTo(path));
    CRunApp app;
    app.initWithPath(path.string());
    ASSERT_TRUE(app.load());
    EXPECT_EQ(app.frameMaxIndex, 3);
    EXPECT_EQ(app.embeddedFiles.size(), 2u);
}

TEST(CRunAppLoad, MissingFileIsReportedWithItsPath) {
    CRunApp app;
    app.initWithPath("/nonexistent/Application.pxt");
    // Capturing has to start before load() because the message is written during the call. A
    // missing file gives false and a log line, not an exception.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app.load());
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Could not open the file: /nonexistent/Application.pxt"),
              std::string::npos);
}

TEST(CRunAppLoad, ActualOrientationOfAPortraitPhone) {
    struct Case {
        int16_t setting;
        int expected;
    };
    // Turning settings follow the device (portrait): 4 gives landscape 2, 5 gives portrait 0.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 0}};
    // The first value of the second header is 0, so no option is set and the status bar must stay
    // off for each orientation.
    for (const Case& c : cases) {
        PxtWriter w;
        w.header2 = PxtAppHeader2{0, c.setting, 0, 0};
        LoadedApp loaded(w.build());
        ASSERT_TRUE(loaded.load()) << loaded.log;
        EXPECT_EQ(loaded.app.actualOrientation, c.expected) << "setting " << c.setting;
        EXPECT_FALSE(loaded.app.bStatusBar);
    }
}

TEST(CRunAppLoad, EmptyChunksRunNoHandler) {
    // A global-values chunk of size 0 would be malformed if its handler ran.
    PxtWriter w;
    w.chunk(CRunApp::CHUNK_GLOBALVALUES, {});
    // This handler would fail as well: an application header of 60 bytes is refused in the
    // malformed cases below, so one of 0 bytes can load only by being skipped. The width of 640
    // shows that the empty chunk changed nothing.
    w.chunk(CRunApp::CHUNK_APPHEADER, {});
    LoadedApp loaded(w.build());
    ASSERT_TRUE(loaded.load()) << loaded.log;
    EXPECT_EQ(loaded.app.nGlobalValuesInit, 0);
    EXPECT_EQ(loaded.app.widthSetting, 640);
}

TEST(CRunAppLoad, ReadingResumesAtTheChunkEnd) {
    // A header longer than its 112 bytes, and a bank chunk its reader leaves unread.
    PxtWriter w;
    // The writer's own header is dropped so that the padded one below is the only header in the
    // file.
    w.header.reset();
    PxtWriter defaults;
    auto header = defaults.appHeaderData();
    // The 88 bytes of padding would be read as chunk headers if the loader went on right after the
    // fields it knows. The size would then be 0xEEEEEEEE, which is negative as a signed 32-bit
    // number, and the load would fail.
    header.resize(200, 0xEE);
    w.chunk(CRunApp::CHUNK_APPHEADER, header);
    ByteWriter sounds;
    writeSoundBank(sounds, 1, {SoundRecord{0, "beep", 10, {1, 2, 3}}});
    sounds.zeros(50);  // left unread by the bank's reader
    w.chunk(CRunApp::CHUNK_SOUNDS, sounds.bytes);
    w.globalValues = {42};
    // The data is a 16-bit count of 1, the 32-bit value 9 and one more byte. The result must be
    // {9}, not {42, 9}, so a later table does not add to an earlier one.
    w.chunk(CRunApp::CHUNK_GLOBALVALUES,
            {1, 0, 9, 0, 0, 0, 0});  // a second table replaces the first
    LoadedApp loaded(w.build());
    ASSERT_TRUE(loaded.load()) << loaded.log;
    EXPECT_EQ(loaded.app.widthSetting, 640);
    EXPECT_EQ(loaded.app.globalValuesInit, std::vector<int32_t>{9});
}

// The name is only shown: one that runs to its chunk's end, with no terminator, is taken as it
// is, and the file loads as it did when the name was not read.
TEST(CRunAppLoad, NameWithoutTerminatorIsTakenToTheChunkEnd) {
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode);
        PxtWriter w(unicode);
        std::vector<uint8_t> name = w.stringData("Gems");
        // Cuts off just the terminator, which is two bytes in UTF-16 and one byte in the 8-bit
        // form.
        name.resize(name.size() - (unicode ? 2 : 1));
        w.chunk(CRunApp::CHUNK_APPNAME, name);
        LoadedApp loaded(w.build());
        ASSERT_TRUE(loaded.load()) << loaded.log;
        EXPECT_EQ(loaded.app.appName, "Gems");
    }
}

TEST(CRunAppLoad, FramesOutsideTheTableAreIgnored) {
    PxtWriter w;
    PxtAppHeader h;
    // The header has room for one frame while two are written. The second must be dropped without
    // an error and without growing the offset table.
    h.gaNbFrames = 1;
    w.header = h;
    w.addFrame(innerChunk(0));
    w.addFrame(innerChunk(1));
    LoadedApp beyond(w.build());
    ASSERT_TRUE(beyond.load()) << beyond.log;
    EXPECT_EQ(beyond.app.frameMaxIndex, 1);
    ASSERT_EQ(beyond.app.frameOffsets.size(), 1u);

    // A frame chunk before the application header.
    PxtWriter parts;
    std::vector<uint8_t> frame = innerChunk(7);
    // The same end chunk is used twice: once to close the frame's inner list and once, below, to
    // close the file.
    const auto end = PxtWriter::chunkBytes(CChunk::CHUNK_LAST, {});
    frame.insert(frame.end(), end.begin(), end.end());
    // The file is put together by hand so that the frame comes before the header that sizes the
    // frame table. At that point the table has no entries, so the frame is passed over.
    std::vector<uint8_t> bytes = parts.prologue();
    for (const auto& c :
         {PxtWriter::chunkBytes(CRunApp::CHUNK_FRAME, frame),
          PxtWriter::chunkBytes(CRunApp::CHUNK_APPHEADER, parts.appHeaderData()), end})
        bytes.insert(bytes.end(), c.begin(), c.end());
    LoadedApp before(bytes);
    ASSERT_TRUE(before.load()) << before.log;
    EXPECT_EQ(before.app.frameMaxIndex, 0);
    EXPECT_EQ(before.app.gaNbFrames, 0);
}

TEST(CRunAppLoad, SubApplicationSharesTheParentsFile) {
    LoadedApp parent(fullWriter(true).build());
    ASSERT_TRUE(parent.load());
    {
        // The inner scope destroys the sub-application before the parent's reader is used again.
        CRunApp sub;
        sub.initAsSubApp(&parent.app);
        EXPECT_EQ(sub.file, parent.app.file);
        EXPECT_EQ(sub.parentApp, &parent.app);
        // The parent has already read the shared file to its end, so this load succeeds only if
        // reading starts over. The sub-application gets its own banks, as the pointer comparison
        // below shows.
        ASSERT_TRUE(sub.load());
        EXPECT_EQ(sub.frameMaxIndex, 3);
        EXPECT_NE(sub.imageBank.get(), parent.app.imageBank.get());
        EXPECT_EQ(sub.globalStringsInit, parent.app.globalStringsInit);
    }
    // The sub-application did not close the shared reader.
    ASSERT_TRUE(parent.app.file->hasData());
    EXPECT_TRUE(parent.app.embeddedFiles[0]->open());
}

// --- Malformed files ---

std::vector<uint8_t> withChunk(int16_t id, std::vector<uint8_t> data) {
    // The writer's default header stays in place, so a failure comes from the added chunk alone.
    PxtWriter w;
    w.chunk(id, std::move(data));
    return w.build();
}

// A file of one frame chunk holding `data`, with room for it in the frame table.
std::vector<uint8_t> withFrame(std::vector<uint8_t> data) {
    PxtWriter w;
    // Without this the frame would lie outside the table and be ignored, and its broken inner
    // chunks would never be reported.
    w.header->gaNbFrames = 1;
    w.chunk(CRunApp::CHUNK_FRAME, std::move(data));
    return w.build();
}

// An inner chunk header that states 100 bytes of data but holds 2, then the end chunk.
std::vector<uint8_t> overlongInnerChunk() {
    ByteWriter b;
    b.i16(0x3334);
    b.i16(0);
    // After this field only 10 bytes follow in the frame: the two data bytes and the 8-byte end
    // chunk.
    b.i32(100);
    b.raw({1, 2});
    b.raw(PxtWriter::chunkBytes(CChunk::CHUNK_LAST, {}));
    return b.bytes;
}

// The bytes of a 32-bit little-endian value.
std::vector<uint8_t> le32(int32_t v) {
    ByteWriter b;
    b.i32(v);
    return b.bytes;
}

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The file of a single chunk whose header states `size` and that holds `data`.
std::vector<uint8_t> chunkWithSize(int32_t size, std::vector<uint8_t> data) {
    PxtWriter w;
    w.header.reset();
    ByteWriter b;
    // The prologue is 16 bytes long, which is why the expected messages place this chunk at 0x10.
    b.raw(w.prologue());
    b.i16(0x1234);
    b.i16(0);
    b.i32(size);
    b.raw(data);
    b.raw(PxtWriter::chunkBytes(CChunk::CHUNK_LAST, {}));
    return b.bytes;
}

TEST(CRunAppLoad, MalformedFilesFailWithAClearLine) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    auto badMagic = PxtWriter().build();
    badMagic[3] = 'X';
    PxtWriter oldVersion;
    oldVersion.version = 0x0301;
    PxtAppHeader hugeFrames;
    // A count this large has to be refused by comparing it with what the file can hold. The count
    // of -1 below is reported with the same wording.
    hugeFrames.gaNbFrames = 0x7FFFFFFF;
    PxtWriter manyFrames;
    manyFrames.header = hugeFrames;
    PxtAppHeader negativeFrames;
    negativeFrames.gaNbFrames = -1;
    PxtWriter fewerFrames;
    fewerFrames.header = negativeFrames;

    // Counts are checked before the items are read. {0xE8, 0x03} is a count of 1000 with two bytes
    // after it, so it fails as "count larger". A string count of 1 followed by 'a', 'b' passes
    // that check and fails later, when no terminator is found. The embedded file named "a" states
    // 0xFFFF bytes of data and has one.
    const Case cases[] = {
        {"empty file", {}, "Invalid PXT file format"},
        {"wrong magic", badMagic, "Invalid PXT file format"},
        {"wrong version", oldVersion.build(), "Unsupported PXT version 0x0301"},
        {"negative chunk size", chunkWithSize(-8, {}), "chunk 0x1234 at 0x10: negative size"},
        {"overlong chunk size", chunkWithSize(100, {1, 2}),
         "chunk 0x1234 at 0x10: size past the end"},
        {"no end chunk", PxtWriter().prologue(), "without its end chunk"},
        {"global values beyond the chunk",
         withChunk(CRunApp::CHUNK_GLOBALVALUES, {0xE8, 0x03, 1, 2}), "count larger"},
        {"global strings beyond the chunk",
         withChunk(CRunApp::CHUNK_GLOBALSTRINGS, concat(le32(1000000000), {'a', 0})),
         "count larger"},
        {"negative string count", withChunk(CRunApp::CHUNK_GLOBALSTRINGS, le32(-1)),
         "count larger"},
        {"string without terminator",
         withChunk(CRunApp::CHUNK_GLOBALSTRINGS, concat(le32(1), {'a', 'b'})),
         "runs past the end of the chunk"},
        {"embedded files beyond the chunk",
         withChunk(CRunApp::CHUNK_EMBEDDEDFILES, concat(le32(0x10000000), {0, 0, 0, 0, 0, 0})),
         "count larger"},
        {"embedded data beyond the chunk",
         withChunk(CRunApp::CHUNK_EMBEDDEDFILES, concat(le32(1), {1, 0, 'a', 0xFF, 0xFF, 0, 0, 1})),
         "runs past the end of the chunk"},
        {"short application header", withChunk(CRunApp::CHUNK_APPHEADER, std::vector<uint8_t>(60)),
         "runs past the end of the chunk"},
        {"frame count beyond the file", manyFrames.build(), "count larger"},
        {"negative frame count", fewerFrames.build(), "count larger"},
        {"frame without inner end chunk", withFrame(innerChunk(1)), "without its end chunk"},
        {"inner chunk past the frame", withFrame(overlongInnerChunk()), "size past the end"},
    };
    for (const Case& c : cases) {
        LoadedApp loaded(c.bytes);
        // The counter is shared by the whole process, so it is compared with its value just before
        // the load. Exactly one more error is allowed: a failure must not be logged again on its
        // way out.
        const auto errors = plog::errorCount();
        EXPECT_FALSE(loaded.load()) << c.what;
        EXPECT_EQ(plog::errorCount(), errors + 1) << c.what << ": " << loaded.log;
        EXPECT_NE(loaded.log.find(c.logged), std::string::npos) << c.what << ": " << loaded.log;
    }
}

TEST(CRunAppLoad, FailsAtEveryTruncation) {
    for (bool unicode : {false, true}) {
        const auto bytes = fullWriter(unicode).build();
        // The cuts run from 0 bytes to one byte short of the full file. Even the longest prefix
        // must fail, because it breaks the end chunk that closes the file.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            LoadedApp loaded({bytes.begin(), bytes.begin() + static_cast<long>(cut)});
            EXPECT_FALSE(loaded.load()) << "cut at " << cut;
            EXPECT_FALSE(loaded.log.empty()) << "cut at " << cut;
        }
    }
}

}  // namespace
