#pragma once
// STAND-IN until the frame runtime exists: the least frame runner that lets the application's
// state machine run. It loads each frame in full and clears the picture to the frame's
// background colour at every step; frames never quit by themselves. Replaced by the frame
// runtime (and this file removed) as soon as that runtime implements IFrameRunner.

#include <memory>

#include "app/IFrameRunner.h"

class CRenderer;
class CRunApp;
class CRunFrame;
class CEventProgram;

class FrameRunnerStandIn final : public IFrameRunner {
  public:
    FrameRunnerStandIn(CRunApp& app, CRenderer& renderer);
    ~FrameRunnerStandIn() override;

    bool loadFrame(int index) override;
    void prepareFrame() override;
    bool hasFadeIn() const override { return false; }
    void initRunLoop(bool) override {}
    int doRunLoop() override;
    int killRunLoop(int levelQuit, bool) override { return levelQuit; }
    void releaseFrameEffects() override {}
    void createRemainingFrameObjects() override {}
    bool startTransition(bool) override { return false; }
    bool stepTransition() override { return false; }
    void endTransition() override {}

  private:
    CRunApp* app;          // not owned
    CRenderer* renderer;   // not owned
    std::unique_ptr<CEventProgram> events;
    std::unique_ptr<CRunFrame> frame;
};
