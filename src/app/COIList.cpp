/*
 * Parses the object-info directory into an array in file order, then inverts it into a table from
 * handle to index, through which lookups by handle go. preLoad must have succeeded before the
 * array is walked, since the walks dereference entries unchecked and a failed read can leave some
 * null. For a frame, handles are marked, load matches the definitions in memory to the marks, and
 * enumElements then visits what is loaded. Marks and loaded states are indexed by handle, the
 * array by index.
 */
#include "app/COIList.h"

#include "app/CChunk.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "base/SubReader.h"

namespace {
constexpr int16_t CHUNK_OIHEADER = 0x4444;
constexpr int16_t CHUNK_OINAME = 0x4445;
constexpr int16_t CHUNK_OIDEFINITION = 0x4446;
constexpr int16_t CHUNK_OIEFFECT = 0x4448;
constexpr uint64_t kHeaderSize = 16;
constexpr uint64_t kChunkHeaderSize = 8;
// Indexes are stored as int16_t with -1 for no entry; 0x7FFF object infos use indexes 0 to 0x7FFE
// and still fit.
constexpr int32_t kMaxObjectInfos = 0x7FFF;
constexpr int32_t kMaxHandles = 0x7FFF;
}  // namespace

bool COIList::preLoad(CFile& file) {
    const uint64_t start = file.getFilePointer();
    const int32_t count = file.readAInt();
    if (count < 0 || count > kMaxObjectInfos || file.hasError()) {
        LOG_ERROR("Object infos at 0x%llx: %d object infos", static_cast<unsigned long long>(start),
                  count);
        return false;
    }
    oiMaxIndex = static_cast<int16_t>(count);
    ois.clear();
    ois.resize(static_cast<size_t>(count));
    oiMaxHandle = 0;
    for (int i = 0; i < count; ++i) {
        if (!readRun(file, i)) return false;
    }
    return buildTables();
}

bool COIList::readRun(CFile& file, int index) {
    CChunk chunk;
    for (;;) {
        const uint64_t at = file.getFilePointer();
        const int16_t id = chunk.readHeader(file);
        if (file.hasError()) {
            LOG_ERROR("Object info %d: the directory ends at 0x%llx inside its chunks", index,
                      static_cast<unsigned long long>(at));
            return false;
        }
        // The reader now stands just behind the end chunk's header, where the next object info's
        // first chunk is read.
        if (id == CChunk::CHUNK_LAST) break;  // its size is not skipped
        if (chunk.chSize < 0 ||
            !rangeFits(file.getFilePointer(), static_cast<uint64_t>(chunk.chSize), file.length())) {
            LOG_ERROR("Object info %d: chunk 0x%04x at 0x%llx of %d bytes leaves the file", index,
                      static_cast<uint16_t>(id), static_cast<unsigned long long>(at), chunk.chSize);
            return false;
        }
        const uint64_t dataStart = file.getFilePointer();
        if (chunk.chSize > 0 && !readChunk(file, index, id, static_cast<uint64_t>(chunk.chSize)))
            return false;
        // The next header is found from the declared size, whatever readChunk consumed: data at
        // 100 with size 24 continues at 124.
        file.seek(dataStart + static_cast<uint64_t>(chunk.chSize));
    }
    if (!ois[index]) {
        LOG_ERROR("Object info %d has no header chunk", index);
        return false;
    }
    return true;
}

bool COIList::readChunk(CFile& file, int index, int16_t id, uint64_t size) {
    const uint64_t dataStart = file.getFilePointer();
    CFile data = subReader(file, dataStart, size);
    std::unique_ptr<COI>& oi = ois[index];
    switch (id) {
        case CHUNK_OIHEADER: {
            if (size < kHeaderSize) {
                LOG_ERROR("Object info %d: header chunk of %llu bytes, %llu expected", index,
                          static_cast<unsigned long long>(size),
                          static_cast<unsigned long long>(kHeaderSize));
                return false;
            }
            // A second header chunk in the same run replaces the object info, along with the name
            // and definition place stored so far.
            oi = std::make_unique<COI>();
            oi->loadHeader(data);
            // The handle tables hold highest handle + 1 entries, a count kept in 16 signed
            // bits: handles run from 0 to 0x7FFE.
            if (oi->oiHandle < 0 || oi->oiHandle >= kMaxHandles) {
                LOG_ERROR("Object info %d: header chunk at 0x%llx: handle %d outside 0 to %d",
                          index, static_cast<unsigned long long>(dataStart - kChunkHeaderSize),
                          oi->oiHandle, kMaxHandles - 1);
                return false;
            }
            // Stays one past the highest handle met: handle 12 raises it from 5 to 13, a later
            // handle 7 leaves it.
            if (oi->oiHandle >= oiMaxHandle) oiMaxHandle = static_cast<int16_t>(oi->oiHandle + 1);
            return true;
        }
        case CHUNK_OINAME:
            if (oi) oi->oiName = data.readAString();
            return true;
        case CHUNK_OIDEFINITION:
            if (oi) {
                oi->oiFileOffset = dataStart;
                oi->oiDefinitionSize = size;
            }
            return true;
        case CHUNK_OIEFFECT:
            if (!oi) {
                LOG_ERROR("Object info %d: effect chunk at 0x%llx before its header", index,
                          static_cast<unsigned long long>(dataStart));
                return false;
            }
            oi->oiEffectOffset = dataStart;
            return oi->loadEffectData(data);
        default:
            return true;
    }
}

