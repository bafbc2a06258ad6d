/*
 * Writes image banks in memory and checks CImageBank's directory, its frame loads, single loads
 * and run-time images, and the sizes and spots it reports for turned and scaled images. Use counts
 * tie these together: marks, single loads and added images raise a handle's count, and the image
 * leaves the bank when its last use is given back. A frame goes through resetToLoad, enumerate and
 * load in that order, and the fixture has already called preLoad. Changes made during a frame
 * start with copyUseCount, so that new marks can be told from those of the frame. Damaged
 * directories must be refused with one log line.
 */
#include <gtest/gtest.h>

#include <limits>

#include "BankFixture.h"
#include "base/Log.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"

using bankwriters::ImageRecord;

namespace {

// A small format-0 record of a given size, filled with one colour.
ImageRecord solid(int16_t handle, int16_t w, int16_t h, uint8_t r = 10) {
    std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Four bytes a pixel: the first is the colour given, the last is an alpha of 255 and the two
    // between stay 0.
    for (size_t i = 0; i < rows.size(); i += 4) rows[i] = r, rows[i + 3] = 255;
    return bankwriters::zlibImage(handle, 0, w, h, rows);
}

// A bank of `slots` handles with a record for each handle given.
struct ImageBankFixture : BankFixture {
    // Hands the work to the constructor below. records is static because it runs before the
    // fixture's base and members exist.
    ImageBankFixture(int16_t slots, const std::vector<int16_t>& handles)
        : ImageBankFixture(records(handles), slots) {}
    // A bank of these records.
    ImageBankFixture(const std::vector<ImageRecord>& records, int16_t slots)
        : BankFixture(CImageBank::CHUNK_IMAGES, bankwriters::imageBankData(slots, records)),
          bank(&app) {
        // Reads just the directory. No image can be found by handle until a frame load or a single
        // load.
        EXPECT_TRUE(bank.preLoad());
    }
    // 20 x 10 images with their hot spot at (10, 5).
    static std::vector<ImageRecord> records(const std::vector<int16_t>& handles) {
        std::vector<ImageRecord> list;
        for (int16_t h : handles) {
            auto r = solid(h, 20, 10);
            r.xSpot = 10;
            r.ySpot = 5;
            list.push_back(r);
        }
        return list;
    }
    // Plays one frame change. A handle listed twice is marked twice and so gets a use count of 2.
    // Calling this again is the next frame: the old marks are cleared first, and images without a
    // new mark leave the bank.
    void loadFrame(const std::vector<int16_t>& marks) {
        bank.resetToLoad();
        for (int16_t h : marks) bank.enumerate(h);
        bank.load();
    }
    CImageBank bank;
};

TEST(ImageBankDirectory, FrameMarksBuildTheTable) {
    ImageBankFixture f(10, {0, 3, 5, 7});
    f.loadFrame({3, 5, 5});
    EXPECT_EQ(f.bank.getNImages(), 2);
    // Loaded images fill the table in handle order, without gaps: 3 takes slot 0 and 5 takes slot
    // 1. Handle 5 was marked twice but has one slot.
    EXPECT_EQ(f.bank.indexOfHandle(3), 0);
    EXPECT_EQ(f.bank.indexOfHandle(5), 1);
    for (int16_t h : {0, 1, 2, 4, 6, 7, 8, 9}) EXPECT_EQ(f.bank.indexOfHandle(h), -1) << h;
    EXPECT_EQ(f.bank.getImageFromHandle(5)->useCount, 2);
    EXPECT_EQ(f.bank.getImageFromHandle(3)->width, 20);
    EXPECT_FALSE(f.bank.getImageFromHandle(3)->hasPixels());  // headers only at frame load
}

TEST(ImageBankDirectory, NextFrameKeepsStillMarkedImages) {
    ImageBankFixture f(10, {3, 5});
    f.loadFrame({3, 5});
    CImage* five = f.bank.getImageFromHandle(5);
    f.loadFrame({5});
    // The same object has to survive, as others may hold a pointer to it across the frame change.
    EXPECT_EQ(f.bank.getImageFromHandle(5), five);
    EXPECT_EQ(f.bank.getImageFromHandle(3), nullptr);
    EXPECT_EQ(f.bank.getNImages(), 1);
}

TEST(ImageBankDirectory, FrameLoadIgnoresAnEarlierOverrunOfTheFile) {
    ImageBankFixture f(4, {2});
    // The read past the end leaves the file's error flag set. If the frame load took that old
    // error for its own, a good image would be refused.
    f.file.seek(f.file.length());
    (void)f.file.readAInt();  // someone else's read past the end
    ASSERT_TRUE(f.file.hasError());
    f.loadFrame({2});
    CImage* image = f.bank.getImageFromHandle(2);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->reload());
}

