#include "movements/CRAni.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/ScalarPairs.h"
#include "graphics/CImageBank.h"
#include "movements/CAnimHeader.h"
#include "movements/CRAniStep.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

constexpr double kMaxGain = CRAni::kFrameStep * 4096.0;  // frames a step can move at most, × 100

const CAnimHeader* headerOf(const CObject& ho) {
    return ho.hoCommon ? ho.hoCommon->ocAnimations.get() : nullptr;
}

int32_t animationCode(int16_t type) {
    return static_cast<int32_t>((static_cast<uint32_t>(CRAni::EVENT_ANIMATION_OVER) << 16) |
                                static_cast<uint16_t>(type));
}

}  // namespace

void CRAni::initRAni() {
    raRoutineAnimation = -1;
    init_Animation(ANIM_WALKING);
    raRoutineAnimation = 0;
    int32_t once = -1;
    if (anim_Exist(ANIM_APPEAR)) {
        once = ANIM_APPEAR;
    } else if (anim_Exist(ANIM_DISAPPEAR)) {
        bool other = false;
        for (int32_t n = 0; n < 16 && !other; ++n) other = n != ANIM_DISAPPEAR && anim_Exist(n);
        if (!other) once = ANIM_DISAPPEAR;
    }
    if (once < 0) return;
    raRoutineAnimation = -1;
    animation_Force(once);
    animation_OneLoop();
    animations();
    raRoutineAnimation = once == ANIM_APPEAR ? 1 : 2;
}

void CRAni::init_Animation(int32_t source) {
    raSteady = Steady::None;
    if (hoPtr->roc) hoPtr->roc->rcAnim = source;
    raAnimFrameForced = raAnimCounter = raAnimFrame = 0;
    raAnimOffset = nullptr;
    raAnimDirOffset = nullptr;
    raAnimForced = raAnimDirForced = raAnimSpeedForced = 0;
    raAnimStopped = false;
    raAnimOn = raAnimMinSpeed = raAnimPreviousDir = -1;
    animations();
}

bool CRAni::animateRoutine() {
    if (raRoutineAnimation == 2)
        anim_Disappear();
    else if (raRoutineAnimation == 1)
        anim_Appear();
    return false;
}

// What a save of the step's start would leave is what it holds (the angle bit for bit, as the
// save copies it): the fields the save writes, not the box they make, as a box near the limits
// is the same for other hot spots.
bool CRAni::holdsStepStart(const CObject& ho, const CRCom& rc) {
    return !rc.rcOldBoxSet && rc.rcOldX == ho.hoX && rc.rcOldY == ho.hoY &&
           rc.rcOldX1.raw == ho.hoImgXSpot && rc.rcOldY1.raw == ho.hoImgYSpot &&
           rc.rcOldX2.raw == ho.hoImgWidth && rc.rcOldY2.raw == ho.hoImgHeight &&
           rc.rcOldImage == rc.rcImage &&
           std::bit_cast<uint32_t>(rc.rcOldAngle) == std::bit_cast<uint32_t>(rc.rcAngle);
}

bool CRAni::animations() {
    CRCom* rc = hoPtr->roc.get();
    if (!rc) return false;
    saveStepStart(*hoPtr, *rc);
    return stepFromStart(*rc);
}

// Most objects keep their animation, direction and speed from one tick to the next: the step
// is then the frame counter's, as stepFrames would play it, and shows the frame it showed.
[[gnu::always_inline]] inline bool CRAni::stepFromStart(CRCom& rc) {
    if (keepsSteadyStep(rc)) {
        if (raAnimStopped) return false;
        if (raSteady == Steady::Timed) return timedStep(rc);
        return steadyStep(rc, std::max(raAnimCounter, kCounterFloor) + raAnimDelta);
    }
    if (raSteady == Steady::Still && wantedAnimation(rc, rc.rcSpeed) == raAnimOn &&
        (rc.rcDir & 31) == raAnimDir)
        return false;
    return changingStep(rc);
}

bool CRAni::stepFromStartOutOfLine(CRCom& rc) {
    return stepFromStart(rc);
}

