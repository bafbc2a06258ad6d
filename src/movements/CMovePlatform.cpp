/*
 * Each game step, move() turns the held controls and gravity into two axis speeds scaled by 256,
 * folds them into the one direction and speed that newMake_Move() takes, and then applies the
 * state rules and the ride. MP_Type ties this together: it selects the speed rules, the animation
 * and the answer to a collision. stop() answers collisions by placing the object, changing its
 * state or cutting its speeds, so code after a move must read the members afresh. The foot
 * measures from calcMBFoot() depend on the current image and must be up to date before a ladder or
 * platform test.
 */
#include "movements/CMovePlatform.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "graphics/CImageBank.h"
#include "input/CJoystick.h"
#include "movements/CMoveDef.h"
#include "movements/CRMvt.h"
#include "movements/MoveHelpers.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

constexpr int32_t MAX_FALL_SPEED = 64000;  // speed 250 at scale 256
constexpr int16_t PLANE_PLATFORM = 1;
// Collision events (number in the high 16 bits of the current code).
// Animation of each state.
constexpr std::array<int32_t, 6> stateAnims{1, 9, 7, 8, 10, 11};
// Must stay equal to the last two entries of stateAnims: afterMove() tests for these numbers,
// while move() plays what the table holds.
constexpr int32_t ANIM_CROUCH = 10, ANIM_UNCROUCH = 11;

bool held(int32_t joy, int32_t bit) {
    return (joy & bit) != 0;
}

// The crouching animations, through the object's animation part.
bool animExists(const CObject& ho, int32_t anim) {
    // False without an animation part, so such an object never starts to crouch.
    return ho.roa && ho.roa->anim_Exist(anim);
}
// The standing-up sequence has played (or there is no animation part to play it).
bool animEnded(const CObject& ho) {
    return !ho.roa || ho.roa->raAnimNumberOfFrame == 0;
}
void setAnimRepeat(CObject& ho, int32_t repeat) {
    if (ho.roa) ho.roa->raAnimRepeat = repeat;
}

}  // namespace

// A null definition leaves the object attached but every setting at its previous value.
void CMovePlatform::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    const auto* d = static_cast<const CMoveDefPlatform*>(def);
    if (!d) return;
    CRCom& rc = *ho->roc;
    ho->hoCalculX = 0;
    ho->hoCalculY = 0;
    MP_XSpeed = 0;
    rc.rcSpeed = 0;
    movehelp::initSteering(*this, *ho, d->mvControl, d->mpAcc, d->mpDec, d->mpSpeed);
    MP_Gravity = d->mpGravity;
    MP_Jump = d->mpJump;
    // Settings above 3 become 1; negative ones pass through and jumpAsked() answers false for
    // them.
    MP_JumpControl = d->mpJumpControl <= 3 ? d->mpJumpControl : 1;
    MP_YSpeed = 0;
    MP_JumpStopped = 0;
    MP_ObjectUnder = 0;
    moveAtStart(def);
    rc.rcChanged = true;
    MP_Type = MPTYPE_WALK;
}

// With acc 32 and dec 64, a speed of -512 with positive held is slowed to -448, turned to 448 and
// accelerated to 480. From 512 with negative held it is slowed to 448 and returned as -448,
// without acceleration in that step. With both held the result is never positive.
int32_t CMovePlatform::axisSpeed(int32_t v, bool negative, bool positive, int32_t acc, int32_t dec,
                                 int32_t max) {
    if (v <= 0) {
        if (negative) {
            v -= acc;
            // The whole part is compared, so a fraction above max survives: with max 10, 2815
            // stays and 2816 is cut to 2560.
            if (v / 256 < -max) v = -max * 256;
            if (positive) v = -v;
            if (v < 0) return v;
        } else if (v < 0) {
            v = std::min(v + dec, 0);
            if (positive) v = -v;
            if (v < 0) return v;
        }
    }
    if (positive) {
        v += acc;
        if (v / 256 > max) v = max * 256;
    } else if (v != 0) {
        v -= dec;
        if (v < 1) v = 0;
    }
    return negative ? -v : v;
}

int32_t CMovePlatform::movingDir(int32_t vx, int32_t vy) {
    // Standing still faces right, where the run's slope direction would face down.
    if (vy == 0) return vx < 0 ? 16 : 0;
    return CRun::get_DirFromPente(vx, vy);
}