TEST(ImageBankDirectory, EnumerateRefusesHandlesOutsideTheFile) {
    ImageBankFixture f(10, {0, 9});
    f.bank.resetToLoad();
    EXPECT_EQ(f.bank.enumerate(-1), -1);
    EXPECT_EQ(f.bank.enumerate(10), -1);
    EXPECT_EQ(f.bank.enumerate(9), 9);
    EXPECT_EQ(f.bank.enumerate(4), 4);  // in range without a record: answered, not marked
    // The answer from enumerate does not tell whether a record exists, as the count for handle 4
    // stays 0.
    EXPECT_EQ(f.bank.getUseCount(4), 0);
    EXPECT_EQ(f.bank.getUseCount(9), 1);
}

TEST(ImageBankDirectory, LookupsBeforeAnyFrameFindNothing) {
    ImageBankFixture f(4, {1});
    EXPECT_EQ(f.bank.getImageFromHandle(1), nullptr);
    EXPECT_EQ(f.bank.getImageFromHandle(-1), nullptr);
    EXPECT_FALSE(f.bank.getImageInfoEx(1, 0, 1, 1).isFound);  // not marked
}

TEST(ImageBankDirectory, RunTimeImagesTakeHandlesAboveTheFile) {
    ImageBankFixture f(10, {1});
    f.loadFrame({1});
    CImage source(4, 4);
    EXPECT_EQ(f.bank.addImage(source, 1, 2, 3, 4, 1), 10);
    // The file has ten handles, 0 to 9, so the first run-time image gets 10 and the table grows by
    // ten places. The next image gets 11 without growth.
    EXPECT_EQ(f.bank.getNHandlesTotal(), 20);
    EXPECT_EQ(f.bank.addImage(source, 0, 0, 0, 0, 1), 11);
    f.bank.delImage(10);
    EXPECT_EQ(f.bank.getImageFromHandle(10), nullptr);
    // The lowest free handle is used first, so a deleted image's handle comes back at once. Code
    // that keeps a handle after delImage may therefore meet a different image under it.
    EXPECT_EQ(f.bank.addImage(source, 0, 0, 0, 0, 1), 10);
    CImage* added = f.bank.getImageFromHandle(11);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->width, 4);
    // 4 x 4 pixels of 4 bytes.
    EXPECT_EQ(added->dataLength(), 64u);
    f.loadFrame({1});  // run-time images do not survive the next frame's load
    EXPECT_EQ(f.bank.getImageFromHandle(11), nullptr);
    EXPECT_EQ(f.bank.getNHandlesTotal(), 10);
}

