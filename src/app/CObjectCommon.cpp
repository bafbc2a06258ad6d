/*
 * Decodes one object definition into its flags, qualifiers and the optional parts it points to.
 * load reads the fixed header first, which yields a set of offsets, and hands these to
 * loadRecords, where each record present gets a reader of its own, so the records may lie in any
 * order. The first record that fails ends the loading with false and leaves the parts read so far
 * in place. After loading, enumElements passes the image and font banks on to the parts that take
 * them.
 */
#include "app/CObjectCommon.h"

#include "app/CDefCounter.h"
#include "app/CDefTexts.h"
#include "app/CDefVRK.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "base/SubReader.h"

namespace {

constexpr uint32_t kOEFlagCleared = 0x1000;
constexpr uint16_t kFlags2ValueFlags = 0x80;

// Strings, questions, scores, lives, counters and sub-applications have data of their own;
// for other types the own-data offset is ignored.
bool hasOwnData(int16_t type) {
    return (type >= 3 && type <= 7) || type == 9;
}

// A reader over the definition from `offset` to its end, or an empty reader when the offset
// leaves the definition (logged under `what`).
bool recordAt(const CFile& definition, int32_t offset, const char* what, CFile& out) {
    // An offset equal to the length is refused too: in a definition of 200 bytes, 199 is the last
    // one accepted.
    if (offset <= 0 || static_cast<uint64_t>(offset) >= definition.length()) {
        LOG_ERROR("Object definition: %s at offset %d leaves the definition (%llu bytes)", what,
                  offset, static_cast<unsigned long long>(definition.length()));
        return false;
    }
    // The header gives offsets but no record sizes, so the reader runs on to the end of the
    // definition.
    out = subReaderFrom(definition, static_cast<uint64_t>(offset));
    return true;
}

// Reads one optional record through `load` on a reader over it; logs a read past the end.
template <typename Load>
bool readRecord(const CFile& definition, int32_t offset, const char* what, Load load) {
    // An absent record is a success: the callback does not run, and in a fresh definition its
    // member stays null.
    if (offset == 0) return true;
    CFile record;
    if (!recordAt(definition, offset, what, record)) return false;
    if (!load(record)) return false;
    // Tested once after the whole record, so the callbacks need not test each read themselves.
    if (record.hasError()) {
        LOG_ERROR("Object definition: %s at offset %d reads past the end of the definition", what,
                  offset);
        return false;
    }
    return true;
}

}  // namespace

bool CObjectCommon::load(CFile& file, int16_t type, COI* coi) {
    pCOI = coi;
    // All offsets count from this position, so the file must stand at the definition's first byte
    // when load is called.
    CFile definition = subReaderFrom(file, file.getFilePointer());
    // This one test covers loadHeader, which reads a fixed 62 bytes and checks nothing itself.
    if (definition.length() < kHeaderSize) {
        LOG_ERROR("Object definition: %llu bytes, shorter than its %d-byte header",
                  static_cast<unsigned long long>(definition.length()), kHeaderSize);
        return false;
    }
    Offsets offsets;
    loadHeader(definition, offsets);
    return loadRecords(definition, offsets, type);
}

// Fields come strictly in file order, so each skip matters as much as a read. The offset of the
// values, for example, sits at byte 38: 20 bytes up to the end of ocOEFlags, 16 of qualifiers and
// 2 skipped.
void CObjectCommon::loadHeader(CFile& file, Offsets& offsets) {
    file.skipBytes(4);
    offsets.extension = file.readAShort();
    offsets.movements = file.readAShort();
    file.skipBytes(2);
    offsets.counter = file.readAShort();
    offsets.animations = file.readAShort();
    offsets.ownData = file.readAShort();
    ocOEFlags = file.readAUInt() & ~kOEFlagCleared;
    for (int16_t& qualifier : ocQualifiers) qualifier = file.readAShort();
    file.skipBytes(2);
    offsets.values = file.readAShort();
    offsets.strings = file.readAShort();
    ocFlags2 = file.readAUnichar();
    ocOEPrefs = file.readAUnichar();
    ocIdentifier = file.readAUInt();
    ocBackColor = file.readAColor();
    offsets.fadeIn = file.readAInt();
    offsets.fadeOut = file.readAInt();
}

