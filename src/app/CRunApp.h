#pragma once
// The application: the application file and its headers, banks, sound players, frame tables,
// global values and strings, and the paths of the files the game reads and writes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CFile.h"
#include "platform/Folders.h"

class COIList;
class CImageBank;
class CFontBank;
class CEffectBank;
class CSoundBank;
class CSoundPlayer;
class CALPlayer;
class CExtLoader;

class CRunApp {
public:
    CRunApp();
    ~CRunApp();
    CRunApp(const CRunApp&) = delete;
    CRunApp& operator=(const CRunApp&) = delete;

    // Opens the application file at path (memory-mapped). A missing file gives an empty reader.
    void initWithPath(const std::string& path);
    // Reads the header, the chunk list and the directories. False (with a log line) when the
    // file is missing, malformed or of another version.
    [[nodiscard]] bool load();

    // The application file, shared with sub-applications (owned by the top-level one).
    CFile* file = nullptr;
    bool bUnicode = false;

    // The game's folders (Documents, Caches, Application Support, bundle).
    AppFolders folders;

    // Directories and banks, made by load().
    std::unique_ptr<COIList> OIList;
    std::unique_ptr<CImageBank> imageBank;
    std::unique_ptr<CFontBank> fontBank;
    std::unique_ptr<CEffectBank> effectBank;
    std::unique_ptr<CSoundBank> soundBank;
    std::unique_ptr<CSoundPlayer> soundPlayer;
    std::unique_ptr<CALPlayer> ALPlayer;
    std::unique_ptr<CExtLoader> extLoader;

    CRunApp* parentApp = nullptr;

private:
    std::unique_ptr<CFile> ownedFile;
};
