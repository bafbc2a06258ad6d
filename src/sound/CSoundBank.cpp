/*
 * Finds the sounds in the application file and keeps the wanted ones in memory. preLoad() walks
 * the records once and notes where the record of each handle starts, without creating sounds.
 * Callers then mark handles with setToLoad() and setFlags(), and load() reads the marked ones,
 * reuses those already loaded, releases the rest and zeroes the counts for the next round.
 * Offsets, counts and flags are indexed by handle, an offset of 0 meaning no record; sounds is a
 * dense list, reached from a handle through handleToIndex.
 */
#include "sound/CSoundBank.h"

#include <algorithm>
#include <array>

#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "base/WavReader.h"
#include "sound/CALPlayer.h"
#include "sound/CSound.h"
#include "sound/CSoundPlayer.h"

namespace {

// Handle, name length, duration and data size: the bytes of a record with no name or data.
constexpr uint64_t MIN_RECORD_SIZE = 12;

using ULongLong = unsigned long long;

// Walks the records from `at`, storing each record's offset under its handle and whether its
// data starts as a plain PCM WAV file, and leaves `at` after the last one. The headers are read
// through copies, not through the mapping of the file, so that the walk does not make the
// sounds' pages resident. False (logged) when a record does not fit the data.
bool readDirectory(const CFile& file, uint64_t& at, int16_t recordCount, bool unicode,
                   uint64_t bankStart, std::vector<uint64_t>& offsets,
                   std::vector<bool>& plainWav) {
    const uint64_t length = file.length();
    // Answers 0 past the end, where the unsigned subtraction would wrap to a huge number.
    auto remainingAfter = [&](uint64_t pos) { return pos < length ? length - pos : 0; };
    for (int record = 0; record < recordCount; ++record) {
        const uint64_t start = at;
        std::array<uint8_t, 4> head{};
        CFile headReader = file.copyReader(at, head);
        const int16_t handle = headReader.readAShort();
        const int16_t nameLength = headReader.readAShort();
        at += head.size();
        // The length counts characters: 10 of them take 20 bytes in a Unicode file. A negative
        // length turns into a huge value here, but the test below rejects it before nameBytes is
        // used.
        uint64_t nameBytes = static_cast<uint64_t>(nameLength) * (unicode ? 2 : 1);
        // The 8 bytes are the duration and the data size that follow the name, so both are known
        // to be there before they are skipped or read.
        if (headReader.hasError() || nameLength < 0 || remainingAfter(at) < nameBytes + 8) {
            LOG_ERROR(
                "sound bank at 0x%llx: record %d at 0x%llx: name of %d characters overruns "
                "the data",
                (ULongLong)bankStart, record, (ULongLong)start, nameLength);
            return false;
        }
        at += nameBytes + 4;  // the name, then the duration
        // The data's size, then the first bytes of the data, in one copy.
        std::array<uint8_t, 4 + PLAIN_WAV_HEAD_BYTES> sizeAndHead{};
        // Near the end of the file fewer bytes may be copied than asked for, so both the size and
        // the head below are limited to what arrived.
        const uint64_t copied = file.copyAt(at, sizeAndHead);
        const int32_t dataSize =
            CFile::initWithBytes(sizeAndHead.data(), std::min<uint64_t>(copied, 4)).readAInt();
        at += 4;
        if (dataSize < 0 || remainingAfter(at) < static_cast<uint64_t>(dataSize)) {
            LOG_ERROR(
                "sound bank at 0x%llx: record %d at 0x%llx: %d bytes of sound data in %llu "
                "bytes",
                (ULongLong)bankStart, record, (ULongLong)start, dataSize,
                (ULongLong)remainingAfter(at));
            return false;
        }
        // Moves past the data before the handle is checked, so that a skipped record still leaves
        // the walk at the start of the next one.
        at += static_cast<uint64_t>(dataSize);
        if (handle < 0 || static_cast<size_t>(handle) >= offsets.size()) {
            LOG_DEBUG("sound bank: record %d has handle %d outside 0..%zu, skipped", record, handle,
                      offsets.size());
            continue;
        }
        // The bank's two counts come before the first record, so start is never 0 and 0 can stand
        // for "no record". If a handle occurs twice, the later record wins.
        offsets[static_cast<size_t>(handle)] = start;
        // Limited to the sound's own data: with 10 bytes of data only 10 are examined, not the
        // beginning of the next record.
        const uint64_t headSize = std::min<uint64_t>(copied > 4 ? copied - 4 : 0, dataSize);
        plainWav[static_cast<size_t>(handle)] = startsPlainWav(
            std::span(sizeAndHead).subspan(4, static_cast<size_t>(headSize)), dataSize);
    }
    return true;
}

}  // namespace

