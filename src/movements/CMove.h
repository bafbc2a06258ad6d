#pragma once
// The base of every movement kind: the step-and-collide primitive, the searches that back an
// object out of an obstacle, the position tests, the shared tables and the accessors through
// which the event routines read and set speed, direction, acceleration and the rest.

#include <array>
#include <cstdint>

#include "graphics/RenderTypes.h"

class CObject;
class CMoveDef;
class CRCom;
class CRMvt;
class CRun;

// The answer of the halving searches: whether a free position was found, and that position
// (the last one tried when none was).
struct CApproach {
    bool isFound = false;
    CPoint point;
};

class CMove {
  public:
    // Direction vectors, 256 for a unit along an axis; y points down, so direction 8 (up) has
    // sine -256. Entry k is direction k of 32 (11.25 degrees each, counter-clockwise from right).
    static constexpr std::array<int32_t, 32> cosinus32{
        256,  251,  236,  212,  181,  142,  97,  49,  0, -49, -97, -142, -181, -212, -236, -251,
        -256, -251, -236, -212, -181, -142, -97, -49, 0, 49,  97,  142,  181,  212,  236,  251};
    static constexpr std::array<int32_t, 32> sinus32{
        0, -49, -97, -142, -181, -212, -236, -251, -256, -251, -236, -212, -181, -142, -97, -49,
        0, 49,  97,  142,  181,  212,  236,  251,  256,  251,  236,  212,  181,  142,  97,  49};
    // Change of a 256-scaled speed per tick for an acceleration or deceleration setting 0 to
    // 100. Entry 81 is larger than 82 to 85 and 99 equals 100: the settings' own curve.
    static constexpr std::array<int16_t, 101> accelerators{
        2,    3,     4,     6,     8,     10,    12,    16,    20,    24,   48,   56,   64,
        72,   80,    88,    96,    104,   112,   120,   144,   160,   176,  192,  208,  224,
        240,  256,   272,   288,   320,   336,   352,   368,   384,   400,  416,  432,  448,
        480,  512,   544,   560,   592,   624,   640,   672,   688,   720,  736,  768,  784,
        816,  848,   864,   896,   928,   944,   976,   992,   1024,  1120, 1216, 1312, 1440,
        1536, 1632,  1728,  1824,  1952,  2048,  2240,  2432,  2688,  2880, 3072, 3264, 3456,
        3712, 3904,  4096,  6544,  4914,  5216,  5732,  6144,  6553,  6962, 7366, 7780, 8192,
        9836, 11672, 13316, 14960, 16604, 18248, 19892, 21504, 25600, 25600};
    // Direction of the four joystick direction bits (1 up, 2 down, 4 left, 8 right); opposite
    // bits cancel; -1 for none.
    static constexpr std::array<int8_t, 16> joystickDirs{-1, 8, 24, -1, 16, 12, 20, 16,
                                                         0,  4, 28, 0,  -1, 8,  24, -1};
    // Slope thresholds (|dx| * 256 / |dy|) and the lower-right direction they start.
    struct SlopeDir {
        int32_t threshold;
        int32_t direction;
    };
    static constexpr std::array<SlopeDir, 9> slopeDirs{{{2599, 0},
                                                        {844, 31},
                                                        {479, 30},
                                                        {312, 29},
                                                        {210, 28},
                                                        {137, 27},
                                                        {78, 26},
                                                        {25, 25},
                                                        {0, 24}}};
    // One slice of a step: 2048 units of 1/256 pixel per table unit, at most 8 pixels.
    static constexpr int32_t SLICE = 2048;

    // The kinds the holder steps without a virtual call: each is a final class that names its
    // kind at construction. Other: any other class, stepped through its virtual functions.
    enum class Kind : uint8_t {
        Other,
        Static,
        Mouse,
        Race,
        Generic,
        Ball,
        Path,
        Platform,
        Disappear,
        Bullet
    };

    CMove() = default;
    explicit CMove(Kind kind) : rmKind(kind) {}
    virtual ~CMove() = default;
    CMove(const CMove&) = delete;
    CMove& operator=(const CMove&) = delete;

