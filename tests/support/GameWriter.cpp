/*
 * Collects objects, images and frames and assembles them into the bytes of one application file.
 * The add methods for objects and images return handles equal to positions in the matching list,
 * and frames refer to objects by those handles through GameFrame::place. Nothing is laid out until
 * build(), which writes the object definitions and images, then passes each frame through
 * frameChunks. That step looks up object types to order a frame's level objects, so the objects
 * must have been added by then, though not before they are placed.
 */
#include "GameWriter.h"

#include <algorithm>

namespace {

// Chunk ids of the application and of a frame.
constexpr int16_t kObjectDefs = 0x2229;
constexpr int16_t kImages = 0x6666;
constexpr int16_t kFrameHeader = 0x3334;
constexpr int16_t kFrameName = 0x3335;
constexpr int16_t kFrameInstances = 0x3338;
constexpr int16_t kFrameEvents = 0x333D;
constexpr int16_t kFrameLayers = 0x3341;
constexpr int16_t kFrameVirtualRect = 0x3342;
constexpr int16_t kFrameRandomSeed = 0x3344;
constexpr int16_t kFrameLayerEffects = 0x3345;
constexpr int16_t kFrameMoveTimerBase = 0x3347;
constexpr int16_t kFrameMobileOptions = 0x334A;
constexpr int16_t kFrameEffect = 0x2243;

constexpr int16_t kTypeBackdrop = 1;
constexpr int16_t kTypeActive = 2;
constexpr int16_t kTypeCounter = 7;
constexpr uint32_t kOESpriteAnimations = 0x0220;
constexpr uint32_t kOESprite = 0x0200;
constexpr uint16_t kFlags2VisibleAtStart = 0x0008;

Bytes shorts(std::initializer_list<int16_t> values) {
    ByteWriter w;
    for (int16_t v : values) w.i16(v);
    return w.bytes;
}

Bytes int32Data(int32_t value) {
    ByteWriter w;
    w.i32(value);
    return w.bytes;
}

}  // namespace

GameFrame& GameFrame::place(int16_t oiHandle, int32_t x, int32_t y, int16_t layer) {
    LevelObjectRecord lo;
    lo.handle = -1;  // numbered by the writer
    lo.oiHandle = oiHandle;
    lo.x = x;
    lo.y = y;
    lo.layer = layer;
    objects.push_back(lo);
    return *this;
}

GameWriter::GameWriter(bool unicode) : pxt(unicode), unicode(unicode) {
    pxt.header2 = PxtAppHeader2{};
}

int16_t GameWriter::addObject(objw::ObjectInfoRecord oi) {
    // A handle set by the caller is overwritten, which keeps handle and index equal, as typeOf
    // needs.
    oi.handle = static_cast<int16_t>(objects.size());
    objects.push_back(std::move(oi));
    return objects.back().handle;
}

int16_t GameWriter::addBackdrop(const std::string& name, const objw::BackdropRecord& backdrop) {
    objw::ObjectInfoRecord oi;
    oi.type = kTypeBackdrop;
    oi.name = name;
    oi.definition = objw::backdrop(backdrop);
    return addObject(std::move(oi));
}

int16_t GameWriter::addActive(const std::string& name, const std::vector<int16_t>& frames,
                              uint16_t flags, bool shown, bool visibleAtStart) {
    objw::ObjectCommonRecord oc;
    // When the object is not shown, both flag fields keep their defaults and visibleAtStart has no
    // effect; the movement and animation blocks are written all the same.
    if (shown) {
        oc.oeFlags = kOESpriteAnimations;
        oc.flags2 = visibleAtStart ? kFlags2VisibleAtStart : 0;
    }
    oc.movements = objw::movementBlock({objw::MovementRecord{}}, unicode);
    objw::AnimDirRecord dir;
    dir.minSpeed = 10;
    dir.maxSpeed = 50;
    dir.frames = frames;
    oc.animations = objw::animationBlock(1, {{0, objw::AnimRecord{{0, dir}}}});
    objw::ObjectInfoRecord oi;
    oi.type = kTypeActive;
    oi.flags = flags;
    oi.name = name;
    oi.definition = objw::objectCommon(oc);
    return addObject(std::move(oi));
}