inline bool CRAni::pastFrame(CRCom& rc, int32_t counter) {
    if (counter > 2 * kFrameStep) return steadyNewFrame(rc, counter);
    return steadyNextFrame(rc, counter);
}

inline bool CRAni::steadyStep(CRCom& rc, int32_t counter) {
    if (counter > kFrameStep) return pastFrame(rc, counter);
    raAnimCounter = counter;
    markChanged(rc);
    if (raFrameImage != rc.rcImage || raOldAngle != rc.rcAngle) return showImage(rc, raFrameImage);
    return false;
}

PLAYER_SCALAR_PAIRS bool CRAni::steadyStepOutOfLine(CRCom& rc, int32_t counter) {
    return steadyStep(rc, counter);
}

PLAYER_SCALAR_PAIRS bool CRAni::steadyPastFrame(CRCom& rc, int32_t counter) {
    return pastFrame(rc, counter);
}

[[gnu::noinline]] bool CRAni::timedStep(CRCom& rc) {
    return steadyStep(rc, std::max(raAnimCounter, kCounterFloor) + counterGain());
}

// An object that keeps its animation and direction goes straight to the frame counter, as
// animIn would after finding both unchanged (and a still image ends it there).
[[gnu::noinline]] bool CRAni::changingStep(CRCom& rc) {
    const int32_t speed = stepSpeed(rc);
    const int32_t animation = wantedAnimation(rc, speed);
    if (animation != raAnimOn)
        reevaluate(true);
    else if (raAnimOffset && wantedDir(rc) != raAnimDir)
        reevaluate(true);
    else if (raAnimOffset)
        stepFrames(rc, speed, animation, false, true);
    settle(rc);
    return false;
}

// Inline in the steady step below and in playFrames.
inline bool CRAni::nextFrame(int32_t& frame) {
    if (frame + 1 < raAnimNumberOfFrame) {
        ++frame;
        return true;
    }
    if (!playsOnAfter(frame)) return false;
    frame = raAnimRepeatLoop;
    if (raAnimRepeat != 0) --raAnimRepeat;
    return true;
}

// One frame on, as playFrames and showFrame move it: the next frame of the sequence, or the
// loop frame when the sequence loops again. The frame is within the record: a record's frame
// count is raAnimNumberOfFrame whenever that is not 0, and its loop frame is clamped to it. A
// sequence that ends here goes the whole way.
inline bool CRAni::steadyNextFrame(CRCom& rc, int32_t counter) {
    int32_t frame = raAnimFrame;
    if (!nextFrame(frame)) return steadyNewFrame(rc, counter);
    return showNextFrame(*hoPtr, rc, counter, frame);
}

inline bool CRAni::showNextFrame(const CObject& ho, CRCom& rc, int32_t counter, int32_t frame) {
    raAnimCounter = counter - kFrameStep;
    raAnimFrame = frame;
    markChanged(rc);
    const int16_t image = raAnimDirOffset->adFrames[static_cast<size_t>(frame)];
    raFrameImage = image;
    if (image == rc.rcImage && raOldAngle == rc.rcAngle) return false;
    // As showImage, but for an image of the size and hot spot the object keeps: the object
    // then stays as it is, and its marks need nothing, as its rectangle stays the same and the
    // object stays awake while its animation plays.
    rc.rcImage = image;
    raOldAngle = rc.rcAngle;
    if (image >= 0 && !keepsImageBox(ho, rc)) hoPtr->updateImageInfo();
    return false;
}

PLAYER_SCALAR_PAIRS bool CRAni::steadyNextFrameOutOfLine(CRCom& rc, int32_t counter) {
    return steadyNextFrame(rc, counter);
}

PLAYER_SCALAR_PAIRS bool CRAni::steadyFrameOnOutOfLine(const CObject& ho, CRCom& rc,
                                                       int32_t counter, int32_t frame) {
    return showNextFrame(ho, rc, counter, frame);
}

