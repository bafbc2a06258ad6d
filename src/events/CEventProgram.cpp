/*
 * Reads the event chunk of an application into one flat byte buffer that is ready to be walked.
 * loadChunk loops over four-byte tags, handing the header to loadHeader and each program block to
 * loadBlock, until the end tag arrives. The size tag has to come before the first block, because
 * it allocates the buffer that blocks are appended to through a shared write position. The public
 * load then runs CEventCheck over the assembled program, and a failure in either stage leaves
 * pEvents empty with the reason in problem.
 */
#include "events/CEventProgram.h"

#include <cstring>

#include "app/COI.h"
#include "app/COIList.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/FourCharTag.h"
#include "events/CEventCheck.h"
#include "events/EventRecords.h"

namespace {

constexpr uint32_t TAG_HEADER = fourCharTag("ER>>");
constexpr uint32_t TAG_SIZE = fourCharTag("ERes");
constexpr uint32_t TAG_BLOCK = fourCharTag("ERev");
constexpr uint32_t TAG_OPTIONS = fourCharTag("ERop");
constexpr uint32_t TAG_END = fourCharTag("<<ER");

constexpr int16_t MIN_MAX_OBJECTS = 300;
constexpr int16_t MIN_ACTIVE_CONDITIONS = 280;
// The end of the program: a group of size 0, then -1.
constexpr size_t END_MARKER_SIZE = 4;
// Room kept behind the declared program size, so the end marker and the zeros after it fit even
// when the blocks fill the program completely.
constexpr size_t END_SIZE = END_MARKER_SIZE + CEventProgram::TRAILING_ZEROS;

// "<what> at offset <n>": where in the chunk's data a record went wrong.
std::string at(const CFile& file, const std::string& what) {
    return what + " at offset " + std::to_string(file.getFilePointer());
}

// Needs END_MARKER_SIZE bytes from writePos on; loadBlock ensures this by never filling the last
// END_SIZE bytes.
void writeEndMarker(std::vector<uint8_t>& program, size_t writePos) {
    const uint8_t end[END_MARKER_SIZE] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(program.data() + writePos, end, END_MARKER_SIZE);
}

}  // namespace

bool CEventProgram::loadHeader(CFile& file, std::string& problem) {
    maxObjects = file.readAShort();
    // Smaller counts, negative ones included, are raised to the minimum: 120 becomes 300, while
    // 500 stays.
    if (maxObjects <= MIN_MAX_OBJECTS) maxObjects = MIN_MAX_OBJECTS;
    maxOi = file.readAShort();
    nPlayers = file.readAShort();
    for (int16_t& count : nConditions) count = file.readAShort();
    nQualifiers = file.readAShort();
    qualifiers.clear();
    if (nQualifiers < 0) nQualifiers = 0;
    // Each qualifier is two shorts, so 10 of them need 40 bytes. Testing this before the resize
    // keeps a corrupt count from allocating entries that the file can't fill.
    if (static_cast<uint64_t>(nQualifiers) * 4 > file.remaining()) {
        problem = at(file, std::to_string(nQualifiers) + " qualifiers past the end");
        return false;
    }
    qualifiers.resize(static_cast<size_t>(nQualifiers));
    for (CLoadQualifiers& q : qualifiers) {
        q.qOi = file.readAShort();
        q.qType = file.readAShort();
    }
    int16_t& actives = nConditions[objtype::ACTIVE + CONDITION_TYPE_BASE];
    if (actives < MIN_ACTIVE_CONDITIONS) actives = MIN_ACTIVE_CONDITIONS;
    return !file.hasError();
}

