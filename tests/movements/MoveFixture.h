#pragma once
// A game with one moving object for the movement tests: the object of handle 1 ("Mover",
// movements and a sprite) placed at a given position, its movement block given by the test.

#include "../run/RunFixture.h"
#include "movements/CMove.h"
#include "movements/CRMvt.h"

namespace movefix {

constexpr int16_t OI_MOVER = 1;
constexpr uint32_t OE_MOVEMENT_SPRITE = 0x0210;

inline objw::Bytes moverDirectory(const std::vector<objw::MovementRecord>& movements) {
    objw::ObjectCommonRecord mover;
    mover.oeFlags = OE_MOVEMENT_SPRITE;
    mover.flags2 = runfix::VISIBLE_WITH_FLAGS;
    if (!movements.empty()) mover.movements = objw::movementBlock(movements);
    return objw::objectDirectory(
        {objw::objectInfoRun({OI_MOVER, 2, 0, 0, 0, "Mover", objw::objectCommon(mover)})});
}

inline std::vector<uint8_t> moverGame(const std::vector<objw::MovementRecord>& movements,
                                      int32_t x = 100, int32_t y = 100) {
    runfix::FrameLayout f;
    f.objects = {{10, OI_MOVER, x, y, 0, 0, 0}};
    return runfix::applicationBytes({f}, moverDirectory(movements));
}

// The harness started on the game, with its one object.
struct MoverHarness : runfix::RunHarness {
    explicit MoverHarness(const std::vector<objw::MovementRecord>& movements, int32_t x = 100,
                          int32_t y = 100)
        : RunHarness(moverGame(movements, x, y)) {
        started = start();
        ho = object(0);
    }
    CMove& movement() { return *ho->rom->rmMovement; }

    bool started = false;
    CObject* ho = nullptr;
};

}  // namespace movefix
