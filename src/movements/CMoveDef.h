#pragma once
// Movement definitions: the header common to every movement of an object's movement block and,
// per movement type, the fields of its record. Read once with the object definition.

#include <cstdint>
#include <string>
#include <vector>

#include "movements/CPathStep.h"

class CFile;

class CMoveDef {
  public:
    virtual ~CMoveDef() = default;

    void setData(int16_t type, int16_t control, uint8_t moveAtStart, uint32_t dirAtStart,
                 uint8_t options);
    // Reads the type data at the reader's position; `length` is its size in bytes. False (with
    // a log line) when the data is malformed.
    [[nodiscard]] virtual bool load(CFile& file, int32_t length);

    int16_t mvType = 0;
    int16_t mvControl = 0;       // non-zero: steered by a player
    uint8_t mvMoveAtStart = 0;   // 0: starts stopped
    uint32_t mvDirAtStart = 0;   // bit n: direction n may be chosen at creation
    uint8_t mvOpt = 0;           // bit 0: precise back-out of obstacles
    uint8_t mvRuntimeFlags = 0;  // bit 0: a physics movement module (computed, never read)
};

// Type 0: nothing but the header.
class CMoveDefStatic : public CMoveDef {};

// Type 1: follows the mouse inside a box relative to the start position.
class CMoveDefMouse : public CMoveDef {
  public:
    bool load(CFile& file, int32_t length) override;
    int16_t mmDx = 0, mmFx = 0, mmDy = 0, mmFy = 0, mmFlags = 0;
};

// Type 2: race car.
class CMoveDefRace : public CMoveDef {
  public:
    bool load(CFile& file, int32_t length) override;
    int16_t mrSpeed = 0, mrAcc = 0, mrDec = 0, mrRot = 0, mrBounceMult = 0;
    int16_t mrAngles = 0;  // 0: 4 directions, 1: 8, 2: 16, 3: 32
    int16_t mrOkReverse = 0;
};

// Type 3: eight directions.
class CMoveDefGeneric : public CMoveDef {
  public:
    bool load(CFile& file, int32_t length) override;
    int16_t mgSpeed = 0, mgAcc = 0, mgDec = 0, mgBounceMult = 0;
    uint32_t mgDir = 0;  // bit n: direction n allowed
};

// Type 4: bouncing ball.
class CMoveDefBall : public CMoveDef {
  public:
    bool load(CFile& file, int32_t length) override;
    int16_t mbSpeed = 0, mbBounce = 0;
    int16_t mbAngles = 0;  // 0: 8 directions, 1: 16, 2: 32
    int16_t mbSecurity = 0, mbDecelerate = 0;
};

// Type 5: recorded path.
class CMoveDefPath : public CMoveDef {
  public:
    bool load(CFile& file, int32_t length) override;
    int16_t mtNumber = 0, mtMinSpeed = 0, mtMaxSpeed = 0;
    uint8_t mtLoop = 0, mtRepos = 0, mtReverse = 0;
    std::vector<CPathStep> steps;
};

// Type 9: platform game.
class CMoveDefPlatform : public CMoveDef {
  public:
    bool load(CFile& file, int32_t length) override;
    int16_t mpSpeed = 0, mpAcc = 0, mpDec = 0, mpJumpControl = 0, mpGravity = 0, mpJump = 0;
};

// Type 14: a movement module, kept as its name, identifier and raw data.
class CMoveDefExtension : public CMoveDef {
  public:
    bool load(CFile& file, int32_t length) override;
    void setModuleName(const std::string& name, int32_t id);

    std::string moduleName;
    int32_t mvtID = 0;
    std::vector<uint8_t> data;
    int32_t length = 0;
};
