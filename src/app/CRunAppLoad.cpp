// Reading the application file: magic and version, the chunk list, the headers, the frame
// tables, the initial global values and strings and the embedded-file table.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/CChunk.h"
#include "app/COIList.h"
#include "app/CRunApp.h"
#include "base/Log.h"
#include "base/TextCase.h"
#include "extensions/CExtLoader.h"
#include "graphics/CEffectBank.h"
#include "graphics/CFontBank.h"
#include "graphics/CImageBank.h"
#include "sound/CALPlayer.h"
#include "sound/CSoundBank.h"
#include "sound/CSoundPlayer.h"

namespace {

constexpr uint64_t kFileHeaderSize = 16;  // magic, version, sub-version, build, reserved
constexpr uint64_t kChunkHeaderSize = 8;
// The smallest frame chunk: its header and the header of its inner end chunk.
constexpr uint64_t kMinFrameChunkSize = 2 * kChunkHeaderSize;
// The smallest embedded-file entry: name length and data length.
constexpr uint64_t kMinEmbeddedFileEntry = 6;
// Second-header option: object infos may keep their load-on-call flag.
constexpr int16_t OPT2_LOADONCALL = 0x1;

// Orientations in the platform's numbering. The player runs as a phone held in portrait, with
// the status bar in portrait too.
constexpr int kStatusBarPortrait = 1;

// A reader over one chunk's data only, in the file's string width.
CFile chunkReader(const CFile& file, uint64_t dataStart, int32_t size) {
    CFile reader = CFile::initWithNSDataNoRelease(
        file.bytes().subspan(static_cast<size_t>(dataStart), static_cast<size_t>(size)));
    reader.setUnicode(file.isUnicode());
    return reader;
}

// The device orientation a phone derives from its status bar.
int orientationFromStatusBar(int statusBar) {
    switch (statusBar) {
        case 2:
            return 2;
        case 3:
            return 4;
        case 4:
            return 3;
        default:
            return 1;
    }
}

}  // namespace

bool CRunApp::load() {
    if (!file || !file->hasData()) {
        std::error_code ec;
        const bool emptyFile = ownedFile && std::filesystem::is_regular_file(filePath, ec) &&
                               std::filesystem::file_size(filePath, ec) == 0 && !ec;
        if (ownedFile && !emptyFile)
            LOG_ERROR("Could not open the file: %s", filePath.c_str());
        else
            LOG_ERROR("Invalid PXT file format");
        return false;
    }
    if (!readMagicAndVersion()) return false;
    createBanksAndPlayers();
    file->seek(kFileHeaderSize);
    if (!walkChunks(file->length(),
                    [this](const CChunk& chunk, uint64_t data) { return loadChunk(chunk, data); }))
        return false;
    soundPlayer->setMultipleSounds((gaFlags & 0x400) != 0);
    UpdateViewport();
    return true;
}

bool CRunApp::readMagicAndVersion() {
    file->seek(0);
    uint8_t magic[4];
    file->readACharBuffer(magic, sizeof magic);
    if (std::memcmp(magic, "QZWE", 4) == 0) {
        bUnicode = false;
    } else if (std::memcmp(magic, "QZWU", 4) == 0) {
        bUnicode = true;
    } else {
        LOG_ERROR("Invalid PXT file format");
        return false;
    }
    file->setUnicode(bUnicode);
    const int16_t version = file->readAShort();
    if (version != PXT_VERSION) {
        LOG_ERROR("Unsupported PXT version 0x%04x",
                  static_cast<unsigned>(static_cast<uint16_t>(version)));
        return false;
    }
    return true;
}

void CRunApp::createBanksAndPlayers() {
    // A reload replaces the sound players in the order they depend on each other.
    soundPlayer.reset();
    soundBank.reset();
    OIList = std::make_unique<COIList>();
    imageBank = std::make_unique<CImageBank>(this);
    fontBank = std::make_unique<CFontBank>(this);
    soundBank = std::make_unique<CSoundBank>(this);
    effectBank = std::make_unique<CEffectBank>(this);
    // The extras extension, which lets other applications' sounds mix, is built into the player.
    enable_ext_sounds = true;
    if (parentApp) {
        soundPlayer = std::make_unique<CSoundPlayer>(this, parentApp->soundPlayer.get());
        ALPlayer = std::make_unique<CALPlayer>(parentApp->ALPlayer.get());
    } else {
        soundPlayer = std::make_unique<CSoundPlayer>(this);
        ALPlayer = std::make_unique<CALPlayer>();
    }
    ALPlayer->setAllowOtherAppSounds(enable_ext_sounds);
}

