#pragma once
// One assembly of the event lists: the working data of CEventProgram::assemblePrograms and its
// steps. It resolves the program's object references and strings, derives group flags, numbers
// the for-each conditions, counts and fills the event lists (always, child, per type and object
// info), builds the fast-loop table, the limit lists and wrap flags, and links the objects.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "events/EventRecords.h"

class CEventProgram;
class CRun;
class CObjInfo;
class CObject;

class CEventAssembly {
  public:
    CEventAssembly(CEventProgram& program, CRun& run) : ev(program), run(run) {}
    void assemble();

    // Slots of listPointers before the first object info's block: one block per type -7 to -1.
    static constexpr size_t SPECIAL_BLOCKS = 7;
    // Slots an object info's block has beyond its type's own conditions.
    static constexpr int32_t COMMON_CONDITION_SLOTS = 81;

  private:
    // Counting and filling walk the groups alike; only what they do with an entry differs.
    enum class Pass { Count, Fill };

    // A start-loop action whose loop name is a constant: its name parameter gets the number of
    // the fast-loop record of that name.
    struct StartLoop {
        uint8_t* param;
        std::string name;
    };
    // What an object parameter names: its object list, object info and type.
    struct ObjectSide {
        int16_t oiList, oi, type;
    };
    // An open parent group: its child list being built, and the parameter of its
    // run-child-events action (null when it has none), popped together.
    struct ChildBuilder {
        std::vector<uint32_t> entries;
        uint8_t* parentParam = nullptr;
    };

    // Step 0 and the helpers every step uses.
    void resetObjectInfos();
    CObjInfo* oilAt(int32_t index) const;
    // The object infos of an object list (a qualifier's full list, or one index).
    std::vector<CObjInfo*> objectInfos(int16_t oiList) const;
    // The constant loop name of an expression parameter made of one string constant.
    std::optional<std::string> constantName(eventParam param) const;
    std::optional<ObjectSide> objectParam(tagEVT record, int n) const;

    // Step 1: object lists, string constants, level objects, fast-loop names.
    void resolveRecords();
    void resolveParam(tagEVT record, eventParam param);
    void resolveExpression(eventParam param);
    void convertString(tagEXP token);
    void registerLoopNames(tagEVT action);

    // Step 2: group flags, collision and limit data.
    void setGroupFlags();
    void objectConditionFlags(tagEVT cnd);
    void addLimitFlags(int16_t oiList, uint16_t flags);
    void replaceBoxCollisionModes(int16_t oiList1, int16_t oiList2);
    void switchToOpaqueMasks(CObjInfo& a, CObjInfo& b);

    // Step 3: for-each renumbering; true when the dictionaries were built by this call.
    bool numberForEachLoops();
    void renumberForEach(tagEVT cnd);

    // Steps 4 to 6: block layout, counting, sizes and filling.
    void layoutBlocks();
    size_t conditionSlots(int type) const;
    size_t objectBlockSlots(const CObjInfo& oil) const;
    void addBlock(size_t size);
    size_t blockOf(Pass pass, const CObjInfo& oil);
    void placeUnlistedObjectInfos();
    std::optional<size_t> slotOf(size_t block, int32_t number) const;
    void listGroups(Pass pass);
    void rewriteSeparator(tagEVG group, tagEVT cnd, int32_t& firstSeparator);
    void listCondition(Pass pass, tagEVG group, tagEVT cnd);
    void listInSlot(Pass pass, size_t slot, uint32_t group, uint32_t cnd);
    void listAlwaysOrChild(Pass pass, tagEVG group, uint32_t groupOffset, uint32_t cnd);
    void endChildList(Pass pass, tagEVG group);
    void openChildList(tagEVG group);
    void allocateLists();
    void registerOnLoop(tagEVG group, tagEVT cnd);

    // Steps 7 and 8: per object info data and links.
    void objectInfoData();
    int32_t wrapOf(const CObjInfo& oil, size_t block);
    void buildLimitList(CObjInfo& oil);
    void linkObjects();
    void linkObject(CObject& ho, CObjInfo& oil);
    void finish();

    CEventProgram& ev;
    CRun& run;
    // Step 0: the strings of the program are still text (first assembly after loading).
    bool convertStrings = false;
    // Step 3 built the for-each dictionaries in this call.
    bool renumbering = false;
    // The end of the scratch pairs in the program's colBuffer.
    size_t scratchEnd = 0;
    std::vector<StartLoop> startLoops;
    // Per block of listPointers (the special types', then one per object info): its first slot
    // and its number of slots; the slots laid out so far.
    std::vector<size_t> blockStart;
    std::vector<size_t> blockSize;
    size_t slotsLaidOut = 0;
    // Entries counted per slot, then written per slot.
    std::vector<uint32_t> counts;
    std::vector<uint32_t> filled;
    // The always list and the child lists share the first area of eventPointers.
    uint32_t alwaysCount = 0;
    uint32_t alwaysAndChildCount = 0;
    uint32_t alwaysFilled = 0;
    size_t childOffset = 0;
    size_t childAreaEnd = 0;
    std::vector<ChildBuilder> childBuilders;
};
