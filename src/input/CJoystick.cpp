/*
 * Places the stick and the fire buttons in window coordinates, remembers which touch holds each,
 * and keeps the outcome in one word: directions in the low four bits, fire buttons above. reset
 * must come before touches, since it stores the flags and the stick's radius and dead zone and
 * then has setPositions compute the centres. A touch is matched to a control by getKey; the
 * stick's touch goes on through followStick to setJoystickStateBasedOnXY, which turns its offset
 * into direction bits. draw reads the same centres, offsets and bits.
 */
#include "input/CJoystick.h"

#include <algorithm>
#include <cmath>

#include "app/CRunApp.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "input/CJoystickGamepad.h"
#include "input/JoystickImages.h"

namespace {

constexpr double twoPi = 6.283185308;
// Indices into touches, imagesX and imagesY, and also the answers of getKey.
constexpr int STICK = 0, FIRE_1 = 1, FIRE_2 = 2;
constexpr int FIRE1_BIT = 16, FIRE2_BIT = 32;

// One direction of the stick: the angle in radians at its middle, counted counter-clockwise from
// the right, and the bits it sets.
struct Zone {
    double reference;
    // Picks the width of the zone: a diagonal gets what an axis zone leaves of a quarter turn.
    bool diagonal;
    int bits;
};
// Axes first, then the diagonals between them.
constexpr Zone zones[] = {
    {0, false, 8},           {twoPi, false, 8},       {1.570796327, false, 1},
    {3.141592654, false, 4}, {4.712388981, false, 2}, {0.7853981635, true, 9},
    {2.3561944905, true, 5}, {3.9269908175, true, 6}, {5.4977871445, true, 10}};

}  // namespace

// The sizes are read while the parameter still owns the pictures; only then does the body move
// them into the member.
CJoystick::CJoystick(CRunApp* app, const CJoystickGamepad* gamepad,
                     std::unique_ptr<JoystickImages> pictures)
    : CJoystick(app, gamepad, pictures ? pictures->sizes() : JoystickImageSizes{}) {
    this->pictures = std::move(pictures);
}

CJoystick::CJoystick(CRunApp* app, const CJoystickGamepad* gamepad, JoystickImageSizes images)
    : app(app), images(images), gamepad(gamepad) {
    // The phone's scale (the player has no tablet form): 1.5 x the smaller window side / 5.1.
    const int m = app ? std::min(app->gaCxWin, app->gaCyWin) : 0;
    // A 320 by 480 window gives 1.5 x 320 / 5.1 = 94.1, and so a zoom of about 1.18. Without an
    // app the zoom is 0 and no control has any area.
    zoom = static_cast<double>(1.5f * static_cast<float>(m) / 5.1f) * 0.0125;
}

// Defined here because the header only declares JoystickImages, and unique_ptr needs the complete
// type to delete it.
CJoystick::~CJoystick() = default;

bool CJoystick::controllerConnected() const {
    return gamepad && gamepad->hasAnyGameControllerConnected();
}

void CJoystick::reset(int newFlags) {
    flags = newFlags;
    double s;
    if (flags & ARROWS) {
        // The arrows' reach is the diagonal of one arrow's width and another's height. The base
        // below uses half its own diagonal: 120 by 160 gives the root of 40000 / 4, which is 100.
        s = std::sqrt(double(images.joyLeft.w) * images.joyLeft.w +
                      double(images.joyUp.h) * images.joyUp.h);
    } else {
        s = std::sqrt((double(images.joyBack.w) * images.joyBack.w +
                       double(images.joyBack.h) * images.joyBack.h) /
                      4);
    }
    joyradsize = static_cast<int32_t>(zoom * std::ceil(s));
    // The inner quarter of the radius gives no direction.
    joydeadzone = joyradsize * 0.25;
    // About 70 degrees for each axis zone, which leaves about 20 for each diagonal.
    joyanglezone = 1.2217304765555557;
    COMFORT_FACTOR = 1;
    setPositions();
}

