#pragma once
// Links a run view to the application it shows: the view's calls become the application's
// state machine ticks, and the clock's settings come from the application header.

#include "app/CRunView.h"

class CRunApp;

class RunAppViewLink : public IRunViewApp {
  public:
    explicit RunAppViewLink(CRunApp& app) : app(&app) {}

    void setView(CRunView* view) override;
    bool startApplication() override;
    bool playApplication(bool stopAfterInit) override;
    void endApplication() override;
    bool usesDisplayLink() const override;
    int frameRate() const override;
    // Touch routing inside the application is not built yet: the replayed touches stop here.
    void touchesBegan(const TouchEventWrapper&) override {}
    void touchesMoved(const TouchEventWrapper&) override {}
    void touchesEnded(const TouchEventWrapper&) override {}
    void touchesCancelled(const TouchEventWrapper&) override {}
    void drawJoystick() override {}

  private:
    CRunApp* app;  // not owned
};
