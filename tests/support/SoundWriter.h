#pragma once
// Writes the sound-bank chunk's bytes: a handle count, a record count, then each record
// (handle, name length and name, duration in ms, data size and data).

#include <cstdint>
#include <string>
#include <vector>

#include "PxtWriter.h"

struct SoundRecord {
    int16_t handle = 0;
    std::string name;  // UTF-8; written in the writer's character width
    int32_t duration = 0;
    std::vector<uint8_t> data;
};

void writeSoundRecord(ByteWriter& w, const SoundRecord& record);
// The whole chunk body (without the chunk header).
void writeSoundBank(ByteWriter& w, int16_t handleCount, const std::vector<SoundRecord>& records);