// Computes the centre of each control whose flag is set. The others keep their old or unset
// centre, which does no harm because getKey and draw test the flag first.
void CJoystick::setPositions() {
    const double width = app ? app->gaCxWin : 0, height = app ? app->gaCyWin : 0, z = zoom;
    const bool right = (flags & LEFTHANDED) != 0;
    if (flags & JOYSTICK) {
        double x, y;
        if (flags & ARROWS) {
            // With arrows the centre is the point where the four meet, so a whole arrow lies
            // between it and the window's edge; a base needs only half its size.
            x = right ? width - (16 + images.joyLeft.w) * z : 16 + images.joyLeft.w * z;
            y = right ? height - (16 + images.joyDown.h) * z : (height - 16) - images.joyDown.h * z;
        } else {
            x = right ? width - (16 + images.joyBack.w / 2.0) * z : 16 + images.joyBack.w / 2.0 * z;
            y = right ? height - (16 + images.joyBack.h / 2.0) * z
                      : (height - 16) - images.joyBack.h / 2.0 * z;
        }
        imagesX[STICK] = static_cast<int32_t>(x);
        imagesY[STICK] = static_cast<int32_t>(y);
    }
    const double w1 = images.fire1U.w, h1 = images.fire1U.h;
    const double w2 = images.fire2U.w, h2 = images.fire2U.h;
    // With both buttons shown, fire 2 moves up above fire 1 and fire 1 moves inwards. For a 480 by
    // 320 window, zoom 1, 60 by 60 buttons and the stick on the left, fire 1 is centred at (418,
    // 274) and fire 2 at (434, 206).
    const bool both = (flags & FIRE1) && (flags & FIRE2);
    auto place = [&](int control, double x, double y) {
        imagesX[control] = static_cast<int32_t>(x);
        imagesY[control] = static_cast<int32_t>(y);
    };
    if (flags & FIRE1) {
        const double x = right ? (both ? (16 + w1 / 2 + w2 * 2 / 3) * z : (16 + w1 / 2) * z)
                               : width - ((both ? 32 : 16) + w1 / 2) * z;
        place(FIRE_1, x, height - (16 + h1 / 2) * z);
    }
    if (flags & FIRE2) {
        const double x = right ? (16 + w2 / 2) * z : width - (16 + w2 / 2) * z;
        place(FIRE_2, x, both ? height - (24 + h2 / 2 + h1) * z : height - (16 + h2 / 2) * z);
    }
}

bool CJoystick::isInside(int x, int y, int control) const {
    const double cx = imagesX[control], cy = imagesY[control], z = zoom;
    // The arrows' area is the rectangle around all four, including the corners between them, where
    // a touch can give a diagonal.
    if (control == STICK && (flags & ARROWS)) {
        return cx - images.joyLeft.w * z <= x && x < cx + images.joyRight.w * z &&
               cy - images.joyUp.h * z < y && y < cy + images.joyDown.h * z;
    }
    const JoystickImageSizes::Size& s = control == STICK    ? images.joyBack
                                        : control == FIRE_1 ? images.fire1U
                                                            : images.fire2U;
    return cx - s.w / 2.0 * z <= x && x < cx + s.w / 2.0 * z && cy - s.h / 2.0 * z < y &&
           y < cy + s.h / 2.0 * z;
}

// The stick is tested first and fire 1 before fire 2, which settles a point where areas overlap. A
// hidden control is not hit.
int CJoystick::getKey(int x, int y) const {
    if ((flags & JOYSTICK) && isInside(x, y, STICK)) return STICK;
    if ((flags & FIRE1) && isInside(x, y, FIRE_1)) return FIRE_1;
    if ((flags & FIRE2) && isInside(x, y, FIRE_2)) return FIRE_2;
    return -1;
}

bool CJoystick::touchBegan(const PlatformTouch& touch) {
    if (controllerConnected()) return false;
    const int key = getKey(static_cast<int>(touch.x), static_cast<int>(touch.y));
    if (key < 0) return false;
    // A second touch on the same control takes over its slot; the end of the first one then no
    // longer releases it.
    touches[static_cast<size_t>(key)] = touch.id;
    if (key == FIRE_2) joystick |= FIRE2_BIT;
    if (key == FIRE_1) joystick |= FIRE1_BIT;
    if (key == STICK) {
        // The mask clears the directions and keeps the fire bits. Arrows react to the press at
        // once, while a stick with a base waits for the first move.
        joystick &= 0xF0;
        if (flags & ARROWS) followStick(touch);
    }
    return true;
}

void CJoystick::followStick(const PlatformTouch& touch) {
    joystickX = static_cast<int32_t>(touch.x) - imagesX[STICK];
    joystickY = static_cast<int32_t>(touch.y) - imagesY[STICK];
    setJoystickStateBasedOnXY();
}

void CJoystick::touchMoved(const PlatformTouch& touch) {
    if (controllerConnected()) return;
    // A touch that slides onto the stick takes it over, and the one holding it goes on steering
    // outside its area. Other moves are ignored.
    if (getKey(static_cast<int>(touch.x), static_cast<int>(touch.y)) == STICK)
        touches[STICK] = touch.id;
    else if (touches[STICK] != touch.id)
        return;
    followStick(touch);
}

// A touch that began on a fire button and slid onto the stick holds two slots: its end frees
// both, so that the button's bit is not left set.
void CJoystick::touchEnded(const PlatformTouch& touch) {
    if (controllerConnected()) return;
    if (touches[STICK] == touch.id) {
        touches[STICK] = noTouch;
        joystickX = joystickY = 0;
        joystick &= 0xF0;
    }
    if (touches[FIRE_1] == touch.id) {
        touches[FIRE_1] = noTouch;
        joystick &= ~FIRE1_BIT;
    }
    if (touches[FIRE_2] == touch.id) {
        touches[FIRE_2] = noTouch;
        joystick &= ~FIRE2_BIT;
    }
}

void CJoystick::resetTouches() {
    touches.fill(noTouch);
    joystickX = joystickY = 0;
}

// Both bounds are strict, so an angle exactly on the border between two zones belongs to neither.
bool CJoystick::InsideZone(double angle, double reference, double gap) {
    return reference - gap / 2 < angle && angle < reference + gap / 2;
}

