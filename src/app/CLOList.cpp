/*
 * Turns the instance chunk into an array in file order plus a table from handle to index, so a
 * lookup by either is one or two array reads. Loading takes each object's type from the caller's
 * function. The lookups and the walk rely on nIndex and lHandleToIndex, which stay 0 until all
 * records have been read and checked. The walk keeps its position in the list itself, so two walks
 * cannot overlap.
 */
#include "app/CLOList.h"

#include <algorithm>

#include "base/CFile.h"

namespace {
// Indexes and handles are 16-bit: a list longer than this cannot be indexed.
constexpr int32_t MAX_LEVEL_OBJECTS = 0x7FFF;
}  // namespace

bool CLOList::load(CFile& file, const OITypeOf& typeOf, std::string& problem) {
    list.clear();
    handleToIndex.clear();
    lHandleToIndex = 0;
    nIndex = 0;
    loFranIndex = 0;

    int32_t n = file.readAInt();
    // Checked before the resize, so a bad count cannot ask for a huge list; the product is 64-bit
    // and cannot overflow.
    if (n < 0 || n > MAX_LEVEL_OBJECTS ||
        static_cast<uint64_t>(n) * CLO::RECORD_SIZE > file.remaining()) {
        problem =
            std::to_string(n) + " level objects in " + std::to_string(file.remaining()) + " bytes";
        return false;
    }
    list.resize(static_cast<size_t>(n));
    int16_t maxHandle = -1;
    for (int32_t i = 0; i < n; ++i) {
        CLO& lo = list[static_cast<size_t>(i)];
        lo.load(file);
        if (lo.loHandle < 0) {
            problem = "level object " + std::to_string(i) + ": negative handle " +
                      std::to_string(lo.loHandle);
            return false;
        }
        std::optional<int16_t> type = typeOf ? typeOf(lo.loOiHandle) : std::nullopt;
        if (!type) {
            problem = "level object " + std::to_string(i) + ": object-info handle " +
                      std::to_string(lo.loOiHandle) + " is not in the directory";
            return false;
        }
        lo.loType = *type;
        maxHandle = std::max(maxHandle, lo.loHandle);
    }
    nIndex = n;
    // A handle of 0x7FFF would make the table size overflow 16 bits: keep it as a 32-bit sum.
    int32_t tableSize = static_cast<int32_t>(maxHandle) + 1;
    if (tableSize > MAX_LEVEL_OBJECTS) {
        problem = "level-object handle " + std::to_string(maxHandle) + " is too large";
        return false;
    }
    // An empty list leaves maxHandle at -1, which gives a table of size 0 and a null answer for
    // every handle.
    lHandleToIndex = static_cast<int16_t>(tableSize);
    // Handles 0, 2 and 5 give six entries with -1 at 1, 3 and 4. When two objects share a handle,
    // the later one wins.
    handleToIndex.assign(static_cast<size_t>(tableSize), -1);
    for (int32_t i = 0; i < n; ++i)
        handleToIndex[static_cast<size_t>(list[i].loHandle)] = static_cast<int16_t>(i);
    return true;
}

CLO* CLOList::getLOFromIndex(int16_t index) {
    if (index < 0 || index >= nIndex) return nullptr;
    return &list[static_cast<size_t>(index)];
}

CLO* CLOList::getLOFromHandle(int16_t handle) {
    if (handle < 0 || handle >= lHandleToIndex) return nullptr;
    int16_t index = handleToIndex[static_cast<size_t>(handle)];
    return index < 0 ? nullptr : &list[static_cast<size_t>(index)];
}

CLO* CLOList::first_LevObj() {
    loFranIndex = 0;
    return next_LevObj();
}

CLO* CLOList::next_LevObj() {
    while (loFranIndex < nIndex) {
        CLO& lo = list[static_cast<size_t>(loFranIndex++)];
        // Types 0 and 1 are backdrops and are passed over.
        if (lo.loType >= 2) return &lo;
    }
    return nullptr;
}