// Inline in the steady steps' new frames, which the common steady step reaches out of line.
inline bool CRAni::keepsImageBox(const CObject& ho, const CRCom& rc) const {
    const CImageBank* bank = ho.hoAdRunHeader ? ho.hoAdRunHeader->rhApp->imageBank.get() : nullptr;
    const CImageBank::StoredImage* entry =
        bank ? bank->plainEntry(rc.rcImage, rc.rcAngle, rc.rcScaleX, rc.rcScaleY) : nullptr;
    if (!entry) return false;
    const ImageInfo info = CImageBank::plainInfo(*entry);
    return info.width == ho.hoImgWidth && info.height == ho.hoImgHeight &&
           info.xSpot == ho.hoImgXSpot && info.ySpot == ho.hoImgYSpot;
}

// Unless the sequence ended on the way (which clears raSteady, and its event may settle it
// again otherwise), only the frame changed: the next step stays a counting one, with the image
// of the frame shown now.
[[gnu::noinline]] bool CRAni::steadyNewFrame(CRCom& rc, int32_t counter) {
    int32_t frame = raAnimFrame;
    if (playFrames(frame, counter)) showFrame(rc, frame);
    if (raSteady >= Steady::Plain)
        raFrameImage = raAnimDirOffset->adFrames[static_cast<size_t>(raAnimFrame)];
    else
        settle(rc);
    return false;
}

// The frame's timed movements are its setting from the file: they stay as they are for the
// life of its objects.
void CRAni::settle(const CRCom& rc) {
    raSteady = Steady::None;
    if (raAnimForced != 0 || raAnimSpeedForced != 0 || raAnimDirForced != 0) return;
    if (!raAnimOffset || (raAnimNumberOfFrame == 0 && raAnimOn != ANIM_DISAPPEAR)) {
        if (wantedAnimation(rc, rc.rcSpeed) == raAnimOn) raSteady = Steady::Still;
        return;
    }
    if (raAnimFrameForced != 0 || raAnimNumberOfFrame == 0 || raAnimDelta == 0 ||
        rc.rcSpeed != raAnimSpeed || wantedAnimation(rc, raAnimSpeed) != raAnimOn ||
        rc.rcAnim < INT8_MIN || rc.rcAnim > INT8_MAX || raAnimFrame < 0 ||
        raAnimFrame >= recordFrames())
        return;
    const CRun* run = hoPtr->hoAdRunHeader;
    const bool timed = run && run->rhFrame && (run->rhFrame->leFlags & CRunFrame::LEF_TIMEDMVTS);
    // A plain step's counter then stays above the floor, as it starts there and only gains (a
    // frame on leaves it above 0): the inline step adds the gain without holding it.
    if (!timed && (raAnimDelta < 0 || raAnimCounter < kCounterFloor)) return;
    raSteady = timed ? Steady::Timed : Steady::Plain;
    raSteadyAnim = static_cast<int8_t>(rc.rcAnim);
    raFrameImage = raAnimDirOffset->adFrames[static_cast<size_t>(raAnimFrame)];
}

bool CRAni::isAtRest() const {
    if (raRoutineAnimation == 1 || raRoutineAnimation == 2) return false;
    const CRCom* rc = hoPtr->roc.get();
    if (raRoutineAnimation != 0 || !rc) return true;
    return holdsStepStart(*hoPtr, *rc) && isSettled(*rc);
}

int32_t CRAni::stepSpeed(const CRCom& rc) const {
    return raAnimSpeedForced != 0 ? raAnimSpeedForced - 1 : rc.rcSpeed;
}

int32_t CRAni::wantedAnimation(const CRCom& rc, int32_t speed) const {
    if (raAnimForced != 0) return raAnimForced - 1;
    if (rc.rcAnim != ANIM_WALKING) return rc.rcAnim;
    return speed == 0 ? ANIM_STOPPED : speed >= 75 ? ANIM_RUNNING : ANIM_WALKING;
}

int32_t CRAni::wantedDir(const CRCom& rc) const {
    return (raAnimDirForced != 0 ? raAnimDirForced - 1 : rc.rcDir) & 31;
}

// The early returns of an advancing animIn that come before any change.
bool CRAni::isSettled(const CRCom& rc) const {
    const int32_t animation = wantedAnimation(rc, stepSpeed(rc));
    if (animation != raAnimOn) return false;
    if (!raAnimOffset) return true;
    return wantedDir(rc) == raAnimDir && raAnimNumberOfFrame == 0 && animation != ANIM_DISAPPEAR;
}

