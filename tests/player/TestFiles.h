#pragma once
// Scratch folders and tiny application files for the platform tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrameWriters.h"
#include "PxtWriter.h"
#include "app/CRunFrame.h"

// A fresh folder named after the running test, removed when the test ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::path(PLAYER_TEST_TMP) / "platform" /
               (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The smallest valid application file: the header and an empty chunk list.
inline std::vector<uint8_t> minimalApplication(const char* magic = "QZWE") {
    ByteWriter w;
    w.raw(magic, 4);
    w.u16(0x0302);  // version
    w.u16(0);       // sub-version
    w.u32(0);       // build
    w.zeros(4);     // reserved
    w.i16(0x7F7F);  // the last chunk: id, flags, size
    w.i16(0);
    w.i32(0);
    return w.bytes;
}

// A game of one frame of the window's size, filled with the colour bgr (0x00BBGGRR).
inline std::vector<uint8_t> oneFrameGame(int16_t width, int16_t height, int32_t bgr,
                                         int32_t framesPerSecond = 60) {
    PxtWriter w;
    PxtAppHeader header;
    header.gaFrameRate = framesPerSecond;
    header.widthSetting = width;
    header.heightSetting = height;
    w.header = header;
    w.addFrame(frameInnerChunks({
        {CRunFrame::CHUNK_FRAMEHEADER, frameHeaderData(width, height, bgr, 0)},
        {CRunFrame::CHUNK_FRAMELAYERS, layersData({LayerRecord{}})},
    }));
    return w.build();
}
