#pragma once
// The event program of the application: the header of the frame's event chunk (object and
// condition counts, qualifiers), the loaded program bytes (checked once when loaded, then read
// and rewritten in place through the record views of EventRecords.h), its preparation before a
// frame runs, and the state the list runner keeps while it evaluates.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/CArrayList.h"
#include "app/CLOList.h"
#include "events/CQualToOiList.h"
#include "events/CompiledExpression.h"
#include "events/EventRecords.h"
#include "events/EventRunTypes.h"

class CFile;
class CRunApp;
class CRun;
class CObject;
class CObjInfo;
class CSoundBank;
struct CRect;
struct ColumnTest;

// An event queued while others are handled, replayed later in the tick. The object is kept by
// number and creation id.
struct CPushedEvent {
    int32_t kind = 0;  // 0 an event of a special type, 1 an event of one object
    int32_t code = 0;
    int32_t param = 0;
    int16_t oi = 0;
    int16_t objectNumber = -1;
    uint16_t creationId = 0;
};

// One qualifier named by the event chunk's header.
class CLoadQualifiers {
  public:
    int16_t qOi = 0;    // the qualifier number (negative)
    int16_t qType = 0;  // object type
};

class CEventProgram {
  public:
    // Number of object types whose condition counts the header gives: -7 to 9.
    static constexpr int NUM_CONDITION_TYPES = 17;
    // Offset of type 0 in nConditions.
    static constexpr int CONDITION_TYPE_BASE = 7;
    // The group flags kept from the file, and the one an option adds.
    static constexpr uint32_t EVG_FLAGS_DEFAULT_MASK = 0xA140;

    // Block flags in the data word of a group-block start's first parameter.
    static constexpr uint16_t GROUP_INACTIVE_AT_START = 0x0001;
    static constexpr uint16_t GROUP_PARENT_INACTIVE = 0x0004;
    static constexpr uint16_t GROUP_INACTIVE = 0x0008;

    // Zeros kept after the end of the program: a routine reading parameters that the last record
    // lacks reads zeros inside the buffer instead of past it.
    static constexpr size_t TRAILING_ZEROS = 64;

    // Inline here: construction, the run link and the program's records.
    explicit CEventProgram(CRunApp* app = nullptr) : app(app) {}
    // Links the frame runtime when the run header is made.
    void setCRun(CRun* run) { rhPtr = run; }
    // The first group; the end of the program when nothing is loaded.
    tagEVG firstGroup() { return tagEVG(pEvents.empty() ? emptyProgram.data() : pEvents.data()); }
    // Offsets between records and the program's start, as the assembled lists keep them.
    uint32_t offsetOf(const uint8_t* record) const {
        return static_cast<uint32_t>(record - pEvents.data());
    }
    uint8_t* atOffset(uint32_t offset) { return pEvents.data() + offset; }
    // The condition count of an object type from -7 to 9.
    int16_t conditionCount(int type) const {
        return nConditions[static_cast<size_t>(type + CONDITION_TYPE_BASE)];
    }
    // The trigger of a list evaluated for an event that no object raised: the first conditions
    // are still asked in their event form. Never dereferenced.
    static CObject* globalTrigger() { return reinterpret_cast<CObject*>(uintptr_t{1}); }

    // CEventProgram.cpp: loading.
    // Reads the event chunk's data (the reader holds exactly that data) and checks the program
    // (CEventCheck). False, with the reason in problem, when a size or count does not fit, a
    // block comes before the size record, the end tag is missing, or the program is malformed;
    // the program is then left empty. Object-info handles are checked against `typeOf`; the form
    // without it uses the application's object-info directory when there is one.
    [[nodiscard]] bool load(CFile& file, const CLOList::OITypeOf& typeOf, std::string& problem);
    [[nodiscard]] bool load(CFile& file, std::string& problem);

    // CEventProgramPrepare.cpp: the program made ready for a frame, and released after it.
    // Resets the run-time state of the loaded program before assembly: group flags to the keep
    // mask, blocks inactive at start marked inactive, run-time words and flags cleared, timers
    // and repeating intervals restarted.
    void prepareProgram();
    // Marks the block opened by a group-block start inactive, nested blocks included; returns
    // the group after the block's end group (or the end of the program).
    tagEVG inactiveGroup(tagEVG start);
    // Bit 0 when a collision-option parameter holds 1, bit 1 when one holds 2.
    uint32_t getCollisionFlags();
    // Marks every sound named by a sample parameter for loading, with its flags.
    void enumSounds(CSoundBank& bank);
    // Sets each object info's oilNamedValues from the alterable values the program's conditions,
    // actions and expressions name by constant index for its objects (directly or through a
    // qualifier), before any object is made.
    void nameValueColumns(std::span<CObjInfo* const> oiList);
    // Frees the assembled lists (frame end, restart).
    void unBranchPrograms();
    // Frees everything the program holds for a frame, the loaded program included.
    void freeAssembledData();