bool CRAni::animIn(bool advance) {
    reevaluate(advance);
    if (hoPtr->roc) settle(*hoPtr->roc);
    return false;
}

bool CRAni::reevaluate(bool advance) {
    raSteady = Steady::None;
    CObject& ho = *hoPtr;
    if (!ho.roc) return false;
    CRCom& rc = *ho.roc;
    const int32_t speed = stepSpeed(rc);
    const int32_t animation = wantedAnimation(rc, speed);
    if (animation != raAnimOn) {
        raAnimOn = animation;
        const CAnimHeader* header = headerOf(ho);
        const CAnim* anim = nullptr;
        if (header && !header->ahAnims.empty()) {
            const auto last = static_cast<int32_t>(header->ahAnims.size()) - 1;
            anim = header->ahAnims[static_cast<size_t>(std::clamp(animation, 0, last))];
        }
        if (anim != raAnimOffset) {
            raAnimOffset = anim;
            raAnimDir = -1;
            raAnimFrame = 0;
            if (!(ho.hoOEFlags & CObject::OEFLAG_KEEPCOUNTER)) raAnimCounter = 0;
        }
    }
    // A header without any animation leaves the object as it is.
    if (!raAnimOffset) return false;

    bool rotated = false;
    const int32_t dir = wantedDir(rc);
    if (dir != raAnimDir) {
        raAnimDir = dir;
        const CAnimDir* record = pickDirection(dir);
        // An animation without any direction has nothing to show.
        if (!record) {
            raAnimDirOffset = nullptr;
            raAnimNumberOfFrame = 0;
            return false;
        }
        if (raAnimOffset->anDirs[0] && ho.hoCommon &&
            (ho.hoCommon->ocFlags2 & CObjectCommon::OCFLAGS2_AUTOMATICROTATION)) {
            rc.rcAngle = static_cast<float>(dir * 360 / 32);
            record = raAnimOffset->anDirs[0].get();
            raAnimDirOffset = nullptr;
            rotated = true;
        }
        if (rotated || record != raAnimDirOffset) {
            takeRecord(record);
            const int32_t frames = recordFrames();
            // A direction without frames has no image: the object keeps its previous one.
            if (frames == 0) return false;
            if (!raAnimStopped) {
                rc.rcImage = raAnimDirOffset->adFrames[static_cast<size_t>(raAnimFrame)];
                if (rc.rcImage < 0) return false;
                refreshImageInfo();
                markChanged(rc);
            }
            if (frames == 1) {
                if (raAnimMinSpeed == 0) raAnimNumberOfFrame = 0;
                if (rc.rcImage >= 0) {
                    refreshImageInfo();
                    markChanged(rc);
                }
                return false;
            }
        }
    }

    return stepFrames(rc, speed, animation, rotated, advance);
}

bool CRAni::stepFrames(CRCom& rc, int32_t speed, int32_t animation, bool rotated, bool advance) {
    raSteady = Steady::None;
    if (!advance && raAnimFrameForced == 0) return false;
    if (!rotated && raAnimNumberOfFrame == 0 && animation != ANIM_DISAPPEAR) return false;
    if (speed != raAnimSpeed) computeDelta(speed);
    int32_t frame;
    if (raAnimFrameForced != 0) {
        frame = raAnimFrameForced - 1;
    } else {
        if (raAnimDelta == 0 || raAnimStopped) return false;
        frame = raAnimFrame;
        if (!advanceFrames(frame)) return false;
    }
    showFrame(rc, frame);
    return false;
}

const CAnimDir* CRAni::pickDirection(int32_t d) {
    const CAnim& anim = *raAnimOffset;
    if (const CAnimDir* own = anim.anDirs[static_cast<size_t>(d)].get()) {
        raAnimPreviousDir = d;
        return own;
    }
    const uint8_t trigo = anim.anTrigo[static_cast<size_t>(d)];
    const uint8_t anti = anim.anAntiTrigo[static_cast<size_t>(d)];
    uint8_t picked;
    if (anti & CAnim::kNearer)
        picked = anti;
    else if (trigo & CAnim::kNearer)
        picked = trigo;
    else  // both at the same distance: keep turning the way the object came from
        picked = (raAnimPreviousDir < 0 || ((d - raAnimPreviousDir) & 16)) ? trigo : anti;
    return anim.anDirs[picked & 31].get();
}

