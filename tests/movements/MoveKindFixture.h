#pragma once
// Games for the movement-kind tests: a 640 x 480 frame (in a large play area) holding objects whose
// definitions carry one movement each, run tick by tick through the frame runner with scripted
// joystick bits.

#include <gtest/gtest.h>

#include <vector>

#include "../run/RunFixture.h"
#include "movements/CRMvt.h"
#include "run/CObject.h"

namespace mvfix {

// An object definition with a sprite and a movement block of one movement.
struct Mover {
    int16_t oi = 1;
    objw::MovementRecord movement{};
};

inline objw::Bytes moversDirectory(const std::vector<Mover>& movers) {
    std::vector<objw::Bytes> runs;
    for (const Mover& m : movers) {
        objw::ObjectCommonRecord oc;
        oc.oeFlags = 0x0210;  // sprite and movements
        oc.flags2 = runfix::VISIBLE_WITH_FLAGS;
        oc.movements = objw::movementBlock({m.movement});
        runs.push_back(objw::objectInfoRun(
            {m.oi, 2, 0, 0, 0, "Mover" + std::to_string(m.oi), objw::objectCommon(oc)}));
    }
    return objw::objectDirectory(runs);
}

// A movement record of a type, started moving, facing direction dir.
inline objw::MovementRecord movement(int16_t type, objw::Bytes data, int32_t dir = 0) {
    objw::MovementRecord r;
    r.type = type;
    r.dirAtStart = 1u << dir;
    r.typeData = std::move(data);
    return r;
}

// One frame with the movers placed as given (level object handles from 10).
struct MoveGame {
    MoveGame(const std::vector<Mover>& movers, const std::vector<std::array<int32_t, 3>>& placed)
        : harness(bytes(movers, placed)) {
        started = harness.loaded && harness.start();
        // Marked as steered by a player, the objects never fall asleep out of the window: long
        // runs go on stepping. No movement kind reads the mark.
        for (const auto& ho : harness.run().rhObjectList)
            if (ho && ho->roc) ho->roc->rcPlayer = 1;
    }
    static std::vector<uint8_t> bytes(const std::vector<Mover>& movers,
                                      const std::vector<std::array<int32_t, 3>>& placed) {
        runfix::FrameLayout f;
        // A large play area: long runs stay inside it.
        f.virtualRight = 10000;
        f.virtualBottom = 10000;
        int16_t handle = 10;
        for (const auto& p : placed)
            f.objects.push_back({handle++, static_cast<int16_t>(p[0]), p[1], p[2], 0, 0, 0});
        return runfix::applicationBytes({f}, moversDirectory(movers));
    }
    // One tick with the joystick bits held.
    void tick(int joystick = 0) {
        harness.hooks->joystick = joystick;
        harness.tick();
    }
    CObject& object(int n = 0) { return *harness.object(n); }
    template <typename T>
    T& movement(int n = 0) {
        auto* m = dynamic_cast<T*>(object(n).rom->rmMovement.get());
        EXPECT_NE(m, nullptr);
        return *m;
    }

    runfix::RunHarness harness;
    bool started = false;
};

}  // namespace mvfix