    // CEventQualifiers.cpp: qualifiers and collision lists.
    // Qualifiers: the lists of the object infos each header qualifier stands for (the full ones,
    // and the current ones restricted to object infos that have instances), built when the run
    // prepares a frame; each object info learns which qualifiers hold it.
    void prepareQualifierList(std::span<CObjInfo* const> oiList);
    // An object info got an instance / has none left: it joins / leaves its qualifiers' current
    // lists (keeping the order of the full lists).
    void insertInQualifiers(CObjInfo* oil);
    void removeFromQualifiers(CObjInfo* oil);
    // A qualifier number (negative): 0x8000 + the index of the header qualifier of that number
    // and type; an object-info handle: its index in the run's list.
    int16_t get_OiListOffset(int16_t oi, int16_t type) const;
    // Walks over the object-info indexes of an object list (a qualifier's full list, or one
    // index); 0xFFFF at the end. The second walk is independent of the first.
    uint16_t qual_GetFirstOiList(int16_t oiList);
    uint16_t qual_GetNextOiList();
    uint16_t qual_GetFirstOiList2(int16_t oiList);
    uint16_t qual_GetNextOiList2();
    // Whether the first object info of a type shows real sprites (a type without object infos
    // counts as one).
    bool isTypeRealSprite(int16_t type) const;
    // Collision lists: object info 1 (an index and a handle, or a qualifier) is tested against
    // object info 2; each pair is recorded once. Nothing while the frame is starting.
    void addColList(int16_t oiList1, int16_t oi1, int16_t oiList2, int16_t oi2);
    // Ends every collision list with its (-1, -1) pair.
    void finaliseColList();
    // Assembly's scratch pairs (object-info handle, value) of one group for one object info:
    // the play-area, backdrop and collision conditions that test it. Returns the new position.
    size_t make_ColList1(tagEVG group, size_t pos, int16_t oi);
    // (oi, handle) for every object info of an object list, each pair once.
    size_t make_ColList2(size_t pos, int16_t oi, int16_t oiList);
    // The first action of a group for n <= 1, otherwise the n-th (never past the last).
    tagEVT evg_FindAction(tagEVG group, int n);

    // CEventSelection.cpp: selection of objects by the conditions of the current event. Object
    // lists are indexes in the run's object-info list, 0x8000 + a qualifier index, or -1 for
    // none.
    CObject* evt_FirstObject(int16_t oiList);
    CObject* evt_NextObject();
    void evt_DeleteCurrentObject();
    void evt_AddCurrentObject(CObject* object);
    void evt_AddCurrentQualifier(int16_t qualifier);
    void evt_DeleteCurrentQualifier(int16_t qualifier);
    void deselectThem(int32_t index);
    void evt_DeselectObject(int16_t oiList);
    void evt_ForceOneObject(int16_t oiList, CObject* object);
    void SelectObjects(int16_t oiList, std::span<CObject* const> objects);
    CObject* qualProc(int16_t qualifier);
    // Sets bit index of an array of 32-bit words; true when it was set already. An index outside
    // the array counts as set.
    static bool bts(std::span<uint32_t> bits, int32_t index);

    // CEventSelectionTypes.cpp: the same by object type.
    CObject* evt_FirstObjectFromType(int16_t type);
    CObject* evt_NextObjectFromType();
    CObject* evt_SelectAllFromType(int16_t type, bool start);
    void evt_DeleteCurrentType(int16_t type);
    void evt_DeleteCurrent();
    void evt_MarkSelectedObjects();
    void evt_BranchSelectedObjects();