    // Releases what the movement holds outside the object, before it is replaced.
    virtual void kill() {}
    // Moves the object by speed in direction in slices, running the collision handling after
    // each; true when the step was cut short (rmMoveFlag).
    bool newMake_Move(int32_t speed, int32_t dir);
    // Stops the movement when the definition starts it stopped.
    void moveAtStart(const CMoveDef* def);
    // The 256-scaled speed change per tick of a setting: the table for 0 to 100, n * 256 above;
    // a negative setting answers entry 0.
    static int32_t getAccelerator(int32_t n);
    // Moves the object out of what its collision event is about.
    void mv_Approach(bool precise);
    void mb_Approach(bool flag);
    // Whether the object could stand at (x, y): play-area limits, backdrops (foot, plane) and
    // the objects that stop it.
    bool tst_SpritePosition(int32_t x, int32_t y, int16_t foot, int16_t plane, bool flag);
    bool tst_Position(int32_t x, int32_t y, bool flag);
    // Halving searches between a blocked position (x1, y1) and a free one (x2, y2).
    CApproach mpApproachSprite(int32_t destX, int32_t destY, int32_t maxX, int32_t maxY,
                               int16_t foot, int16_t plane);
    CApproach mbApproachSprite(int32_t destX, int32_t destY, int32_t maxX, int32_t maxY, bool flag);
    // value * cos / sin of a direction (0 to 31), truncated toward zero.
    static int32_t getDeltaX(int32_t value, int32_t angle);
    static int32_t getDeltaY(int32_t value, int32_t angle);
    // Accessors of the event routines. A movement module's host overrides them.
    virtual void setAcc(int32_t acc);
    virtual void setDec(int32_t dec);
    virtual void setRotSpeed(int32_t speed) {}
    virtual void set8Dirs(int32_t dirs) {}
    virtual void setGravity(int32_t gravity) {}
    virtual int32_t getSpeed();
    virtual int32_t getDir();
    virtual int32_t getAcc() { return rmAcc; }
    virtual int32_t getDec() { return rmDec; }
    virtual int32_t getGravity() { return 0; }
    // The first slope threshold; nothing calls it.
    static int32_t dummy() { return slopeDirs[0].threshold; }
    // The kind's own behaviour. def is null for run-time movements and the static fallback.
    virtual void initMovement(CObject* ho, const CMoveDef* def) {}
    virtual void move() {}
    // Whether move() would change nothing, the animation step it makes aside (the animation
    // answers for itself), as long as nothing but the step changes the object.
    virtual bool isAtRest() const { return false; }
    virtual void stop() {}
    virtual void start() {}
    virtual void bounce() {}
    virtual void reverse() {}
    virtual void setXPosition(int32_t x) {}
    virtual void setYPosition(int32_t y) {}
    virtual void setSpeed(int32_t speed) {}
    virtual void setMaxSpeed(int32_t speed) {}
    virtual void setDir(int32_t dir) {}

    CObject* hoPtr = nullptr;  // not owned
    int32_t rmAcc = 0, rmDec = 0;
    // The run's collision counter after this movement's last step: when it still holds that
    // value, a stop or bounce now answers this object's own collision.
    uint16_t rmCollisionCount = 0;
    const Kind rmKind = Kind::Other;  // in the padding after the count
    int32_t rmStopSpeed = 0;          // non-zero: a ball, mouse or path movement is stopped
    static constexpr int32_t STOPPED = 0x8000;  // in rmStopSpeed, with the speed it had
    int32_t rmAccValue = 0, rmDecValue = 0;
    uint8_t rmOpt = 0;  // bit 0: precise back-out of obstacles

  protected:
    // newMake_Move of ho (the object), its run, its movement holder and its common part (each
    // ho's own, or null), inline where movements/CMoveStep.h is included: the single untimed
    // slice runs in line, the rest out of line. An object's parts stay the same for its life,
    // so the step reads them once.
    [[gnu::always_inline]] inline bool stepAndCollide(CObject& ho, CRun& rh, CRMvt* rom, CRCom* roc,
                                                      int32_t speed, int32_t dir);
    // Where an object of this size and hot spot stands with its far edge at the level's edge;
    // at the 32-bit limits for sizes near them.
    static int32_t farEdgePosition(int32_t level, int32_t size, int32_t spot) {
        return saturating::toInt32(int64_t{level} - size + spot);
    }
    // Steps the object's animation when it has one.
    void animate();
    // Whether the object shows that animation now; false without animations.
    static bool playsAnimation(const CObject& ho, int32_t anim);
    // Whether an action still forces that animation on the object; false without animations.
    static bool forcesAnimation(const CObject& ho, int32_t anim);
    // The position setters: a new coordinate is stored, ends the step and redraws the object;
    // true when it differed. With checkCollides the collisions are tested at the next step.
    bool moveToX(int32_t x, bool checkCollides);
    bool moveToY(int32_t y, bool checkCollides);

    // Moves the 16.16 position of ho (the object, of the run rh, with its common part roc or
    // null) by one slice of s units in direction dir (0 to 31). Inlined in the step, which runs
    // it once or more for every moving object each tick.
    [[gnu::always_inline]] static inline void moveSlice(CObject& ho, CRun& rh, const CRCom* roc,
                                                        int32_t s, int32_t dir);
    // moveSlice for an object with common parts and a slice of 0 to SLICE units, in 32 bits.
    [[gnu::always_inline]] static inline void moveShortSlice(CObject& ho, int32_t s, int32_t dir);
    // The step of a timed frame, of more than one slice, of a negative distance or outside the
    // tick's walk (see CRun::rhInlineSlice), past the counts and flags that stepAndCollide sets
    // first; dir is 0 to 31.
    bool moveInSlices(CObject& ho, CRun& rh, const CRMvt* rom, int32_t speed, int32_t dir);
    // After the last slice's collision pass: the object (with its common part roc, or null)
    // is redrawn; true when the collision handling replaced, stopped or moved the movement,
    // else the step is over.
    [[gnu::always_inline]] static inline bool endStep(CObject& ho, CRun& rh, const CRMvt* rom,
                                                      CRCom* roc);

  private:
    // The collision pass after a slice of ho (the object, of the run rh, with its movement
    // holder rom and common part roc, each its own or null), given the parts the step holds.
    [[gnu::always_inline]] static inline void collide(CObject& ho, CRun& rh, CRMvt* rom,
                                                      CRCom* roc);
    // Backs out of the obstacle of the event being handled: the halving search first, or the
    // table alone.
    void approach(bool halving, bool flag);
    // The table search of the approach routines; false when no offset of the row is free.
    bool approachByTable(bool flag);
    // Back to the position, image and angle saved at the start of the step.
    void restoreOldPosition();
    // Puts an object leaving the play area back inside.
    void approachPlayArea();
    template <typename Test>
    CApproach halvingSearch(CPoint blocked, CPoint free, Test test);
};
