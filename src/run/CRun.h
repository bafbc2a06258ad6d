#pragma once
// The run header: the running frame's state. It starts, ticks and ends each frame, and owns the
// frame's objects (indexed by object number), their per-object-info instance lists and the
// destroy list. Objects queued for destruction, or killed during a tick, are released at the
// tick's fixed point, so nothing up the stack ever holds a freed object.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/CRunFrame.h"
#include "events/CForEach.h"
#include "events/EventRecords.h"
#include "events/EventRunTypes.h"
#include "graphics/CSpriteGen.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CObjectGrid.h"
#include "run/CObjectMarks.h"
#include "run/CRunHooks.h"

class CRunApp;
class CEventProgram;
class CExpressionEvaluator;
class CLoop;
class CValue;
class CRunMBase;
class CRunMvtPhysics;
class CRenderer;
class CLO;
class CActExtension;
class CCndExtension;
class CExtStorage;
class ObjectSelection;
class CObjectCommon;
class COI;
struct CCreateObjectInfo;

class CRun {
  public:
    // rhGameFlags bits.
    static constexpr uint16_t GAMEFLAGS_LIMITEDSCROLL = 0x0004;
    static constexpr uint16_t GAMEFLAGS_FIRSTLOOPFADEIN = 0x0010;
    static constexpr uint16_t GAMEFLAGS_INITIALISING = 0x0200;
    // Quit codes the tick handles itself.
    static constexpr int16_t LOOPEXIT_PAUSEGAME = 5;
    static constexpr int16_t LOOPEXIT_NEWGAME = 101;
    // Event codes raised here.
    static constexpr int32_t EVENT_ENDOFFRAME = static_cast<int32_t>(0xFFFEFFFD);
    static constexpr int32_t EVENT_ENDOFAPPLICATION = static_cast<int32_t>(0xFFFCFFFD);
    static constexpr int32_t EVENT_FRAMERESUMED = static_cast<int32_t>(0xFFF8FFFD);
    static constexpr int32_t EVENT_PLAYERINPUT = static_cast<int32_t>(0xFFFCFFF9);
    // Creation position that takes the level object's.
    static constexpr int32_t POSITION_FROM_LEVEL = static_cast<int32_t>(0x80000000);
    static constexpr int16_t QUICKDISPLAY_NONE = static_cast<int16_t>(0x8000);

    // CRun.cpp: construction, the neighbours, frame start and end, lookups.
    explicit CRun(CRunApp* app);
    ~CRun();
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;
    // Neighbours; default to doing nothing. Set before a frame starts.
    void setHooks(std::unique_ptr<CRunHooks> hooks);
    // Links the application's event program (both ways); the run prepares and releases it with
    // each frame and its evaluator reads the program's strings.
    void setEventProgram(CEventProgram* program);
    int initRunLoop(bool fade);
    int killRunLoop(int quit, bool keepSounds);
    int allocRunHeader();
    void freeRunHeader();
    void initAsmLoop();
    void f_ObjMem_Init();
    void y_InitLevel();
    void y_KillLevel(bool keepSounds);
    void resetFrameLayers(int layer, bool flag);
    int prepareFrame();
    void f_InitLoop_part1();
    int createFrameObjects(bool fade);
    void f_InitLoop_part2();
    void triggerRuntimeReadyCalls();
    void createRemainingFrameObjects();
    void killFrameObjects();
    void updateFrameDimensions(int32_t width, int32_t height);
    // The object a fixed value names: null when its slot is empty or holds a later object.
    CObject* getObjectFromFixed(int32_t fixed) const;
    // The instance list of an object-info handle; null when the frame has none.
    CObjInfo* getOIListFromHandle(int16_t oiHandle) const;

    // CRunTick.cpp: the tick and the pause.
    int doRunLoop();
    int f_GameLoop();
    void modif_ChangedObjects();
    double getAbsoluteTime() const;
    void pause();
    void resume();
    void pause2();
    void resume2();
    // Nothing in the player calls the next two; they belong to the class's documented operations.
    void pausePlay();
    void resumePlay();
    // The joystick bits of the sources: the tilt joystick replaces the direction bits.
    static int mergeJoystick(std::optional<int> gamepad, std::optional<int> onScreen,
                             std::optional<int> tilt);
    // Every object, after a change that all of them may read (the handled area of a layer).
    void wakeAllObjects();

