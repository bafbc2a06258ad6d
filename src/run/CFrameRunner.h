#pragma once
// The frame side of the application's state machine: it loads each frame with its event
// program and runs it through the run header, and its fades.

#include <memory>

#include "app/IFrameRunner.h"

class CRunApp;
class CRunFrame;
class CEventProgram;
class CRun;
class CRenderer;
class CRenderToTexture;
class CTrans;
class CTransitionData;
struct TransPictures;

class CFrameRunner : public IFrameRunner {
  public:
    explicit CFrameRunner(CRunApp& app);
    ~CFrameRunner() override;

    bool loadFrame(int index) override;
    void prepareFrame() override;
    bool hasFadeIn() const override;
    void initRunLoop(bool fadeIn) override;
    int doRunLoop() override;
    int killRunLoop(int levelQuit, bool keepSounds) override;
    void releaseFrameEffects() override;
    void createRemainingFrameObjects() override;
    // The frame's fade asks the application's transition manager, which has none to give.
    bool startTransition(bool fadeIn) override;
    bool stepTransition() override;
    void endTransition() override;
    CRun* getRun() override { return rhPtr.get(); }

    CRun& run() { return *rhPtr; }
    CRunFrame* frame() { return runFrame.get(); }
    CEventProgram& events() { return *eventProgram; }

  private:
    CRunApp& app;
    std::unique_ptr<CEventProgram> eventProgram;
    std::unique_ptr<CRunFrame> runFrame;
    std::unique_ptr<CRun> rhPtr;
    // The picture a frame fade starts from (the application's; kept from fade to fade) and the
    // running frame fade.
    std::unique_ptr<CRenderToTexture> oldFrameImage;
    std::unique_ptr<CTrans> pTrans;
    bool transFadeIn = false;

    TransPictures framePictures(const CTransitionData& data, bool fadeIn, CRenderer& renderer);
};
