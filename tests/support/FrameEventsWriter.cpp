/*
 * Builds event groups and parameters for generated games and hangs a finished events chunk on a
 * frame.
 */
#include "FrameEventsWriter.h"

namespace {
constexpr int16_t kFrameEvents = 0x333D;
constexpr int16_t kStringExpression = 45;
constexpr uint8_t kAlwaysFlag = 0x20;
}  // namespace

EventHeaderRecord eventHeaderWithCounts() {
    // Entry i belongs to type i - 7: index 0 holds 6 for type -7, index 16 holds 4 for type 9.
    EventHeaderRecord header;
    // Types -7 to -1, then 0 to 9.
    header.nConditions = {6, 12, 23, 8, 10, 9, 43, 0, 0, 204, 0, 3, 0, 0, 1, 0, 4};
    return header;
}

void setFrameProgram(GameFrame& frame, const std::vector<GroupRecord>& groups,
                     const EventHeaderRecord& header) {
    // GameWriter::frameChunks writes frame.events as well as the extra chunks, so leaving it set
    // would give the frame two events chunks.
    frame.events.reset();
    frame.extraChunks.push_back({kFrameEvents, eventsChunk(groups, header)});
}

ParamRecord loopNameParam(const std::string& name) {
    return expressionParam(ExpressionWriter().text(name), kStringExpression);
}

GroupRecord eventGroup(std::vector<EventRecord> conditions, std::vector<EventRecord> actions,
                       uint16_t flags) {
    GroupRecord g;
    g.flags = flags;
    g.conditions = std::move(conditions);
    g.actions = std::move(actions);
    return g;
}

EventRecord alwaysCondition(EventRecord cnd) {
    cnd.flags |= kAlwaysFlag;
    return cnd;
}