TEST(ImageBankDirectory, AddImageCompareReusesAnEqualImage) {
    ImageBankFixture f(2, {});
    f.loadFrame({});
    CImage source(3, 2);
    const int16_t h = f.bank.addImage(source, 1, 1, 0, 0, 1);
    // Size, pixels and spots are the same, so the bank answers the existing handle and counts one
    // more use instead of storing a copy.
    EXPECT_EQ(f.bank.addImageCompare(source, 1, 1, 0, 0), h);
    EXPECT_EQ(f.bank.getImageFromHandle(h)->useCount, 2);
    // The bank holds its own pixels, so this changes the source alone, and one differing byte is
    // enough for a new image.
    source.mutablePixels()[0] = 7;
    EXPECT_NE(f.bank.addImageCompare(source, 1, 1, 0, 0), h);
}

TEST(ImageBankDirectory, DiscardTakesBackAnObjectsMarks) {
    ImageBankFixture f(6, {4});
    f.loadFrame({4});
    ASSERT_NE(f.bank.getImageFromHandle(4), nullptr);
    // Remembers the frame's count, which is 1 for handle 4. The mark made after this belongs to
    // the discarded object, and unloadLoaded takes it off the remembered count: 1 - 1 = 0, so the
    // image goes.
    f.bank.copyUseCount();
    f.bank.enumerate(4);  // the discarded object's marks
    f.bank.unloadLoaded();
    EXPECT_EQ(f.bank.getUseCount(4), 0);
    EXPECT_EQ(f.bank.getImageFromHandle(4), nullptr);
}

TEST(ImageBankDirectory, LoadByHandleDecodesAndCounts) {
    ImageBankFixture f(6, {2});
    f.loadFrame({});
    f.bank.loadImageByHandle(2);
    CImage* image = f.bank.getImageFromHandle(2);
    ASSERT_NE(image, nullptr);
    // A single load decodes the pixels at once, where a frame load reads the header and leaves
    // them for later. The image is also kept from pruning.
    EXPECT_TRUE(image->hasPixels());
    EXPECT_FALSE(image->isPrunable);
    f.bank.loadImageByHandle(2);
    EXPECT_EQ(image->useCount, 2);
    // Two loads need two releases. After the first, the same object is still filed under the
    // handle.
    f.bank.removeImageByHandle(2);
    EXPECT_EQ(f.bank.getImageFromHandle(2), image);
    f.bank.removeImageByHandle(2);
    EXPECT_EQ(f.bank.getImageFromHandle(2), nullptr);
    f.bank.loadImageByHandle(3);  // no record: nothing
    EXPECT_EQ(f.bank.getImageFromHandle(3), nullptr);
}

// Single loads past what 16 bits count: the image stays until the last of its uses is given
// back, and goes then.
TEST(ImageBankDirectory, ManySingleLoadsKeepTheImageUntilTheLastRelease) {
    ImageBankFixture f(6, {2});
    f.loadFrame({});
    // More than 32767, the most a signed 16-bit count can hold. Such a count would wrap to 40000 -
    // 65536 = -25536, and the image could leave while still in use.
    constexpr int kUses = 40000;
    for (int i = 0; i < kUses; ++i) f.bank.loadImageByHandle(2);
    CImage* image = f.bank.getImageFromHandle(2);
    ASSERT_NE(image, nullptr);
    // Starts at 1 to give back 39999 uses, which leaves exactly one.
    for (int i = 1; i < kUses; ++i) f.bank.delImage(2);
    EXPECT_EQ(f.bank.getImageFromHandle(2), image);
    f.bank.delImage(2);
    EXPECT_EQ(f.bank.getImageFromHandle(2), nullptr);
}

// The expected values are found, width, height, hot spot and action point, in that order. Angles
// are in degrees and turn anticlockwise.
struct InfoCase {
    float angle, scaleX, scaleY;
    ImageInfo expected;
};

