#pragma once
// The animation runtime of an object whose definition has animations: once per tick it picks
// the animation (from the movement's speed or forced by an action) and the direction record,
// advances the frame counter, loops or ends the sequence, and writes the image, its size and
// its hot spot into the object. It also plays the appearing and disappearing animations.

#include <cstdint>

#include "base/PartPool.h"

class CObject;
class CRCom;
class CAnim;
class CAnimDir;

class CRAni : public PooledPart<CRAni> {
  public:
    // Animation numbers with a fixed role.
    static constexpr int ANIM_STOPPED = 0;
    static constexpr int ANIM_WALKING = 1;
    static constexpr int ANIM_RUNNING = 2;
    static constexpr int ANIM_APPEAR = 3;
    static constexpr int ANIM_DISAPPEAR = 4;
    static constexpr int ANIM_SHOOT = 6;
    // The object's condition raised when a sequence with a repeat count ends.
    static constexpr int32_t EVENT_ANIMATION_OVER = -2;
    // The frame counter's gain of one frame.
    static constexpr int32_t kFrameStep = 100;

    void initWithHO(CObject* ho) { hoPtr = ho; }
    // Starts the object's animations, playing the appearing (or the lone disappearing) one.
    void initRAni();
    // Restarts from scratch with rcAnim := source (1: the animation follows the speed).
    void init_Animation(int32_t source);
    // The per-tick entry (the answers are always false). Inline: a normal step goes straight to
    // animations, the appearing and disappearing ones out of line.
    bool animate() {
        if (raRoutineAnimation == 0) return animations();
        return animateRoutine();
    }
    // Saves the step-start position, image and angle, then advances.
    bool animations();
    // animate() of the object ho whose common part is rc (none: only an appearing or
    // disappearing animation plays), inline where movements/CRAniStep.h is included (the
    // movements' steps, the tick of an active without one): a counting step that stays within
    // its frame takes no call.
    void animateInStep(const CObject& ho, CRCom* rc);
    // The same, calling beforeEvents just before a part of the step that may raise events (an
    // appearing or disappearing animation, a step that is not a counting one, a counter that
    // moves more than one frame or past the sequence's end): a caller that holds back stores
    // which those events may read makes them there. The rest of the step reads none of the
    // object's movement flags.
    template <class BeforeEvents>
    [[gnu::always_inline]] inline void animateInStep(const CObject& ho, CRCom* rc,
                                                     BeforeEvents&& beforeEvents);
    // Whether the per-tick entry would change nothing: no appearing or disappearing animation
    // plays, and a normal step would save what it saved last time and find its animation
    // settled.
    bool isAtRest() const;
    // The core step: advance is true to move the frame counter, false only to re-evaluate the
    // animation, the direction and the image.
    bool animIn(bool advance);
    bool anim_Exist(int32_t animation) const;
    void animation_Force(int32_t animation);
    void animation_Restore();
    void animDir_Force(int32_t dir);
    void animDir_Restore();
    void animSpeed_Force(int32_t speed);
    void animSpeed_Restore();
    void animFrame_Force(int32_t frame);
    void animFrame_Restore();
    // An endless sequence ends after its current loop.
    void animation_OneLoop();
    void anim_Appear();
    void anim_Disappear();
    void kill(bool fast) {}
    // Nothing in the player calls the next three; they belong to the class's documented operations.
    void check_Animate() { animIn(false); }
    void extAnimations(int32_t source);
    void anim_Restart();

    // Whether the next step is a steady one (see settle): a still one changes nothing as long
    // as the animation asked for is the one on and the direction raAnimDir; a counting one
    // plays the counter as long as the common part's rcAnim is raSteadyAnim, its speed
    // raAnimSpeed and its direction raAnimDir, its gain scaled by the timer when timed.
    enum class Steady : uint8_t { None, Still, Plain, Timed };