int16_t GameWriter::addMover(const std::string& name, const std::vector<int16_t>& images,
                             const std::vector<objw::MovementRecord>& movements,
                             uint32_t extraFlags, bool disappears) {
    objw::ObjectCommonRecord oc;
    // The caller's flags are combined by OR, so they can add to this set but not remove from it.
    oc.oeFlags = kOESpriteAnimations | 0x0110 | extraFlags;  // and movements, values
    oc.flags2 = kFlags2VisibleAtStart;
    oc.values = objw::valuesRecord({0, 0, 0}, std::nullopt);
    oc.movements = objw::movementBlock(movements, unicode);
    objw::AnimDirRecord dir;
    dir.minSpeed = dir.maxSpeed = 50;
    dir.frames = images;
    std::map<int, objw::AnimRecord> animations = {{0, objw::AnimRecord{{0, dir}}},
                                                  {1, objw::AnimRecord{{0, dir}}}};
    constexpr int kDisappearing = 4;
    if (disappears) {
        // Works on a copy so that the repeat count applies to this animation alone; animations 0
        // and 1 keep the one in dir.
        objw::AnimDirRecord once = dir;
        once.repeat = 1;
        animations[kDisappearing] = objw::AnimRecord{{0, once}};
    }
    // The first argument is the highest animation number plus one: 5 when animation 4 is present,
    // with 2 and 3 absent from the map, otherwise 2.
    oc.animations = objw::animationBlock(disappears ? kDisappearing + 1 : 2, animations);
    objw::ObjectInfoRecord oi;
    oi.type = kTypeActive;
    oi.name = name;
    oi.definition = objw::objectCommon(oc);
    return addObject(std::move(oi));
}

int16_t GameWriter::addCounter(const std::string& name, int32_t init, int32_t mini, int32_t maxi) {
    // Leaves the flags at their defaults and writes no display data, unlike addShownCounter; the
    // object carries just its value and limits.
    objw::ObjectCommonRecord oc;
    oc.counter = objw::counterRecord(init, mini, maxi);
    objw::ObjectInfoRecord oi;
    oi.type = kTypeCounter;
    oi.name = name;
    oi.definition = objw::objectCommon(oc);
    return addObject(std::move(oi));
}

int16_t GameWriter::addShownCounter(const std::string& name, int16_t type,
                                    const objw::CountersRecord& display, int32_t init, int32_t mini,
                                    int32_t maxi) {
    objw::ObjectCommonRecord oc;
    oc.oeFlags = kOESprite;
    oc.flags2 = kFlags2VisibleAtStart;
    // For other types init, mini and maxi are ignored, and only the display record is written.
    if (type == kTypeCounter) oc.counter = objw::counterRecord(init, mini, maxi);
    oc.ownData = objw::countersRecord(display);
    objw::ObjectInfoRecord oi;
    oi.type = type;
    oi.name = name;
    oi.definition = objw::objectCommon(oc);
    return addObject(std::move(oi));
}

int16_t GameWriter::addImage(int16_t width, int16_t height, uint8_t red, uint8_t green,
                             uint8_t blue) {
    const auto handle = static_cast<int16_t>(images.size());
    const int stride = bankwriters::rowStride(0, width);
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are a full stride apart and pixels 4 bytes: with a stride of 12, x = 2 and y =
            // 1 give offset 20.
            uint8_t* pixel = &rows[static_cast<size_t>(y * stride + x * 4)];
            pixel[0] = red;
            pixel[1] = green;
            pixel[2] = blue;
            pixel[3] = 255;
        }
    images.push_back(bankwriters::zlibImage(handle, 0, width, height, rows));
    return handle;
}

int16_t GameWriter::addImage(bankwriters::ImageRecord record) {
    // Replaces the record's own handle, so both overloads number images in one sequence without
    // gaps.
    record.handle = static_cast<int16_t>(images.size());
    images.push_back(std::move(record));
    return record.handle;
}

void GameWriter::addFrame(GameFrame frame) {
    frames.push_back(std::move(frame));
}

int16_t GameWriter::typeOf(int16_t handle) const {
    // A handle outside the list gives -1, which is below 2, so frameChunks sorts and counts such
    // an object with the backdrops.
    if (handle < 0 || static_cast<size_t>(handle) >= objects.size()) return -1;
    return objects[static_cast<size_t>(handle)].type;
}