int32_t CRAni::recordFrames() const {
    if (!raAnimDirOffset) return 0;
    const auto stored = static_cast<int32_t>(raAnimDirOffset->adFrames.size());
    return std::clamp(static_cast<int32_t>(raAnimDirOffset->adNumberOfFrame), 0, stored);
}

void CRAni::takeRecord(const CAnimDir* record) {
    raAnimDirOffset = record;
    const int32_t frames = recordFrames();
    raAnimRepeat = record->adRepeat;
    // A loop frame outside the record goes back to its nearest frame.
    raAnimRepeatLoop =
        std::clamp(static_cast<int32_t>(record->adRepeatFrame), 0, std::max(frames - 1, 0));
    if (record->adMinSpeed != raAnimMinSpeed || record->adMaxSpeed != raAnimMaxSpeed) {
        raAnimMinSpeed = record->adMinSpeed;
        raAnimMaxSpeed = record->adMaxSpeed;
        raAnimDeltaSpeed = raAnimMaxSpeed - raAnimMinSpeed;
        raAnimDelta = raAnimMinSpeed;
        raAnimSpeed = -1;
    }
    raAnimNumberOfFrame = frames;
    if (raAnimFrameForced > frames) raAnimFrameForced = 0;
    if (raAnimFrame >= frames) raAnimFrame = 0;
}

void CRAni::computeDelta(int32_t speed) {
    raAnimSpeed = speed;
    const CRCom& rc = *hoPtr->roc;
    if (raAnimDeltaSpeed == 0) {
        raAnimDelta = raAnimSpeedForced != 0 ? raAnimSpeedForced - 1 : raAnimMinSpeed;
        return;
    }
    const int64_t range = int64_t{rc.rcMaxSpeed} - rc.rcMinSpeed;
    if (range == 0 && raAnimSpeedForced == 0) {
        raAnimDelta = raAnimMinSpeed + raAnimDeltaSpeed / 2;
        return;
    }
    const int64_t gained = int64_t{raAnimDeltaSpeed} * speed / (range != 0 ? range : 100);
    raAnimDelta = static_cast<int32_t>(std::min<int64_t>(raAnimMinSpeed + gained, raAnimMaxSpeed));
}

namespace {
// Bounded, so that a wild timer coefficient neither overflows nor loops for long.
[[gnu::noinline]] int32_t timedGain(int32_t delta, double coefficient) {
    const double scaled = std::trunc(delta * coefficient);
    return std::isnan(scaled) ? 0 : static_cast<int32_t>(std::clamp(scaled, -kMaxGain, kMaxGain));
}
}  // namespace

inline int32_t CRAni::counterGain() const {
    const CRun* run = hoPtr->hoAdRunHeader;
    if (run && run->rhFrame && (run->rhFrame->leFlags & CRunFrame::LEF_TIMEDMVTS))
        return timedGain(raAnimDelta, run->rh4MvtTimerCoef);
    return raAnimDelta;
}

inline bool CRAni::advanceFrames(int32_t& frame) {
    // A negative gain (a negative speed) keeps lowering the counter: held above a floor.
    return playFrames(frame, std::max(raAnimCounter, kCounterFloor) + counterGain());
}

bool CRAni::playFrames(int32_t& frame, int32_t counter) {
    while (counter > kFrameStep) {
        counter -= kFrameStep;
        if (nextFrame(frame)) continue;
        // The last repeat ends on the last frame.
        raAnimRepeat = 0;
        frame = std::max(raAnimNumberOfFrame - 1, 0);
        if (!endSequence(counter)) return false;
    }
    raAnimCounter = counter;
    return true;
}

