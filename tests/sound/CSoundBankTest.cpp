/*
 * Checks how a sound bank reads the directory of its records from the application's file, which
 * records it accepts and when it asks for audio output. Each test writes the bytes of a bank with
 * a ByteWriter, hands them to a BankFixture and calls preLoad(), on which the later queries
 * depend. Two counts come first, handles and then records, followed by the records. A handle
 * without a record answers 0 for its offset, use count and flags.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SoundWriter.h"
#include "WavWriter.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "sound/CALPlayer.h"
#include "sound/CSoundBank.h"

namespace {

// An application whose file holds the given bytes, positioned at `start`.
struct BankFixture {
    // The bank gets the address of app before this body sets app.file, so the file must not be
    // needed until preLoad(). app.file and bank point at other members, so a fixture has to stay
    // where it was made. The unicode flag must match the one given to the ByteWriter.
    explicit BankFixture(std::vector<uint8_t> bytes, uint64_t start = 0, bool unicode = false)
        : reader(CFile::initWithNSData(std::move(bytes))) {
        reader.setUnicode(unicode);
        reader.seek(start);
        app.file = &reader;
        app.bUnicode = unicode;
    }
    CFile reader;
    CRunApp app;
    CSoundBank bank{&app};
};

const std::vector<uint8_t> someData = {'R', 'I', 'F', 'F', 1, 2, 3};

TEST(CSoundBank, DirectoryGivesEachHandleItsRecordOffset) {
    for (bool unicode : {false, true}) {
        ByteWriter w(unicode);
        w.zeros(10);  // bytes before the chunk
        size_t bankStart = w.size();
        w.i16(3);
        w.i16(2);
        size_t first = w.size();
        // The records come in the order 2, 0, so offsets stored by position instead of by handle
        // would show. Handle 1 gets no record.
        writeSoundRecord(w, {2, "Explosion", 1500, someData});
        size_t second = w.size();
        writeSoundRecord(w, {0, "Jump \xC3\xA9t\xC3\xA9", 200, {}});
        size_t end = w.size();
        w.u8(0xEE);  // the next chunk

        BankFixture f(w.bytes, bankStart, unicode);
        ASSERT_TRUE(f.bank.preLoad());
        EXPECT_EQ(f.bank.getHandleCount(), 3);
        EXPECT_EQ(f.bank.getOffset(2), first);
        EXPECT_EQ(f.bank.getOffset(0), second);
        EXPECT_EQ(f.bank.getOffset(1), 0u);
        // Reading must stop exactly at the end of the last record, because the next chunk begins
        // there.
        EXPECT_EQ(f.reader.getFilePointer(), end);
        EXPECT_EQ(f.bank.getNSounds(), 0);
        EXPECT_EQ(f.bank.getIndex(2), -1);
    }
}

TEST(CSoundBank, RecordsWithHandlesOutsideTheTableAreSkipped) {
    ByteWriter w;
    w.i16(2);
    w.i16(4);
    // A table of 2 has the valid handles 0 and 1, so 2 is the first past the end. A skipped record
    // must still be read over in full: `kept` and the final file position depend on it.
    writeSoundRecord(w, {2, "too high", 10, someData});
    writeSoundRecord(w, {-1, "negative", 10, someData});
    size_t kept = w.size();
    writeSoundRecord(w, {1, "kept", 10, someData});
    writeSoundRecord(w, {400, "far", 10, {}});
    BankFixture f(w.bytes);
    ASSERT_TRUE(f.bank.preLoad());
    EXPECT_EQ(f.bank.getOffset(0), 0u);
    EXPECT_EQ(f.bank.getOffset(1), kept);
    EXPECT_EQ(f.bank.getOffset(2), 0u);
    EXPECT_EQ(f.reader.getFilePointer(), w.size());
}

TEST(CSoundBank, MarksAndFlagsGoOnlyToHandlesWithRecords) {
    ByteWriter w;
    writeSoundBank(w, 3, {{1, "a", 10, someData}});
    BankFixture f(w.bytes);
    ASSERT_TRUE(f.bank.preLoad());
    // Handles 0 and 2 lie in the table but have no record, while 3 and -1 lie outside it. Marks
    // add up, so handle 1 reaches a use count of 2.
    for (int16_t handle : {0, 1, 2, 3, -1}) {
        f.bank.setToLoad(handle);
        f.bank.setToLoad(handle);
        f.bank.setFlags(handle, 8);
    }
    EXPECT_EQ(f.bank.getUseCount(1), 2);
    EXPECT_EQ(f.bank.getFlags(1), 8);
    EXPECT_EQ(f.bank.getUseCount(0), 0);
    EXPECT_EQ(f.bank.getFlags(2), 0);
    f.bank.resetToLoad();
    EXPECT_EQ(f.bank.getUseCount(1), 0);
}

TEST(CSoundBank, MalformedDirectoriesFailWithALogLine) {
    struct Case {
        const char* what;
        std::function<void(ByteWriter&)> write;
    };
    // A record is handle (i16), name length (i16), name, duration (i32), data size (i32) and data,
    // so the smallest takes 12 bytes. The 24 zero bytes given for 30000 records thus hold just
    // two.
    const Case cases[] = {
        {"truncated counts", [](ByteWriter& w) { w.i16(3); }},
        {"negative handle count", [](ByteWriter& w) { writeSoundBank(w, -1, {}); }},
        {"negative record count", [](ByteWriter& w) { w.i16(2), w.i16(-3); }},
        {"more records than bytes", [](ByteWriter& w) { w.i16(2), w.i16(30000), w.zeros(24); }},
        {"negative name length",
         [](ByteWriter& w) { w.i16(1), w.i16(1), w.i16(0), w.i16(-2), w.zeros(8); }},
        {"name past the end",
         [](ByteWriter& w) { w.i16(1), w.i16(1), w.i16(0), w.i16(50), w.zeros(12); }},
        {"negative data size",
         [](ByteWriter& w) { w.i16(1), w.i16(1), w.i16(0), w.i16(0), w.i32(10), w.i32(-1); }},
        {"data past the end",
         [](ByteWriter& w) {
             w.i16(1), w.i16(1), w.i16(0), w.i16(0), w.i32(10), w.i32(100), w.zeros(99);
         }},
        {"second record truncated",
         [](ByteWriter& w) {
             // The first record is complete, so this case shows that a later failure also drops
             // what was already read: getOffset(0) must be 0 again.
             w.i16(2), w.i16(2);
             writeSoundRecord(w, {0, "ok", 5, someData});
             w.i16(1), w.i16(0), w.i32(5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteWriter w;
        c.write(w);
        BankFixture f(w.bytes);
        // The error count goes on from test to test, so its difference tells what this load
        // logged.
        unsigned long errorsBefore = plog::errorCount();
        EXPECT_FALSE(f.bank.preLoad());
        EXPECT_EQ(plog::errorCount(), errorsBefore + 1);
        EXPECT_EQ(f.bank.getHandleCount(), 0);
        EXPECT_EQ(f.bank.getOffset(0), 0u);
    }
}

// The device opens while the application loads when it has sounds, and never without.
TEST(CSoundBank, SoundsOpenTheAudioDeviceAtLoad) {
    for (bool withSounds : {false, true}) {
        SCOPED_TRACE(withSounds);
        ByteWriter w;
        writeSoundBank(w, 2,
                       withSounds ? std::vector<SoundRecord>{{1, "a", 10, someData}}
                                  : std::vector<SoundRecord>{});
        BankFixture f(w.bytes);
        f.app.ALPlayer = std::make_unique<CALPlayer>();
        // The child reports the same request as its parent, so the two must share that state.
        // Making them asks for nothing yet; the request comes from preLoad().
        CALPlayer child(f.app.ALPlayer.get());
        EXPECT_FALSE(child.isOutputRequested());
        ASSERT_TRUE(f.bank.preLoad());
        EXPECT_EQ(f.app.ALPlayer->isOutputRequested(), withSounds);
        EXPECT_EQ(child.isOutputRequested(), withSounds);
        EXPECT_TRUE(child.hasDevice());  // asked for when needed
        EXPECT_NE(child.sourceForChannel(0), 0u);
    }
}

// The bank tells, from the start of each sound's data, whether a sound of its own needs the
// general decoder: one that is no plain PCM WAV file, or one whose chunks before its samples
// run past what is looked at. Records the bank skips do not count.
TEST(CSoundBank, TellsWhetherASoundIsBeyondPlainWav) {
    const std::vector<uint8_t> samples(3000, 0x80);
    WavFormat stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    const std::vector<uint8_t> wav = plainWav(WavFormat{}, samples);
    const std::vector<uint8_t> mp3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB, 0x90, 0x64};
    // The 600 bytes of junk push the samples past the part the bank looks at, so even a plain PCM
    // file counts as beyond.
    const std::vector<uint8_t> longHeader =
        writeWav({fmtChunk(WavFormat{}), {"junk", std::vector<uint8_t>(600)}, dataChunk(samples)});
    struct Case {
        const char* what;
        std::vector<SoundRecord> records;
        bool beyond;
    };
    // A cut at 40 bytes falls short of the 44 that the RIFF header, a 16-byte fmt chunk and the
    // data header take. Handle 7 lies outside the table of 3, so its compressed data must not
    // count.
    const Case cases[] = {
        {"no sound", {}, false},
        {"plain WAV files", {{0, "a", 10, wav}, {2, "b", 10, plainWav(stereo8, samples)}}, false},
        {"a compressed sound", {{0, "a", 10, wav}, {1, "b", 10, mp3}}, true},
        {"a long header", {{1, "a", 10, longHeader}}, true},
        {"a WAV cut inside its header", {{1, "a", 10, {wav.begin(), wav.begin() + 40}}}, true},
        {"a compressed sound the bank skips", {{0, "a", 10, wav}, {7, "b", 10, mp3}}, false},
    };
    for (bool unicode : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unicode ? ", UTF-16 names" : ""));
            ByteWriter w(unicode);
            writeSoundBank(w, 3, c.records);
            BankFixture f(w.bytes, 0, unicode);
            ASSERT_TRUE(f.bank.preLoad());
            EXPECT_EQ(f.bank.hasSoundsBeyondPlainWav(), c.beyond);
        }
    }
}

// A failed load also leaves a handle count of 0, so it is the result of preLoad() that tells an
// empty bank from a broken one.
TEST(CSoundBank, EmptyBankLoads) {
    ByteWriter w;
    writeSoundBank(w, 0, {});
    BankFixture f(w.bytes);
    EXPECT_TRUE(f.bank.preLoad());
    EXPECT_EQ(f.bank.getHandleCount(), 0);
}

}  // namespace