    // What a step of a still object reads comes first. Directions (0 to 31, or -1), the
    // routine and the speed range of a direction record (bytes in the file) are kept narrow:
    // the part fits in 88 bytes, its steady-step cache in what was padding.
    CObject* hoPtr = nullptr;  // not owned
    int32_t raAnimForced = 0;  // forced value + 1; 0 when not forced
    int32_t raAnimSpeedForced = 0;
    int32_t raAnimOn = -1;
    // The routine, the stopped flag and the steady kind and animation lie side by side, for the
    // step's first test (see playsPlainSteady).
    int8_t raRoutineAnimation = 0;  // 0 normal, 1 appearing, 2 disappearing, -1 starting
    bool raAnimStopped = false;
    Steady raSteady = Steady::None;
    int8_t raSteadyAnim = 0;
    const CAnim* raAnimOffset = nullptr;        // owned by the definition
    const CAnimDir* raAnimDirOffset = nullptr;  // owned by the definition
    int8_t raAnimDirForced = 0;
    int8_t raAnimDir = -1;
    int16_t raAnimMinSpeed = -1, raAnimMaxSpeed = 0, raAnimDeltaSpeed = 0;
    int32_t raAnimSpeed = -1;
    int32_t raAnimCounter = 0;  // a new frame every 100
    int32_t raAnimDelta = 0;
    int32_t raAnimRepeat = 0;  // loops still to play; 0 endless
    int32_t raAnimRepeatLoop = 0;
    int32_t raAnimFrame = 0;
    int32_t raAnimNumberOfFrame = 0;  // 0 once the sequence ended or for a still image
    int32_t raAnimFrameForced = 0;
    float raOldAngle = 0.0f;
    int16_t raFrameImage = -1;  // the image of frame raAnimFrame, while raSteady
    int8_t raAnimPreviousDir = -1;

