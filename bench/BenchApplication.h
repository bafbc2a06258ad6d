#pragma once
// A generated application for the runtime benchmarks: one frame of 640 x 480 with one active
// object info, placed once, room for `objects` objects, and an event program.
#include <cstdint>
#include <optional>
#include <vector>

#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "FrameWriters.h"
#include "ObjectWriters.h"
#include "PxtWriter.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"

namespace benchsupport {

constexpr int16_t kActive = 1;

inline std::vector<uint8_t> oneActiveApplication(int objects,
                                                 const objw::ObjectCommonRecord& active,
                                                 const std::vector<GroupRecord>& program = {}) {
    PxtWriter w;
    w.chunk(CRunApp::CHUNK_OBJECTDEFS,
            objw::objectDirectory({objw::objectInfoRun(
                {kActive, 2, 0, 0, 0, "Active", objw::objectCommon(active)})}));
    EventHeaderRecord events = eventHeaderWithCounts();
    events.maxObjects = static_cast<int16_t>(objects + 1);
    w.addFrame(frameInnerChunks({
        {CRunFrame::CHUNK_FRAMEHEADER, frameHeaderData(640, 480, 0, 0)},
        {CRunFrame::CHUNK_FRAMEVIRTUALRECT, virtualRectData(0, 0, 640, 480)},
        {CRunFrame::CHUNK_FRAMELAYERS, layersData({LayerRecord{}})},
        {CRunFrame::CHUNK_FRAMEINSTANCES, levelObjectsData({{1, kActive, 0, 0, 0, 0, 0}})},
        {CRunFrame::CHUNK_FRAMEEVENTS, eventsChunk(program, events)},
    }));
    return w.build();
}

}  // namespace benchsupport
