#pragma once
// The sub-application object: a frame object that runs another application of the same file
// inside its rectangle. Each tick it keeps the sub-application's window in step with its own
// rectangle and advances it one step; its owner-drawn sprite draws the sub-application's picture,
// rendered into a render target, into the host's picture. A modal one pauses the host while it
// runs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "events/CValue.h"
#include "run/CObject.h"

class CRunApp;
class CRenderToTexture;

class CVRK : public CObject {
  public:
    // odOptions bits: share global values and strings, stretch the picture to the object, modal,
    // start the sub-application, limit the picture to the object's size.
    static constexpr int32_t OPT_SHAREGLOBALS = 0x1;
    static constexpr int32_t OPT_STRETCH = 0x10;
    static constexpr int32_t OPT_MODAL = 0x1000;
    static constexpr int32_t OPT_START = 0x4000;
    static constexpr int32_t OPT_CLIPTOOBJECT = 0x10000;
    // Sub-applications nest at most this many levels below the top-level application; a deeper
    // one is refused, as is one that would play a frame an enclosing application is playing.
    static constexpr int MAX_DEPTH = 4;

    CVRK();
    ~CVRK() override;

    // Starts the sub-application on frame f (-1: the definition's start frame) when the options
    // ask for one and the frame may be played here.
    void startVRK(CObjectCommon* oc, int frame);
    void initObject(CObjectCommon* oc, CCreateObjectInfo& cob) override;
    void handle() override;
    void modif() override;
    bool kill(bool fast) override;
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;
    void spriteKill(CSprite*) override {}
    CMask* spriteGetMask() override { return nullptr; }

    // The pause of the sub-application's run (none: not paused, and nothing to do).
    bool isPaused() const override;
    void pause() override;
    void resume() override;

    void restartApp();
    // Ends the sub-application and queues the object for destruction.
    void endApp();
    // Frame n by index, 0 to 4095; any other n is ignored.
    void jumpFrame(int32_t n);
    void nextFrame();
    void previousFrame();
    void restartFrame();
    // Global values and strings of the sub-application, by index from 0: without one a value
    // reads 0 and a string reads empty, and writes are dropped.
    void setGlobalValue(int32_t index, const CValue& value);
    void setGlobalString(int32_t index, std::string_view text);
    CValue getGlobalValue(int32_t index) const;
    std::string getGlobalString(int32_t index) const;
    bool appFinished() const { return !subApp; }
    bool isVisible() const { return bVisible; }
    bool frameChanged() const { return level != oldLevel; }
    int32_t getFrameNumber() const { return level + 1; }
    void hide();
    void show();
    // Nothing in the player calls it; it belongs to the class's documented operations.
    void bringToFront();

    int32_t flags = 0;
    int32_t odOptions = 0;
    std::unique_ptr<CRunApp> subApp;  // the running sub-application, none when it ended
    int32_t oldX = 0, oldY = 0;
    int32_t oldWidth = -1, oldHeight = -1;
    int32_t level = 0;  // the sub-application's frame index after the last step
    int32_t oldLevel = 0;
    CSprite* sprite = nullptr;  // the sprite manager owns it
    bool bVisible = false;
    std::unique_ptr<CRenderToTexture> rtt;
    int32_t nWindowUpdate = -1;

  private:
    CRunApp* hostApp() const;
    CRun* subRun() const;
    // Whether frame f may be played here: a frame of the file that no enclosing application is
    // playing, within the nesting limit. Refusals are logged.
    bool mayStart(const CRunApp& host, int frame) const;
    void updateGeometry(CRunApp& host);
    // Ends and releases the sub-application without its end being reported to this object.
    void releaseSubApp();
    // Lifts the host's pause when this object is the host's modal sub-application.
    void endModal();
};