// At 45 degrees both sides of the turned box are (20 + 10) x 0.7071 = 21.2, cut to 21, and the
// action point moves down by 20 x 0.7071 = 14.1, cut to 14. At 90 degrees the sides swap and the
// top left corner goes to the bottom left, (0, 20). A width scale of 0.3 gives 20 x 0.3 = 6 and a
// hot spot at 10 x 0.3 = 3.
TEST(ImageBankInfo, RotatedAndScaledSizes) {
    // A 20 × 10 image with its hot spot at (10, 5) and its action point at (0, 0).
    const InfoCase cases[] = {
        {0, 1, 1, {true, 20, 10, 10, 5, 0, 0}},
        {-0.0f, 1, 1, {true, 20, 10, 10, 5, 0, 0}},  // the other zero is not turned either
        // Single-precision sines and cosines: cos 90° is not quite 0, which moves a spot.
        {90, 1, 1, {true, 10, 20, 4, 10, 0, 20}},
        {0, 0.5f, 1, {true, 10, 10, 5, 5, 0, 0}},
        {0, 0.3f, 1, {true, 6, 10, 3, 5, 0, 0}},
        {180, 1, 1, {true, 20, 10, 10, 6, 20, 10}},
        {45, 1, 1, {true, 21, 21, 10, 11, 0, 14}},
    };
    ImageBankFixture f(10, {3});
    f.loadFrame({3});
    for (const auto& c : cases) {
        const ImageInfo i = f.bank.getImageInfoEx(3, c.angle, c.scaleX, c.scaleY);
        SCOPED_TRACE(testing::Message()
                     << "angle " << c.angle << " scale " << c.scaleX << "," << c.scaleY);
        EXPECT_EQ(i.isFound, c.expected.isFound);
        EXPECT_EQ(i.width, c.expected.width);
        EXPECT_EQ(i.height, c.expected.height);
        EXPECT_EQ(i.xSpot, c.expected.xSpot);
        EXPECT_EQ(i.ySpot, c.expected.ySpot);
        EXPECT_EQ(i.xAP, c.expected.xAP);
        EXPECT_EQ(i.yAP, c.expected.yAP);
    }
}

// A scale that takes the image's sizes past the 32-bit range keeps them at the limit; each
// field holds the low 16 bits of it, as every size of the info does.
TEST(ImageBankInfo, HugeScalesStopAtTheLimits) {
    constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
    ImageBankFixture f(10, {3});
    f.loadFrame({3});
    const ImageInfo plain = f.bank.getImageInfoEx(3, 0, 1e9f, 1e9f);
    ASSERT_TRUE(plain.isFound);
    // 20 x 1e9 is past the 32-bit limit and stops at 0x7FFFFFFF, whose low 16 bits are 0xFFFF, or
    // -1 in the field. The hot spot at 10 x 1e9 meets the same limit.
    EXPECT_EQ(plain.width, static_cast<int16_t>(kInt32Max));
    EXPECT_EQ(plain.height, static_cast<int16_t>(kInt32Max));
    EXPECT_EQ(plain.xSpot, static_cast<int16_t>(kInt32Max));
    // Turned and mirrored at these scales, the calculation has to finish and find the image. The
    // sizes themselves are not compared.
    EXPECT_TRUE(f.bank.getImageInfoEx(3, 30, 1e9f, -1e9f).isFound);
    EXPECT_TRUE(f.bank.getImageInfoEx(3, 90, -1e9f, 1e9f).isFound);
}

TEST(ImageBankInfo, MarkedButUnloadedImageIsLoadedOnDemand) {
    ImageBankFixture f(10, {3, 4});
    f.loadFrame({3});
    f.bank.copyUseCount();
    f.bank.enumerate(4);  // an object created during the frame
    // Brings the bank up to date with the new marks without reading image 4. The first request for
    // its info loads it, so asking for info can change what the bank holds.
    f.bank.loadUnloaded();
    EXPECT_EQ(f.bank.getImageFromHandle(4), nullptr);
    EXPECT_TRUE(f.bank.getImageInfoEx(4, 0, 1, 1).isFound);
    EXPECT_NE(f.bank.getImageFromHandle(4), nullptr);
}

