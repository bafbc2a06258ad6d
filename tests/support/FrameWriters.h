#pragma once
// Writers of a frame's chunks for test fixtures: each function returns a chunk's data bytes;
// frameChunkList() puts chunks together as a frame's inner chunk list.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

// One chunk of a frame: id and data.
struct FrameChunk {
    int16_t id;
    Bytes data;
};

// Chunks with their 8-byte headers (what an application writer's frame holds).
Bytes frameInnerChunks(const std::vector<FrameChunk>& chunks);
// The same, ended by the 0x7F7F marker.
Bytes frameChunkList(const std::vector<FrameChunk>& chunks);

// The 16-byte frame header.
Bytes frameHeaderData(int32_t width, int32_t height, int32_t background, uint32_t flags);

// The virtual rectangle.
Bytes virtualRectData(int32_t left, int32_t top, int32_t right, int32_t bottom);

struct LayerRecord {
    uint32_t options = 0x10;
    int32_t xCoef = 0x10000;  // 16.16 fixed point
    int32_t yCoef = 0x10000;
    int32_t nBkdLOs = 0;
    int32_t nFirstLOIndex = 0;
    std::string name;
};
Bytes layersData(const std::vector<LayerRecord>& layers, bool unicode = false);

struct LayerEffectRecord {
    uint32_t effect = 0;
    uint32_t effectParam = 0;
    int32_t effectIndex = 0;
    std::vector<int32_t> values;
};
// The 20-byte entries, then each layer's values in order.
Bytes layerEffectsData(const std::vector<LayerEffectRecord>& effects);

// A fade record (a frame's fade chunks, an object definition's fade blocks): the 28-byte head,
// the name, then the transition's own parameter bytes.
struct TransitionRecord {
    int32_t id = 0;
    int32_t duration = 0;  // milliseconds
    int32_t flags = 0;
    uint8_t red = 0, green = 0, blue = 0;
    std::string name = "Fade.dll";
    Bytes parameters;
};
Bytes transitionData(const TransitionRecord& record, bool unicode = false);

// The frame's own effect.
Bytes frameEffectData(uint32_t effect, uint32_t effectParam, int32_t effectIndex,
                      const std::vector<int32_t>& values);

struct LevelObjectRecord {
    int16_t handle = 0;
    int16_t oiHandle = 0;
    int32_t x = 0, y = 0;
    int16_t parentType = 0;
    int16_t value = 0;
    int16_t layer = 0;
};
Bytes levelObjectsData(const std::vector<LevelObjectRecord>& objects);

struct EventHeaderRecord {
    int16_t maxObjects = 500;
    int16_t maxOi = 0;
    int16_t nPlayers = 1;
    std::array<int16_t, 17> nConditions{};
    std::vector<std::pair<int16_t, int16_t>> qualifiers;  // (qOi, qType)
};
// The "ER>>" tag and the header.
Bytes eventHeaderData(const EventHeaderRecord& header);
// A 4-character tag.
Bytes eventTag(const char (&tag)[5]);
// A whole events chunk: header, options when given, "ERes" with the blocks' total, one
// "ERev" per block, "<<ER".
Bytes eventsChunkData(const EventHeaderRecord& header, const std::vector<Bytes>& blocks,
                      int32_t options = -1);