    // CRunCreate.cpp: objects made and destroyed, instance lists, quick display.
    static std::unique_ptr<CObject> makeBuiltInObject(int16_t type);
    // Creates an object of the object info in slot numCreation (-1: the lowest free one) and
    // answers its slot, or -1. hlo names the level object it comes from (-1 for none): x or y
    // POSITION_FROM_LEVEL and layer -1 then take the level object's.
    int f_CreateObject(int16_t hlo, int16_t oiHandle, int32_t x, int32_t y, int32_t dir,
                       uint16_t flags, int32_t layer, int32_t numCreation);
    void f_KillObject(int32_t number, bool fast);
    void destroy_Add(int32_t number);
    void destroy_List();
    void killShootPtr(CObject* object);
    void oi_Insert(CObject* object);
    void oi_Delete(CObject* object);
    void add_QuickDisplay(CObject* object);
    void remove_QuickDisplay(CObject* object);
    void draw_QuickDisplay(CRenderer* renderer);
    void init_Disappear(CObject* object);
    static void objectHide(CObject* object);
    static void objectShow(CObject* object);

    // CRunDisplay.cpp: level redraw (backdrops become sprites, collision-mask planes and
    // ladders).
    static constexpr int32_t REDRAW_FRAME_START = 0x102;
    // Flags of redrawLevel.
    static constexpr int32_t RDL_MOVE_WINDOW = 0x004, RDL_KEEP_MASK = 0x010, RDL_FILL_MASK = 0x020;
    static constexpr int32_t RDL_SKIP_LAYER0 = 0x040, RDL_CHANGED_FIRST = 0x080;
    static constexpr int32_t RDL_APPLY_REQUESTS = 0x10C;
    void redrawLevel(int32_t flags);
    void modif_RedrawLevel(CObject* object);
    void ohRedrawLevel(bool rebuildMask);
    // The live object made from a level object, or null.
    CObject* find_HeaderObject(int16_t hlo) const;

    // CRunScrolling.cpp: window position, scrolling and the picture.
    void setDisplay(int32_t x, int32_t y, int32_t layer, int32_t flags);
    void screen_Update();
    void scrollLevel();
    void updateScrollLevelPos();
    void transitionDrawFrame();
    void f_UpdateWindowPos(int32_t x, int32_t y);
    // The activity area (rh3XMinimum to rh3YMaximum) around a window at (x, y), inside the kill
    // limits at the level's edges.
    void setActiveArea(int32_t x, int32_t y);
    void f_ShowAllObjects(int32_t layer, bool show);