// The lookup reports no ladder as an empty rectangle. A top of 0 is a valid answer, hence the
// separate NO_LADDER value.
int32_t CMovePlatform::check_Ladder(int32_t layer, int32_t x, int32_t y) const {
    const CRect r = hoPtr->hoAdRunHeader->y_GetLadderAt(layer, x, y);
    return r.right > r.left && r.bottom > r.top ? r.top : NO_LADDER;
}

// Uses MP_XMB and MP_YMB as calcMBFoot() last left them; a negative dy looks above the feet. The
// sum is made in 64 bits and then limited, so extreme positions cannot wrap.
bool CMovePlatform::ladderAtFoot(int32_t dy) const {
    const CObject& ho = *hoPtr;
    return check_Ladder(ho.hoLayer, saturating::add(ho.hoX, MP_XMB),
                        saturating::toInt32(int64_t{ho.hoY} + MP_YMB + dy)) != NO_LADDER;
}

// Measures the image as currently rotated and scaled, or takes the object's stored size when there
// is no image or bank. A height of 48 with the hot spot at 40 puts the feet 8 pixels below the hot
// spot and makes the foot zone 18 pixels high.
void CMovePlatform::calcMBFoot() {
    CObject& ho = *hoPtr;
    const CRCom& rc = *ho.roc;
    int32_t height = ho.hoImgHeight, ySpot = ho.hoImgYSpot;
    CImageBank* bank = ho.hoAdRunHeader->rhApp ? ho.hoAdRunHeader->rhApp->imageBank.get() : nullptr;
    if (rc.rcImage >= 0 && bank) {
        const ImageInfo info =
            bank->getImageInfoEx(rc.rcImage, rc.rcAngle, rc.rcScaleX, rc.rcScaleY);
        height = info.height;
        ySpot = info.ySpot;
    }
    MP_XMB = 0;
    MP_YMB = height - ySpot;
    MP_HTFOOT = (height * 3) >> 3;
}

bool CMovePlatform::jumpAsked(int32_t joy) const {
    switch (MP_JumpControl) {
        case 1:
            return held(joy, CJoystick::JOY_UP) &&
                   (held(joy, CJoystick::JOY_LEFT) || held(joy, CJoystick::JOY_RIGHT));
        case 2:
            return held(joy, CJoystick::JOY_FIRE1);
        case 3:
            return held(joy, CJoystick::JOY_FIRE2);
        default:
            return false;  // 0, and negative settings: no jump
    }
}

