#pragma once
// System events: work that the application hands to the event program of its run. A click made
// while the run has no event program waits in the application's queue until the run's next
// step executes it.

#include <cstdint>

class CRun;

class CSysEvent {
  public:
    virtual ~CSysEvent() = default;
    virtual void execute(CRun* rh) {}
};

// A click (a touch that went down outside the joystick): raises the click events.
class CSysEventClick : public CSysEvent {
  public:
    explicit CSysEventClick(int32_t clicks) : clicks(clicks) {}
    void execute(CRun* rh) override;

    int32_t clicks;  // the tap count of the touch
};