  private:
    static constexpr int32_t kCounterFloor = -(1 << 30);
    bool animateRoutine();
    // The position, box, image and angle at the step's start, which the collision pass reads.
    static void saveStepStart(const CObject& ho, CRCom& rc);
    // Whether a save of the step's start would leave it as it is.
    static bool holdsStepStart(const CObject& ho, const CRCom& rc);
    // The step keeps the animation, speed and direction of the last: the counter plays on.
    bool keepsSteadyStep(const CRCom& rc) const;
    // Its part past the steady kind: the common part's animation, speed and direction.
    bool keepsCountedState(const CRCom& rc) const;
    // A normal step, not stopped, of a plain steady animation whose rcAnim is rc's.
    bool playsPlainSteady(const CRCom& rc) const;
    // The common part's speed and direction are those of the steady step.
    bool keepsCountedMotion(const CRCom& rc) const;
    // animations() once the step's start is saved; inline in it, out of line for the step
    // that takes its common case inline.
    bool stepFromStart(CRCom& rc);
    [[gnu::noinline]] bool stepFromStartOutOfLine(CRCom& rc);
    // steadyStep, for the inline step once it found the step a counting one.
    [[gnu::noinline]] bool steadyStepOutOfLine(CRCom& rc, int32_t counter);
    // steadyStep, for the inline step once it found the counter past the frame shown.
    [[gnu::noinline]] bool steadyPastFrame(CRCom& rc, int32_t counter);
    // steadyNextFrame, for the inline step once it found the counter one frame on, to the loop
    // frame of a sequence that loops again.
    [[gnu::noinline]] bool steadyNextFrameOutOfLine(CRCom& rc, int32_t counter);
    // showNextFrame, for the inline step once it found the counter one frame on and that
    // frame, the next of the sequence, within it. ho is the object whose part this is.
    [[gnu::noinline]] bool steadyFrameOnOutOfLine(const CObject& ho, CRCom& rc, int32_t counter,
                                                  int32_t frame);
    // What the object's state asks for now: the speed the frames follow, the animation, the
    // direction (0 to 31).
    int32_t stepSpeed(const CRCom& rc) const;
    int32_t wantedAnimation(const CRCom& rc, int32_t speed) const;
    int32_t wantedDir(const CRCom& rc) const;
    // An advancing step would change nothing: the animation asked for is the one on, and it has
    // no animation record or shows one still image in the direction asked for.
    bool isSettled(const CRCom& rc) const;
    // The animation's direction record for direction d (the nearest one it has when it lacks
    // d), or null when the animation has none.
    const CAnimDir* pickDirection(int32_t d);
    void takeRecord(const CAnimDir* record);
    void refreshImageInfo();
    void markChanged(CRCom& rc);
    // The frames the current record really has.
    int32_t recordFrames() const;
    // Whether the frame after `frame` is within the sequence (the next one, or its loop frame
    // when it loops again): nextFrame then moves on without ending it.
    bool playsOnAfter(int32_t frame) const;
    // Ends the sequence on its last frame; false when the step must stop (the event ran).
    bool endSequence(int32_t counter);
    void computeDelta(int32_t speed);
    // The step once the animation and the direction are resolved (rotated: the record was
    // just taken for an automatic rotation): the frame counter, or the forced frame, and the
    // frame shown.
    bool stepFrames(CRCom& rc, int32_t speed, int32_t animation, bool rotated, bool advance);
    // Plays the frame counter; false when the step must stop.
    bool advanceFrames(int32_t& frame);
    // The counter's gain this step (scaled by the timer when the frame's movements are timed).
    int32_t counterGain() const;
    // The frame after `frame`: the next one of the sequence, or its loop frame when it loops
    // again (its repeat count lowered); false, changing nothing, when the sequence ends instead.
    bool nextFrame(int32_t& frame);
    // Moves the frames while the counter passes a hundred; false when the step must stop.
    bool playFrames(int32_t& frame, int32_t counter);
    void showFrame(CRCom& rc, int32_t frame);
    // A steady step from the counter with this step's gain. Its rare parts are out of line:
    // any step that is not steady, a timed one, one whose counter moves more than one frame or
    // ends the sequence, and one that finds another image or angle shown. A step to the next
    // frame (steadyNextFrame) stays inline, as most animations show a new frame every few
    // ticks.
    bool steadyStep(CRCom& rc, int32_t counter);
    // Its part for a counter past the frame shown: one frame on, or several.
    bool pastFrame(CRCom& rc, int32_t counter);
    bool changingStep(CRCom& rc);
    bool timedStep(CRCom& rc);
    bool steadyNewFrame(CRCom& rc, int32_t counter);
    bool steadyNextFrame(CRCom& rc, int32_t counter);
    // Its part once the frame is found: the counter, the frame and the image it shows.
    bool showNextFrame(const CObject& ho, CRCom& rc, int32_t counter, int32_t frame);
    // Whether the object keeps the size and hot spot of the image it shows, the bank holding
    // it and the object showing it neither turned nor scaled.
    bool keepsImageBox(const CObject& ho, const CRCom& rc) const;
    // Shows image (whatever was shown, or at whatever angle); false.
    bool showImage(CRCom& rc, int16_t image);
    // Decides, after a step that was not steady, whether the next one is: nothing forced, the
    // animation asked for is the one on, and either it has nothing to play (no animation
    // record, or a sequence ended or of one still image) or its record has frames, the frame
    // shown is one of them and the counter gains (when not timed, by a gain of 0 or more from the
    // floor up, as the inline step takes it). The next step only checks what this leaves
    // open (the common part's animation, speed and direction, the stopped flag); every other
    // change to what it decided goes through reevaluate, stepFrames, endSequence or
    // init_Animation, which clear it. Each step and each operation settles again before it
    // returns, so the cache holds what settle says of the state: an object at rest, handled,
    // keeps its bytes.
    void settle(const CRCom& rc);
    // animIn but for the settling.
    bool reevaluate(bool advance);
};
