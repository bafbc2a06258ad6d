/*
 * Reads the application's extension list into a table indexed by handle and makes run objects from
 * it. loadList checks the header, has CExtLoad::loadInfo parse each record, and makes one trial
 * object per usable record to learn its condition count. Records whose name yields an object are
 * kept. Afterwards loadRunObject and getNumberOfConditions turn an object type into a handle by
 * subtracting 32; until a list is loaded they answer null and 0, because extMaxHandles is 0.
 */
#include "extensions/CExtLoader.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>

#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "base/TextCase.h"
#include "extensions/calcrect/CRunCalcRect.h"
#include "extensions/clock/CRunzqclock.h"
#include "extensions/ios/CRuniOS.h"
#include "extensions/iosplus/CRuniOSPlus.h"
#include "extensions/iosstore/CRuniOSStore.h"
#include "extensions/layer/CRunLayer.h"
#include "extensions/multitouch/CRunMultipleTouch.h"
#include "extensions/parser/CRunparser.h"
#include "extensions/persp/CRunPersp.h"
#include "extensions/vuro/CRunVuro.h"
#include "extensions/zqini/CRunzqini.h"
#include "extensions/zqlist/CRunzqlist.h"

namespace {

// The twelve classes the application file may name. Each run-object class plugs its maker in
// here; a class without one yields no object.
constexpr ExtensionClass kBuiltIn[] = {
    {"iOSPlus", &CRuniOSPlus::make},
    {"Vuro", &CRunVuro::make},
    {"Perspective", &CRunPerspective::make},
    {"CalcRect", &CRunCalcRect::make},
    {"iOS", &CRuniOS::make},
    {"iOSStore", &CRuniOSStore::make},
    {"zqclock", &CRunzqclock::make},
    {"zqini", &CRunzqini::make},
    {"zqlist", &CRunzqlist::make},
    {"Layer", &CRunLayer::make},
    {"MultipleTouch", &CRunMultipleTouch::make},
    {"parser", &CRunparser::make},
};

// Size, handle and the 12 skipped bytes come before the two strings.
constexpr int32_t kRecordHeader = 16;

}  // namespace

std::span<const ExtensionClass> builtInExtensions() {
    return kBuiltIn;
}

// The first matching row wins. The pointer leads into the caller's table, so it is valid only as
// long as that table.
const ExtensionClass* findExtensionClass(std::span<const ExtensionClass> classes,
                                         std::string_view name) {
    for (const auto& row : classes)
        if (text::compareCaseInsensitive(row.name, name) == 0) return &row;
    return nullptr;
}

bool CExtLoad::loadInfo(CFile& file) {
    const uint64_t start = file.getFilePointer();
    // Widening to 32 bits before taking the magnitude lets -32768 become 32768, which a 16-bit
    // value could not hold.
    const int32_t size =
        std::abs(static_cast<int32_t>(file.readAShort()));  // a negative size is its magnitude
    handle = file.readAShort();
    // The size counts from the start of the record, but its first 4 bytes are already read, hence
    // the 4 added back: size 40 passes with 36 bytes remaining and fails with 35.
    if (size < kRecordHeader || size > static_cast<int64_t>(file.remaining()) + 4) {
        LOG_ERROR("Extension list: record at 0x%" PRIx64
                  " has a size of %d bytes, outside 16 to the %" PRIu64 " bytes left",
                  start, size, file.remaining() + 4);
        return false;
    }
    const uint64_t end = start + static_cast<uint64_t>(size);
    file.skipBytes(12);
    name = file.readAString();
    // Table names carry no extension, so "Layer.xyz" has to become "Layer" to match.
    if (const size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    subType = file.readAString();
    // A string can run into the next record while still inside the file, so the position is
    // checked against the record's end as well as for read errors.
    if (file.hasError() || file.getFilePointer() > end) {
        LOG_ERROR("Extension list: the names of the record at 0x%" PRIx64 " run past its %d bytes",
                  start, size);
        return false;
    }
    // Skips whatever the record holds after the two strings, so that the next one is read from its
    // true start.
    file.seek(end);
    return true;
}

std::unique_ptr<CRunExtension> CExtLoad::loadRunObject(
    std::span<const ExtensionClass> classes) const {
    const ExtensionClass* row = findExtensionClass(classes, name);
    if (!row || !row->create) return nullptr;
    return row->create();
}

bool CExtLoader::loadList() {
    CFile* file = runApp ? runApp->file : nullptr;
    if (!file) {
        LOG_ERROR("Extension list: no application file");
        return false;
    }
    return loadList(*file);
}

bool CExtLoader::loadList(CFile& reader) {
    CFile* file = &reader;
    const uint64_t chunkStart = file->getFilePointer();
    const int16_t count = file->readAShort();
    const int16_t maxHandles = file->readAShort();
    // Each record takes at least 16 bytes, so 10 records need 160. Checking this before the tables
    // are cleared leaves an earlier list intact when the header is bad.
    if (file->hasError() || count < 0 || maxHandles < 0 ||
        static_cast<uint64_t>(count) * kRecordHeader > file->remaining()) {
        LOG_ERROR("Extension list at 0x%" PRIx64
                  ": %d records and %d handles do not fit in %" PRIu64 " bytes",
                  chunkStart, count, maxHandles, file->remaining());
        return false;
    }
    extMaxHandles = maxHandles;
    extensions.clear();
    extensions.resize(static_cast<size_t>(maxHandles));
    numOfConditions.assign(static_cast<size_t>(maxHandles), 0);

    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<CExtLoad>();
        // A damaged record ends the load, since the start of the next one is unknown; records kept
        // before it stay in the table.
        if (!record->loadInfo(*file)) return false;
        const int h = record->handle;
        // A handle out of range drops only this record, because loadInfo has already moved the
        // reader past it.
        if (h < 0 || h >= maxHandles || h > kMaxHandle) {
            LOG_INFO("Extension list: \"%s\" has handle %d, outside 0 to %d; ignored",
                     record->name.c_str(), h, std::min(maxHandles - 1, kMaxHandle));
            continue;
        }
        // A later record with the same handle replaces the earlier one; an unknown name leaves
        // the slot empty (and the condition count as it was).
        extensions[h].reset();
        // The trial object exists only to report its condition count and is destroyed at the end
        // of this block; the record is what stays, for making objects later.
        if (auto trial = record->loadRunObject(classes)) {
            numOfConditions[h] = static_cast<int16_t>(trial->getNumberOfConditions());
            extensions[h] = std::move(record);
        }
    }
    return true;
}

std::unique_ptr<CRunExtension> CExtLoader::loadRunObject(int type) const {
    // Type 32 is handle 0 and type 40 is handle 8. extMaxHandles is one past the last slot, so
    // equality is refused.
    if (type < 32 || type - 32 >= extMaxHandles) return nullptr;
    const auto& record = extensions[static_cast<size_t>(type - 32)];
    return record ? record->loadRunObject(classes) : nullptr;
}

int CExtLoader::getNumberOfConditions(int type) const {
    if (type < 32 || type - 32 >= extMaxHandles) return 0;
    // Answers from the count stored by loadList, without making an object.
    return numOfConditions[static_cast<size_t>(type - 32)];
}
