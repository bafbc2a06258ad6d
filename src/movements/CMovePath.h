#pragma once
// The path movement: runs the straight steps of a recorded path forwards or backwards, pausing
// at nodes, looping, reversing or going back to the start at the end, and raises the node and
// end-of-path events. It moves along each step itself in 16.16 fixed point, slices of at most
// 8 pixels, with the collision handling after each.

#include <cstdint>
#include <string>
#include <string_view>

#include "movements/CMove.h"

class CMoveDefPath;
class CPathStep;

class CMovePath final : public CMove {
  public:
    CMovePath() : CMove(Kind::Path) {}
    // A game step that enters more path steps than this ends there: a looping path whose steps
    // are all of length 0 would otherwise never use up its time.
    static constexpr int32_t MAX_STEP_CHANGES = 1024;

    void initMovement(CObject* ho, const CMoveDef* def) override;
    void kill() override;
    void move() override;
    void stop() override;
    void start() override;
    void reverse() override;
    void setSpeed(int32_t speed) override;
    void setMaxSpeed(int32_t speed) override;
    void setXPosition(int32_t x) override;
    void setYPosition(int32_t y) override;

    // Goes on from the first step named name (ignoring case), from where the object is.
    void mtBranchNode(std::string_view name);
    // Travels to the first node named name and stops there.
    void mtGotoNode(std::string_view name);
    void freeMTNode();

    int32_t MT_Speed = 0;
    int32_t MT_Sinus = 0, MT_Cosinus = 0;  // of the current step, x 16384, negated backwards
    int32_t MT_Longueur = 0;               // length of the current step, pixels
    int32_t MT_XOrigin = 0, MT_YOrigin = 0, MT_XDest = 0, MT_YDest = 0;
    int32_t MT_MoveNumber = 0;
    bool MT_Direction = false;  // true: backwards
    const CMoveDefPath* MT_Movement = nullptr;
    int64_t MT_Calculs = 0;  // 16.16 distance run on the current step; 0 at a node
    int32_t MT_XStart = 0, MT_YStart = 0;
    int32_t MT_Pause = 0;  // milliseconds still to wait
    std::string MT_GotoNode;
    bool MT_FlagBranch = false;  // entering a step changed the speed during this slice

  private:
    bool mtMove(int64_t distance);
    // Moves the object and its path by (dx, dy).
    void shiftTo(int32_t dx, int32_t dy);
    void mtGoAvant(int32_t index);
    void mtGoArriere(int32_t index);
    // Runs step index from the object's position, forwards or backwards.
    void enterStep(int32_t index, bool backwards);
    void mtBranche();
    void mtMessages();
    bool mtTheEnd();
    void mtReposAtEnd();
    // At the end of the path: step 0 again with a loop, else the end.
    void loopOrEnd();
    int32_t stepCount() const;
    const CPathStep& step(int32_t index) const;
    bool isNamed(int32_t index, std::string_view name) const;
    // The first step named name (ignoring case), -1 for none.
    int32_t findNode(std::string_view name) const;

    // Time still to run in this game step (256 = one game step) and the time of the slice;
    // 32-bit, since a timer coefficient times 256 may not fit 16 bits.
    int32_t MT_VBLCount = 0;
    int32_t MT_VBLStep = 0;
    int32_t MT_StepChanges = 0;  // steps entered during this game step
};