bool CRAni::endSequence(int32_t counter) {
    raSteady = Steady::None;
    CObject& ho = *hoPtr;
    CRCom& rc = *ho.roc;
    const int32_t frame = std::max(raAnimNumberOfFrame - 1, 0);
    raAnimFrame = frame;
    raAnimNumberOfFrame = 0;
    if (raAnimForced != 0) raAnimForced = raAnimDirForced = raAnimSpeedForced = 0;
    if (frame < recordFrames()) {
        const int16_t image = raAnimDirOffset->adFrames[static_cast<size_t>(frame)];
        if (image != rc.rcImage) {
            rc.rcImage = image;
            markChanged(rc);
        }
    }
    raAnimCounter = counter;
    CRun* run = ho.hoAdRunHeader;
    if (!run || (run->rhGameFlags & CRun::GAMEFLAGS_INITIALISING)) return false;
    if (raRoutineAnimation >= 0) {
        // The event may force another animation or destroy the object: the step ends here.
        run->raiseEvent(&ho, animationCode(ho.hoType), raAnimOn);
        return false;
    }
    run->queueEvent(1, animationCode(ho.hoType), raAnimOn, &ho, ho.hoOi);
    return true;
}

void CRAni::showFrame(CRCom& rc, int32_t frame) {
    if (frame < 0 || frame >= recordFrames()) return;
    raAnimFrame = frame;
    markChanged(rc);
    const int16_t image = raAnimDirOffset->adFrames[static_cast<size_t>(frame)];
    if (image != rc.rcImage || raOldAngle != rc.rcAngle) showImage(rc, image);
}

[[gnu::noinline]] bool CRAni::showImage(CRCom& rc, int16_t image) {
    rc.rcImage = image;
    raOldAngle = rc.rcAngle;
    if (image >= 0) refreshImageInfo();
    return false;
}

void CRAni::refreshImageInfo() {
    hoPtr->updateImageInfo();
}

bool CRAni::anim_Exist(int32_t animation) const {
    const CAnimHeader* header = headerOf(*hoPtr);
    if (!header || animation < 0 || animation >= static_cast<int32_t>(header->ahAnimExists.size()))
        return false;
    return header->ahAnimExists[static_cast<size_t>(animation)] != 0;
}

void CRAni::animation_Force(int32_t animation) {
    raAnimForced = animation + 1;
    animIn(false);
}

void CRAni::animation_Restore() {
    raAnimForced = 0;
    animIn(false);
}

void CRAni::animDir_Force(int32_t dir) {
    raAnimDirForced = (dir & 31) + 1;
    animIn(false);
}

void CRAni::animDir_Restore() {
    raAnimDirForced = 0;
    animIn(false);
}

void CRAni::animSpeed_Force(int32_t speed) {
    raAnimSpeedForced = std::clamp(speed, 0, 100) + 1;
    animIn(false);
}

void CRAni::animSpeed_Restore() {
    raAnimSpeedForced = 0;
    animIn(false);
}

void CRAni::animFrame_Force(int32_t frame) {
    frame = std::min(frame, raAnimNumberOfFrame - 1);
    raAnimFrameForced = std::max(frame, 0) + 1;
    animIn(false);
}

void CRAni::animFrame_Restore() {
    raAnimFrameForced = 0;
    animIn(false);
}

void CRAni::animation_OneLoop() {
    if (raAnimRepeat == 0) raAnimRepeat = 1;
}

void CRAni::anim_Appear() {
    animIn(true);
    if (raAnimForced == ANIM_APPEAR + 1) return;
    if (anim_Exist(ANIM_STOPPED) || anim_Exist(ANIM_WALKING) || anim_Exist(ANIM_RUNNING)) {
        raRoutineAnimation = 0;
        animation_Restore();
        return;
    }
    raRoutineAnimation = 2;
    if (hoPtr->hoAdRunHeader) hoPtr->hoAdRunHeader->init_Disappear(hoPtr);
}

void CRAni::anim_Disappear() {
    animIn(true);
    if (raAnimForced == ANIM_DISAPPEAR + 1) return;
    if (hoPtr->hoAdRunHeader) hoPtr->hoAdRunHeader->destroy_Add(hoPtr->hoNumber);
}

void CRAni::extAnimations(int32_t source) {
    if (hoPtr->roc) hoPtr->roc->rcAnim = source;
    animate();
}

void CRAni::anim_Restart() {
    raAnimOn = -1;
    animIn(false);
}

static_assert(sizeof(CRAni) <= 88, "the animation part stays within 88 bytes");
