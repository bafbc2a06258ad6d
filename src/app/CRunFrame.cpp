/*
 * Reads a frame's chunk list and cross-checks the result. loadFrameChunks walks the list header by
 * header and hands the data of each non-empty chunk to loadChunk, which stores it in the frame's
 * members or passes it to the matching reader. A reader reports trouble through its return value
 * and the problem text, or by leaving the error flag set on the chunk's reader; the walk turns
 * either into one log line. Layers and level objects refer to each other, so checkIndexes compares
 * them only after the end marker.
 */
#include "app/CRunFrame.h"

#include "app/CChunk.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "graphics/CColMask.h"

namespace {

// Where each chunk that later checks refer to was found.
struct ChunkPlaces {
    // Header positions, used only in checkIndexes' log lines; one stays 0 when its chunk is absent
    // or empty.
    uint64_t layers = 0;
    uint64_t instances = 0;
};
}  // namespace

CRunFrame::CRunFrame(CRunApp* app) : app(app), LOList(std::make_unique<CLOList>(app)) {}

CRunFrame::~CRunFrame() = default;

bool CRunFrame::loadFrameChunks(CFrameSources& src) {
    CFile& file = *src.file;
    // The list and the seed start afresh, so a frame without these chunks does not keep the values
    // of an earlier load.
    LOList = std::make_unique<CLOList>(app);
    m_wRandomSeed = -1;
    file.seek(src.start);
    ChunkPlaces places;
    for (;;) {
        uint64_t headerPos = file.getFilePointer();
        if (file.remaining() < CChunk::HEADER_SIZE) {
            LOG_ERROR("frame %d: chunk list ends at 0x%llx without its end marker", src.index,
                      static_cast<unsigned long long>(headerPos));
            return false;
        }
        CChunk chunk;
        int16_t id = chunk.readHeader(file);
        // Going through uint16_t keeps a negative id to four hex digits: -1 is logged as 0xffff,
        // not 0xffffffff.
        unsigned shownId = static_cast<uint16_t>(id);
        if (id == CChunk::CHUNK_LAST) break;
        // This keeps the subspan below inside the file: a size of 100 with 60 bytes left ends the
        // load.
        if (chunk.chSize < 0 || static_cast<uint64_t>(chunk.chSize) > file.remaining()) {
            LOG_ERROR("frame %d: chunk 0x%04x at 0x%llx: size %d past the end of the file",
                      src.index, shownId, static_cast<unsigned long long>(headerPos), chunk.chSize);
            return false;
        }
        // The file already stands at the next header here, so an empty chunk needs no seek.
        if (chunk.chSize == 0) continue;
        uint64_t dataStart = file.getFilePointer();
        uint64_t size = static_cast<uint64_t>(chunk.chSize);
        CFile data = CFile::initWithNSDataNoRelease(file.bytes().subspan(dataStart, size));
        data.setUnicode(file.isUnicode());
        if (id == CHUNK_FRAMELAYERS) places.layers = headerPos;
        if (id == CHUNK_FRAMEINSTANCES) places.instances = headerPos;
        std::string problem;
        bool ok = loadChunk(id, data, dataStart, src, problem);
        // Readers such as loadLayers return true without testing for short data; the error flag
        // catches that here for all of them.
        if (ok && data.hasError()) {
            ok = false;
            problem = "record runs past the chunk's " + std::to_string(size) + " bytes";
        }
        if (!ok) {
            LOG_ERROR("frame %d: chunk 0x%04x at 0x%llx: %s", src.index, shownId,
                      static_cast<unsigned long long>(headerPos), problem.c_str());
            return false;
        }
        // The next header is found from the declared size, so a reader may leave part of its chunk
        // unread and unknown ids are passed over.
        file.seek(dataStart + size);
    }
    return checkIndexes(src.index, places.layers, places.instances);
}