// Handles 0, 3 and 1 in file order give oiMaxHandle 4 and the table 0, 2, -1, 1. A handle met
// twice fails the build, as a slot can name just one object info. With no object infos the tables
// stay empty and indexOf refuses every handle.
bool COIList::buildTables() {
    oiHandleToIndex.clear();
    oiToLoad.clear();
    oiLoaded.clear();
    currentOI = 0;
    if (oiMaxHandle == 0) return true;
    oiHandleToIndex.assign(static_cast<size_t>(oiMaxHandle), -1);
    for (size_t i = 0; i < ois.size(); ++i) {
        int16_t& slot = oiHandleToIndex[static_cast<size_t>(ois[i]->oiHandle)];
        if (slot != -1) {
            LOG_ERROR("Object infos %d and %zu share the handle %d", slot, i, ois[i]->oiHandle);
            return false;
        }
        slot = static_cast<int16_t>(i);
    }
    oiToLoad.assign(static_cast<size_t>(oiMaxHandle), 0);
    oiLoaded.assign(static_cast<size_t>(oiMaxHandle), 0);
    return true;
}

void COIList::clearLoadOnCall() {
    for (auto& oi : ois) oi->oiFlags &= static_cast<uint16_t>(~COI::OIF_LOADONCALL);
}

// Gives -1 both for a handle out of range and for a gap in the table, so a result of 0 or more
// also proves the handle a valid position in oiToLoad and oiLoaded.
int COIList::indexOf(int handle) const {
    if (handle < 0 || handle >= oiMaxHandle) return -1;
    return oiHandleToIndex[static_cast<size_t>(handle)];
}

COI* COIList::getOIFromHandle(int handle) const {
    const int index = indexOf(handle);
    return index >= 0 ? ois[static_cast<size_t>(index)].get() : nullptr;
}

COI* COIList::getOIFromIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(ois.size())) return nullptr;
    return ois[static_cast<size_t>(index)].get();
}

void COIList::resetOICurrent() {
    for (auto& oi : ois) oi->oiFlags &= static_cast<uint16_t>(~COI::OIF_CURRENT);
}

void COIList::setOICurrent(int handle) {
    if (COI* oi = getOIFromHandle(handle)) oi->oiFlags |= COI::OIF_CURRENT;
}

// Puts the cursor before index 0 because getNextOI steps before it looks. buildTables leaves the
// cursor at 0, from where getNextOI alone would pass over index 0.
COI* COIList::getFirstOI() {
    currentOI = -1;
    return getNextOI();
}

COI* COIList::getNextOI() {
    const int count = static_cast<int>(ois.size());
    // The cursor stays past the end once the walk is over, so further calls answer null too.
    while (currentOI < count) {
        ++currentOI;
        // The step can land on count, so the bound is tested again before the entry is read.
        if (currentOI < count && (ois[static_cast<size_t>(currentOI)]->oiFlags & COI::OIF_CURRENT))
            return ois[static_cast<size_t>(currentOI)].get();
    }
    return nullptr;
}

void COIList::resetToLoad() {
    std::fill(oiToLoad.begin(), oiToLoad.end(), 0);
}

void COIList::setToLoad(int handle) {
    if (indexOf(handle) >= 0) oiToLoad[static_cast<size_t>(handle)] = 1;
}

// Takes effect only in a load() for which the handle is also marked by setToLoad; until then the
// flag waits.
void COIList::setToReload(int handle) {
    if (COI* oi = getOIFromHandle(handle)) oi->oiLoadFlags |= COI::OILF_TORELOAD;
}

// One pass in handle order both reads and frees. It stops at the first failure, and the handles
// after that one keep their state.
bool COIList::load(CFile& file) {
    bool ok = true;
    for (int h = 0; h < oiMaxHandle && ok; ++h) {
        COI* oi = getOIFromHandle(h);
        if (oi == nullptr) continue;
        const bool marked = oiToLoad[static_cast<size_t>(h)] != 0;
        uint8_t& loaded = oiLoaded[static_cast<size_t>(h)];
        if (marked && (!loaded || (oi->oiLoadFlags & COI::OILF_TORELOAD))) {
            oi->oiLoadFlags &= ~COI::OILF_TORELOAD;
            ok = oi->load(file);
            // Taken from the definition itself and not from ok, so a failed read that left no
            // definition counts as not loaded.
            loaded = oi->oiOC ? 1 : 0;
        } else if (!marked && loaded) {
            oi->unLoad();
            loaded = 0;
        }
    }
    // The marks go even after a failure. A second load() without fresh setToLoad calls frees every
    // loaded definition.
    resetToLoad();
    return ok;
}

void COIList::enumElements(IEnum* imageBank, IEnum* fontBank) {
    for (int h = 0; h < oiMaxHandle; ++h) {
        if (!oiLoaded[static_cast<size_t>(h)]) continue;
        if (COI* oi = getOIFromHandle(h)) oi->enumElements(imageBank, fontBank);
    }
}
