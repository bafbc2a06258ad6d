// The application file is mapped, not read: starting a frame must bring into memory the pages
// of that frame's images, not every image record of the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameWriter.h"
#include "LoadTestSupport.h"
#include "app/CRunFrame.h"
#include "events/CEventProgram.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"

namespace {

// Bytes of the mapping holding `address` that are resident in this process (the "Rss" line
// of its entry in /proc/self/smaps); -1 when no entry holds it.
long long residentBytesOfMapping(const void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= at && at < end;
            continue;
        }
        long long kib = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %lld kB", &kib) == 1) return kib * 1024;
    }
    return -1;
}

// A record whose 64 KiB of stored data is never decoded: only the records a frame uses need
// valid data, and the rest only make the file large.
bankwriters::ImageRecord fillerImage() {
    bankwriters::ImageRecord record;
    record.width = record.height = 128;
    record.stored.assign(64 * 1024, 0);
    return record;
}

// The kernel maps a touched page of the file together with its neighbours (up to 2 MiB when
// the page cache holds the file in large folios), so the file is large beside that: 32 MiB,
// of which the frame touches the start (headers, directory, first image) and the end (last
// image, frame).
TEST(ApplicationFile, FirstFrameMakesOnlyItsImagesResident) {
    constexpr int kFillers = 512;
    GameWriter g;
    const int16_t firstImage = g.addImage(32, 32, 200);
    for (int i = 0; i < kFillers; ++i) g.addImage(fillerImage());
    const int16_t lastImage = g.addImage(32, 32, 0, 200);
    const int16_t first = g.addBackdrop("First", {0, 0, 32, 32, firstImage});
    const int16_t last = g.addBackdrop("Last", {0, 0, 32, 32, lastImage});
    GameFrame frame;
    frame.place(first, 0, 0).place(last, 100, 0);
    g.addFrame(frame);
    TempFolder folder;
    const auto path = folder.path / "Application.pxt";
    writeFile(path, asText(g.build()));

    CRunApp app;
    app.initWithPath(path.string());
    ASSERT_TRUE(app.load());
    CEventProgram events(&app);
    CRunFrame running(&app);
    ASSERT_TRUE(running.loadFullFrame(0, &events, 640, 480));
    CImage* shown = app.imageBank->getImageFromHandle(lastImage);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->reload());
    EXPECT_EQ(app.imageBank->getNImages(), 2);

    const auto fileBytes = static_cast<long long>(app.file->length());
    ASSERT_GT(fileBytes, 32'000'000);
    const long long resident = residentBytesOfMapping(app.file->bytes().data());
    ASSERT_GE(resident, 0) << "no mapping of the application file";
    EXPECT_LT(resident, fileBytes / 4) << resident << " of " << fileBytes << " bytes resident";
}

}  // namespace
