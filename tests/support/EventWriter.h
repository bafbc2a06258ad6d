#pragma once
// Writer of event programs for test fixtures, fuzz seeds and benchmarks: expressions token by
// token, parameters of every code the engine reads, conditions, actions and groups, and whole
// events chunks (the header through FrameWriters' eventsChunkData).

#include <cstdint>
#include <string>
#include <vector>

#include "FrameWriters.h"

// An expression's tokens; bytes() ends them with the end token.
class ExpressionWriter {
  public:
    // Token codes of the separator and closing tokens that follow function arguments.
    static constexpr int32_t SEPARATOR = 0x00160000;
    static constexpr int32_t CLOSE = 0x00140000;

    explicit ExpressionWriter(bool unicode = false) : unicode(unicode) {}

    ExpressionWriter& integer(int32_t v);
    ExpressionWriter& real(double v);
    // The text as the file stores it (assembly replaces it by an index).
    ExpressionWriter& text(const std::string& utf8);
    // A string constant as assembly leaves it: an index into the program's string list.
    ExpressionWriter& textIndex(uint16_t index);
    ExpressionWriter& add() { return token(0x00020000); }
    ExpressionWriter& sub() { return token(0x00040000); }
    ExpressionWriter& mul() { return token(0x00060000); }
    ExpressionWriter& div() { return token(0x00080000); }
    ExpressionWriter& mod() { return token(0x000A0000); }
    ExpressionWriter& pow() { return token(0x000C0000); }
    ExpressionWriter& bitAnd() { return token(0x000E0000); }
    ExpressionWriter& bitOr() { return token(0x00100000); }
    ExpressionWriter& bitXor() { return token(0x00120000); }
    // The subtract code in operand position.
    ExpressionWriter& minus() { return sub(); }
    ExpressionWriter& open() { return system(-1); }
    ExpressionWriter& close() { return token(CLOSE); }
    ExpressionWriter& separator() { return token(SEPARATOR); }
    // A system expression without data (a function: its arguments follow).
    ExpressionWriter& system(int16_t number) {
        return token(static_cast<int32_t>((static_cast<uint32_t>(number) << 16) | 0xFFFFu));
    }
    // An object expression: oi, then oiList -1.
    ExpressionWriter& object(int16_t type, int16_t number, int16_t oi);
    // Any token: code and data.
    ExpressionWriter& token(int32_t code, const Bytes& data = {});

    // The tokens and the end token.
    Bytes bytes() const;
    size_t tokenCount() const { return count; }

  private:
    bool unicode;
    Bytes tokens;
    size_t count = 0;
};

// A parameter: code and data.
struct ParamRecord {
    int16_t code = 0;
    Bytes data;
};

ParamRecord expressionParam(const ExpressionWriter& e, int16_t code = 22, int16_t comparison = 0);
// A parameter as a record holds it: its size, its code, its data.
Bytes paramBytes(const ParamRecord& p);
ParamRecord objectParam(int16_t oi, int16_t type);
ParamRecord timerParam(int32_t time, int32_t runWord = 0);
ParamRecord everyParam(int32_t interval, int32_t countdown = 0);
// Position or creation (codes 9, 16, 18, 21): parent oi (-1 none) and type.
ParamRecord positionParam(int16_t code, int16_t parentOi = -1, int16_t parentType = 0);
ParamRecord sampleParam(int16_t code, int16_t handle, int16_t flags, const std::string& name);
ParamRecord shortParam(int16_t code, int16_t value);
// Code 19: a zone of four 16-bit values, left, top, right, bottom.
ParamRecord zoneParam(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Code 69: the child-list word, then (oi, oiList) pairs and the -1 end.
ParamRecord childObjectsParam(const std::vector<int16_t>& ois);

// A condition or an action.
struct EventRecord {
    int16_t type = -1;
    int16_t number = 0;
    int16_t oi = 0;
    int16_t oiList = -1;
    uint8_t flags = 0;
    uint8_t flags2 = 0;
    uint8_t defType = 0;
    int16_t identifier = 0;  // conditions only
    std::vector<ParamRecord> params;
};

EventRecord condition(int16_t type, int16_t number, std::vector<ParamRecord> params = {},
                      int16_t oi = 0);
EventRecord action(int16_t type, int16_t number, std::vector<ParamRecord> params = {},
                   int16_t oi = 0);

struct GroupRecord {
    uint16_t flags = 0;
    uint32_t wordA = 0;
    uint32_t wordB = 0;
    std::vector<EventRecord> conditions;
    std::vector<EventRecord> actions;
};

// A group-block start (its flags in the first parameter) and a group-block end.
GroupRecord blockStart(uint16_t blockFlags);
GroupRecord blockEnd();

Bytes eventRecordBytes(const EventRecord& record, bool isCondition);
Bytes groupBytes(const GroupRecord& group);
// The groups back to back (the loader adds the end of the program).
Bytes programBytes(const std::vector<GroupRecord>& groups);
// A whole events chunk with the program in one block.
Bytes eventsChunk(const std::vector<GroupRecord>& groups, const EventHeaderRecord& header = {},
                  int32_t options = -1);