void CMovePlatform::move() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    CRCom& rc = *ho.roc;
    run.rhVBLObjet = 1;
    const int32_t joy = run.rhPlayer;
    const bool up = held(joy, CJoystick::JOY_UP), down = held(joy, CJoystick::JOY_DOWN);
    const bool left = held(joy, CJoystick::JOY_LEFT), right = held(joy, CJoystick::JOY_RIGHT);
    calcMBFoot();

    const int32_t acc = movehelp::timerScaled(ho, rmAccValue);
    const int32_t dec = movehelp::timerScaled(ho, rmDecValue);
    // A gravity of 10 gives 320 before timer scaling, 1.25 speed units per step. A jump of 10
    // starts at -2560 and so reaches 0 after 8 unscaled steps.
    const int32_t gravity = movehelp::timerScaled(ho, MP_Gravity * 32);
    const int32_t max = rc.rcMaxSpeed;
    // After a blocked jump the sideways speed stays at the 0 set by stop() until the object lands,
    // climbs or is pushed back inside the play area.
    if (MP_JumpStopped == 0) MP_XSpeed = axisSpeed(MP_XSpeed, left, right, acc, dec, max);

    // Set when the joystick drives the vertical axis in this step. Walking takes to a ladder 4
    // pixels above the feet with up, or 4 below with down; up wins if both are held.
    bool ladderRule = false;
    if (MP_Type == MPTYPE_WALK && ((up && ladderAtFoot(-4)) || (!up && down && ladderAtFoot(4)))) {
        MP_Type = MPTYPE_CLIMB;
        ladderRule = true;
    } else if (MP_Type == MPTYPE_JUMP || MP_Type == MPTYPE_FALL) {
        MP_YSpeed = std::min(MP_YSpeed + gravity, MAX_FALL_SPEED);
    } else if (MP_Type == MPTYPE_CLIMB) {
        MP_JumpStopped = 0;
        ladderRule = ladderAtFoot(0) || ladderAtFoot(-4);
    }
    if (ladderRule) MP_YSpeed = axisSpeed(MP_YSpeed, up, down, acc, dec, max);

    const int32_t v = MP_XSpeed, w = MP_YSpeed;
    const int32_t m = movingDir(v, w);
    const int32_t c = std::abs(cosinus32[static_cast<size_t>(m)]);
    const int32_t s = std::abs(sinus32[static_cast<size_t>(m)]);
    // Divides the speed on the axis with the larger direction component, so the divisor is never
    // 0. Moving left at -1280 gives 1280 / 256 = 5.
    const uint32_t along = static_cast<uint32_t>(s <= c ? std::abs(v) : std::abs(w));
    rc.rcSpeed = static_cast<int32_t>(
        std::min<uint32_t>(along / static_cast<uint32_t>(std::max(c, s)), 250));

    // A fall faces where it moves, and a climb faces up or down. The other states face left or
    // right by the sideways speed alone, so a jump straight up keeps its facing.
    if (MP_Type == MPTYPE_FALL) {
        rc.rcDir = m;
    } else if (MP_Type == MPTYPE_CLIMB) {
        if (w != 0) rc.rcDir = w < 0 ? 8 : 24;
    } else if (v != 0) {
        rc.rcDir = v < 0 ? 16 : 0;
    }

    rc.rcAnim = stateAnims[static_cast<size_t>(MP_Type)];
    animate();
    // animate() may have changed the image, and the ladder and platform tests below need the feet
    // of the new one.
    calcMBFoot();

    // Collisions met on the way can call stop(), so MP_Type and the speeds may differ afterwards
    // from v, w and the state tested above.
    newMake_Move(rc.rcSpeed, m);
    if (run.gMoveChanged) return;

    // Jumps start from walking or climbing only, after this step's move, so the first rise comes
    // in the next step. A jump strength of 0 gives no upward speed and goes straight to falling.
    if ((MP_Type == MPTYPE_WALK || MP_Type == MPTYPE_CLIMB) && !MP_NoJump && jumpAsked(joy)) {
        MP_YSpeed = -MP_Jump * 256;
        MP_Type = MP_YSpeed >= 0 ? MPTYPE_FALL : MPTYPE_JUMP;
        MP_ObjectUnder = 0;
        return;
    }
    if (!afterMove(joy)) return;

    // Only an object in a ground state is carried; in the air or on a ladder it forgets what it
    // rode, so a later landing records the position anew.
    if (MP_Type == MPTYPE_WALK || MP_Type == MPTYPE_CROUCH || MP_Type == MPTYPE_UNCROUCH)
        ride();
    else
        MP_ObjectUnder = 0;
}

