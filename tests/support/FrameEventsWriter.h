#pragma once
// Event programs inside generated games: a header giving every object type its condition count,
// and a frame whose events chunk holds a written program.

#include <string>
#include <vector>

#include "EventWriter.h"
#include "GameWriter.h"

// A header with the condition counts of every built-in type (-7 to 9).
EventHeaderRecord eventHeaderWithCounts();
// The frame's events chunk holds these groups under this header.
void setFrameProgram(GameFrame& frame, const std::vector<GroupRecord>& groups,
                     const EventHeaderRecord& header = eventHeaderWithCounts());
// A group of these conditions and actions.
GroupRecord eventGroup(std::vector<EventRecord> conditions, std::vector<EventRecord> actions = {},
                       uint16_t flags = 0);
// The condition with its always flag set: it heads the always list (or its parent's child list).
EventRecord alwaysCondition(EventRecord cnd);
// A loop-name parameter holding one string constant (a string expression).
ParamRecord loopNameParam(const std::string& name);