Bytes GameWriter::frameChunks(const GameFrame& frame) const {
    // Level objects by layer, the layer's backdrops first; each layer's backdrop range follows.
    std::vector<LevelObjectRecord> objectsInOrder = frame.objects;
    // Each layer's backdrops must form one unbroken run, because a layer stores only a first index
    // and a count. The stable sort keeps the order of placement within each run: an active placed
    // before a backdrop on the same layer ends up after it, but two actives keep their order.
    std::stable_sort(objectsInOrder.begin(), objectsInOrder.end(),
                     [this](const LevelObjectRecord& a, const LevelObjectRecord& b) {
                         const bool aObject = typeOf(a.oiHandle) >= 2;
                         const bool bObject = typeOf(b.oiHandle) >= 2;
                         return a.layer != b.layer ? a.layer < b.layer : aObject < bObject;
                     });
    // Numbering has to wait for the sort, since the handle is the final position. A handle the
    // caller set to 0 or above is kept.
    for (size_t i = 0; i < objectsInOrder.size(); ++i)
        if (objectsInOrder[i].handle < 0) objectsInOrder[i].handle = static_cast<int16_t>(i);
    std::vector<LayerRecord> layers = frame.layers;
    for (size_t l = 0; l < layers.size(); ++l) {
        // The ranges are recomputed here, so values the caller put in the layer records are
        // dropped.
        layers[l].nBkdLOs = 0;
        layers[l].nFirstLOIndex = 0;
        for (size_t i = 0; i < objectsInOrder.size(); ++i) {
            const LevelObjectRecord& lo = objectsInOrder[i];
            // An object whose layer number matches no layer record is left out of the ranges but
            // still written with the instances.
            if (static_cast<size_t>(lo.layer) != l || typeOf(lo.oiHandle) >= 2) continue;
            // The index is taken at the first backdrop only. With a backdrop and an active on
            // layer 0 and two backdrops on layer 1, layer 1 gets first index 2 and count 2; a
            // layer without backdrops keeps 0 and 0.
            if (layers[l].nBkdLOs++ == 0) layers[l].nFirstLOIndex = static_cast<int32_t>(i);
        }
    }

    std::vector<FrameChunk> chunks;
    chunks.push_back(
        {kFrameHeader, frameHeaderData(frame.width, frame.height, frame.background, frame.flags)});
    if (frame.virtualRect) {
        const auto& r = *frame.virtualRect;
        chunks.push_back({kFrameVirtualRect, virtualRectData(r[0], r[1], r[2], r[3])});
    }
    if (!frame.name.empty()) {
        ByteWriter w(unicode);
        w.string(frame.name);
        chunks.push_back({kFrameName, w.bytes});
    }
    chunks.push_back({kFrameLayers, layersData(layers, unicode)});
    if (!frame.layerEffects.empty())
        chunks.push_back({kFrameLayerEffects, layerEffectsData(frame.layerEffects)});
    chunks.push_back({kFrameInstances, levelObjectsData(objectsInOrder)});
    // This writes a header with no program blocks. A frame with a program carries its events chunk
    // in extraChunks instead, as setFrameProgram arranges.
    if (frame.events) chunks.push_back({kFrameEvents, eventsChunkData(*frame.events, {})});
    if (frame.randomSeed) chunks.push_back({kFrameRandomSeed, shorts({*frame.randomSeed})});
    if (frame.moveTimerBase)
        chunks.push_back({kFrameMoveTimerBase, int32Data(*frame.moveTimerBase)});
    if (frame.mobileOptions) {
        const auto& m = *frame.mobileOptions;
        chunks.push_back({kFrameMobileOptions, shorts({m[0], m[1]})});
    }
    if (frame.effect) {
        const auto& e = *frame.effect;
        chunks.push_back(
            {kFrameEffect, frameEffectData(e.effect, e.effectParam, e.effectIndex, e.values)});
    }
    // Extra chunks come last, in the caller's order, and an id already written above is not
    // replaced.
    chunks.insert(chunks.end(), frame.extraChunks.begin(), frame.extraChunks.end());
    return frameInnerChunks(chunks);
}

std::vector<uint8_t> GameWriter::build() const {
    // Adding chunks to a copy leaves the member untouched, so build() can run again without
    // doubling them.
    PxtWriter w = pxt;
    std::vector<Bytes> runs;
    runs.reserve(objects.size());
    // The runs are collected in list order, which is also handle order.
    for (const auto& oi : objects) runs.push_back(objw::objectInfoRun(oi, unicode));
    w.chunk(kObjectDefs, objw::objectDirectory(runs));
    if (!images.empty())
        w.chunk(kImages, bankwriters::imageBankData(static_cast<int16_t>(images.size()), images));
    // These follow the definitions and images but precede all frames.
    for (const FrameChunk& c : lateChunks) w.chunk(c.id, c.data);
    for (const GameFrame& frame : frames) w.addFrame(frameChunks(frame));
    return w.build();
}
