#pragma once
// The base of every object of a running frame: identity, position, image box, layer and flags,
// and the parts its definition asks for. The run header owns every object.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/PartPool.h"
#include "base/Saturating.h"
#include "graphics/CFontInfo.h"
#include "graphics/EffectHolder.h"
#include "graphics/IDrawable.h"
#include "graphics/RenderTypes.h"
#include "movements/CRAni.h"
#include "movements/CRMvt.h"
#include "run/CRCom.h"
#include "run/CRSpr.h"
#include "run/CRVal.h"

class CRun;
class CObjInfo;
class CObjectCommon;
class CRenderer;
class CSprite;
class CImageBank;
class CMask;
struct CCreateObjectInfo;

class CObject : public IDrawable {
  public:
    // hoOEFlags bits.
    static constexpr uint32_t OEFLAG_BACKGROUND = 0x2;  // drawn as part of the background
    static constexpr uint32_t OEFLAG_SPRITES = 0x4;
    static constexpr uint32_t OEFLAG_RUNBEFOREFADEIN = 0x8;
    static constexpr uint32_t OEFLAG_MOVEMENTS = 0x10;
    static constexpr uint32_t OEFLAG_ANIMATIONS = 0x20;
    static constexpr uint32_t OEFLAG_VALUES = 0x100;
    static constexpr uint32_t OEFLAG_SPRITE = 0x200;
    static constexpr uint32_t OEFLAG_COMMON = 0x230;
    static constexpr uint32_t OEFLAG_QUICKDISPLAY = 0x400;
    // Moves with its layer when the window scrolls; a sub-application keeps its geometry.
    static constexpr uint32_t OEFLAG_SCROLLINGINDEPENDANT = 0x800;
    static constexpr uint32_t OEFLAG_NOTREALSPRITE = 0x1000;
    static constexpr uint32_t OEFLAG_NEVERKILL = 0x2000;
    static constexpr uint32_t OEFLAG_NEVERSLEEP = 0x4000;
    static constexpr uint32_t OEFLAG_MANUALSLEEP = 0x8000;
    static constexpr uint32_t OEFLAG_DONTCREATEATSTART = 0x20000;
    static constexpr uint32_t OEFLAG_KEEPCOUNTER =
        0x100000;  // an animation change keeps the counter
    // hoFlags bits.
    static constexpr uint16_t HOF_DESTROYED = 0x1;
    static constexpr uint16_t HOF_TRUEEVENT = 0x2;
    static constexpr uint16_t HOF_REALSPRITE = 0x4;
    static constexpr uint16_t HOF_FADEIN = 0x8;
    static constexpr uint16_t HOF_FADEOUT = 0x10;
    static constexpr uint16_t HOF_OWNERDRAW = 0x20;
    static constexpr uint16_t HOF_SHOOTER = 0x40;
    static constexpr uint16_t HOF_NOCOLLISION = 0x2000;

    CObject() = default;
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    // Pause state of the run (a sub-application has its own).
    virtual bool isPaused() const;
    virtual void pause();
    virtual void resume();
    virtual void initObject(CObjectCommon* oc, CCreateObjectInfo& cob) {}
    virtual void runtimeIsReady() {}
    virtual void handle() {}
    // Whether handle() would change nothing at its next call, as long as nothing but its own
    // handling changes the object. No for every object but the actives that hold still.
    virtual bool handleChangesNothing() const { return false; }
    virtual void modif() {}
    virtual void display() {}
    virtual bool kill(bool fast) { return false; }
    virtual void getZoneInfos() {}
    virtual void draw(CRenderer* renderer) {}
    virtual CMask* getCollisionMask(int flags) { return nullptr; }
    // Owner-drawn sprites.
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override {
    }
    void spriteKill(CSprite* sprite) override {}
    CMask* spriteGetMask() override { return nullptr; }
    // "<object-info name> [x,y]".
    virtual std::string description() const;
    // The text font and colour of an object that shows text (none, and colour 0, for the
    // others). A rectangle that is not all zero gives the object a new width (right) and
    // height (bottom) with the font. Objects without text ignore the setters.
    virtual std::optional<CFontInfo> getFont() const { return std::nullopt; }
    virtual void setFont(const CFontInfo& font, const CRect& box) {}
    virtual int32_t getFontColor() const { return 0; }
    virtual void setFontColor(int32_t color) {}

    // The box of the current image with its hot spot at (x, y), or at (hoX, hoY): each edge
    // computed in 64 bits, then kept at the nearest 32-bit limit. Inline: the animation, the
    // sprite and the movements ask for it every tick, and a box returned from a call reaches
    // the caller's stores through memory.
    CRect imageRectAt(int32_t x, int32_t y) const {
        const saturating::Edges e =
            saturating::boxEdges(x, y, hoImgXSpot, hoImgYSpot, hoImgWidth, hoImgHeight);
        return {e.left, e.top, e.right, e.bottom};
    }
    CRect imageRect() const { return imageRectAt(hoX, hoY); }

