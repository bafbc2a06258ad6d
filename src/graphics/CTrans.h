#pragma once
// Transitions: the base transition with its timing on the run's clock, the lookup of
// transition modules, and the drawable that shows an object's fade in place of its sprite.
// The player has no transition effect: the lookup finds none, so no transition is ever made.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graphics/CRenderToTexture.h"
#include "graphics/IDrawable.h"

class CRenderer;
class CRunApp;
class CTransitionData;

// The start and end pictures of a transition. The end picture is always the transition's; the
// start picture too for an object fade (ownedStart), while a frame fade's start picture
// belongs to the application (start alone).
struct TransPictures {
    CRenderToTexture* start = nullptr;
    std::unique_ptr<CRenderToTexture> ownedStart;
    std::unique_ptr<CRenderToTexture> end;
};

class CTrans {
  public:
    static constexpr int TYPE_FRAME = 0;
    static constexpr int TYPE_OBJECT = 1;

    virtual ~CTrans() = default;

    // The run's absolute clock of the application (milliseconds).
    void setApp(CRunApp* application);
    void setClock(std::function<double()> now) { clock = std::move(now); }
    // Keeps the pictures, the renderer and the type and starts the clock: a duration of 0
    // lasts 1 millisecond.
    void start(const CTransitionData& data, CRenderer* renderer, TransPictures pictures, int type);
    bool isCompleted() const;
    // Milliseconds since the start, never beyond the duration.
    int32_t getDeltaTime();
    int32_t getTimePos() const;
    void setTimePos(int32_t position);

    virtual void initialize(const CTransitionData& data) {}
    // Draws one step: 1 fade-in, 2 fade-out.
    virtual void stepDraw(int flag) {}
    virtual void end() {}
    virtual void finish() {}
    virtual std::string description() const { return "Transition"; }

    CRunApp* app = nullptr;
    double m_initTime = 0, m_currentTime = 0, m_endTime = 0;
    int32_t m_duration = 0;
    bool m_overflow = false, m_running = false, m_starting = false;
    TransPictures pictures;
    CRenderer* es2renderer = nullptr;  // not owned
    int tType = TYPE_FRAME;

  private:
    double now() const { return clock ? clock() : 0.0; }
    std::function<double()> clock;
};

// The lookup of transition modules by their names: there are none.
class CTransitions {
  public:
    static std::unique_ptr<CTrans> getTrans(const CTransitionData& data) { return nullptr; }
};

// The owner-drawn sprite's drawable of an object's fade: draws the transition's steps.
class CFadeSprite : public IDrawable {
  public:
    explicit CFadeSprite(std::unique_ptr<CTrans> transition) : trans(std::move(transition)) {}
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;
    void spriteKill(CSprite* sprite) override {}
    CMask* spriteGetMask() override { return nullptr; }
    std::string description() const { return "FadeSprite: " + trans->description(); }

    std::unique_ptr<CTrans> trans;
};