bool CObjectCommon::loadRecords(CFile& file, const Offsets& offsets, int16_t type) {
    const bool withValueFlags = (ocFlags2 & kFlags2ValueFlags) != 0;
    auto keepFade = [&](int32_t offset, const char* what, int32_t& kept,
                        std::unique_ptr<CTransitionData>& fade) {
        kept = offset;
        return readRecord(file, offset, what, [&](CFile& r) {
            fade = std::make_unique<CTransitionData>();
            if (fade->load(r)) return true;
            LOG_ERROR("Object definition: %s at offset %d: its name leaves the definition", what,
                      offset);
            return false;
        });
    };
    // The order counts for ocObject, which both the counter record and the own data of types 3, 4
    // and 9 fill: the own data is read last and replaces the counter. Types 5 to 7 use ocCounters
    // and keep both.
    return readRecord(file, offsets.movements, "movement block",
                      [&](CFile& r) {
                          ocMovements = std::make_unique<CMoveDefList>();
                          return ocMovements->load(r);
                      }) &&
           readRecord(file, offsets.values, "alterable values",
                      [&](CFile& r) {
                          ocValues = std::make_unique<CDefValues>();
                          return ocValues->load(r, withValueFlags);
                      }) &&
           readRecord(file, offsets.strings, "alterable strings",
                      [&](CFile& r) {
                          ocStrings = std::make_unique<CDefStrings>();
                          return ocStrings->load(r);
                      }) &&
           readRecord(file, offsets.animations, "animation block",
                      [&](CFile& r) {
                          ocAnimations = std::make_unique<CAnimHeader>();
                          return ocAnimations->load(r);
                      }) &&
           readRecord(file, offsets.counter, "counter record",
                      [&](CFile& r) {
                          ocObject = std::make_unique<CDefCounter>();
                          return ocObject->load(r);
                      }) &&
           readRecord(file, offsets.extension, "extension data",
                      [&](CFile& r) { return loadExtension(r); }) &&
           keepFade(offsets.fadeIn, "fade-in", ocFadeInOffset, ocFadeIn) &&
           keepFade(offsets.fadeOut, "fade-out", ocFadeOutOffset, ocFadeOut) &&
           readRecord(file, hasOwnData(type) ? offsets.ownData : 0, "own data",
                      [&](CFile& r) { return loadOwnData(r, type); });
}

bool CObjectCommon::loadExtension(CFile& file) {
    const int32_t size = file.readAInt();
    // The lower bound is tested first, so a negative size is refused before the cast could turn it
    // into a huge one.
    if (size < kExtensionHeaderSize || static_cast<uint64_t>(size) > file.length()) {
        LOG_ERROR("Object definition: extension data of %d bytes (header %d, %llu available)", size,
                  kExtensionHeaderSize, static_cast<unsigned long long>(file.length()));
        return false;
    }
    file.skipBytes(4);
    ocVersion = file.readAInt();
    ocID = file.readAInt();
    ocPrivate = file.readAInt();
    // The stored size includes its 20-byte header: the size itself, 4 skipped bytes and three
    // 4-byte fields. A size of 52 leaves 32 bytes of private data, a size of 20 none.
    ocExtLength = size - kExtensionHeaderSize;
    auto data = file.readNSData(static_cast<uint64_t>(ocExtLength));
    ocExtension.assign(data.begin(), data.end());
    return true;
}

// The cases must match hasOwnData. For a type listed only here, loadRecords passes offset 0 and
// this never runs; a type listed only there reaches the default and succeeds with nothing read.
bool CObjectCommon::loadOwnData(CFile& file, int16_t type) {
    switch (type) {
        case 3:  // string
        case 4:  // question
            ocObject = std::make_unique<CDefTexts>();
            return ocObject->load(file);
        case 5:  // score
        case 6:  // lives
        case 7:  // counter
            ocCounters = std::make_unique<CDefCounters>();
            return ocCounters->load(file);
        case 9:  // sub-application
            ocObject = std::make_unique<CDefVRK>();
            return ocObject->load(file);
        default:
            return true;
    }
}

// Parts whose record was absent are null and passed over. ocObject and ocCounters can both be
// present, so each is asked.
void CObjectCommon::enumElements(IEnum* imageBank, IEnum* fontBank) {
    if (ocAnimations) ocAnimations->enumElements(imageBank);
    if (ocObject) ocObject->enumElements(imageBank, fontBank);
    if (ocCounters) ocCounters->enumElements(imageBank, fontBank);
}