// The bank answers the look-ups from a table by handle: after every way an image is filed or
// taken out, the table answers what the image filed under the handle says, as the walk from
// handle to slot to image does.
TEST(ImageBankInfo, HandleTableFollowsEveryFiling) {
    // Sizes and spots differ from image to image, so an answer taken from the wrong entry shows.
    // Handle 4, for example, is 14 x 16 with its hot spot at (4, 8) and its action point at (-4,
    // 12).
    std::vector<ImageRecord> records;
    for (int16_t h : {1, 2, 4}) {
        ImageRecord r = solid(h, static_cast<int16_t>(10 + h), static_cast<int16_t>(20 - h));
        r.xSpot = h;
        r.ySpot = static_cast<int16_t>(2 * h);
        r.xAP = static_cast<int16_t>(-h);
        r.yAP = static_cast<int16_t>(3 * h);
        records.push_back(r);
    }
    ImageBankFixture f(records, 6);
    // Compares the direct look-up with the longer walk for all handles, and is called after each
    // step below so that a stale entry is tied to the step that left it.
    auto expectTable = [&](const char* after) {
        SCOPED_TRACE(after);
        // Begins below 0 and ends past the last handle to cover both sides of the range. The total
        // is asked for on each call, as run-time images make it grow.
        for (int32_t h = -2; h < f.bank.getNHandlesTotal() + 2; ++h) {
            const auto handle = static_cast<int16_t>(h);
            CImage* image = f.bank.getImageFromIndex(f.bank.indexOfHandle(handle));
            EXPECT_EQ(f.bank.getImageFromHandle(handle), image) << "handle " << h;
            if (!image) continue;
            const ImageInfo plain = f.bank.getImageInfoEx(handle, 0, 1, 1);
            // Different factors for the two axes show a width and height, or an x and y, that were
            // exchanged.
            const ImageInfo scaled = f.bank.getImageInfoEx(handle, 0, 2, 3);
            const ImageInfo expected[] = {
                {true, static_cast<int16_t>(image->width), static_cast<int16_t>(image->height),
                 image->xSpot, image->ySpot, image->xAP, image->yAP},
                {true, static_cast<int16_t>(2 * image->width),
                 static_cast<int16_t>(3 * image->height), static_cast<int16_t>(2 * image->xSpot),
                 static_cast<int16_t>(3 * image->ySpot), static_cast<int16_t>(2 * image->xAP),
                 static_cast<int16_t>(3 * image->yAP)}};
            const ImageInfo* got[] = {&plain, &scaled};
            for (int k = 0; k < 2; ++k) {
                const ImageInfo& g = *got[k];
                const ImageInfo& e = expected[k];
                EXPECT_TRUE(g.isFound && g.width == e.width && g.height == e.height &&
                            g.xSpot == e.xSpot && g.ySpot == e.ySpot && g.xAP == e.xAP &&
                            g.yAP == e.yAP)
                    << "handle " << h << (k == 0 ? " plain: " : " scaled: ") << g.width << " x "
                    << g.height << ", spot " << g.xSpot << "," << g.ySpot << ", action point "
                    << g.xAP << "," << g.yAP;
            }
        }
    };
    expectTable("before any frame");
    f.loadFrame({1, 2});
    expectTable("a frame load");
    f.bank.loadImageByHandle(4);
    expectTable("a single load");
    f.bank.removeImageByHandle(4);
    expectTable("its release");
    CImage first(5, 7), second(9, 3);
    const int16_t added = f.bank.addImage(first, 1, 2, 3, 4, 1);
    // The file has the handles 0 to 5, so a run-time image must be at 6 or above. ASSERT stops the
    // test here, because the later steps reuse this handle.
    ASSERT_GE(added, 6);
    ASSERT_GE(f.bank.addImage(first, 0, 0, 0, 0, 1), 6);
    expectTable("run-time images");
    f.bank.delImage(added);
    expectTable("a run-time image deleted");
    // Another image of other spots takes the freed handle: its answers are the new image's.
    ASSERT_EQ(f.bank.addImage(second, 8, 1, 0, 2, 1), added);
    expectTable("the handle taken again");
    const ImageInfo again = f.bank.getImageInfoEx(added, 0, 1, 1);
    EXPECT_EQ(again.width, 9);
    EXPECT_EQ(again.xSpot, 8);
    f.bank.copyUseCount();
    // Image 2 has one use from the frame load, and this single mark is what unloadLoaded takes
    // back, so the count falls to 0 and the image goes.
    f.bank.enumerate(2);  // a discarded object's marks
    f.bank.unloadLoaded();
    ASSERT_EQ(f.bank.getImageFromHandle(2), nullptr);
    expectTable("a discarded object's images");
    f.loadFrame({4});
    expectTable("the next frame's load");
    EXPECT_EQ(f.bank.getImageFromHandle(added), nullptr);
}