bool CRunApp::walkChunks(uint64_t end, const ChunkHandler& handle) {
    for (;;) {
        const uint64_t headerPos = file->getFilePointer();
        if (headerPos > end || end - headerPos < kChunkHeaderSize) {
            LOG_ERROR("%s: the chunk list ends at 0x%llx without its end chunk", filePath.c_str(),
                      static_cast<unsigned long long>(end));
            return false;
        }
        CChunk chunk;
        if (chunk.readHeader(*file) == CChunk::CHUNK_LAST) return true;
        const uint64_t dataStart = headerPos + kChunkHeaderSize;
        if (chunk.chSize < 0) {
            logChunkError(chunk, headerPos, "negative size");
            return false;
        }
        if (static_cast<uint64_t>(chunk.chSize) > end - dataStart) {
            logChunkError(chunk, headerPos, "size past the end of the data");
            return false;
        }
        if (chunk.chSize > 0 && !handle(chunk, dataStart)) return false;
        file->seek(dataStart + static_cast<uint64_t>(chunk.chSize));
    }
}

void CRunApp::logChunkError(const CChunk& chunk, uint64_t headerPos, const char* problem) const {
    LOG_ERROR("%s: chunk 0x%04x at 0x%llx: %s (size %d)", filePath.c_str(),
              static_cast<unsigned>(static_cast<uint16_t>(chunk.chID)),
              static_cast<unsigned long long>(headerPos), problem, chunk.chSize);
}

bool CRunApp::loadChunk(const CChunk& chunk, uint64_t dataStart) {
    file->seek(dataStart);
    file->clearError();  // each bank reader sees only its own overruns
    bool ok = true;
    switch (chunk.chID) {
        case CHUNK_OBJECTDEFS:
        case CHUNK_OBJECTDEFS2:
            ok = OIList->preLoad(*file);
            // Objects load on call only when the second header, read before, allows it.
            if (ok && !(hdr2Options2 & OPT2_LOADONCALL)) OIList->clearLoadOnCall();
            break;
        case CHUNK_EXTENSIONS:
            extLoader = std::make_unique<CExtLoader>(this);
            ok = extLoader->loadList();
            break;
        case CHUNK_EFFECTS:
            ok = effectBank->preLoad(*file);
            break;
        case CHUNK_IMAGES:
            ok = imageBank->preLoad();
            break;
        case CHUNK_FONTS:
            ok = fontBank->preLoad();
            break;
        case CHUNK_SOUNDS:
            ok = soundBank->preLoad();
            break;
        case CHUNK_FRAME:
            return loadFrame(chunk, dataStart);
        default:
            return loadOwnRecord(chunk, dataStart);
    }
    if (!ok) logChunkError(chunk, dataStart - kChunkHeaderSize, "could not be read");
    return ok;
}

bool CRunApp::loadOwnRecord(const CChunk& chunk, uint64_t dataStart) {
    CFile reader = chunkReader(*file, dataStart, chunk.chSize);
    bool ok = true;
    switch (chunk.chID) {
        case CHUNK_APPHEADER:
            ok = loadAppHeader(reader);
            break;
        case CHUNK_APPHEADER2:
            ok = loadAppHeader2(reader);
            break;
        case CHUNK_FRAMEHANDLES:
            loadFrameHandles(reader, chunk.chSize);
            break;
        case CHUNK_APPNAME:
            // Only shown (the window's title, the alerts'): a name that runs to the end of its
            // chunk is taken as it is, as the chunk was never needed to play the game.
            appName = reader.readAString();
            return true;
        case CHUNK_EDITORPATH:
            appEditorPathname = folderOfPath(reader.readAString());
            break;
        case CHUNK_TARGETPATH:
            appTargetPathname = folderOfPath(reader.readAString());
            break;
        case CHUNK_GLOBALVALUES:
            ok = loadGlobalValues(reader);
            break;
        case CHUNK_GLOBALSTRINGS:
            ok = loadGlobalStrings(reader);
            break;
        case CHUNK_EMBEDDEDFILES:
            ok = loadEmbeddedFiles(reader, dataStart);
            break;
        default:
            return true;  // the code page and unknown chunks are not used
    }
    const uint64_t headerPos = dataStart - kChunkHeaderSize;
    if (!ok) {
        logChunkError(chunk, headerPos, "count larger than its data can hold");
        return false;
    }
    if (reader.hasError()) {
        logChunkError(chunk, headerPos, "record runs past the end of the chunk");
        return false;
    }
    return true;
}