CSoundBank::CSoundBank(CRunApp* app) : runApp(app) {}

CSoundBank::~CSoundBank() {
    clear();
}

bool CSoundBank::preLoad() {
    // Emptying the bank first means that a failed preLoad() leaves no sounds or offsets of an
    // earlier one behind.
    clear();
    CFile* file = runApp ? runApp->file : nullptr;
    if (!file) {
        LOG_ERROR("sound bank: no application file");
        return false;
    }
    uint64_t start = file->getFilePointer();
    int16_t handleCount = file->readAShort();
    int16_t recordCount = file->readAShort();
    // Bounds the record count by the space left: 100 bytes hold at most 8 records of 12 bytes, so
    // a count of 9 is refused before the walk.
    if (file->hasError() || handleCount < 0 || recordCount < 0 ||
        file->remaining() / MIN_RECORD_SIZE < static_cast<uint64_t>(recordCount)) {
        LOG_ERROR("sound bank at 0x%llx: %d handles and %d records in %llu bytes", (ULongLong)start,
                  handleCount, recordCount, (ULongLong)file->remaining());
        return false;
    }
    std::vector<uint64_t> offsets(static_cast<size_t>(handleCount), 0);
    std::vector<bool> plainWav(offsets.size(), false);
    uint64_t end = file->getFilePointer();
    if (!readDirectory(*file, end, recordCount, runApp->bUnicode, start, offsets, plainWav))
        return false;
    // The walk moved only its own offset, so the file is placed after the bank here for whatever
    // is read next.
    file->seek(end);
    beyondPlainWav = false;
    // One existing record that is not plain WAV is enough to set this; handles without a record do
    // not count.
    for (size_t h = 0; h < offsets.size(); ++h) beyondPlainWav |= offsets[h] != 0 && !plainWav[h];

    nHandlesReel = handleCount;
    nHandlesTotal = handleCount;
    // The tables are filled only once the whole walk has succeeded, and all get the same size, so
    // one range check on a handle serves for offsets, counts and flags.
    offsetsToSounds = std::move(offsets);
    useCount.assign(offsetsToSounds.size(), 0);
    audioFlags.assign(offsetsToSounds.size(), 0);
    handleToIndex.assign(offsetsToSounds.size(), -1);
    // The application has sounds: the audio device opens while the rest loads.
    if (recordCount > 0 && runApp->ALPlayer) runApp->ALPlayer->openOutput();
    return true;
}

void CSoundBank::clear() {
    CSoundPlayer* player = runApp ? runApp->soundPlayer.get() : nullptr;
    // The player is told about a sound while its pointer is still valid, before the list destroys
    // it.
    for (const auto& sound : sounds)
        if (player) player->removeSound(sound.get());
    sounds.clear();
    nHandlesReel = nHandlesTotal = nSounds = 0;
    beyondPlainWav = false;
    offsetsToSounds.clear();
    useCount.clear();
    audioFlags.clear();
    handleToIndex.clear();
}

bool CSoundBank::hasRecord(int16_t handle) const {
    return handle >= 0 && static_cast<size_t>(handle) < offsetsToSounds.size() &&
           offsetsToSounds[static_cast<size_t>(handle)] != 0;
}

void CSoundBank::resetToLoad() {
    std::fill(useCount.begin(), useCount.end(), 0);
}

void CSoundBank::setToLoad(int16_t handle) {
    // Handles without a record are never counted, so load() can take a count above 0 as proof of a
    // usable offset.
    if (hasRecord(handle)) ++useCount[static_cast<size_t>(handle)];
}