// Directories that must be refused, each with a log line.
struct BadDirectory {
    const char* what;
    std::vector<uint8_t> data;
};

// Works on its own copy, so the good directory can be used for several cases. The size is written
// as four little-endian bytes.
std::vector<uint8_t> withSize(std::vector<uint8_t> data, size_t at, int32_t size) {
    for (int k = 0; k < 4; ++k)
        data[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * k));
    return data;
}

TEST(ImageBankDirectory, MalformedDirectoriesAreRefused) {
    auto good = bankwriters::imageBankData(4, {solid(1, 2, 2)});
    // The directory starts with a 16-bit slot count and a 16-bit record count, 4 bytes in all. The
    // data size lies 18 bytes into the record.
    const size_t sizeField = 4 + 18;
    std::vector<BadDirectory> cases = {
        {"negative slot count", bankwriters::imageBankData(-1, {})},
        {"negative record count",
         [] {
             auto d = bankwriters::imageBankData(4, {});
             // Bytes 2 and 3 are the record count, and FF FF makes it -1.
             d[2] = 0xFF, d[3] = 0xFF;
             return d;
         }()},
        {"handle beyond the slots", bankwriters::imageBankData(4, {solid(4, 2, 2)})},
        {"negative handle", bankwriters::imageBankData(4, {solid(-2, 2, 2)})},
        {"negative data size", withSize(good, sizeField, -5)},
        {"data past the chunk", withSize(good, sizeField, 0x7FFFFFFF)},
        {"more records than bytes",
         [] {
             auto d = bankwriters::imageBankData(4, {solid(1, 2, 2)});
             // Claims two records where the data holds one, so reading the second would run past
             // the chunk.
             d[2] = 2;
             return d;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BankFixture f(CImageBank::CHUNK_IMAGES, c.data);
        CImageBank bank(&f.app);
        const auto errors = plog::errorCount();
        EXPECT_FALSE(bank.preLoad());
        EXPECT_EQ(plog::errorCount(), errors + 1);
    }
}

TEST(ImageBankDirectory, ReadsStopAtTheChunkEnd) {
    // A record that fits the file but not its chunk: the next chunk's bytes are not read.
    auto data = bankwriters::imageBankData(4, {solid(1, 2, 2)});
    auto bytes = bankwriters::chunk(CImageBank::CHUNK_IMAGES, data);
    // Byte 4 is the low byte of the size in the chunk's header. The byte added below keeps the
    // file itself long enough, so a check against the file's length alone would accept the record.
    bytes[4] = static_cast<uint8_t>(data.size() - 1);  // chunk one byte shorter than the record
    bytes.push_back(0);
    CFile file = CFile::initWithNSData(bytes);
    file.seek(8);
    // The application is set up by hand because BankFixture would write a header whose size fits
    // the data.
    CRunApp app;
    app.file = &file;
    CImageBank bank(&app);
    EXPECT_FALSE(bank.preLoad());
}

}  // namespace
