#pragma once
// The movement holder of an object whose definition has movements: it makes the current
// movement from the object's movement definitions (or a run-time one for shots and
// disappearing objects), switches it, and steps it once per tick. A movement replaced while it
// runs (an event action of its own collision handling switched it) goes on a retire list that
// is freed when the holder's step returns, never under the running movement.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/PartPool.h"
#include "movements/CMove.h"

class CObject;
class CObjectCommon;
class CRCom;
class CMoveDef;
struct CCreateObjectInfo;

// The movements replaced during a step, kept until it returns: few objects ever have one, so
// the list is one pointer wide and made on the first.
class CRetiredMoves {
  public:
    bool empty() const { return !list || list->empty(); }
    size_t size() const { return list ? list->size() : 0; }
    void clear() {
        if (list) list->clear();
    }
    void push_back(std::unique_ptr<CMove> move) {
        if (!list) list = std::make_unique<std::vector<std::unique_ptr<CMove>>>();
        list->push_back(std::move(move));
    }

  private:
    std::unique_ptr<std::vector<std::unique_ptr<CMove>>> list;
};

class CRMvt : public PooledPart<CRMvt> {
  public:
    // Run-time movement types and the type whose module is looked up.
    static constexpr int32_t MVTYPE_STATIC = 0;
    static constexpr int32_t MVTYPE_MOUSE = 1;
    static constexpr int32_t MVTYPE_PATH = 5;
    static constexpr int32_t MVTYPE_PLATFORM = 9;
    static constexpr int32_t MVTYPE_DISAPPEAR = 11;
    static constexpr int32_t MVTYPE_BULLET = 13;
    static constexpr int32_t MVTYPE_EXTENSION = 14;

    CRMvt() = default;
    ~CRMvt();
    CRMvt(const CRMvt&) = delete;
    CRMvt& operator=(const CRMvt&) = delete;

    // No movement and nothing retired.
    void init();
    // Makes movement n of the object's definition current (type -1: the definition's own).
    void initMovement(int32_t n, CObject* ho, CObjectCommon* oc, CCreateObjectInfo* cob,
                      int32_t type);
    // The module movement of a type-14 definition: none in this system.
    std::unique_ptr<CMove> loadMvtExtension(CObject* ho, const CMoveDef* def);
    // A run-time movement without definition: 13 a shot, 11 a disappearing movement.
    void initSimple(CObject* ho, int32_t type, uint8_t flag);
    void kill(bool fast);
    // The per-tick step; frees the retired movements when the current one returns.
    void move();
    // move(), inline where movements/CMoveStep.h is included (the sprite part's tick) with a
    // ball's step: a ball then takes no call of its own. ho, roc and rh: the holder's object, its
    // common part and its run, when the caller holds them; null, the step reads them from its
    // movement.
    void moveInTick(CObject* ho = nullptr, CRCom* roc = nullptr, CRun* rh = nullptr);
    // The flags of a step's start, side by side so that they take one store: no change of the
    // movement yet, no bounce, moved (or not yet), the step running.
    void startStep(bool moved) {
        rmMoveFlag = false;
        rmBouncing = false;
        rmStepMoved = moved;
        inStep = true;
    }
    // The step no longer runs.
    void leaveStep() { inStep = false; }
    // The flags a step leaves when it ran through and nothing it called could set them: no
    // play-area event either, its collision pass having tested nothing.
    void endQuietStep(bool moved) {
        rmEventFlags = 0;
        rmMoveFlag = false;
        rmBouncing = false;
        rmStepMoved = moved;
        inStep = false;
    }
    // Whether the step would change nothing: nothing to free, and a movement at rest (or none).
    bool isAtRest() const;
    void nextMovement(CObject* ho);
    void previousMovement(CObject* ho);
    void selectMovement(CObject* ho, int32_t number);
    // dir when it is 0 to 31, else a direction picked at random among the mask's bits (0 for
    // an empty mask).
    static int32_t dirAtStart(CObject* ho, uint32_t mask, int32_t dir);

    // Ordered within 32 bytes. The event flags and the step's flags lie side by side, last, so
    // that a step's start or end stores them together.
    std::unique_ptr<CMove> rmMovement;
    // Movements replaced since the last step began; at most a few, freed after the step.
    CRetiredMoves rmRetired;
    int32_t rmMvtNum = 0;
    int32_t rmReverse = 0;      // 1 while a race car drives backwards
    uint8_t rmWrapping = 0;     // play-area sides the object wraps across: 1 l, 2 r, 4 t, 8 b
    uint16_t rmEventFlags = 0;  // 1 entered, 2 left the play area during the last step
    bool rmMoveFlag = false;    // the movement changed during this step: the step ends
    bool rmBouncing = false;    // set by a bounce until the kind's next step
    // The last step moved the object: the rest check answers from it that the object is not at
    // rest, without asking the movement (an object left awake is handled once more, which
    // changes nothing when it is at rest after all).
    bool rmStepMoved = false;

  private:
    // Puts the current movement (if any) on the retire list and makes m current.
    void replaceMovement(std::unique_ptr<CMove> m);
    // Kills the current movement and makes movement n current, with the physics body when
    // the object is a physics object.
    void switchTo(CObject* ho, int32_t n);
    // The step of a movement of any kind but the ball's, through the kind's own step.
    void stepKind(CMove& m);

    bool inStep = false;  // the current movement's step is running
};