bool CMovePlatform::afterMove(int32_t joy) {
    CObject& ho = *hoPtr;
    const bool up = held(joy, CJoystick::JOY_UP), down = held(joy, CJoystick::JOY_DOWN);
    const bool sideways = held(joy, CJoystick::JOY_LEFT) || held(joy, CJoystick::JOY_RIGHT);
    switch (MP_Type) {
        case MPTYPE_WALK:
            if ((up || down) && !sideways && ladderAtFoot(0)) {
                MP_Type = MPTYPE_CLIMB;
                MP_XSpeed = 0;
                break;
            }
            // No break here: the ground test below still runs and turns the crouch into a fall
            // when nothing is underneath.
            if (down && animExists(ho, ANIM_CROUCH)) {
                MP_XSpeed = 0;
                MP_Type = MPTYPE_CROUCH;
            }
            // At a ladder the ground is not tested, so walking across its top does not start a
            // fall.
            if (!ladderAtFoot(0)) {
                if (tst_SpritePosition(ho.hoX, saturating::add(ho.hoY, 10),
                                       static_cast<int16_t>(MP_HTFOOT), PLANE_PLATFORM, true)) {
                    // Nothing to stand on within 10 pixels.
                    MP_Type = MPTYPE_FALL;
                    MP_ObjectUnder = 0;
                    return false;
                }
                // Settles the object on ground less than 10 pixels away, so it follows a downward
                // slope instead of falling. The search starts almost a foot zone lower and works
                // back up to the current position: with MP_HTFOOT 18 it begins 17 pixels down.
                const CApproach a = mpApproachSprite(
                    ho.hoX, saturating::toInt32(int64_t{ho.hoY} + MP_HTFOOT - 1), ho.hoX, ho.hoY,
                    static_cast<int16_t>(MP_HTFOOT), PLANE_PLATFORM);
                ho.hoX = a.point.x;
                ho.hoY = a.point.y;
                MP_NoJump = false;
            }
            break;
        case MPTYPE_CLIMB:
            // Climbing off the top brings the feet back down to the first ladder point within 31
            // pixels: feet 5 pixels clear of it move down 5. Climbing off either end stops the
            // vertical speed but keeps the climbing state.
            if (!ladderAtFoot(0)) {
                if (MP_YSpeed < 0) {
                    for (int32_t j = 0; j < 32; ++j) {
                        if (ladderAtFoot(j)) {
                            ho.hoY = saturating::add(ho.hoY, j);
                            break;
                        }
                    }
                }
                MP_YSpeed = 0;
            }
            // Left or right lets go of the ladder; the walking rule of the next step then decides
            // between standing and falling.
            if (sideways) {
                MP_Type = MPTYPE_WALK;
                MP_YSpeed = 0;
            }
            break;
        case MPTYPE_JUMP:
            if (MP_YSpeed >= 0) MP_Type = MPTYPE_FALL;
            break;
        case MPTYPE_FALL:
            // A falling object catches a ladder at its feet by itself, without a key; a rising one
            // passes it.
            if (ladderAtFoot(0)) {
                MP_YSpeed = 0;
                MP_Type = MPTYPE_CLIMB;
                ho.roc->rcDir = 8;
            }
            break;
        case MPTYPE_CROUCH:
            if (!down) {
                // The state is set before the animation starts, and the sequence gets a repeat of
                // 1 because animEnded() is what ends this state. Without such an animation the
                // object walks again at once.
                if (animExists(ho, ANIM_UNCROUCH)) {
                    MP_Type = MPTYPE_UNCROUCH;
                    ho.roc->rcAnim = ANIM_UNCROUCH;
                    animate();
                    setAnimRepeat(ho, 1);
                } else {
                    MP_Type = MPTYPE_WALK;
                }
            }
            break;
        case MPTYPE_UNCROUCH:
            if (animEnded(ho)) MP_Type = MPTYPE_WALK;
            break;
        default:
            break;
    }
    return true;
}

std::vector<CObject*> CMovePlatform::objectsAt(int32_t x, int32_t y) {
    CObject& ho = *hoPtr;
    const CRCom& rc = *ho.roc;
    if (!ho.hoOiList) return {};
    return ho.hoAdRunHeader->objectAllCol_IXY(&ho, rc.rcImage, rc.rcAngle, rc.rcScaleX, rc.rcScaleY,
                                              x, y, &ho.hoOiList->oilColList);
}

// Carries the object by as much as the one below it moved since the last step. It needs a free
// place now and exactly one object one pixel lower; otherwise the ride ends.
void CMovePlatform::ride() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    if (!objectsAt(ho.hoX, ho.hoY).empty()) {
        MP_ObjectUnder = 0;
        return;
    }
    const std::vector<CObject*> below = objectsAt(ho.hoX, saturating::add(ho.hoY, 1));
    if (below.size() != 1) {
        MP_ObjectUnder = 0;
        return;
    }
    CObject* under = below.front();
    CObject* ridden = MP_ObjectUnder != 0 ? run.getObjectFromFixed(MP_ObjectUnder) : nullptr;
    // First contact only records the position, and carrying starts a step later: recorded at 100
    // and found at 103, it moves the rider by 3. A ridden object that no longer exists looks up as
    // null and so counts as a new contact.
    if (under != ridden) {
        if (under->hoOi != ho.hoOi) {
            MP_ObjectUnder = under->fixedValue();
            MP_XObjectUnder = under->hoX;
            MP_YObjectUnder = under->hoY;
        } else {
            MP_ObjectUnder = 0;  // one of its own kind: nothing to ride
        }
        return;
    }
    const int32_t dx = saturating::sub(under->hoX, MP_XObjectUnder);
    const int32_t dy = saturating::sub(under->hoY, MP_YObjectUnder);
    // Stored before the collision handling, so the same shift is not applied twice even if the
    // rider is then pushed back.
    MP_XObjectUnder = under->hoX;
    MP_YObjectUnder = under->hoY;
    ho.hoX = saturating::add(ho.hoX, dx);
    ho.hoY = saturating::add(ho.hoY, dy);
    run.newHandle_Collisions(&ho);
    ho.roc->rcChanged = true;
}