    // EventObjects.h: the filters of object conditions and the one-call passes of lone actions.
    // The walk of an object condition: evt_FirstObject, then evt_DeleteCurrentObject for each
    // object that `keep` refuses; answers whether any object stays selected. `keep` may start
    // walks of its own. Defined in EventObjects.h.
    template <class Keep>
    bool filterWalk(int16_t oiList, Keep keep);
    // Walks the selection of an object list as evt_FirstObject, evt_NextObject and
    // evt_DeleteCurrentObject do, removing each object that `keep` refuses, and answers whether
    // any object stays selected. `keep` only reads the object (it starts no walk and changes no
    // selection), so one object info is filtered in one loop. Defined in EventObjects.h.
    template <class Keep>
    bool filterSelected(int16_t oiList, Keep keep);
    // The same over an object info whose selection is its whole instance list, no link written.
    template <class Keep>
    bool filterInstances(CObjInfo& oil, Keep keep);
    // filterSelected for a test of the values part alone: `keep` gets the object's CRVal (null
    // when it has none). A whole instance list is filtered without reading the objects.
    template <class KeepValues>
    bool filterSelectedValues(int16_t oiList, KeepValues keep);
    // filterSelected for a test of one alterable value: `keep` gets the value at index (integer
    // 0 past an object's values); an object without values is removed. A whole instance list
    // is filtered down the object info's column of that value.
    template <class KeepValue>
    bool filterSelectedValueAt(int16_t oiList, int32_t index, KeepValue keep);
    // filterSelected down the column store of the object info: over a whole instance list or a
    // kept selection whose instances' values all lie in the store, which holds index,
    // `keepAt(ho, first, flags)` tests each instance with its value at index 0 and its flags
    // word in the store (null: it has no values), `ho` not read unless `keepAt` reads it; along
    // a chain `keepObject` tests each
    // object; for any other selection `otherwise()` filters it. Defined in EventObjects.h.
    template <class KeepAt, class KeepObject, class Otherwise>
    bool filterColumns(int16_t oiList, int32_t index, KeepAt keepAt, KeepObject keepObject,
                       Otherwise otherwise);
    // filterColumns where the objects are tested by `headAt` until one is kept, and those after
    // it by the test `makeRest(dense)` gives once it is kept (for a test that reads the first
    // object kept, known from then on): a test of a run of the instances of `dense`, the object
    // info filtered, in the shape of keepIndexes (EventObjects.h), such as keepByColumnTest.
    template <class HeadAt, class MakeRest, class KeepObject, class Otherwise>
    bool filterColumnsFromHead(int16_t oiList, int32_t index, HeadAt headAt, MakeRest makeRest,
                               KeepObject keepObject, Otherwise otherwise);
    // Every pass of an action that is its group's only action, run in one call from the
    // action's first pass: `apply` gets the object of each pass (as get_ActionObjects gives it)
    // and the action's flags, the iteration and the runner end as the passes leave them.
    // `apply` changes only the object's own data (it starts no walk, changes no selection and
    // runs no event). False, with nothing done, when the action is not its group's only one:
    // the runner's passes then call it once per object. Defined in EventObjects.h.
    template <class Apply>
    bool runActionPasses(tagEVT act, Apply apply);
    // Every pass of an action that is its group's only action and changes the value at index of
    // each object it reaches, in one call, when those objects are the ones a filter over the
    // instance list kept (their links not yet written) and their values at index lie in the
    // column store: `change` gets each value, and the action's flags, the iteration and the
    // runner end as runActionPasses leaves them. False, with nothing done, otherwise (the
    // selection changed or was read since, the index lies beyond the store or beyond some
    // instance's values, a qualifier). Defined in EventObjects.h.
    template <class Change>
    bool changeKeptValues(tagEVT act, int32_t index, Change change);

