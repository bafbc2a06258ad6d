#pragma once
// What the application's state machine asks of the frame side: loading a frame, starting,
// stepping and ending its run, and the fade transitions between frames.

class CRun;

class IFrameRunner {
  public:
    virtual ~IFrameRunner() = default;

    // Loads frame index as the current frame; false (logged) when it cannot be loaded.
    [[nodiscard]] virtual bool loadFrame(int index) = 0;
    // Prepares the loaded frame for a new start: window position, edit-window size, collision
    // mask, sprite manager, renderer state and layer effects.
    virtual void prepareFrame() = 0;
    // The loaded frame has fade-in data.
    virtual bool hasFadeIn() const = 0;
    // Starts the frame's run; with a fade-in, part of the objects waits for its end.
    virtual void initRunLoop(bool fadeIn) = 0;
    // One frame step; the quit code, or 0 while the frame goes on.
    virtual int doRunLoop() = 0;
    // Ends the frame's run: answers the quit code in the low 16 bits and its parameter in the
    // high 16 bits.
    virtual int killRunLoop(int levelQuit, bool keepSounds) = 0;
    // Releases the shader effects of the frame and of its layers.
    virtual void releaseFrameEffects() = 0;
    // Creates the objects that waited for the end of a fade-in.
    virtual void createRemainingFrameObjects() = 0;

    // Transitions. start answers whether one runs (fadeIn true into the frame, false out of
    // it); step draws one step and answers false once the transition has completed; end
    // releases it.
    virtual bool startTransition(bool fadeIn) = 0;
    virtual bool stepTransition() = 0;
    virtual void endTransition() = 0;

    // The run header that runs the frames, when there is one.
    virtual CRun* getRun() { return nullptr; }
};
