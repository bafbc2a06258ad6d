#pragma once
// The per-frame list of one object info's instances, with the object info's data that the
// objects and the event engine read, and the selection the conditions of the current event
// have kept (valid only while oilEventCount is the event program's event number).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class COI;
class CObject;
class CRVal;
class CValue;
class CValueColumns;

class CObjInfo {
  public:
    // Links between instances: a value with this bit set names no object.
    static constexpr int16_t NONE = static_cast<int16_t>(0x8000);
    // oilLinkFrom of a selection that is the instances a filter over the instance list kept
    // (oilKeptScratch, oilNumOfSelected of them), none of their links written yet.
    static constexpr int16_t KEPT_LINKS = -2;

    // Fills the list's data from the object info and its definition (when loaded).
    void copyData(const COI& oi);
    // "CObjInfo: Name: '<name>' oi: <handle>  nObjects: <count>".
    std::string description() const;
    // The column store of the instances' values, made `width` wide (at most MAX_COLUMNS; the
    // values beyond stay with each object) when it does not exist yet.
    std::shared_ptr<CValueColumns> valueColumns(size_t width);
    static constexpr size_t MAX_COLUMNS = 256;

    int16_t oilOi = 0;             // object-info handle
    int16_t oilListSelected = -1;  // first selected instance; negative: none
    int16_t oilType = 0;           // object type
    int32_t oilIndex = 0;          // position in the run's object-info lists
    int16_t oilHFII = -1;          // level object of the first instance, -1 when none
    int16_t oilObject = NONE;      // first instance
    int32_t oilNObjects = 0;
    int32_t oilEventCount = 0;     // event number at which the selection was last set
    int32_t oilNumOfSelected = 0;  // instances in the selection
    // While the selection is current: the instance from which the selection goes on as the rest
    // of the instance list (hoNumNext) with its hoNextSelected links not yet written (a walk
    // writes each link as it reaches the object, so a reset relinks nothing); KEPT_LINKS when
    // the selection is the instances a filter kept, their links not yet written (any reader of
    // the chain writes them first); NONE when every link is written.
    int16_t oilLinkFrom = NONE;
    // The instances in list order as a dense array, for walks that reach every object without
    // following the chain; valid while oilInstancesBuiltAt equals oilInstanceChanges, which
    // every insertion into and removal from the instance list raises. Beside it, the values
    // part of each instance (null for none), so that a test of values alone reads no object,
    // and each instance's number.
    uint32_t oilInstanceChanges = 0;
    uint32_t oilInstancesBuiltAt = UINT32_MAX;
    std::vector<CObject*> oilInstances;
    std::vector<int16_t> oilInstanceNumbers;
    std::vector<CRVal*> oilInstanceValues;
    // The column store of the instances' alterable values, made with the first instance that
    // has values; beside the dense array, each instance's value at index 0 in it (null for no
    // values: the one at index c is c * CValueColumns::CHUNK further), and whether some
    // instance keeps its values elsewhere (then only the values parts tell).
    std::shared_ptr<CValueColumns> oilValueColumns;
    // One past the highest constant value index the frame's events name for the instances
    // (0 when none): the store is made at least this wide, so that those walk down columns.
    size_t oilNamedValues = 0;
    std::vector<CValue*> oilInstanceColumnValues;
    std::vector<int32_t*> oilInstanceFlags;  // each one's flags word in the store (or null)
    bool oilValuesApart = false;
    // Scratch of the filters over the instance list: the indexes of the instances kept (sized
    // to the instances, reused from one filter to the next). While oilLinkFrom is KEPT_LINKS
    // its first oilNumOfSelected entries are the selection, and the dense arrays above are the
    // ones it indexes (they are made again only after the links are written).
    std::vector<uint32_t> oilKeptScratch;
    int32_t oilEventCountOR = 0;  // OR evaluation at which the instances were marked
    uint32_t oilOEFlags = 0;      // the definition's OE flags
    int16_t oilLimitFlags = 0;
    // oilLimitFlags (and each object's hoLimitFlags): what the events test the objects for.
    static constexpr int16_t LIMIT_COLLISION = 0x0080;   // collisions with other objects
    static constexpr int16_t LIMIT_OVERLAP = 0x0100;     // overlaps (and collisions)
    static constexpr int16_t LIMIT_BACKDROP = 0x0200;    // the background
    static constexpr int16_t LIMIT_PLAYAREA = 0x0400;    // the play area's edges
    static constexpr int16_t LIMIT_NOT_SPRITE = 0x1000;  // against an object that is no sprite
    int32_t oilLimitList = -1;  // first entry of its limit list in the program's buffer, -1 none
    int32_t oilWrap = 0;        // play-area wrap directions asked for by the events
    // Index (in 32-bit slots) of the object info's block of event lists in the program's
    // listPointers: slot oilEvents / 4 + n holds the list offset of condition -n. Object infos
    // the program names no condition of share one block of empty slots.
    uint32_t oilEvents = 0;
    // Iteration of actions and expressions over the instances (see CEventProgram): the action
    // number and pass at which it was last asked for, how it iterates (0 none, 1 one object,
    // 2 the selection, 3 all objects), the current and next object numbers, and whether
    // objects are left after the current one.
    int32_t oilActionCount = -1;
    int32_t oilActionLoopCount = 0;
    int32_t oilCurrentRoutine = 0;
    int32_t oilCurrentOi = -1;
    int32_t oilNext = -1;
    bool oilNextFlag = false;
    uint16_t oilOCFlags2 = 0;
    int32_t oilInkEffect = 0;
    int32_t oilEffectParam = 0;
    int32_t oilIndexEffect = 0;
    int32_t oilBackColor = 0;
    std::string oilName;
    // The qualifiers of the definition; -1 ends them.
    std::array<int16_t, 8> oilQualifiers{-1, -1, -1, -1, -1, -1, -1, -1};
    // Indexes of the event program's qualifiers whose lists hold this object info.
    std::vector<int16_t> oilRealQualifiers;
    // The object infos its objects are tested against for collisions: (handle, index) pairs.
    std::vector<int16_t> oilColList;
};
