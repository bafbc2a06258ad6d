/*
 * Turns an object's movement block into a list of definitions. The block starts with a 4-byte
 * count and a directory of 16-byte entries, whose offsets lead to the records and module names.
 * load() checks that the directory fits, then loadMovement() handles one entry: it checks the
 * record, reads the header, makes the matching definition and lets it read the rest. The first
 * malformed movement ends the load with false, and the definitions read before it stay in the
 * list.
 */
#include "movements/CMoveDefList.h"

#include <array>

#include "base/CFile.h"
#include "base/Log.h"
#include "base/SubReader.h"
#include "base/TextCase.h"

namespace {

// Used both to make the definition and to decide that a name has to be read, so the cast in
// loadMovement() relies on the two agreeing.
constexpr int16_t kTypeModule = 14;
constexpr int32_t kDirectoryEntrySize = 16;
constexpr int32_t kRecordHeaderSize = 12;

std::unique_ptr<CMoveDef> makeDefinition(int16_t type) {
    switch (type) {
        case 0:
            return std::make_unique<CMoveDefStatic>();
        case 1:
            return std::make_unique<CMoveDefMouse>();
        case 2:
            return std::make_unique<CMoveDefRace>();
        case 3:
            return std::make_unique<CMoveDefGeneric>();
        case 4:
            return std::make_unique<CMoveDefBall>();
        case 5:
            return std::make_unique<CMoveDefPath>();
        case 9:
            return std::make_unique<CMoveDefPlatform>();
        case kTypeModule:
            return std::make_unique<CMoveDefExtension>();
        default:
            return std::make_unique<CMoveDef>();
    }
}

// The stored module name ends with four characters that are not part of it.
std::string withoutLastFourCharacters(const std::string& name) {
    // Counts characters of UTF-8, not bytes: bytes of the form 10xxxxxx belong to the character
    // before them. For "caféabc", 8 bytes long, end goes 7, 6, 5, then 3, which leaves "caf". A
    // name of four characters or fewer gives an empty string.
    size_t end = name.size();
    for (int removed = 0; removed < 4; ++removed) {
        if (end == 0) return {};
        --end;
        while (end > 0 && (static_cast<uint8_t>(name[end]) & 0xC0) == 0x80) --end;
    }
    return name.substr(0, end);
}

// Expects the name already shortened by withoutLastFourCharacters(); the whole name must match, in
// upper or lower case.
bool isPhysicsModule(const std::string& name) {
    static const std::array<const char*, 9> physicsModules = {
        "box2d8directions", "box2dspring",   "box2dspaceship",    "box2dstatic",    "box2dracecar",
        "box2daxial",       "box2dplatform", "box2dbouncingball", "box2dbackground"};
    for (const char* candidate : physicsModules)
        if (text::compareCaseInsensitive(name, candidate) == 0) return true;
    return false;
}

}  // namespace

bool CMoveDefList::load(CFile& file) {
    // The sub-reader starts at the block, so the offsets in the directory can be used as positions
    // without adding a base.
    CFile block = subReaderFrom(file, file.getFilePointer());
    nMovements = block.readAInt();
    moveList.clear();
    if (nMovements <= 0) return true;
    // Computed in 64 bits so that a large count cannot wrap. Three movements need 4 + 3 * 16 = 52
    // bytes. The check comes before the reserve, so a wrong count does not lead to a huge
    // allocation.
    const uint64_t directoryEnd = 4 + static_cast<uint64_t>(nMovements) * kDirectoryEntrySize;
    if (directoryEnd > block.length()) {
        LOG_ERROR("Movement block: %d movements do not fit in %llu bytes", nMovements,
                  static_cast<unsigned long long>(block.length()));
        return false;
    }
    moveList.reserve(static_cast<size_t>(nMovements));
    for (int32_t i = 0; i < nMovements; ++i) {
        if (!loadMovement(block, i)) return false;
    }
    return true;
}

bool CMoveDefList::loadMovement(CFile& block, int32_t index) {
    // Seeks to its own entry, so it doesn't matter where the previous movement left the reader.
    block.seek(4 + static_cast<uint64_t>(index) * kDirectoryEntrySize);
    const int32_t nameOffset = block.readAInt();
    const int32_t moduleId = block.readAInt();
    const int32_t recordOffset = block.readAInt();
    const int32_t recordLength = block.readAInt();
    // The signs are tested before the casts to unsigned. The minimum length also keeps the size
    // given to the definition's load() from going negative.
    if (recordOffset < 0 || recordLength < kRecordHeaderSize ||
        !rangeFits(static_cast<uint64_t>(recordOffset), static_cast<uint64_t>(recordLength),
                   block.length())) {
        LOG_ERROR(
            "Movement block: movement %d record at %d of %d bytes leaves the block (%llu bytes)",
            index, recordOffset, recordLength, static_cast<unsigned long long>(block.length()));
        return false;
    }
    block.seek(static_cast<uint64_t>(recordOffset));
    // The header takes 2 + 2 + 1 + 1 + 2 skipped + 4 = 12 bytes, which is kRecordHeaderSize; a
    // change here must change both.
    const int16_t control = block.readAShort();
    const int16_t type = block.readAShort();
    const uint8_t moveAtStart = block.readAByte();
    const uint8_t options = block.readAByte();
    block.skipBytes(2);
    const uint32_t dirAtStart = block.readAUInt();

    auto definition = makeDefinition(type);
    definition->setData(type, control, moveAtStart, dirAtStart, options);
    if (!definition->load(block, recordLength - kRecordHeaderSize)) return false;
    if (type == kTypeModule) {
        // The name lies elsewhere in the block, so it is read after the record, when the reader is
        // free to leave it.
        if (nameOffset < 0 || static_cast<uint64_t>(nameOffset) >= block.length()) {
            LOG_ERROR("Movement block: movement %d module name at %d leaves the block", index,
                      nameOffset);
            return false;
        }
        block.seek(static_cast<uint64_t>(nameOffset));
        auto* module = static_cast<CMoveDefExtension*>(definition.get());
        module->setModuleName(withoutLastFourCharacters(block.readAString()), moduleId);
        if (isPhysicsModule(module->moduleName)) module->mvRuntimeFlags |= 0x1;
    }
    // One test covers the header, the fixed records and the name, and it comes before the push so
    // that a truncated definition is not kept.
    if (block.hasError()) {
        LOG_ERROR("Movement block: movement %d (type %d) reads past the end of its definition",
                  index, type);
        return false;
    }
    moveList.push_back(std::move(definition));
    return true;
}