bool CRunApp::loadAppHeader(CFile& reader) {
    reader.skipBytes(4);
    gaFlags = reader.readAShort();
    gaNewFlags = reader.readAShort();
    gaMode = reader.readAShort();
    gaOtherFlags = reader.readAShort();
    widthSetting = gaCxWin = reader.readAShort();
    heightSetting = gaCyWin = reader.readAShort();
    gaScoreInit = reader.readAInt();
    gaLivesInit = reader.readAInt();
    reader.skipBytes(8 + 64);
    gaBorderColour = reader.readAColor();
    gaNbFrames = reader.readAInt();
    gaFrameRate = reader.readAInt();
    // The frame table: no more frames than frame chunks could fit in the file.
    const uint64_t fileLength = file ? file->length() : reader.length();
    if (gaNbFrames < 0 || static_cast<uint64_t>(gaNbFrames) > fileLength / kMinFrameChunkSize)
        return false;
    frameOffsets.assign(static_cast<size_t>(gaNbFrames), 0);
    frameMaxIndex = 0;
    return true;
}

bool CRunApp::loadAppHeader2(CFile& reader) {
    hdr2Options = reader.readAInt();
    reader.skipBytes(10);
    orientation = reader.readAShort();
    viewMode = reader.readAShort();
    hdr2Options2 = reader.readAShort();

    const int device = orientationFromStatusBar(kStatusBarPortrait);
    if (orientation == 5)
        actualOrientation = device == 2 ? 6 : 0;
    else if (orientation == 4)
        actualOrientation = device == 4 ? 1 : 2;
    else
        actualOrientation = orientation;
    if (hdr2Options & 0x40) bStatusBar = true;
    return true;
}

void CRunApp::loadFrameHandles(CFile& reader, int32_t size) {
    frameMaxHandle = std::max(size, 0) / 2;
    frameHandleToIndex.resize(static_cast<size_t>(frameMaxHandle));
    for (auto& index : frameHandleToIndex) index = reader.readAShort();
}

bool CRunApp::loadGlobalValues(CFile& reader) {
    const uint16_t n = reader.readAUnichar();
    // n values of 4 bytes, then n type bytes
    if (reader.remaining() / 5 < n) return false;
    nGlobalValuesInit = n;
    globalValuesInit.resize(n);
    for (auto& value : globalValuesInit) value = reader.readAInt();
    reader.skipBytes(n);  // the value types: every global value starts as an integer
    return true;
}

bool CRunApp::loadGlobalStrings(CFile& reader) {
    const int32_t n = reader.readAInt();
    const uint64_t minStringSize = bUnicode ? 2 : 1;  // the terminator
    if (n < 0 || reader.remaining() / minStringSize < static_cast<uint64_t>(n)) return false;
    nGlobalStringsInit = n;
    globalStringsInit.clear();
    globalStringsInit.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n && !reader.hasError(); ++i)
        globalStringsInit.push_back(reader.readAString());
    return true;
}

bool CRunApp::loadEmbeddedFiles(CFile& reader, uint64_t dataStart) {
    const int32_t n = reader.readAInt();
    if (n < 0 || reader.remaining() / kMinEmbeddedFileEntry < static_cast<uint64_t>(n))
        return false;
    embeddedFiles.reserve(embeddedFiles.size() + static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        auto entry = std::make_unique<CEmbeddedFile>(this);
        if (!entry->preLoad(reader, dataStart)) break;  // the caller reports the reader's error
        embeddedFiles.push_back(std::move(entry));
    }
    return true;
}

bool CRunApp::loadFrame(const CChunk& chunk, uint64_t dataStart) {
    // Frames before the application header, or beyond its frame count, have no table entry.
    if (static_cast<size_t>(frameMaxIndex) >= frameOffsets.size()) {
        LOG_DEBUG("%s: frame chunk at 0x%llx ignored: no room in the frame table", filePath.c_str(),
                  static_cast<unsigned long long>(dataStart - kChunkHeaderSize));
        return true;
    }
    frameOffsets[static_cast<size_t>(frameMaxIndex++)] = dataStart;
    // The inner chunks are read when the frame loads; here the list is only checked (the
    // password chunk it may hold is not used).
    return walkChunks(dataStart + static_cast<uint64_t>(chunk.chSize),
                      [](const CChunk&, uint64_t) { return true; });
}

std::string CRunApp::folderOfPath(const std::string& path) {
    std::string folder = path;
    for (char& c : folder)
        if (c == '\\') c = '/';
    folder = text::upperCase(folder);
    const size_t slash = folder.rfind('/');
    if (slash != std::string::npos) folder.resize(slash);
    return folder;
}
