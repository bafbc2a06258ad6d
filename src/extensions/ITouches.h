#pragma once
// A receiver of the application's touches other than those the on-screen joystick takes: the
// multi-touch extension's run object installs itself as the application's receiver. Touches are
// in run-view coordinates; the receiver subtracts its application's display offset itself.

#include "input/TouchEventWrapper.h"

class ITouches {
  public:
    virtual ~ITouches() = default;
    // The answer is not used by the application.
    virtual bool touchBegan(const PlatformTouch& touch) = 0;
    virtual void touchMoved(const PlatformTouch& touch) = 0;
    virtual void touchEnded(const PlatformTouch& touch) = 0;
    virtual void touchCancelled(const PlatformTouch& touch) = 0;
    virtual void resetTouches() = 0;
};