void CSoundBank::setFlags(int16_t handle, int16_t flags) {
    // Flags outlast load(), unlike the counts, but act only when a sound is read: one already in
    // memory keeps its back end.
    if (hasRecord(handle)) audioFlags[static_cast<size_t>(handle)] = flags;
}

uint64_t CSoundBank::getOffset(int16_t handle) const {
    return hasRecord(handle) ? offsetsToSounds[static_cast<size_t>(handle)] : 0;
}

int16_t CSoundBank::getUseCount(int16_t handle) const {
    return hasRecord(handle) ? useCount[static_cast<size_t>(handle)] : 0;
}

int16_t CSoundBank::getFlags(int16_t handle) const {
    return hasRecord(handle) ? audioFlags[static_cast<size_t>(handle)] : 0;
}

int16_t CSoundBank::getIndex(int16_t handle) const {
    return handle >= 0 && static_cast<size_t>(handle) < handleToIndex.size()
               ? handleToIndex[static_cast<size_t>(handle)]
               : -1;
}

void CSoundBank::load() {
    CFile* file = runApp ? runApp->file : nullptr;
    CSoundPlayer* player = runApp ? runApp->soundPlayer.get() : nullptr;
    // handleToIndex still describes this old list until it is rebuilt after the loop, and
    // takeLoaded() relies on that.
    std::vector<std::unique_ptr<CSound>> old = std::move(sounds);
    std::vector<std::unique_ptr<CSound>> loaded;
    const uint64_t resume = file ? file->getFilePointer() : 0;
    auto takeLoaded = [&](int16_t handle) -> std::unique_ptr<CSound> {
        const int16_t index = getIndex(handle);
        if (index < 0 || static_cast<size_t>(index) >= old.size()) return nullptr;
        return std::move(old[static_cast<size_t>(index)]);
    };
    for (size_t h = 0; h < offsetsToSounds.size(); ++h) {
        const auto handle = static_cast<int16_t>(h);
        std::unique_ptr<CSound> sound = takeLoaded(handle);
        if (useCount[h] == 0) {
            if (sound && player) player->removeSound(sound.get());
            continue;  // released here
        }
        if (!sound && file) {
            sound = std::make_unique<CSound>(player, runApp->ALPlayer.get());
            file->seek(offsetsToSounds[h]);
            // An error left by an earlier read would make this record look broken; the second
            // clearing keeps a failure here from reaching later readers.
            file->clearError();
            // A record that fails costs only its own sound; the loop goes on with the next handle.
            if (!sound->load(*file, audioFlags[h])) sound.reset();
            if (sound) sound->handle = handle;
            file->clearError();
        }
        if (sound) loaded.push_back(std::move(sound));
    }
    if (file) file->seek(resume);
    sounds = std::move(loaded);
    nSounds = static_cast<int32_t>(sounds.size());
    handleToIndex.assign(offsetsToSounds.size(), -1);
    // The list follows handle order: with sounds 0, 3 and 5 loaded, handle 3 maps to index 1 and
    // handle 1 stays at -1.
    for (size_t i = 0; i < sounds.size(); ++i)
        handleToIndex[static_cast<size_t>(sounds[i]->handle)] = static_cast<int16_t>(i);
    nHandlesTotal = nHandlesReel;
    // Handles must be marked again before the next load(), or their sounds are released by it.
    resetToLoad();
}

CSound* CSoundBank::getSoundFromHandle(int16_t handle) const {
    const int16_t index = getIndex(handle);
    return index >= 0 && static_cast<size_t>(index) < sounds.size()
               ? sounds[static_cast<size_t>(index)].get()
               : nullptr;
}

int16_t CSoundBank::getSoundHandleFromName(std::string_view name) const {
    // Searches loaded sounds only; when several share a name, the lowest handle is found first.
    for (const auto& sound : sounds)
        if (sound->name == name) return sound->handle;
    return -1;
}

CSound* CSoundBank::getSoundFromIndex(int32_t index) const {
    // The index is a place in the dense list, so the same sound may have another one after the
    // next load().
    return index >= 0 && static_cast<size_t>(index) < sounds.size()
               ? sounds[static_cast<size_t>(index)].get()
               : nullptr;
}

void CSoundBank::cleanMemory() {
    for (const auto& sound : sounds) sound->cleanMemory();
}
