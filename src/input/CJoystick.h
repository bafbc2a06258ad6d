#pragma once
// The on-screen joystick: a stick (base and knob, or four arrows) in one bottom corner and up to
// two fire buttons in the other. It takes the touches that land on its controls and turns them
// into joystick bits (1 up, 2 down, 4 left, 8 right, 16 fire 1, 32 fire 2).

#include <array>
#include <cstdint>
#include <memory>

#include "input/TouchEventWrapper.h"

class CRunApp;
class CJoystickGamepad;
class CRenderer;
struct JoystickImages;

// Sizes in points of the joystick's images; 0 for an image that is not loaded, whose control
// then has no area.
struct JoystickImageSizes {
    struct Size {
        int w = 0, h = 0;
    };
    Size joyBack, joyUp, joyDown, joyLeft, joyRight, fire1U, fire2U;
};

class CJoystick {
  public:
    // Layout flags.
    static constexpr int JOYSTICK = 0x01;
    static constexpr int FIRE1 = 0x02;
    static constexpr int FIRE2 = 0x04;
    static constexpr int LEFTHANDED = 0x08;  // stick on the right, buttons on the left
    static constexpr int ARROWS = 0x10;
    // Bits of the joystick word.
    static constexpr int JOY_UP = 1, JOY_DOWN = 2, JOY_LEFT = 4, JOY_RIGHT = 8;
    static constexpr int JOY_FIRE1 = 16, JOY_FIRE2 = 32;
    static constexpr int32_t unset = INT32_MIN;

    // gamepad may be null; while it reports a connected controller the joystick takes no touch
    // and draws nothing. Without pictures nothing is drawn; the controls have the sizes given.
    CJoystick(CRunApp* app, const CJoystickGamepad* gamepad, JoystickImageSizes images = {});
    // The controls have the sizes of the pictures (none without them).
    CJoystick(CRunApp* app, const CJoystickGamepad* gamepad,
              std::unique_ptr<JoystickImages> pictures);
    ~CJoystick();
    CJoystick(const CJoystick&) = delete;
    CJoystick& operator=(const CJoystick&) = delete;

    void reset(int flags);
    void setPositions();
    // 0 the stick, 1 fire 1, 2 fire 2, -1 none.
    int getKey(int x, int y) const;
    bool touchBegan(const PlatformTouch& touch);
    void touchMoved(const PlatformTouch& touch);
    void touchEnded(const PlatformTouch& touch);
    void touchCancelled(const PlatformTouch& touch) { touchEnded(touch); }
    // Forgets the three touches and centres the knob; the bits stay.
    void resetTouches();
    void setJoystickStateBasedOnXY();
    static bool InsideZone(double angle, double reference, double gap);
    int getJoystick() const { return joystick & 0xFF; }
    // Draws the shown controls over the picture (nothing without pictures).
    void draw(CRenderer* renderer);

    CRunApp* app;  // not owned
    JoystickImageSizes images;
    // Touch ids of the stick, fire 1 and fire 2; nothing = free.
    std::array<int64_t, 3> touches{noTouch, noTouch, noTouch};
    std::array<int32_t, 3> imagesX{unset, unset, unset};
    std::array<int32_t, 3> imagesY{unset, unset, unset};
    int32_t joystickX = 0, joystickY = 0;
    int32_t joystick = 0;
    int flags = 0;
    double zoom = 1.0;
    int32_t joyradsize = 0;
    double joydeadzone = 0;
    double joyanglezone = 0;
    int32_t COMFORT_FACTOR = 1;

  private:
    static constexpr int64_t noTouch = -1;
    bool controllerConnected() const;
    bool isInside(int x, int y, int control) const;
    void followStick(const PlatformTouch& touch);

    const CJoystickGamepad* gamepad;  // not owned
    std::unique_ptr<JoystickImages> pictures;
};
