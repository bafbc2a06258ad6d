#pragma once
// Helpers of the application-file tests: loading bytes made by the writer, capturing the log,
// and a temporary folder tree for the game's folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CRunApp.h"
#include "base/CFile.h"

// An application loaded from bytes held in memory.
struct LoadedApp {
    explicit LoadedApp(std::vector<uint8_t> bytes) : file(CFile::initWithNSData(std::move(bytes))) {
        app.initWithFile(file);
    }
    bool load() {
        testing::internal::CaptureStderr();
        const bool ok = app.load();
        log = testing::internal::GetCapturedStderr();
        return ok;
    }
    CFile file;
    CRunApp app;
    std::string log;
};

// A fresh folder under the tests' temporary folder, removed at the end of the test.
class TempFolder {
  public:
    TempFolder() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        path = std::filesystem::path(PLAYER_TEST_TMP) / name;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

inline void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string asText(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}
inline std::vector<uint8_t> asBytes(std::string_view text) {
    return {text.begin(), text.end()};
}