    // Position in the object's layer coordinates, and back.
    int32_t getX() const;
    int32_t getY() const;
    void setX(int32_t x);
    void setY(int32_t y);
    // Stores both without comparing, marking the object changed.
    void setPosition(int32_t x, int32_t y);
    int32_t globalToLayerX(int32_t x) const;
    int32_t globalToLayerY(int32_t y) const;
    // Another layer, keeping the object's place on screen.
    void setLayer(int32_t layer);
    int32_t getWidth() const { return hoImgWidth; }
    int32_t getHeight() const { return hoImgHeight; }
    void setWidth(int32_t width);
    void setHeight(int32_t height);
    // Both set together with their quality flag; nothing when all three are unchanged. The image
    // box follows unless the object is being destroyed.
    void setScale(float scaleX, float scaleY, bool resample);
    // The angle in degrees, brought into 0 up to 360, likewise.
    void setAngle(float angle, bool antialias);
    // Takes the size and hot spot of the image rcImage at the object's angle and scale (nothing
    // when the bank has no such image).
    void updateImageInfo();
    // The image box of an image of that size and hot spot at the object's scale and angle.
    void setBoundingBoxFromWidth(int32_t width, int32_t height, int32_t xSpot, int32_t ySpot);
    // (creation id << 16) | object number.
    int32_t fixedValue() const;
    // Raises (now) or queues (after the tick's events) the object's own condition -(81 + n).
    void generateEvent(int32_t n, int32_t param);
    void pushEvent(int32_t n, int32_t param);
    void redraw();
    void destroy();
    // An object at rest is one the tick can leave out: it rotates no no-repeat list and its
    // handling would change nothing. The tick leaves it out until it is woken: whatever
    // changes, from outside the object's own handling, something that handling reads wakes it
    // (the changed mark of its common part does so by itself).
    bool isAtRest() const {
        return (!hoNoRepeat || hoNoRepeat->empty()) && (!hoCallRoutine || handleChangesNothing());
    }
    void wake();

    // The events (32-bit identifiers) that fired for the object in this game step and in the
    // one before: an event that persists over consecutive steps fires once. Few objects have
    // any: the record is made the first time one is written, in a pool slot of one cache line
    // that holds the first INLINE entries of each list, so that a test reads that line alone.
    // The entries past them go on in the spill's lists (the inline ones full first).
    struct NoRepeat : PooledPart<NoRepeat> {
        static constexpr uint8_t INLINE = 6;
        struct Spill {
            std::vector<int32_t> base, prev;
        };
        int32_t base[INLINE] = {}, prev[INLINE] = {};  // this step's, the step before's
        uint8_t baseCount = 0, prevCount = 0;          // inline entries in use
        std::unique_ptr<Spill> spill;                  // null until a list outgrows its room
        bool empty() const { return baseCount == 0 && prevCount == 0; }
        // This step's list becomes the previous one; the spill's storage is kept, so that
        // steady steps allocate nothing.
        void rotate() {
            std::copy_n(base, baseCount, prev);
            prevCount = baseCount;
            baseCount = 0;
            if (spill) {
                spill->prev.swap(spill->base);
                spill->base.clear();
            }
        }
    };
    static_assert(sizeof(NoRepeat) == 64);
    // An object with a record leaves the walk's direct path, which rotates none.
    NoRepeat& noRepeat() {
        if (!hoNoRepeat) {
            hoNoRepeat = std::make_unique<NoRepeat>();
            if (hoCallRoutine.walk() == WALK_SPRITE) hoCallRoutine.setWalk(WALK_ACTIVE);
        }
        return *hoNoRepeat;
    }

    // The fields a selection walk, an action's iteration and a still object's tick read come
    // first, with the alterable values (null when the definition has none) and the no-repeat
    // lists the tick rotates, so that walking, comparing a value and handling an object reach
    // the first cache lines of the object only.
    int16_t hoNumber = 0;
    int16_t hoNextSelected = -1;
    int16_t hoNumPrev = 0, hoNumNext = 0;
    std::unique_ptr<CRVal> rov;
    CObjInfo* hoOiList = nullptr;   // not owned
    CRun* hoAdRunHeader = nullptr;  // not owned
    // The other parts; null when the definition has none.
    std::unique_ptr<CRCom> roc;
    std::unique_ptr<CRSpr> ros;
    std::unique_ptr<CRMvt> rom;
    std::unique_ptr<CRAni> roa;
    uint32_t hoOEFlags = 0;
    uint16_t hoFlags = 0;
    // Whether the tick handles the object (hoCallRoutine reads and assigns as a bool), with
    // how the tick's walk hands it to its handling (walk()), fixed when the object is made, as
    // its parts are kept to its end. WALK_SPRITE: a CActive (of no derived class) whose handling
    // is its sprite part's alone (it has one, and a movement or no animation) and that has no
    // no-repeat record: the walk calls the sprite part straight away. WALK_ACTIVE: another
    // CActive of no derived class, handled without a virtual call. WALK_HANDLE: through
    // handle(). One byte, so that the walk tests for its direct path once.
    static constexpr uint8_t WALK_HANDLE = 0, WALK_ACTIVE = 1, WALK_SPRITE = 2;
    class CallRoutine {
      public:
        CallRoutine& operator=(bool on) {
            bits = static_cast<uint8_t>(on ? bits | CALLED : bits & ~CALLED);
            return *this;
        }
        operator bool() const { return (bits & CALLED) != 0; }
        uint8_t walk() const { return bits & ~CALLED; }
        void setWalk(uint8_t kind) { bits = static_cast<uint8_t>((bits & CALLED) | kind); }
        // Handled, and through the sprite part straight away.
        bool callsSprite() const { return bits == (CALLED | WALK_SPRITE); }

