#pragma once
// Writes whole games: an object-info directory with definitions, an image bank, and frames
// with their layers, level objects, effects and options, on top of PxtWriter and the record
// writers. Handles are given in call order.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BankWriters.h"
#include "FrameWriters.h"
#include "ObjectWriters.h"
#include "PxtWriter.h"

// One frame of a generated game.
struct GameFrame {
    std::string name;  // empty: no name chunk
    int32_t width = 640, height = 480;
    int32_t background = 0;  // 0x00BBGGRR
    uint32_t flags = 0;
    // The layers; their backdrop ranges (nBkdLOs, nFirstLOIndex) are filled in by the writer.
    std::vector<LayerRecord> layers{LayerRecord{}};
    // In any order: the writer sorts them by layer, backdrops before objects on each layer, and
    // gives each level object whose handle is -1 (as place() leaves it) its index.
    std::vector<LevelObjectRecord> objects;
    std::optional<std::array<int32_t, 4>> virtualRect;  // left, top, right, bottom
    std::optional<int16_t> randomSeed;
    std::optional<int32_t> moveTimerBase;
    std::optional<std::array<int16_t, 2>> mobileOptions;  // joystick, options
    std::vector<LayerEffectRecord> layerEffects;          // one per layer, or none
    struct Effect {
        uint32_t effect = 0, effectParam = 0;
        int32_t effectIndex = 0;
        std::vector<int32_t> values;
    };
    std::optional<Effect> effect;
    std::optional<EventHeaderRecord> events = EventHeaderRecord{};  // unset: no events chunk
    std::vector<FrameChunk> extraChunks;                            // written last

    // Places an object info at (x, y) on a layer.
    GameFrame& place(int16_t oiHandle, int32_t x = 0, int32_t y = 0, int16_t layer = 0);
};

class GameWriter {
  public:
    explicit GameWriter(bool unicode = false);

    // Object infos; each answers the handle it was given.
    int16_t addObject(objw::ObjectInfoRecord oi);
    int16_t addBackdrop(const std::string& name, const objw::BackdropRecord& backdrop);
    // An active with one static movement and a stopped animation showing the images in turn;
    // shown: with a sprite, visible at the frame's start unless visibleAtStart is false.
    int16_t addActive(const std::string& name, const std::vector<int16_t>& images,
                      uint16_t flags = 0, bool shown = false, bool visibleAtStart = true);
    // A shown active with three alterable values, these movements, and animations 0 (stopped)
    // and 1 (walking) playing the images in turn at speed 50; extraFlags are added to its
    // object flags (never sleeping, never killed). With disappears, it also has a disappearing
    // animation playing the images once, which its destruction shows.
    int16_t addMover(const std::string& name, const std::vector<int16_t>& images,
                     const std::vector<objw::MovementRecord>& movements, uint32_t extraFlags = 0,
                     bool disappears = false);
    int16_t addCounter(const std::string& name, int32_t init, int32_t mini, int32_t maxi);
    // A counter (type 7), score (5) or lives (6) object with a sprite and this display record,
    // visible at the frame's start; the range is written for a counter only.
    int16_t addShownCounter(const std::string& name, int16_t type,
                            const objw::CountersRecord& display, int32_t init = 0, int32_t mini = 0,
                            int32_t maxi = 0);

    // A format-0 image of one colour under the next image handle; answers the handle.
    int16_t addImage(int16_t width, int16_t height, uint8_t red = 0x80, uint8_t green = 0,
                     uint8_t blue = 0);

    // An image record as given (its handle replaced by the next image handle); answers the
    // handle.
    int16_t addImage(bankwriters::ImageRecord record);

    void addFrame(GameFrame frame);
    // A chunk written after the object directory and the image bank (chunks added to pxt come
    // before them).
    void chunkAfterObjects(int16_t id, Bytes data) { lateChunks.push_back({id, std::move(data)}); }

    // An object info added earlier, to change before build() (its ink, its effect...).
    objw::ObjectInfoRecord& objectInfo(int16_t handle) {
        return objects.at(static_cast<size_t>(handle));
    }
    // The type given to an object info added earlier (-1 when none has the handle).
    int16_t typeOf(int16_t handle) const;
    // The inner chunks of a frame as addFrame writes them.
    Bytes frameChunks(const GameFrame& frame) const;

    std::vector<uint8_t> build() const;

    // Headers, paths and global data; the game's chunks are added to a copy at build().
    PxtWriter pxt;

  private:
    bool unicode;
    std::vector<objw::ObjectInfoRecord> objects;
    std::vector<bankwriters::ImageRecord> images;
    std::vector<GameFrame> frames;
    std::vector<FrameChunk> lateChunks;
};