bool CRunFrame::loadChunk(int16_t id, CFile& data, uint64_t dataStart, CFrameSources& src,
                          std::string& problem) {
    switch (id) {
        case CHUNK_FRAMEHEADER:
            loadHeader(data);
            if (data.hasError()) return true;  // reported by the caller
            // This must precede the size test: with LEF_RESIZEATSTART a header of 0 by 0 is
            // replaced by the view's size and passes if that is positive.
            applyWindowSize(src.window);
            if (leWidth <= 0 || leHeight <= 0) {
                problem =
                    "frame size " + std::to_string(leWidth) + " by " + std::to_string(leHeight);
                return false;
            }
            return true;
        case CHUNK_FRAMENAME:
            frameName = data.readAString();
            return true;
        case CHUNK_FRAMEINSTANCES:
            return LOList->load(data, src.oiTypeOf, problem);
        case CHUNK_FRAMEEVENTS:
            if (!src.events) {
                problem = "no event program to read the events";
                return false;
            }
            if (!src.events->load(data, problem)) return false;
            maxObjects = src.events->maxObjects;
            return true;
        case CHUNK_FRAMELAYERS:
            return loadLayers(data, problem);
        case CHUNK_FRAMEVIRTUALRECT:
            loadVirtualRect(data);
            return true;
        case CHUNK_FRAMERANDOMSEED:
            m_wRandomSeed = data.readAShort();
            return true;
        case CHUNK_FRAMELAYEREFFECTS:
            return loadLayerEffects(data, dataStart, problem);
        case CHUNK_FRAMEMOVETIMERBASE:
            m_dwMvtTimerBase = data.readAInt();
            return true;
        case CHUNK_FRAMEMOBILEOPTIONS:
            joystick = data.readAShort();
            iPhoneOptions = data.readAUnichar();
            return true;
        case CHUNK_EFFECTS:
            return loadEffect(data, problem);
        case CHUNK_FRAMEFADEIN:
        case CHUNK_FRAMEFADEOUT: {
            auto& fadeData = id == CHUNK_FRAMEFADEIN ? fadeIn : fadeOut;
            fadeData = std::make_unique<CTransitionData>();
            if (!fadeData->load(data)) {
                problem = "transition record leaves the chunk";
                return false;
            }
            if (id == CHUNK_FRAMEFADEIN) fade = true;
            return true;
        }
        default:
            // The password (read with the application) and unknown chunks are skipped.
            return true;
    }
}

bool CRunFrame::checkIndexes(int index, uint64_t layersAt, uint64_t instancesAt) const {
    for (int32_t i = 0; i < nLayers; ++i) {
        const CLayer& layer = *layers[static_cast<size_t>(i)];
        // The sum is taken in 64 bits so that two large values cannot overflow. The end is
        // exclusive: first 3 with 2 backdrops gives 5, which fits a list of 5 but not one of 4.
        int64_t end = static_cast<int64_t>(layer.nFirstLOIndex) + layer.nBkdLOs;
        if (layer.nFirstLOIndex < 0 || layer.nBkdLOs < 0 || end > LOList->nIndex) {
            LOG_ERROR(
                "frame %d: chunk 0x%04x at 0x%llx: layer %d: backdrops %d to %lld beyond the %d "
                "level objects",
                index, static_cast<unsigned>(CHUNK_FRAMELAYERS),
                static_cast<unsigned long long>(layersAt), i, layer.nFirstLOIndex,
                static_cast<long long>(end), LOList->nIndex);
            return false;
        }
    }
    for (int32_t i = 0; i < LOList->nIndex; ++i) {
        const CLO& lo = LOList->list[static_cast<size_t>(i)];
        // With nLayers at 0 every level object fails here, so a frame without layers must have an
        // empty list.
        if (lo.loLayer < 0 || lo.loLayer >= nLayers) {
            LOG_ERROR("frame %d: chunk 0x%04x at 0x%llx: level object %d: layer %d of %d", index,
                      static_cast<unsigned>(CHUNK_FRAMEINSTANCES),
                      static_cast<unsigned long long>(instancesAt), i, lo.loLayer, nLayers);
            return false;
        }
    }
    return true;
}