bool CMovePlatform::mpHandle_Background() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    const CRCom& rc = *ho.roc;
    calcMBFoot();
    // A ladder under the feet lets the object climb through platforms.
    if (ladderAtFoot(0)) return false;
    // Obstacles are tested against the whole image, platforms below only against the foot zone, so
    // a platform at head height does not block.
    bool hit = run.colMask_TestObject_IXY(&ho, rc.rcImage, rc.rcAngle, rc.rcScaleX, rc.rcScaleY,
                                          ho.hoX, ho.hoY, 0, 0) != 0;
    // Rising in a jump, platforms let the object through; its feet land on them otherwise.
    if (!hit && !(MP_Type == MPTYPE_JUMP && MP_YSpeed < 0))
        hit = run.colMask_TestObject_IXY(&ho, rc.rcImage, rc.rcAngle, rc.rcScaleX, rc.rcScaleY,
                                         ho.hoX, ho.hoY, MP_HTFOOT, PLANE_PLATFORM) != 0;
    if (hit && run.rhEvtProg)
        run.rhEvtProg->handle_Event(&ho, movehelp::eventCode(objevent::BACKDROP, ho.hoType));
    return hit;
}

void CMovePlatform::mpStopIt() {
    hoPtr->roc->rcSpeed = 0;
    MP_XSpeed = 0;
    MP_YSpeed = 0;
}

// Leaves the object untouched when no free place is found, so a caller can go on to its next
// remedy.
bool CMovePlatform::approachTo(int32_t x, int32_t y, int32_t toX, int32_t toY, int16_t foot) {
    const CApproach a = mpApproachSprite(x, y, toX, toY, foot, PLANE_PLATFORM);
    if (!a.isFound) return false;
    hoPtr->hoX = a.point.x;
    hoPtr->hoY = a.point.y;
    hoPtr->roc->rcChanged = true;
    return true;
}

// The highest step is the foot zone: an image 48 pixels high climbs up to 18. The whole image must
// fit at the new place.
bool CMovePlatform::stepUp(int32_t x, int32_t y) {
    return approachTo(x, y, x, y - MP_HTFOOT, 0);
}

// The new image or angle may be what collides, so the old ones are restored first. The position
// goes back too only if that does not make the object fit.
void CMovePlatform::fallback() {
    CObject& ho = *hoPtr;
    CRCom& rc = *ho.roc;
    rc.rcImage = rc.rcOldImage;
    rc.rcAngle = rc.rcOldAngle;
    if (tst_SpritePosition(ho.hoX, ho.hoY, 0, PLANE_PLATFORM, true)) return;
    ho.hoX = rc.rcOldX;
    ho.hoY = rc.rcOldY;
    rc.rcChanged = true;
}

void CMovePlatform::stop() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    CRCom& rc = *ho.roc;
    if (rmCollisionCount != run.rh3CollisionCount) {
        // Not an answer to this object's own collision.
        mpStopIt();
        return;
    }
    ho.rom->rmMoveFlag = true;
    const int32_t x = ho.hoX, y = ho.hoY;
    // The cast keeps the sign of the event number. Events other than the three tested below leave
    // position and speeds as they are.
    const int32_t event = run.rhEvtProg ? static_cast<int16_t>(run.rhEvtProg->rhCurCode >> 16) : 0;
    if (event == objevent::LEFT_PLAY_AREA) {
        pushBackInside();
        return;
    }
    if (event != objevent::BACKDROP && event != objevent::COLLISION) return;
    MP_NoJump = false;
    switch (MP_Type) {
        case MPTYPE_WALK:
            // Stepping up comes first and keeps the speed, so slopes and low steps do not slow the
            // walk. Only a higher obstacle sends the object back along its path and stops it.
            if (stepUp(x, y)) return;
            if (approachTo(x, y, rc.rcOldX, rc.rcOldY, 0)) {
                mpStopIt();
                return;
            }
            fallback();
            return;
        // Backs out along the path with only the feet tested, then looks one pixel lower to tell
        // ground from wall. At a wall the fall speed is kept, and the ground test of the walking
        // state turns it into a fall again.
        case MPTYPE_FALL: {
            const CApproach a = mpApproachSprite(x, y, rc.rcOldX, rc.rcOldY,
                                                 static_cast<int16_t>(MP_HTFOOT), PLANE_PLATFORM);
            ho.hoX = a.point.x;
            ho.hoY = a.point.y;
            MP_Type = MPTYPE_WALK;
            rc.rcChanged = true;
            if (tst_SpritePosition(ho.hoX, saturating::add(ho.hoY, 1), 0, PLANE_PLATFORM, true)) {
                // Nothing under it: it hit a wall.
                rc.rcSpeed = 0;
                MP_XSpeed = 0;
            } else {
                MP_JumpStopped = 0;
                // Landing keeps the sideways speed: 1280 gives 5.
                rc.rcSpeed = std::abs(MP_XSpeed / 256);
                MP_YSpeed = 0;
            }
            return;
        }
        case MPTYPE_JUMP:
            if (stepUp(x, y)) return;
            // Only the sideways speed is cut, so the object goes on rising until gravity turns it.
            MP_JumpStopped = 1;
            MP_XSpeed = 0;
            fallback();
            return;
        case MPTYPE_CLIMB:
            if (approachTo(x, y, rc.rcOldX, rc.rcOldY, 0)) {
                mpStopIt();
                return;
            }
            fallback();
            return;
        default:
            fallback();
            return;
    }
}

