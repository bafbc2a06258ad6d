#pragma once
// An application whose writable folders lie in an empty temporary folder of the running test,
// installed as the current application for as long as it lives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/CRunApp.h"

struct DataFolders {
    explicit DataFolders(const char* area)
        : base(std::filesystem::path(PLAYER_TEST_TMP) / area /
               ::testing::UnitTest::GetInstance()->current_test_info()->name()),
          docs(base / "Documents") {
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(docs);
        app.folders.documents = docs;
        app.folders.caches = base / "Caches";
        app.folders.bundle = base / "bundle";
        app.folders.applicationSupport = base / "Application Support";
        CRunApp::setRunApp(&app);
    }
    ~DataFolders() { CRunApp::setRunApp(nullptr); }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path base, docs;
    CRunApp app;
};