      private:
        static constexpr uint8_t CALLED = 0x80;
        uint8_t bits = 0;
    };
    CallRoutine hoCallRoutine;
    int32_t hoLayer = 0;
    int32_t hoX = 0, hoY = 0;
    int32_t hoImgXSpot = 0, hoImgYSpot = 0;
    int32_t hoImgWidth = 0, hoImgHeight = 0;
    uint32_t hoIdentifier = 0;
    std::unique_ptr<NoRepeat> hoNoRepeat;  // null until needed
    // At the start of each game step: this step's no-repeat list becomes the previous one.
    // Nothing is written when both are empty, as they are for most objects.
    void rotateNoRepeat() {
        if (hoNoRepeat && !hoNoRepeat->empty()) hoNoRepeat->rotate();
    }

    // What a path movement keeps of the nodes it reaches: the loop count at which it last
    // reached a node (hoMark1) and the end of its path (hoMark2), and the last node's name.
    // Most objects never move on a path: the part is made when first written, and reads 0 and
    // the empty name before.
    struct PathMarks {
        int32_t hoMark1 = 0, hoMark2 = 0;
        std::string hoMT_NodeName;
    };
    const PathMarks& pathMarks() const;
    PathMarks& editPathMarks() {
        if (!hoPathMarks) hoPathMarks = std::make_unique<PathMarks>();
        return *hoPathMarks;
    }

    int16_t hoHFII = -1;
    int16_t hoOi = 0;
    int16_t hoType = 0;
    uint16_t hoCreationId = 0;          // 1 to 65535; 0 once destroyed
    CObjectCommon* hoCommon = nullptr;  // not owned
    int32_t hoCalculX = 0, hoCalculY = 0;
    CRect hoRect;
    uint8_t hoSelectedInOR = 0;
    int16_t hoLimitFlags = 0;
    int16_t hoNextQuickDisplay = static_cast<int16_t>(0x8000);
    int16_t hoPreviousQuickDisplay = static_cast<int16_t>(0x8000);
    float controlScaleX = 1.0f, controlScaleY = 1.0f;
    std::unique_ptr<PathMarks> hoPathMarks;  // null until needed
    // The object's shader effect: by bank index (at creation, with the object info's stored
    // values) or by name (event actions; kept while the present instance's name contains it).
    // The program index, or -1.
    int32_t checkOrCreateEffectIfNeededByIndex(int32_t index, int32_t parameter);
    int32_t checkOrCreateEffectIfNeededByName(std::string_view name, int32_t parameter);
    EffectHolder hoEffect;

  private:
    // Layer-to-level conversion of one coordinate.
    int32_t layerToLevel(int32_t value, bool vertical) const;
    // Stores a level coordinate when it differs, marking the object changed.
    void moveTo(int32_t x, int32_t y);
    // Sets or clears a flag of the sprite part (none: nothing).
    void setSpriteFlag(int16_t flag, bool on);
};

// The active object: shown by a plain image sprite, handled through its sprite part.
class CActive : public CObject, public PooledPart<CActive> {
  public:
    // Sets the walk(): whether the object is a CActive itself, not of a class derived from it, and
    // whether its sprite part alone handles it.
    void initObject(CObjectCommon* oc, CCreateObjectInfo& cob) override;
    void handle() override { handleActive(); }
    // handle()'s body, inline so that the tick's walk, which knows a CActive by its walk(),
    // reaches the sprite part's tick without a virtual call and a frame of its own. Answers as
    // CRSpr::handleAndModif() does, for the walk, and 0 for an active without a sprite part
    // (the walk then looks at its common part).
    uint8_t handleActive() {
        if (roa && !rom) return animateAndHandle();
        return handleSpritePart();
    }
    bool handleChangesNothing() const override;
    void modif() override;

  private:
    // An active's sprite part handles it and turns its change into the sprite's updates;
    // without one, the update has nothing to do and the change mark is only cleared.
    uint8_t handleSpritePart() {
        if (ros) return ros->handleAndModif();
        if (roc && roc->rcChanged) roc->rcChanged = false;
        return 0;
    }
    // An active without a movement steps its animation first (a movement steps it within its
    // step). Out of line, so that the path of the moving actives keeps no register across a
    // call.
    [[gnu::noinline]] uint8_t animateAndHandle();
};
