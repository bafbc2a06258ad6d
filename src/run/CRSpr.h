#pragma once
// The part that keeps an object's sprite in step with the object: creation, position, image,
// ink effect, hiding and blinking, and the object's sleep or destruction far from the window.

#include <cstdint>

#include "base/PartPool.h"

class CObject;
class CLayer;
class CObjectCommon;
class CRCom;
class CRun;
class CSpriteGen;
class CSprite;
struct CCreateObjectInfo;

class CRSpr : public PooledPart<CRSpr> {
  public:
    // rsFlags bits.
    static constexpr int16_t RSFLAG_HIDDEN = 0x1;
    static constexpr int16_t RSFLAG_INACTIVE = 0x2;
    static constexpr int16_t RSFLAG_SLEEPING = 0x4;
    static constexpr int16_t RSFLAG_SCALE_RESAMPLE = 0x8;
    static constexpr int16_t RSFLAG_ROTATE_ANTIA = 0x10;
    static constexpr int16_t RSFLAG_VISIBLE = 0x20;
    // Sprite creation flags.
    static constexpr int32_t SF_ACTIVE = 0x8;
    static constexpr int32_t SF_RAMBO = 0x20;
    static constexpr int32_t SF_HIDDEN = 0x80;
    static constexpr int32_t SF_COLBOX = 0x100;
    static constexpr int32_t SF_NOSAVE = 0x200;
    static constexpr int32_t SF_FILLBACK = 0x400;
    static constexpr int32_t SF_OWNERDRAW = 0x2000;
    static constexpr int32_t SF_OWNERSAVE = 0x4000;

    void initWithHO(CObject* ho, const CObjectCommon* oc, const CCreateObjectInfo& cob);
    // Creates the sprite (or the fade-in sprite).
    void init2();
    void handle();
    // handle(), then the object's change, when it has one, turned into its sprite's updates
    // with the change mark cleared: the whole tick of an object that its sprite part shows.
    // Answers, for the tick's walk, what its run noted during the handling (the
    // CObjectMarks::NOTED_ bits) when the object has its common part with the change mark off,
    // and 0 when it has not: one value tells the walk's common end of a handling.
    uint8_t handleAndModif();
    // The same, for the tick's walk, which holds the object (hoPtr) and its run already: the
    // handling then starts from them rather than from loads that wait on the part's.
    uint8_t handleAndModif(CObject& ho, CRun& rh);
    // Whether handle() would change nothing, its movement's step aside.
    bool isAtRest() const;
    void modifRoutine();
    void displayRoutine();
    // The sprite, placed before `before` when given.
    bool createSprite(CSprite* before);
    // Asks the transition manager for the object's fade, when its definition has one; none is
    // ever given, so this answers false with the fade flags clear and the object shows or goes
    // at once.
    bool createFadeSprite(bool fadeOut);
    // Answers whether the sprite part keeps the object alive after its destruction.
    bool kill(bool fast);
    bool checkEndFadeIn();
    bool checkEndFadeOut();
    void objGetZoneInfos();
    void obHide();
    void obShow();

    CObject* hoPtr = nullptr;         // not owned
    CSpriteGen* spriteGen = nullptr;  // not owned
    int32_t rsFlash = 0;
    int16_t rsFlags = 0;  // next to rsFlash: both are read by every tick of the object
    double rsFlashCpt = 0;
    int16_t rsLayer = 0;
    int32_t rsZOrder = 0;
    int32_t rsCreaFlags = 0;
    int32_t rsBackColor = 0;
    int32_t rsEffect = 0;
    int32_t rsEffectParam = 0;
    int32_t rsEffectShader = -1;
    int16_t rsFadeCreaFlags = 0;
    int16_t rsSpriteType = 0;  // 0 image sprite, 1 owner-drawn

  private:
    // What the object's place asks for: to be handled as it is, to sleep outside the handled
    // area of its layer, or to be destroyed far from the window. An object that never sleeps is
    // destroyed only far from it, and only when the application says so; its box is computed
    // only when the answer depends on it, kept at the 32-bit limits.
    enum class Activity { Handled, Sleeps, Destroyed };
    static Activity activityOf(const CObject& ho, const CLayer& layer);
    // Whether an object that never sleeps is also never destroyed far from the window: it is
    // handled wherever it is.
    static bool neverSleepsNorGoes(const CObject& ho, const CRun& rh);
    // A sleeping object wakes up back inside the handled area of its layer.
    bool wakesUp(const CLayer* layer) const;
    // Whether the object sleeps or blinks: one test of rsFlash and rsFlags, which lie side by
    // side.
    bool sleepsOrBlinks() const;
    // handle(), inline in the tick's handleAndModif(); rh: the object's run; roc: the object's
    // common part, or null.
    void handleInTick(CObject& ho, CRun& rh, CRCom* roc);
    // handle() of an object asleep, in a transition or blinking.
    [[gnu::noinline]] void handleOther();
    // After the movement's step: the object sleeps or is destroyed when its place asks for it.
    // Inline: handle() keeps its part across the step's call anyway. roc: the object's common
    // part, or null.
    void settle(const CObject& ho, const CRun& rh, const CRCom* roc);
    // settle() of an object on `layer` that its inline test leaves undecided: a player's object
    // stays, the others do what activityOf answers.
    [[gnu::noinline]] void settleInFull(const CLayer& layer, const CRCom* roc);
    // modifRoutine()'s body for an object with its common part, inlined into the tick's
    // handleAndModif().
    void modifSprite(const CObject& ho, const CRCom& roc);
    // modifRoutine() of an owner-drawn sprite, or of an object with an effect to refresh.
    [[gnu::noinline]] void modifOther();
    // The sprite flags of the scaling and turning quality the object asks for.
    int32_t spriteQuality() const;
    // The image sprite takes the object's position, image, scales and angle.
    void modifImageSprite(CSprite* sprite);
    void blink();
    void sleep();
};
