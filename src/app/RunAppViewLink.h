#pragma once
// Links a run view to the application it shows: the view's calls become the application's
// state machine ticks, the clock's settings come from the application header, and the touches
// the view replays reach the controls over the game and then the application, in run-view
// coordinates.

#include "app/CRunView.h"
#include "app/OverlayView.h"

class CRunApp;

class RunAppViewLink : public IRunViewApp {
  public:
    explicit RunAppViewLink(CRunApp& app) : app(&app), located(std::vector<PlatformTouch>{}) {}

    void setView(CRunView* view) override;
    bool startApplication() override;
    bool playApplication(bool stopAfterInit) override;
    void endApplication() override;
    bool usesDisplayLink() const override;
    int frameRate() const override;
    void touchesBegan(const TouchEventWrapper& event) override;
    void touchesMoved(const TouchEventWrapper& event) override;
    void touchesEnded(const TouchEventWrapper& event) override;
    void touchesCancelled(const TouchEventWrapper& event) override;
    void drawJoystick() override;

  private:
    // The touches with their screen positions turned into run-view coordinates, through the
    // application's main view (unchanged without one). The answer lives until the next call.
    TouchEventWrapper& inRunView(const TouchEventWrapper& event);
    // The touches in run-view coordinates less those the controls over the game take; none
    // when the controls took them all.
    using OverlayPhase = void (OverlayViews::*)(std::vector<PlatformTouch>&);
    const TouchEventWrapper* forTheGame(const TouchEventWrapper& event, OverlayPhase phase);

    CRunApp* app;               // not owned
    TouchEventWrapper located;  // reused, so that replaying touches allocates nothing
};