    // CEventZones.cpp: zones, line of sight, counting and picking. A zone holds the points
    // left <= x < right, top <= y < bottom; an object stands at its hot spot (hoX, hoY). The
    // candidates of an object info are its selected objects while its selection is current,
    // else all its objects (none after a failed OR block); objects being destroyed never count.
    // Type 0 means every type. The counting forms leave their count in evtNSelectedObjects.
    static bool ctoCompare(const CRect& zone, const CObject& ho);
    static bool czaCompare(const CRect& zone, const CObject& ho);
    CObject* count_ZoneTypeObjects(const CRect& zone, int32_t stop, int16_t type);
    CObject* count_ObjectsFromType(int16_t type, int32_t stop);
    int32_t select_ZoneTypeObjects(const CRect& zone, int16_t type);
    // Whether the segment crosses the object's box: a line with |dx| >= |dy| is tested at the
    // box's left and right edges, any other at its top edge; a single point as a point.
    static bool losCompare(double x1, double y1, double x2, double y2, const CObject& ho);
    int32_t select_LineOfSight(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    int32_t czoCountThem(int32_t index, const CRect& zone);
    int32_t count_ZoneOneObject(int16_t oiList, const CRect& zone);
    CObject* countThem(int32_t index, int64_t stop);
    CObject* count_ObjectsFromOiList(int16_t oiList, int32_t stop);
    // Makes one object the only selected object of its object info while an expression is
    // evaluated for it (with a qualifier list, its object info also takes the qualifier's first
    // pair) and puts everything back when it goes. The one place outside the selection code
    // that writes the selection fields.
    class SoleSelection {
      public:
        SoleSelection(CEventProgram& program, int16_t oiList, CObject& object);
        ~SoleSelection();
        SoleSelection(const SoleSelection&) = delete;
        SoleSelection& operator=(const SoleSelection&) = delete;

      private:
        CObject& ho;
        CObjInfo* oil;
        CQualToOiList* qualifier = nullptr;
        int32_t eventCount = 0, numSelected = 0;
        int16_t listSelected = -1, nextSelected = -1, linkFrom = 0, pairOi = 0, pairIndex = 0;
    };

    // EventCandidates.h (and inline): the candidates of the zone and counting conditions.
    // The current pairs of a qualifier object list; null for any other list.
    const CQualToOiList* qualifierPairs(int16_t oiList) {
        return oiList != -1 && (oiList & 0x8000) ? currentQualifier(oiList) : nullptr;
    }
    // Calls visit(index) with the object-info index of a plain object list, or of each pair of
    // a qualifier's current list in order, until it answers false. Defined in EventCandidates.h.
    template <class Visit>
    void forEachOiIndex(int16_t oiList, Visit visit);
    // Calls visit(CObject&) with the objects an object info stands for in this event, until it
    // answers false: its selected objects in order while its selection is current, else all its
    // objects in instance order, none when stale and `orBlockFailed`. False when stopped, or
    // ended by an empty object slot. Defined in EventCandidates.h.
    template <class Visit>
    bool forEachObjectSeen(CObjInfo& oil, bool orBlockFailed, Visit visit);

    // CEventAssembly.cpp: turns the prepared program into the event lists by type, condition
    // and object info, the always list, the child lists, the fast-loop table and the collision
    // and limit lists; sets bReady and links the run's objects to their lists.
    void assemblePrograms();

    // CEventIteration.cpp: iteration of actions and expressions over the selected objects. The
    // current object of an action's object list for this pass (null when none; sets the
    // action's flags and asks for another pass while objects are left); the same for an object
    // parameter; the current object of an object list; the object an expression token refers
    // to.
    CObject* get_ActionObjects(tagEVT act);
    CObject* get_ParamActionObjects(int16_t oiList, tagEVT act);
    CObject* get_CurrentObjects(int16_t oiList);
    CObject* get_CurrentObject(int16_t index);
    CObject* get_CurrentObjectQualifier(int16_t oiList);
    CObject* get_ExpressionObjects(int16_t oiList);

    // CEventRunner.cpp: the list runner. Raising an event: the list of a special type's
    // condition, evaluated with the global trigger; an object's list for a code (false when it
    // has none). Lists are pointers into eventPointers; a null trigger polls every condition.
    void handle_GlobalEvents(int32_t code);
    bool handle_Event(CObject* object, int32_t code);
    void computeEventList(const uint32_t* list, CObject* trigger);
    void computeEventFastLoopList(const uint32_t* list);
    // The always list (every tick), when there is one.
    void computeAlwaysEvents();
    // The polled list of a special type's condition, when the program has one.
    void computeEventList(int32_t code);
    void call_Actions(tagEVT first);
    void call_Stops(tagEVT first, CObject* object);
    // Marks `act`, a group's lone action, as one that only changed a value by a constant (it
    // moved no object): its group keeps stillSerial as it is.
    void markStillAction(tagEVT act) { stillAction = act.ptr; }
    void endShuffle();
    // The byte offset in eventPointers of the list of condition -n (number n or -n) in the block
    // of an object info; of an event code's condition in its special type's block. 0 when none
    // (also outside the blocks).
    uint32_t listOffset(const CObjInfo& oil, int32_t number) const;
    uint32_t globalListOffset(int32_t code) const;

    // CEventRunnerChildren.cpp: child events.
    void executeChildEvents(tagEVT act);
    // The selections of the object infos named by a (oi, oiList) pair list (ended by an oiList
    // of -1) saved into / restored from a level.
    void evt_SaveSelectedObjects(const uint8_t* pairs, ChildSelectionLevel& level);
    void evt_RestoreSelectedObjects(const uint8_t* pairs, const ChildSelectionLevel& level);

    // CEventTimers.cpp: timer, pushed and click events, from the frame tick and the touch
    // routing.
    void compute_TimerEvents();
    void handle_TimerEvents();
    void restartTimerEvents();
    // kind 0: an event of a special type; 1: an event of the given object. The object is kept by
    // its number and creation id, so a queued event never reaches a destroyed object.
    void push_Event(int32_t kind, int32_t code, int32_t param, CObject* object, int16_t oi);
    void handle_PushedEvents();
    // The queued events one game step replays at most, those queued during the pass included.
    static constexpr size_t MAX_PUSHED_EVENTS_PER_STEP = 100000;
    // A tap (count 2 for a double tap) at the run's pointer position.
    void onMouseButton(int32_t taps);

    // Scratch lists of the pick conditions, kept between calls so that picking allocates
    // nothing once they have grown.
    std::vector<CObject*> pickObjects, pickResults;

    CRunApp* app;
    CRun* rhPtr = nullptr;
    int16_t maxObjects = 500;
    int16_t maxOi = 0;
    int16_t nPlayers = 0;
    std::array<int16_t, NUM_CONDITION_TYPES> nConditions{};
    int16_t nQualifiers = 0;
    std::vector<CLoadQualifiers> qualifiers;
    // The groups as loaded, followed by the end of the program (a 16-bit 0 and a 16-bit -1) and
    // TRAILING_ZEROS zero bytes.
    // Later stages read and rewrite it in place; empty until a chunk is loaded.
    std::vector<uint8_t> pEvents;
    uint32_t gEvgFlagsDefaultMask = EVG_FLAGS_DEFAULT_MASK;
    // Strings of the program are 16-bit (the application file's mode when it was loaded).
    bool bUnicode = false;
    // The string constants of all expressions once assembly has replaced them by indexes.
    std::vector<std::string> allocatedStrings;

    // The assembled lists (filled by assembly, freed by unBranchPrograms): per type and object
    // info the offset of each condition's event list, the lists themselves (runs of group and
    // condition offsets ended by LIST_END), the limit lists, and assembly's scratch.
    static constexpr uint32_t LIST_END = 0xFFFFFFFF;
    std::vector<uint32_t> listPointers;
    std::vector<uint32_t> eventPointers;
    std::vector<int16_t> limitBuffer;
    std::vector<int16_t> colBuffer;
    std::array<uint32_t*, 8> rhEvents{};  // entry k: the lists of special type -k
    uint32_t* rhEventAlways = nullptr;
    uint32_t* rh4TimerEventsBase = nullptr;
    int32_t qualOilPtr = -1, qualOilPos = 0, qualOilPtr2 = -1, qualOilPos2 = 0;
    // One current and one full list per header qualifier (prepareQualifierList).
    std::vector<CQualToOiList> qualToOiList;
    std::vector<CQualToOiList> qualToOiListFull;

    // The list runner's state.
    bool rh4CheckDoneInstart = false;
    tagEVG rhEventGroup{nullptr};
    int32_t rhCurCode = 0;
    std::array<uint32_t, 4> rh4PickFlags{};
    bool rh2ActionLoop = false;
    bool rh2ActionOn = false;
    bool rh2EnablePick = false;
    int32_t rh2EventCount = 0;
    int32_t rh2ActionCount = 0;
    int32_t rh2ActionLoopCount = 0;
    int32_t rh4EventCountOR = 0;
    bool rh4ConditionsFalse = false;
    bool rh3DoStop = false;
    int32_t evtNSelectedObjects = 0;
    // The selection walk: the object last returned, the one before it in its selection (null
    // for the first), the object info whose head precedes it, the index of the object info
    // walked, and the qualifier list walked with the position of its current pair.
    CObject* rh2EventPos = nullptr;
    CObject* rh2EventPrev = nullptr;
    CObjInfo* rh2EventPrevOiList = nullptr;
    int32_t rh2EventPosOiList = -1;
    CQualToOiList* rh2EventQualPos = nullptr;
    int32_t rh2EventQualPosNum = -1;
    bool repeatFlag = false;
    int16_t rh2EventType = 0;
    int16_t rhCurOi = 0;
    std::array<int32_t, 2> rhCurParam{};
    int16_t rh2CurrentClick = 0;
    CObject* rh4_2ndObject = nullptr;
    bool bReady = false;
    // The objects the shuffle action collected, as fixed values (CObject::fixedValue).
    CArrayList rh2ShuffleBuffer;
    std::vector<CPushedEvent> rh2PushedEvents;
    int16_t rh1stObjectNumber = 0;
    bool rh2ActionEndRoutine = false;
    tagEVT rh4ActionStart{nullptr};
    // The action whose passes call_Actions is running when it is its group's only action;
    // null otherwise (and outside call_Actions).
    const uint8_t* rh2LoneAction = nullptr;
    bool bEndForEach = false;
    // For-each renumbering: loop name to condition number.
    std::map<std::string, int32_t> onEachLoopConditionIndexes;
    std::map<std::string, int32_t> onEachLoopConditionIndexesActives;

    // The compiled forms of the program's expression parameters (CompiledExpression.h), made by
    // assembly once it has resolved their tokens, dropped with the assembled lists.
    CompiledExpressions compiledExpressions;
    // The compiled form of an expression parameter; null when it has none.
    CompiledExpression* compiledExpression(eventParam param) {
        return compiledExpressions.find(param);
    }
    // CEventConditionRuns.cpp: the runs of a group's conditions that test properties of the
    // instances of one plain object list against operands of no object (isColumnTest), found
    // once the expressions are compiled: the first condition of each run of one or more with
    // the run's length (at most MAX_RUN). Dropped with the assembled lists; a condition outside
    // the runs is evaluated by its own routine.
    static constexpr int MAX_RUN = 8;
    // The runs' lengths by the offset of their first condition in the program, one byte for
    // each byte of it: every condition the runner evaluates finds its run (or none) with one
    // bounded index, no hashing.
    class ConditionRuns {
      public:
        // Forgets the runs; those added next lie in `program`.
        void reset(std::span<const uint8_t> program) {
            clear();
            base = program.data();
            programSize = program.size();
        }
        void add(const uint8_t* first, uint8_t length) {
            if (lengths.empty()) lengths.assign(programSize, 0);
            const size_t offset = offsetOf(first);
            if (offset < lengths.size()) lengths[offset] = length;
        }
        void clear() {
            lengths.clear();
            base = nullptr;
            programSize = 0;
        }
        bool empty() const { return lengths.empty(); }
        // The length of the run that starts at `condition`; 0 when none does.
        int lengthAt(const uint8_t* condition) const {
            const size_t offset = offsetOf(condition);
            return offset < lengths.size() ? lengths[offset] : 0;
        }

      private:
        // Wraps to a huge offset for an address below the program.
        size_t offsetOf(const uint8_t* p) const {
            return static_cast<size_t>(reinterpret_cast<uintptr_t>(p) -
                                       reinterpret_cast<uintptr_t>(base));
        }
        const uint8_t* base = nullptr;
        size_t programSize = 0;
        std::vector<uint8_t> lengths;
    };
    ConditionRuns conditionRuns;
    void findConditionRuns();
    // One column test over a run of the instances of `oil`, a whole or kept selection whose
    // values all lie in its column store (wider than the test's index), in the shape of
    // keepIndexes (EventObjects.h): the pass a run of conditions makes, down the store's chunks
    // when the instances hold its slots in order.
    size_t keepByColumnTest(CObjInfo& oil, const ColumnTest& test, const uint32_t* in, size_t base,
                            size_t count, uint32_t* out);
    // changeKeptValues with the object of each value: `change` gets the object, its value at
    // index 0 in the column store and its value at index. Defined in EventObjects.h.
    template <class Change>
    bool changeKeptObjectValues(tagEVT act, int32_t index, Change change);
    // The object info of a plain object list whose selection is the one the last filter kept
    // (its links not yet written, the actions' iteration not started) and whose instances' values
    // at index all lie in its column store; null otherwise. Defined in EventObjects.h.
    inline CObjInfo* keptValueColumns(int16_t oiList, int32_t index);
    // `change` gets each object of such a selection that has values, in selection order, with
    // the first of its values in the column store (the value at index i lies
    // i * CValueColumns::CHUNK after it). Defined in EventObjects.h.
    template <class Change>
    void changeEachKept(CObjInfo& oil, Change change);
    // changeEachKept in batches: `change(objects, firsts, n)` gets at most N objects at a time
    // with the first of their values in the column store, in selection order.
    template <size_t N, class ChangeBatch>
    void changeKeptInBatches(CObjInfo& oil, ChangeBatch change);
    // keptValueColumns for an action that is its group's only action; null for any other.
    inline CObjInfo* keptForLoneAction(tagEVT act, int32_t index);
    // The state the passes of a group's `actions` actions from `first` leave after each has
    // reached every object of such a selection, one object per pass.
    inline void endKeptPasses(CObjInfo& oil, tagEVT first, int actions);

  private:
    // EventObjects.h (inline): selection helpers of the filters.

    // The object info of a plain object list whose current selection is one a filter kept
    // (CObjInfo::KEPT_LINKS) over instance arrays still current, with objects in it; null
    // otherwise. Defined in EventObjects.h.
    inline CObjInfo* keptSelection(int16_t oiList);
    // How far ahead a walk over a dense array asks for the objects (or values parts) it will
    // read.
    static constexpr size_t OBJECTS_AHEAD = 32;
    // The object info of a whole or kept selection (`kept` names it when kept) whose instances'
    // values all lie in its column store, wider than index; null otherwise.
    inline CObjInfo* denseColumns(int16_t oiList, int32_t index, CObjInfo*& kept);
    // filterSelected over such a selection: `keepAt` tests the instance at an index, and the
    // kept indexes are filtered in place, so that the selection stays one the filter kept.
    template <class KeepAt>
    bool filterKeptAt(CObjInfo& oil, KeepAt keepAt);
    // filterKeptAt testing by `headAt` until an instance is kept, then the rest by the test of a
    // run of instances `makeRest()` gives (keepIndexes' shape).
    template <class HeadAt, class MakeRest>
    bool filterKeptFromHead(CObjInfo& oil, HeadAt headAt, MakeRest makeRest);
    // A filter over kept indexes ends: the first `count` indexes are the selection, and the walk
    // ends as it would (`lastKept`: the last object walked stays).
    inline bool endKeptFilter(CObjInfo& oil, size_t count, bool lastKept);
    // The run's object info at an index; null outside the list or without a run (defined in
    // EventObjects.h).
    inline CObjInfo* oiListAt(int32_t index) const;
    inline CObject* objectAt(int32_t number) const;
    // A walk reaches an object of its object info's selection: the object's selection link is
    // written when it is the first one still to write (CObjInfo::oilLinkFrom).
    static inline void linkOnVisit(CObjInfo& oil, CObject& ho);
    // The object info of an object list whose selection is, or is reset to, its whole instance
    // list with no link written; null otherwise (a qualifier, a selection already filtered).
    inline CObjInfo* wholeSelection(int16_t oiList);
    // filterSelected over the instance list, `keepAt` testing the instance at an index.
    template <class KeepAt>
    bool filterInstancesAt(CObjInfo& oil, KeepAt keepAt);
    // filterInstancesAt testing by `headAt` until an instance is kept, then the rest by the test
    // of a run of instances `makeRest()` gives (keepIndexes' shape).
    template <class HeadAt, class MakeRest>
    bool filterInstancesFromHead(CObjInfo& oil, HeadAt headAt, MakeRest makeRest);
    // filterSelected along the chain of the walk's object info, from its first object.
    template <class Keep>
    bool filterChain(CObject& first, Keep keep);
    // Writes the links of a selection that a filter over the instance list kept
    // (CObjInfo::KEPT_LINKS); nothing for any other selection. Defined in EventObjects.h.
    void settleKeptLinks(CObjInfo& oil);

    // CEventQualifiers.cpp.
    // The current / full list of a qualifier object list; null outside the loaded qualifiers.
    CQualToOiList* currentQualifier(int16_t oiList);
    CQualToOiList* fullQualifier(int16_t oiList);
    uint16_t firstOf(int16_t oiList, int32_t& ptr, int32_t& pos);
    uint16_t nextOf(int32_t ptr, int32_t& pos);
    void addOneColPair(int16_t index1, int16_t oi2, int16_t index2);
    size_t addScratchPair(size_t pos, int16_t oi, int16_t value);

    // CEventSelection.cpp.
    // The selection of an object info untouched in this event becomes all its objects (or none
    // after a failed OR block).
    void resetOnFirstTouch(CObjInfo& oil);
    // The walk continues at the head of an object info's selection.
    CObject* startWalkAt(CObjInfo& oil);
    // Writes every selection link still to write, before the chain is read another way.
    void settleLinks(CObjInfo& oil);
    // evt_AddCurrentObject for a current selection that has objects: at its end, unless there.
    [[gnu::noinline]] void addToSelection(CObjInfo& oil, CObject& object);
    // The links of a selection a filter over the instance list kept (see settleKeptLinks).
    void writeKeptLinks(CObjInfo& oil);
    // The object info's instances in list order (CObjInfo::oilInstances), made again when the
    // instance list has changed since.
    const std::vector<CObject*>& instancesOf(CObjInfo& oil);
    // The next selected object of the walk's current object info (or the new head of its list
    // when the first object was deleted); null at the end of that list.
    CObject* nextInCurrentOiList();

    // CEventIteration.cpp: action iteration: the first request of a group's actions, and the
    // move to the next object in a new pass, for an object info and for a qualifier's current
    // list. startIteration answers the object it starts at (null: none).
    CObject* startIteration(CObjInfo& oil);
    void advanceIteration(CObjInfo& oil);
    // The state the passes of a lone action leave after handing out `passes` (at least one)
    // objects of the object info's current selection, `last` the number of the last one.
    void endPassesAt(CObjInfo& oil, tagEVT act, int32_t passes, int16_t last);
    void startQualifierIteration(CQualToOiList& list);
    void advanceQualifierIteration(CQualToOiList& list);
    // The head of the next object info of a qualifier (from qoiActionPos) whose selection is
    // current and not empty, or the first object of the next one that has objects; -1 at the
    // end. The first forms start again at the first pair.
    int16_t qoi_GetFirstListSelected(CQualToOiList& list);
    int16_t qoi_GetNextListSelected(CQualToOiList& list);
    int16_t qoi_GetFirstList(CQualToOiList& list);
    int16_t qoi_GetNextList(CQualToOiList& list);

    // CEventRunner.cpp.
    // The list at a byte offset of eventPointers; null for 0 or an offset outside the buffer.
    const uint32_t* listAt(uint32_t offset) const;
    // The index in listPointers of the slot of a special type's condition; -1 outside the
    // blocks.
    int64_t globalSlot(int32_t code) const;
    // A condition in its event form (with a trigger) or polled.
    bool evaluateCondition(tagEVT cnd, CObject* trigger);
    // One group entry of a list: true when the list ends after it (flag 0x0080). `entry` moves
    // past every entry of the group it evaluated.
    bool evaluatePlainGroup(const uint32_t*& entry, CObject* trigger);
    bool evaluateOrGroup(const uint32_t*& entry, CObject* trigger);
    bool evaluateOrBlock(tagEVT first, CObject* trigger);
    // The conditions of a group from `cnd` on, `count` of them, the first with `trigger`: false
    // at the first that is false. `cnd` is left on the last one evaluated. A run of conditions
    // found by findConditionRuns is one pass over the instances (evaluateConditionRun).
    bool evaluateConditions(tagEVT& cnd, int count, CObject* trigger);
    // The conditions of a run from `first` (`count` of them) tested together on each instance of
    // a whole or kept selection, in one pass: the last one's answer, and the selection and walk
    // they leave evaluated one after the other; -1, with nothing changed, when the selection or
    // an operand does not allow it.
    int evaluateConditionRun(tagEVT first, int count);
    // Whether instance i of an object info holds slot i of its column store for every i
    // (FORWARD), slot size - 1 - i (REVERSE), or neither; and whether every instance holds a
    // slot (its values lie in the store): known once for each build of the instance arrays, in
    // slotOrders by object-info index.
    struct SlotOrder {
        enum Order : uint8_t { NONE, FORWARD, REVERSE };
        uint32_t builtAt = UINT32_MAX;
        Order order = NONE;
        bool held = false;
    };
    std::vector<SlotOrder> slotOrders;
    const SlotOrder& slotsOf(CObjInfo& oil);
    SlotOrder::Order slotOrderOf(CObjInfo& oil) { return slotsOf(oil).order; }
    // The stretch of the event program's steps that leave every object where it is: the
    // column-test runs, and a group's lone action that changes a value by a constant
    // (markStillAction) leave stillSerial as it is; every other step changes it, before it runs
    // when it is a condition, after it when it is a group's actions, and at the beginning and
    // the end of the evaluation of any list (so that whatever runs outside the lists, or in a
    // list evaluated inside a step, changes it too). While it keeps a value, no object moved and
    // no layer, window position or instance list changed: positions read under one value are
    // still the objects' positions.
    uint64_t stillSerial = 0;
    void endStill() { ++stillSerial; }
    // Ends the stretch once more when it leaves its scope.
    struct StillEnd {
        CEventProgram& events;
        ~StillEnd() { events.endStill(); }
    };
    // The lone action of the group being run, once it has changed a value by a constant.
    const uint8_t* stillAction = nullptr;
    // The layer positions of the instances of an object info (CObject::getX and getY), by
    // instance index, read under stillSerial `serial` for the build `builtAt` of the instance
    // arrays: a run of position tests reads them there instead of from each object. They are
    // read once two position tests under one value of stillSerial want them (`wanted` counts
    // those asking before they are read).
    struct PositionColumns {
        uint64_t serial = UINT64_MAX;
        uint32_t builtAt = UINT32_MAX;
        bool made = false;
        int wanted = 0;
        std::vector<int32_t> xs, ys;
    };
    std::vector<PositionColumns> positionColumns;
    // The positions of the instances of `oil` under the current stillSerial, read now when the
    // `tests` position tests of a run make them wanted twice; null while they are not.
    const PositionColumns* positionsFor(CObjInfo& oil, int tests);

    // CEventTimers.cpp.
    const uint32_t* takeStartOfFrameList();
    // Runs the start-of-frame list again after the second assembly: only the actions that found
    // no object the first time.
    void repeatStartOfFrame(const uint32_t* list);
    void fireTimerEvent(const std::string& name);

    // CEventProgram.cpp: steps of loading.
    [[nodiscard]] bool loadChunk(CFile& file, std::string& problem);
    [[nodiscard]] bool loadHeader(CFile& file, std::string& problem);
    [[nodiscard]] bool loadBlock(CFile& file, size_t& writePos, bool haveBuffer,
                                 std::string& problem);

    // The size of the program's data before its end (what the check walks).
    size_t programEnd = 0;
    // The end of the program alone: what the walks see before anything is loaded.
    std::array<uint8_t, 4> emptyProgram{0, 0, 0xFF, 0xFF};
};