    // CRunLadders.cpp: ladders of each layer; a layer index outside the frame changes nothing
    // and finds none.
    void y_Ladder_Reset(int32_t layer);
    void y_Ladder_Add(int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void y_Ladder_Sub(int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    CRect y_GetLadderAt(int32_t layer, int32_t x, int32_t y) const;
    CRect y_GetLadderAt_Absolute(int32_t layer, int32_t x, int32_t y) const;

    // CRunBackdrops.cpp: backdrops pasted while the frame runs.
    // The object's current image becomes a pasted backdrop of its layer with the obstacle kind
    // (flag: not read).
    void activeToBackdrop(CObject* object, int32_t obstacle, bool flag);
    // Adds a record to its layer with its sprites, ladders and collision data; a record for a
    // layer outside the frame, or beyond the frame's object limit, is dropped.
    void addBackdrop2(CBkd2 bkd);
    void deleteAllBackdrop2(int32_t layer);
    // Deletes the layer's pasted backdrops under a point; fine: only where the image is solid.
    void deleteBackdrop2At(int32_t layer, int32_t x, int32_t y, bool fine);
    // Rebuilds a layer's pasted backdrops in the level redraw; answers whether the collision
    // mask is still empty (maskEmpty: nothing has written to it since it was cleared).
    bool displayBkd2Layer(CLayer& layer, int32_t nLayer, int32_t flags, bool maskEmpty);
    // Deletes a layer's pasted backdrops with their sprites at once, as the frame ends.
    void forgetPastedBackdrops(CLayer& layer);

    // CRunFrameCollisions.cpp: the layer zones of the backdrop collision tests.
    // The layer's zone grid, built on first request; null for a frame smaller than 1024 by 1024,
    // a layer index outside the frame, or a frame too large for a grid.
    const CLayerZones* getLayerZones(int32_t layer);

    // CRunCollisions.cpp: object collisions and the play area.
    // The objects the object would overlap showing the image at (x, y) with the angle and
    // scales, among the instances of the collision list's (object info, list index) pairs (up
    // to -1), or among every object without a list; appended to hits. False when none.
    bool objectAllCol_IXY(CObject* object, int16_t image, float angle, float scaleX, float scaleY,
                          int32_t x, int32_t y, const std::span<const int16_t>* colList,
                          std::vector<CObject*>& hits);
    // The objects of the collision list's object infos (pairs of handle and index) that the
    // object would overlap with that image, angle and scale at (x, y), as a new list.
    std::vector<CObject*> objectAllCol_IXY(CObject* object, int16_t image, float angle,
                                           float scaleX, float scaleY, int32_t x, int32_t y,
                                           const std::vector<int16_t>* colList);
    // A cleared list of the collision pool for the caller's nesting level, given back with
    // releaseCollisionList in reverse order.
    std::vector<CObject*>& acquireCollisionList();
    void releaseCollisionList();
    // The background test of an object showing the image at (x, y): the event code of -13 of
    // its type when it touches the background (foot f > 0: only its bottom f rows), else 0.
    int32_t colMask_TestObject_IXY(CObject* object, int16_t image, float angle, float scaleX,
                                   float scaleY, int32_t x, int32_t y, int32_t foot, int32_t plane);
    // Side bits (1 left, 2 right, 4 top, 8 bottom) of the play area: the sides the rectangle
    // extends past, and the sides beyond which it lies wholly; opposite sides together give 0.
    int32_t quadran_Out(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    int32_t quadran_In(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    static constexpr int32_t SIDE_LEFT = 1, SIDE_RIGHT = 2, SIDE_TOP = 4, SIDE_BOTTOM = 8;
    static constexpr std::array<int16_t, 16> sideTable{0, 1, 2,  0, 4, 5, 6, 0,
                                                       8, 9, 10, 0, 0, 0, 0, 0};

    // The collision pass after each movement slice (its tests are in CRunCollisions.cpp).
    // Raises the play-area, backdrop and object collision events of an object after a movement
    // slice; clears the object's rcCMoveChanged, rmMoveFlag and rmEventFlags first and copies
    // rcCMoveChanged into gMoveChanged last. True when an event was raised. Inline: an object
    // whose object info tests neither the play area, the background nor other objects leaves
    // after the marks, without a call; the tests are out of line.
    bool newHandle_Collisions(CObject* object) {
        if (!object || !object->roc) {
            gMoveChanged = false;
            return false;
        }
        return newHandle_Collisions(*object, *object->roc, object->rom.get());
    }
    // The same for a caller that holds the object's common part and movement part (null when
    // it has none), which an object keeps from its creation to its end: the stores of the
    // marks do not make it load them again.
    bool newHandle_Collisions(CObject& object, CRCom& roc, CRMvt* rom) {
        return newHandle_Collisions(object, roc, rom, [] {});
    }
    // The same, calling beforeTests just before the tests when the object has any: a step that
    // holds back stores that the tests' events may read makes them there (see
    // CMoveBall::stepInline). CallerClearsFlags: the caller clears rom's rmMoveFlag and
    // rmEventFlags itself, in beforeTests and after a pass that tests nothing, with its own
    // flags, and the pass leaves them alone.
    template <bool CallerClearsFlags = false, class BeforeTests>
    [[gnu::always_inline]] bool newHandle_Collisions(CObject& object, CRCom& roc, CRMvt* rom,
                                                     BeforeTests&& beforeTests) {
        gMoveChanged = false;
        ++rhCollisionPasses;
        // The object has just moved.
        objectRectChanged(object.hoNumber);
        roc.rcCMoveChanged = false;
        if (rom && !CallerClearsFlags) {
            rom->rmMoveFlag = false;
            rom->rmEventFlags = 0;
        }
        constexpr int16_t TESTED =
            CObjInfo::LIMIT_PLAYAREA | CObjInfo::LIMIT_BACKDROP | CObjInfo::LIMIT_COLLISION;
        if ((object.hoLimitFlags & TESTED) == 0) return false;
        beforeTests();
        return testCollisions(object);
    }
    // newHandle_Collisions past its marks, for an object that tests something.
    bool testCollisions(CObject& object);
    // The play-area events of the object's last movement step (its movement part's event
    // flags; 0 without a movement part).
    static constexpr uint16_t MVT_EVENT_ENTERED = 1, MVT_EVENT_LEFT = 2;
    static uint16_t movementEventFlags(const CObject& object);
    // Two colliding objects' movements take the same collision count when one of them is at
    // the current one; an object without a movement part counts as not moving.
    void shareCollisionCount(CObject& a, CObject& b) const;
    void raiseCollisionEvent(CObject* object, int32_t code, int32_t param);
    // The play-area events of the moved object whose box at its place is rect: true when it
    // raised nothing and did not wrap the object, so that the box still holds.
    bool handlePlayArea(CObject& object, const CRect& rect);
    void handleObjectCollisions(CObject& object, const CRect& rect);
    // objectAllCol_IXY and colMask_TestObject_IXY for a caller that has the box of the image's
    // hot spot and size at (x, y) already.
    bool objectCollisionsIn(CObject& object, const CRect& rect, int16_t image, float angle,
                            float scaleX, float scaleY, int32_t x, int32_t y,
                            const std::span<const int16_t>* colList, std::vector<CObject*>& hits);
    int32_t backdropCodeIn(CObject& object, const CRect& rect, int16_t image, float angle,
                           float scaleX, float scaleY, int32_t x, int32_t y, int32_t foot,
                           int32_t plane);

    // CRunServices.cpp: services for the event routines.
    // The fast loop of a name (ignoring case), made when new; its position goes through index.
    CLoop* addFastLoop(std::string_view name, int32_t* index);
    // Temporary values of the evaluator's pool, valid until its position is set back.
    CValue& getTempValue(int32_t n);
    CValue& getTempDouble(double x);
    CValue& getTempString(std::string_view text);
    CValue& getTempCValue(const CValue& value);
    void ensureTempValueSpace();
    void cleanTempValues();
    // 0 to n - 1 from the run's seed (0 when n is 0).
    uint16_t random(uint16_t n);
    // One of the directions whose bit is set (a random one for none or all).
    int32_t get_Direction(int32_t mask);
    // The direction (0 right, 8 up, 16 left, 24 down) of a vector.
    static int32_t get_DirFromPente(int32_t dx, int32_t dy);
    // The object's direction: its common part's (objects have no movement part yet).
    static int32_t getDir(const CObject* object);
    // Every object of a type marked changed and refreshed.
    void update_PlayerObjects(int32_t player, int16_t type, int32_t value);
    void actPla_FinishLives(int32_t player, int32_t lives);
    // 10000 / the sum of the last ten tick durations (0 for a sum of 0).
    int32_t getFrameRate() const;
    // The slots of the sub-application objects that receive touches.
    void addSubApp(CObject* subApp);
    void removeSubApp(CObject* subApp);
    // Takes the application's touch position as the pointer (rh2MouseX, rh2MouseY).
    void getMouseCoords();
    // Raising events through the event program (nothing without one). The parameter goes into
    // the program's first current parameter.
    void raiseGlobalEvent(int32_t code, int32_t param);
    bool raiseEvent(CObject* object, int32_t code, int32_t param);
    // Queues an event (kind 0: of a special type, 1: of the object) for later in the tick.
    void queueEvent(int32_t kind, int32_t code, int32_t param, CObject* object, int16_t oi);
    // Raises the extension object's own condition n at once (not while paused).
    void callEventExtension(CObject* object, int32_t n, int32_t param);
    // Keeps the selected objects of an object list that lie under the pointer (their sprite, or
    // the box of an object without sprite); true when one stays. With negation the selection is
    // kept and the answer is whether none lies there.
    bool getMouseOnObjectsEDX(int16_t oiList, bool negate);
    // The pointer in frame coordinates: the window position plus the scroll position.
    CPoint pointerInFrame() const;
    // Physics lookups: no physics object or movement exists in this system.
    void* GetBase();
    void CreateBodies();
    CRunMBase* GetMBase(CObject* object);
    CRunMvtPhysics* GetPhysicMovement(CObject* object);

    // CRunFonts.cpp: an object's text font and colour: a copy of its font, or the default font
    // for an object that shows no text; the font given back (a rectangle not all zero resizes
    // the object); its text colour (0 for none) and a new one. A null object answers the
    // defaults and takes nothing.
    static CFontInfo getObjectFont(const CObject* object);
    static void setObjectFont(CObject* object, const CFontInfo& font, const CRect& box);
    static int32_t getObjectTextColor(const CObject* object);
    static void setObjectTextColor(CObject* object, int32_t color);

    // CRunExtensions.cpp: extension objects. The readers of extension parameters, made on
    // first use and kept; the application's storage of extension objects by identifier (the
    // first with that id; adding under an id in use does nothing and gives the object back;
    // deleting hands the object to the caller).
    CActExtension& actExtension();
    CCndExtension& cndExtension();
    CExtStorage* getStorage(int32_t id) const;
    std::unique_ptr<CExtStorage> delStorage(int32_t id);
    std::unique_ptr<CExtStorage> addStorage(std::unique_ptr<CExtStorage> storage, int32_t id);
    // pauseRunObject (true) or continueRunObject (false) to every extension object.
    void pauseExtensions(bool pause);

    // CRunGlobals.cpp: the global objects' state written into the application's store (frame
    // end), and written back into the instances of the same object infos (frame start, in-place
    // restart).
    void saveGlobalObjectsData();
    void loadGlobalObjectsData();

    // Inline here: what every tick asks for.
    // The run's expression evaluator: result and operator stacks and temporary values.
    CExpressionEvaluator& evaluator() { return *rhEvaluator; }
    CRunHooks& hooks() { return *runHooks; }
    bool isPaused() const { return rh2PauseCompteur != 0; }
    // The object in a slot, null for an empty slot or a number outside the list.
    CObject* getObject(int32_t number) const {
        if (number < 0 || number >= static_cast<int32_t>(rhObjectList.size())) return nullptr;
        return rhObjectList[static_cast<size_t>(number)].get();
    }
    // The layer at an index of the running frame, null outside. Inline: every object asks for
    // its layer each tick.
    CLayer* getLayer(int32_t index) const { return rhFrame ? layerAt(*rhFrame, index) : nullptr; }
    // getLayer() in a frame given, for a caller that knows the run has one: the handling of an
    // object, which only the tick of a running frame does.
    static CLayer* layerAt(const CRunFrame& frame, int32_t index) {
        // The entry's address against the table's end, as integers: a negative index, taken as
        // 32 bits without a sign, lies gigabytes past any table, and the sum cannot wrap.
        const std::unique_ptr<CLayer>* const first = frame.layers.data();
        const uintptr_t i = static_cast<uint32_t>(index);
        if (reinterpret_cast<uintptr_t>(first) + i * sizeof *first >=
            reinterpret_cast<uintptr_t>(first + frame.layers.size()))
            return nullptr;
        return first[i].get();
    }
    // The object in the slot may have a new rectangle (position, size, hot spot), or the slot a
    // new object or none: the object grid files it again before its next query.
    // The object there is woken as well: its handling reads its rectangle.
    void objectRectChanged(int32_t slot) {
        rhObjectGrid.markChanged(slot);
        wakeObject(slot);
    }
    // The object in the slot is handled by the next tick (by this one, when the tick's walk has
    // not reached the slot yet), and by every tick after it until it comes to rest.
    void wakeObject(int32_t slot) { rhObjectMarks.wake(slot); }
    const CObjectGrid& objectGrid() const { return rhObjectGrid; }

    // The clock, in absolute milliseconds (tests give a fake one).
    std::function<double()> clock;
    // The object of a type, or null for a type without a class: the built-in kinds by default.
    std::function<std::unique_ptr<CObject>(int16_t type)> makeObject;
    // From this many objects on, object collisions take their candidates from the object grid
    // rather than walking every instance (same hits, same order).
    int32_t rhObjectGridMinObjects = 64;
    std::unique_ptr<CActExtension> pActExtension;
    std::unique_ptr<CCndExtension> pCndExtension;
    std::unique_ptr<ObjectSelection> objectSelection;
    // The last literal text an extension parameter reader read.
    std::string rhTempString;

    CRunApp* rhApp;                // not owned
    CRunFrame* rhFrame = nullptr;  // not owned; the frame to run, set before its start
    std::unique_ptr<CSpriteGen> spriteGen;

    std::vector<std::unique_ptr<CObjInfo>> rhOiList;
    // The slots whose changed mark was set since the tick last turned marks into display
    // updates (modif_ChangedObjects), and the slots of the objects awake, the only ones the
    // tick handles. Declared before the objects, whose marks point into it, so that it outlives
    // them.
    CObjectMarks rhObjectMarks;
    std::vector<std::unique_ptr<CObject>> rhObjectList;
    std::vector<uint32_t> rhDestroyList;
    int32_t rhMaxOI = 0;
    int32_t rhNPlayers = 0;
    uint16_t rhGameFlags = 0;
    uint8_t rhPlayer = 0;
    int16_t rhQuit = 0;
    int32_t rhQuitParam = 0;
    int32_t rhNObjects = 0;
    int32_t rhMaxObjects = 0;
    // The size of a level without bounds.
    static constexpr int32_t LEVEL_UNLIMITED = 0x7FFFF000;
    int32_t rhLevelSx = 0, rhLevelSy = 0;
    int32_t rhWindowX = 0, rhWindowY = 0;
    int32_t rhVBLOld = 0;
    int32_t rhLoopCount = 0;
    double rhTimer = 0;
    double rhTimerOld = 0;
    int32_t rhTimerDelta = 0;
    bool rhMouseUsed = false;
    int16_t rhDestroyPos = 0;
    uint8_t rh2OldPlayer = 0, rh2NewPlayer = 0, rh2InputMask = 0xFF, rh2MouseKeys = 0;
    uint16_t rh2CreationCount = 0;
    int32_t rh2MouseX = 0, rh2MouseY = 0;
    int32_t rh2PauseCompteur = 0;
    double rh2PauseTimer = 0;
    int32_t rh2PauseVbl = 0;
    int32_t rh3DisplayX = 0, rh3DisplayY = 0;
    int32_t rh3WindowSx = 0, rh3WindowSy = 0;
    uint16_t rh3CollisionCount = 0;
    // Collision passes run (one per movement slice), a count for the tests and benchmarks.
    uint32_t rhCollisionPasses = 0;
    // Set by the collision handling when an event replaced the moving object's movement: the
    // movement that called it stops its step.
    bool gMoveChanged = false;
    // Set to 1 by a movement at the start of its step, cleared by a step that ran through.
    int32_t rhVBLObjet = 0;
    // The longest distance a movement's step moves inline, in one slice: CMove::SLICE during the
    // tick's walk over the objects in a frame whose movements are not timed (neither changes
    // within a walk); 0 elsewhere, where every step takes the general path, which tests the
    // frame itself.
    uint32_t rhInlineSlice = 0;
    // Requests for the next screen update, which serves and clears them.
    static constexpr uint8_t SCROLL_MOVE = 0x01;            // scroll to rh3DisplayX, rh3DisplayY
    static constexpr uint8_t SCROLL_CHANGED_LAYERS = 0x02;  // redraw the changed layers
    static constexpr uint8_t SCROLL_FULL = 0x04;            // redraw the whole level
    static constexpr uint8_t SCROLL_REBUILD_MASK = 0x08;    // with SCROLL_FULL: rebuild the mask
    uint8_t rh3Scrolling = 0;
    // The activity area is the window and this margin; the kill area is the level and this one.
    static constexpr int32_t ACTIVE_MARGIN_X = 64, ACTIVE_MARGIN_Y = 16;
    static constexpr int32_t KILL_MARGIN_X = 480, KILL_MARGIN_Y = 300;
    int32_t rh3XMinimum = 0, rh3YMinimum = 0, rh3XMaximum = 0, rh3YMaximum = 0;
    int32_t rh3XMinimumKill = 0, rh3YMinimumKill = 0, rh3XMaximumKill = 0, rh3YMaximumKill = 0;
    uint16_t rh3Graine = 0;
    int32_t rh4PauseKey = 0;
    int32_t rh4EndOfPause = -1;
    int32_t rh4LoadCount = -1;
    // The slot the tick's walk is handling, -1 after the walk: the marks' own, which the walk
    // sets once a handling.
    const int32_t& rh4ObjectCurCreate = rhObjectMarks.handlingSlot();
    int32_t rh4EventCount = 0;
    int16_t rh4LastQuickDisplay = QUICKDISPLAY_NONE, rh4FirstQuickDisplay = QUICKDISPLAY_NONE;
    int32_t rh4TimeOut = 0;
    std::array<int32_t, 10> rh4FrameRateArray{};
    int32_t rh4FrameRatePos = 0;
    int32_t rh4SaveFrameCount = -2;
    double rh4MvtTimerCoef = 0;
    int32_t rhBaseTempValues = 0;
    bool bBodiesCreated = false;
    int32_t rhLastCreatedObjectFixedValue = 0;
    bool runtimeIsReady = false;
    CEventProgram* rhEvtProg = nullptr;  // not owned
    std::vector<std::unique_ptr<CLoop>> rh4FastLoops;
    // The name of the fast loop whose pass runs (empty outside loops), how many loops are
    // running one inside another, and whether one was refused for running too deep (the loops
    // then unwind).
    std::string rh4CurrentFastLoop;
    int32_t rh4FastLoopDepth = 0;
    bool rh4FastLoopOverflow = false;
    // The loop numbers of the loop-index expressions whose name is a constant, by the address of
    // their function token in the event program; emptied with the fast-loop list.
    std::unordered_map<const uint8_t*, int32_t> rh4LoopNumbers;
    // For-each loops in creation order, and the loop (with its pair) whose objects are walked.
    std::vector<std::unique_ptr<tagForEach>> rh4ForEachs;
    tagForEach* rh4CurrentForEach = nullptr;   // not owned
    tagForEach* rh4CurrentForEach2 = nullptr;  // not owned
    // Records of finished loops kept for the next ones, so that loops run every tick reuse their
    // storage.
    std::vector<std::unique_ptr<tagForEach>> rh4SpareForEachs;
    // Event runner state kept with the frame: named timer events in creation order, the name of
    // the one being fired, the fast-loop table (rebuilt by each assembly), whether some on-loop
    // condition names its loop with an expression, the run-child-events action of the group
    // whose actions run, and the selections saved for child events.
    std::vector<tagTimerEvent> rh4TimerEvents;
    std::string timerEventName;
    std::vector<std::unique_ptr<CPosOnLoop>> rh4PosOnLoop;
    bool rh4ComplexOnLoop = false;
    tagEVT rhChildEventToExecute{nullptr};
    std::vector<ChildSelectionLevel> rhChildEventSelectionStack;
    static constexpr int MAX_SUBAPPS = 5;
    std::array<CObject*, MAX_SUBAPPS> subApps{};  // not owned
    int32_t nSubApps = 0;
    bool rh4Box2DSearched = false;
    void* rh4Box2DBase = nullptr;  // not owned

  private:
    // CRunTick.cpp: steps of the tick and the pause.
    void pauseWith(int soundReason);
    void resumeWith(int soundReason);
    void restartInPlace();
    void advanceClock();
    void mergePlayerInput();
    void handleObjects();
#ifdef PLAYER_CHECK_OBJECTS_AT_REST
    // The checked build's test of the objects at rest, after each walk of the tick: a fault is
    // logged for each one that its handling would have changed.
    void beginRestCheck();
    void noteHandled(int32_t slot);
    void checkObjectsAtRest();
    CSlotSet rhHandledThisTick;
#else
    void beginRestCheck() {}
    void noteHandled(int32_t) {}
    void checkObjectsAtRest() {}
#endif
    void captureEndOfFrame();
    // CRun.cpp.
    void updateLayerRects();
    // CRunServices.cpp: the pointer tests of getMouseOnObjectsEDX.
    bool isUnderPointer(const CObject& ho) const;
    bool anythingUnderPointer() const;
    // CRunCreate.cpp: steps of creation and destruction.
    void createFromLevelObject(const CLO& lo, uint16_t flags);
    // The creation once position and layer are known; hlo is only kept by the object.
    int createObject(int16_t hlo, int16_t oiHandle, int32_t x, int32_t y, int32_t dir,
                     uint16_t flags, int32_t layer, int32_t numCreation);
    int32_t findCreationSlot(int32_t numCreation) const;
    void makeParts(CObject& ho, CObjectCommon* oc, CCreateObjectInfo& cob);
    void raiseLastInstanceGone(CObject& ho);
    void releaseKilledObjects();
    // CRunGlobals.cpp.
    const COI* globalObjectInfo(const CObjInfo* oil) const;
    // CRunDisplay.cpp: level redraw steps.
    void applyLayerRequests();
    void clearColMask(int32_t flags);
    bool redrawLayer(size_t index, int32_t flags, bool rebuildMask, bool maskEmpty);
    // order: the backdrop's place among its layer's backdrops.
    void redrawBackdrop(CLayer& layer, CLO& lo, int32_t order, bool maskOnly, bool paintMask,
                        bool& maskEmpty);
    void placeBackdropSprite(CLO& lo, size_t slot, int32_t zOrder, const CRect& r, int16_t image,
                             CObject* live, int32_t flags, bool wrapping);
    void deleteLevelObjectSprites(CLO& lo, size_t firstSlot);
    // CRunBackdrops.cpp: pasted-backdrop steps.
    void placePastedBackdrop(CLayer& layer, size_t index);
    void showPastedCopy(CLayer& layer, size_t index, size_t slot, int32_t dx, int32_t dy);
    void deletePastedSprites(CBkd2& bkd);
    void pastedBackdropsDeleted(CLayer& layer, int32_t index);

    // Result lists of the object collision pass, one per nesting level (an event raised by a
    // collision may test collisions again), kept so that steady ticks allocate nothing; each
    // list is held by pointer, so that a new level leaves the outer levels' lists where they are.
    std::vector<std::unique_ptr<std::vector<CObject*>>> rhCollisionLists;
    size_t rhCollisionDepth = 0;
    // Candidates for object collisions by place; every slot is checked again once a tick
    // (rhObjectGridLoop), besides the slots marked changed.
    CObjectGrid rhObjectGrid;
    int32_t rhObjectGridLoop = -1;
    // Grows with each insertion into an instance list: the order of the list (newest first).
    uint64_t rhListInsertCount = 0;

    std::unique_ptr<CRunHooks> runHooks;
    std::unique_ptr<CExpressionEvaluator> rhEvaluator;
    // Objects killed since the last fixed point of the tick, released there.
    std::vector<std::unique_ptr<CObject>> rhKilledObjects;
    // Every slot of rhObjectList below it holds an object: the search for a free slot starts
    // there, so that creation does not walk the objects already made.
    int32_t rhFreeSlotHint = 0;
};
