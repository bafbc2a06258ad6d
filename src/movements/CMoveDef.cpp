/*
 * Fills movement definitions from a file reader. setData() stores the header that all types share,
 * then the type's load() reads its own fields one after another from where the reader stands, so
 * the order of the reads is the stored layout. The loads for fixed records return true without
 * checking the reader; CMoveDefList tests it for errors afterwards. The path and module loads can
 * fail by themselves, because their size depends on the data.
 */
#include "movements/CMoveDef.h"

#include "base/CFile.h"
#include "base/Log.h"

void CMoveDef::setData(int16_t type, int16_t control, uint8_t moveAtStart, uint32_t dirAtStart,
                       uint8_t options) {
    // The type is stored as read, even when no definition class exists for it.
    mvType = type;
    mvControl = control;
    mvMoveAtStart = moveAtStart;
    mvDirAtStart = dirAtStart;
    mvOpt = options;
    mvRuntimeFlags = 0;
}

// Reads nothing, so a static movement or one of an unhandled type succeeds with its header alone,
// whatever the record's length.
bool CMoveDef::load(CFile&, int32_t) {
    mvRuntimeFlags = 0;
    return true;
}

bool CMoveDefMouse::load(CFile& file, int32_t) {
    // The limits are stored as horizontal pair, then vertical pair; CMoveMouse adds them to the
    // start position.
    mmDx = file.readAShort();
    mmFx = file.readAShort();
    mmDy = file.readAShort();
    mmFy = file.readAShort();
    mmFlags = file.readAShort();
    return true;
}

bool CMoveDefRace::load(CFile& file, int32_t) {
    mrSpeed = file.readAShort();
    mrAcc = file.readAShort();
    mrDec = file.readAShort();
    mrRot = file.readAShort();
    mrBounceMult = file.readAShort();
    mrAngles = file.readAShort();
    mrOkReverse = file.readAShort();
    return true;
}

bool CMoveDefGeneric::load(CFile& file, int32_t) {
    mgSpeed = file.readAShort();
    mgAcc = file.readAShort();
    mgDec = file.readAShort();
    mgBounceMult = file.readAShort();
    mgDir = file.readAUInt();
    return true;
}

bool CMoveDefBall::load(CFile& file, int32_t) {
    mbSpeed = file.readAShort();
    mbBounce = file.readAShort();
    mbAngles = file.readAShort();
    mbSecurity = file.readAShort();
    mbDecelerate = file.readAShort();
    return true;
}

bool CMoveDefPath::load(CFile& file, int32_t) {
    mtNumber = file.readAShort();
    mtMinSpeed = file.readAShort();
    mtMaxSpeed = file.readAShort();
    mtLoop = file.readAByte();
    mtRepos = file.readAByte();
    mtReverse = file.readAByte();
    file.skipBytes(1);
    // A negative count would become a huge size in the resize below.
    if (mtNumber < 0) {
        LOG_ERROR("Path movement: %d steps", mtNumber);
        return false;
    }
    steps.resize(static_cast<size_t>(mtNumber));
    // Each step says how far the next one starts, whatever the length of its name.
    for (CPathStep& step : steps) {
        // Taken before the skipped byte, because the distance counts from the step's first byte: a
        // step at 40 with distance 24 puts the next at 64.
        const uint64_t start = file.getFilePointer();
        file.skipBytes(1);
        const uint8_t distance = file.readAByte();
        step.load(file);
        file.seek(start + distance);
        if (file.hasError()) {
            LOG_ERROR("Path movement: step at 0x%llx leaves the movement block",
                      static_cast<unsigned long long>(start));
            return false;
        }
    }
    return true;
}

bool CMoveDefPlatform::load(CFile& file, int32_t) {
    mpSpeed = file.readAShort();
    mpAcc = file.readAShort();
    mpDec = file.readAShort();
    mpJumpControl = file.readAShort();
    mpGravity = file.readAShort();
    mpJump = file.readAShort();
    return true;
}

bool CMoveDefExtension::load(CFile& file, int32_t typeLength) {
    // 14 reserved bytes, then the module's own data up to the end of the record.
    constexpr int32_t reserved = 14;
    // typeLength leaves out the 12-byte record header, which the message adds back. A 40-byte
    // record arrives as 28 and holds 14 bytes of module data.
    if (typeLength < reserved) {
        LOG_ERROR("Movement module: record of %d bytes is shorter than its header",
                  typeLength + 12);
        return false;
    }
    file.skipBytes(reserved);
    length = typeLength - reserved;
    auto bytes = file.readNSData(static_cast<uint64_t>(length));
    // A short read is refused, so that length and data.size() agree.
    if (bytes.size() != static_cast<size_t>(length)) {
        LOG_ERROR("Movement module: %d bytes of data leave the movement block", length);
        return false;
    }
    data.assign(bytes.begin(), bytes.end());
    return true;
}

void CMoveDefExtension::setModuleName(const std::string& name, int32_t id) {
    moduleName = name;
    mvtID = id;
}