void CJoystick::setJoystickStateBasedOnXY() {
    // A base limits the offset to a quarter of its size each way. At 160 by 160 and zoom 1 that is
    // 40, at most 56.6 from the centre and well within the radius of 114, so a finger dragged far
    // away still steers. Arrows have no such limit and give nothing beyond the radius.
    if (!(flags & ARROWS)) {
        const int32_t limitX = static_cast<int32_t>(0.25 * images.joyBack.w * zoom);
        const int32_t limitY = static_cast<int32_t>(0.25 * images.joyBack.h * zoom);
        joystickX = std::clamp(joystickX, -limitX, limitX);
        joystickY = std::clamp(joystickY, -limitY, limitY);
    }
    joystick &= 0xF0;
    const double x = joystickX, y = joystickY;
    // Screen y grows downwards, so the angle is taken from a full turn to run counter-clockwise
    // and then folded below one turn. For a touch straight up, atan2 gives -1.57, the difference
    // is 7.85 and the result is 1.57, the zone of bit 1.
    const double a = std::fmod(twoPi - std::atan2(y, x), twoPi);
    const double r = std::sqrt(x * x + y * y);
    // The direction bits are already cleared here, and the knob keeps the offset it has.
    if (r <= joydeadzone || r > static_cast<double>(joyradsize) * COMFORT_FACTOR) return;
    // Past the dead zone the knob sits at half the radius in the finger's direction, whatever its
    // distance; the sine is negated to return to screen coordinates.
    joystickX = static_cast<int32_t>(std::cos(a) * joyradsize / 2);
    joystickY = static_cast<int32_t>(-std::sin(a) * joyradsize / 2);
    // Right is listed at 0 and at a full turn because angles just below the axis come out near
    // 6.28. An angle of 40 degrees misses the axis zones, which end at 35, and falls in the
    // diagonal from 35 to 55, setting 9 for up and right.
    for (const Zone& zone : zones) {
        const double gap = zone.diagonal ? 1.570796327 - joyanglezone : joyanglezone;
        if (InsideZone(a, zone.reference, gap)) {
            joystick |= zone.bits;
            return;
        }
    }
}

namespace {

// Draws a picture at (x, y) scaled by zoom; nothing for a missing one.
void drawPicture(CRenderer* renderer, CImage* image, double x, double y, double zoom) {
    if (!image) return;
    renderer->renderImage(image, static_cast<int>(x), static_cast<int>(y),
                          static_cast<int>(zoom * image->width),
                          static_cast<int>(zoom * image->height), 0, 0);
}

// Draws a picture centred at (x, y).
void drawCentred(CRenderer* renderer, CImage* image, int x, int y, double zoom) {
    if (!image) return;
    drawPicture(renderer, image, x - zoom * (image->width / 2), y - zoom * (image->height / 2),
                zoom);
}

}  // namespace

void CJoystick::draw(CRenderer* renderer) {
    if (!renderer || !pictures || controllerConnected()) return;
    using P = JoystickImages;
    const JoystickImages& pics = *pictures;
    const double z = zoom;
    const int cx = imagesX[STICK], cy = imagesY[STICK];
    if ((flags & JOYSTICK) && !(flags & ARROWS)) {
        // The base goes first so that the knob is drawn over it.
        drawCentred(renderer, pics.get(P::JOYBACK), cx, cy, z);
        drawCentred(renderer, pics.get(P::JOYFRONT), cx + joystickX, cy + joystickY, z);
    } else if (flags & JOYSTICK) {
        auto arrow = [&](int bit, P::Picture up, P::Picture down) {
            return pics.get(joystick & bit ? down : up);
        };
        // Each arrow has its inner edge on the centre, which matches the area isInside tests. A
        // picture that is not loaded is skipped.
        if (CImage* a = arrow(1, P::JOYUP, P::JOYUPD))
            drawPicture(renderer, a, cx - z * (a->width / 2), cy - z * a->height, z);
        if (CImage* a = arrow(2, P::JOYDOWN, P::JOYDOWND))
            drawPicture(renderer, a, cx - z * (a->width / 2), cy, z);
        if (CImage* a = arrow(4, P::JOYLEFT, P::JOYLEFTD))
            drawPicture(renderer, a, cx - z * a->width, cy - z * (a->height / 2), z);
        if (CImage* a = arrow(8, P::JOYRIGHT, P::JOYRIGHTD))
            drawPicture(renderer, a, cx, cy - z * (a->height / 2), z);
    }
    if (flags & FIRE1) {
        drawCentred(renderer, pics.get(joystick & FIRE1_BIT ? P::FIRE1D : P::FIRE1U),
                    imagesX[FIRE_1], imagesY[FIRE_1], z);
    }
    if (flags & FIRE2) {
        drawCentred(renderer, pics.get(joystick & FIRE2_BIT ? P::FIRE2D : P::FIRE2U),
                    imagesX[FIRE_2], imagesY[FIRE_2], z);
    }
}