bool CEventProgram::loadBlock(CFile& file, size_t& writePos, bool haveBuffer,
                              std::string& problem) {
    // Without the size tag pEvents is empty, and the capacity subtraction below would wrap around
    // to a huge value.
    if (!haveBuffer) {
        problem = at(file, "event block before the program size");
        return false;
    }
    int32_t length = file.readAInt();
    size_t capacity = pEvents.size() - END_SIZE;
    // writePos never exceeds capacity, so the difference can't wrap. With a declared size of 100
    // and 60 bytes written, a block of 40 fits and one of 41 is refused.
    if (length < 0 || static_cast<uint64_t>(length) > capacity - writePos ||
        static_cast<uint64_t>(length) > file.remaining()) {
        problem = at(file, "event block of " + std::to_string(length) + " bytes does not fit");
        return false;
    }
    file.readACharBuffer(pEvents.data() + writePos, static_cast<uint64_t>(length));
    writePos += static_cast<size_t>(length);
    return true;
}

bool CEventProgram::loadChunk(CFile& file, std::string& problem) {
    pEvents.clear();
    qualifiers.clear();
    nQualifiers = 0;
    // The option below applies to this chunk only.
    gEvgFlagsDefaultMask = EVG_FLAGS_DEFAULT_MASK;
    size_t writePos = 0;
    bool haveBuffer = false;
    for (;;) {
        if (file.remaining() < 4) {
            problem = "event chunk ends without its end tag";
            pEvents.clear();
            return false;
        }
        uint32_t t = file.readAUInt();
        bool ok = true;
        if (t == TAG_END) {
            break;
        } else if (t == TAG_HEADER) {
            ok = loadHeader(file, problem);
        } else if (t == TAG_SIZE) {
            int32_t size = file.readAInt();
            if (size < 0 || static_cast<uint64_t>(size) > file.remaining()) {
                problem = at(file, "program size " + std::to_string(size) + " past the end");
                ok = false;
            } else {
                // A second size tag drops the blocks read so far and starts again at position 0.
                // The zero fill also supplies the trailing zeros.
                pEvents.assign(static_cast<size_t>(size) + END_SIZE, 0);
                writePos = 0;
                haveBuffer = true;
            }
        } else if (t == TAG_BLOCK) {
            ok = loadBlock(file, writePos, haveBuffer, problem);
        } else if (t == TAG_OPTIONS) {
            if (file.readAUInt() & 1) gEvgFlagsDefaultMask |= evgflags::STOPINGROUP;
        }
        // Any other tag costs its 4 bytes only.
        if (!ok || file.hasError()) {
            // loadHeader can fail on a short read without giving a reason, so a general one is
            // filled in here.
            if (problem.empty()) problem = at(file, "event record runs past the end");
            pEvents.clear();
            return false;
        }
    }
    // A chunk without a program still gets the end, so every walk stops at once.
    if (!haveBuffer) pEvents.assign(END_SIZE, 0);
    // The marker goes where the blocks really stopped, which may be before the declared size;
    // programEnd leaves it out.
    writeEndMarker(pEvents, writePos);
    programEnd = writePos;
    return true;
}

bool CEventProgram::load(CFile& file, const CLOList::OITypeOf& typeOf, std::string& problem) {
    allocatedStrings.clear();
    onEachLoopConditionIndexes.clear();
    onEachLoopConditionIndexesActives.clear();
    bUnicode = file.isUnicode();
    if (!loadChunk(file, problem)) return false;
    CEventCheck check(*this, typeOf);
    // Runs after loadChunk because it needs the joined blocks and the final programEnd.
    if (!check.check(pEvents, programEnd, problem)) {
        pEvents.clear();
        return false;
    }
    return true;
}

bool CEventProgram::load(CFile& file, std::string& problem) {
    CLOList::OITypeOf typeOf;
    if (app && app->OIList) {
        const COIList* directory = app->OIList.get();
        // The lambda borrows a raw pointer, so typeOf must not outlive app->OIList. Without a
        // directory typeOf stays empty.
        typeOf = [directory](int16_t handle) -> std::optional<int16_t> {
            const COI* info = directory->getOIFromHandle(handle);
            if (!info) return std::nullopt;
            return info->oiType;
        };
    }
    return load(file, typeOf, problem);
}