void CMovePlatform::pushBackInside() {
    CObject& ho = *hoPtr;
    const CRun& run = *ho.hoAdRunHeader;
    const CRect box = ho.imageRect();
    // Bit 2 is the right side and bit 8 the bottom; 1 and 4 are the left and top. On the left, a
    // hot spot at 16 places the object at x 16, its image edge at 0.
    const int32_t sides = run.quadran_Out(box.left, box.top, box.right, box.bottom);
    // Pushed back sideways it may not jump until it settles; the right and bottom sides win.
    if (sides & 3) {
        ho.hoX = (sides & 2) ? farEdgePosition(run.rhLevelSx, ho.hoImgWidth, ho.hoImgXSpot)
                             : ho.hoImgXSpot;
        MP_XSpeed = 0;
        MP_NoJump = true;
    }
    // Comes after the sideways case, so an object pushed back in a corner may jump at once.
    if (sides & 12) {
        ho.hoY = (sides & 8) ? farEdgePosition(run.rhLevelSy, ho.hoImgHeight, ho.hoImgYSpot)
                             : ho.hoImgYSpot;
        MP_YSpeed = 0;
        MP_NoJump = false;
    }
    MP_Type = MP_Type == MPTYPE_JUMP ? MPTYPE_FALL : MPTYPE_WALK;
    MP_JumpStopped = 0;
}

// Splits the speed along the current direction: 5 facing left gives a sideways speed of -1280. The
// limit is the lower of 250 and the maximum speed.
void CMovePlatform::setSpeed(int32_t speed) {
    CRCom& rc = *hoPtr->roc;
    rc.rcSpeed = std::min(std::clamp(speed, 0, 250), rc.rcMaxSpeed);
    MP_XSpeed = rc.rcSpeed * cosinus32[static_cast<size_t>(rc.rcDir & 31)];
    MP_YSpeed = rc.rcSpeed * sinus32[static_cast<size_t>(rc.rcDir & 31)];
    hoPtr->rom->rmMoveFlag = true;
}

void CMovePlatform::setMaxSpeed(int32_t speed) {
    CRCom& rc = *hoPtr->roc;
    rc.rcMaxSpeed = std::clamp(speed, 0, 250);
    // Only the sideways speed is cut at once: with a new maximum of 4, 2000 becomes 1024. A jump
    // or fall under way keeps its vertical speed.
    MP_XSpeed = std::clamp(MP_XSpeed, -rc.rcMaxSpeed * 256, rc.rcMaxSpeed * 256);
    hoPtr->rom->rmMoveFlag = true;
}

// Turns the present speed into the new direction, replacing both axis speeds, so a fall or jump
// under way loses its own vertical speed.
void CMovePlatform::setDir(int32_t dir) {
    CRCom& rc = *hoPtr->roc;
    // Directions from event expressions may lie outside 0..31: kept on the circle.
    rc.rcDir = dir & 31;
    MP_XSpeed = rc.rcSpeed * cosinus32[static_cast<size_t>(rc.rcDir)];
    MP_YSpeed = rc.rcSpeed * sinus32[static_cast<size_t>(rc.rcDir)];
}

void CMovePlatform::setXPosition(int32_t x) {
    moveToX(x, true);
}
void CMovePlatform::setYPosition(int32_t y) {
    moveToY(y, true);
}
