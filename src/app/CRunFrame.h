#pragma once
// One frame (level) as read from the application file: size, colour and flags, layers, level
// objects, effect, random seed, joystick options, and the fields its runner keeps on it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/CLOList.h"
#include "app/CLayer.h"
#include "graphics/CTransitionData.h"
#include "graphics/EffectHolder.h"
#include "graphics/RenderTypes.h"

class CFile;
class CRunApp;
class CEventProgram;
class CColMask;
class CSprite;

// The application's window settings that reading a frame header uses and changes.
struct CFrameWindow {
    int32_t viewWidth = 0, viewHeight = 0;  // the run view's size, in points
    bool followsSmallerFrame = false;       // the window takes the size of a smaller frame
    int32_t widthSetting = 0, heightSetting = 0;
    int32_t gaCxWin = 0, gaCyWin = 0;  // the application's window size (written)
};

// What reading a frame's chunk list needs from the application.
struct CFrameSources {
    CFile* file = nullptr;
    uint64_t start = 0;  // the frame's chunk list (the data start of its frame chunk)
    int index = 0;       // for log lines
    CFrameWindow window;
    CEventProgram* events = nullptr;  // reads the events chunk; a frame with one needs it
    CLOList::OITypeOf oiTypeOf;       // the object-info directory's types
};

class CRunFrame {
  public:
    // Frame chunk ids.
    static constexpr int16_t CHUNK_FRAMEHEADER = 0x3334;
    static constexpr int16_t CHUNK_FRAMENAME = 0x3335;
    static constexpr int16_t CHUNK_FRAMEPASSWORD = 0x3336;
    static constexpr int16_t CHUNK_FRAMEINSTANCES = 0x3338;
    static constexpr int16_t CHUNK_FRAMEFADEIN = 0x333B;
    static constexpr int16_t CHUNK_FRAMEFADEOUT = 0x333C;
    static constexpr int16_t CHUNK_FRAMEEVENTS = 0x333D;
    static constexpr int16_t CHUNK_FRAMELAYERS = 0x3341;
    static constexpr int16_t CHUNK_FRAMEVIRTUALRECT = 0x3342;
    static constexpr int16_t CHUNK_FRAMERANDOMSEED = 0x3344;
    static constexpr int16_t CHUNK_FRAMELAYEREFFECTS = 0x3345;
    static constexpr int16_t CHUNK_FRAMEMOVETIMERBASE = 0x3347;
    static constexpr int16_t CHUNK_FRAMEMOBILEOPTIONS = 0x334A;
    static constexpr int16_t CHUNK_EFFECTS = 0x2243;
    static constexpr int16_t CHUNK_LAST = 0x7F7F;

    // Frame flags.
    static constexpr uint32_t LEF_TOTALCOLMASK = 0x20;
    static constexpr uint32_t LEF_RESIZEATSTART = 0x100;
    static constexpr uint32_t LEF_TIMEDMVTS = 0x8000;
    // The low word of an ink that names a shader effect.
    static constexpr uint32_t EFFECT_SHADER = 13;

    explicit CRunFrame(CRunApp* app);
    ~CRunFrame();
    CRunFrame(const CRunFrame&) = delete;
    CRunFrame& operator=(const CRunFrame&) = delete;

    // Reads frame `index` of the application: its chunks, then the object infos and banks it
    // uses. The event program reads the events chunk; the view's size serves frames that take
    // it. False, with one log line, when the frame or a definition is malformed.
    [[nodiscard]] bool loadFullFrame(int index, CEventProgram* events, int32_t viewWidth,
                                     int32_t viewHeight);
    // Marks and loads the definitions of the frame's object infos and the images and fonts they
    // use, then marks the object infos of the frame's objects as current.
    [[nodiscard]] bool prepareObjectInfosAndBanks();
    // Backdrop obstacles and platforms collide through masks that are solid over their
    // rectangle (second-header option 0x2).
    void makeBackdropObstaclesOpaque();
    // The collision planes that the first layer's backdrops need: 0x1 obstacles, 0x2 platforms.
    int getMaskBits() const;
    // Makes the collision mask anew over the frame and a margin (64 pixels left and right, 16
    // above and below) with the planes asked for (0x1 obstacles, 0x2 platforms); none when
    // no plane is asked for.
    void createColMask(int planes);

    // Walks the frame's chunk list and reads every chunk it knows. False, with one log line
    // naming the chunk and its offset, when a chunk or record is malformed. The window settings
    // in src.window are updated as the header asks.
    [[nodiscard]] bool loadFrameChunks(CFrameSources& src);

    // Chunk readers, each given a reader over exactly the chunk's data.
    void loadHeader(CFile& file);
    [[nodiscard]] bool loadLayers(CFile& file, std::string& problem);
    // dataStart: the file position of the chunk's data, for the layers' effectPOffset.
    [[nodiscard]] bool loadLayerEffects(CFile& file, uint64_t dataStart, std::string& problem);
    [[nodiscard]] bool loadEffect(CFile& file, std::string& problem);
    void loadVirtualRect(CFile& file);
    // Sets the frame's size and the windows after the header was read.
    void applyWindowSize(CFrameWindow& window);

    // Background collision tests (answer whether something is hit). Layer 0 is the first
    // layer (the collision mask unless it wraps), -1 every layer, n > 0 layer n alone; plane 0
    // tests obstacles, plane 1 obstacles and platforms (by their platform masks).
    bool bkdCol_TestPoint(int32_t x, int32_t y, int32_t layer, int32_t plane);
    bool bkdCol_TestRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t layer,
                         int32_t plane);
    // A sprite showing the image (0: its own) at (x, y) with the angle and scales, on its own
    // layer; a foot f > 0 tests only the image's bottom f rows.
    bool bkdCol_TestSprite(CSprite* sprite, int16_t image, int32_t x, int32_t y, float angle,
                           float scaleX, float scaleY, int32_t foot, int32_t plane);
    bool colMask_TestSprite(CSprite* sprite, int16_t image, int32_t x, int32_t y, float angle,
                            float scaleX, float scaleY, int32_t foot, int32_t plane);
    // The same against the level objects of layers (-1: every layer but the first).
    bool bkdLevObjCol_TestRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t layer,
                               int32_t plane);
    bool bkdLevObjCol_TestSprite(CSprite* sprite, int16_t image, int32_t x, int32_t y, float angle,
                                 float scaleX, float scaleY, int32_t foot, int32_t plane);

    // The frame's shader effect (its ink is EFFECT_SHADER): made from effectIndex, effectParam
    // and effectData when there is none yet; frameInkEffectShader takes its program index.
    void createeffect();
    // The frame effect's program index (-1 none): by effectIndex with the stored values, or by
    // name (kept while the present instance's name contains it) with effectParam or the given
    // parameter. The caller stores the answer.
    int32_t checkOrCreateEffectIfNeeded(CRunApp* application);
    int32_t checkOrCreateEffectIfNeeded(CRunApp* application, std::string_view name);
    int32_t checkOrCreateEffectIfNeededByName(std::string_view name, int32_t parameter);

    // The frame name, or an empty string.
    std::string description() const { return frameName; }

    CRunApp* app;
    int32_t leWidth = 0, leHeight = 0;
    int32_t leBackground = 0;  // 0x00BBGGRR
    uint32_t leFlags = 0;
    CRect leVirtualRect;  // a right or bottom of -1 means unlimited
    int32_t leEditWinWidth = 0, leEditWinHeight = 0;
    std::string frameName;
    int32_t nLayers = 0;
    std::vector<std::unique_ptr<CLayer>> layers;  // back to front
    std::unique_ptr<CLOList> LOList;
    int16_t maxObjects = 0;
    int32_t leX = 0, leY = 0;
    int32_t leLastScrlX = 0, leLastScrlY = 0;
    int16_t joystick = 0;
    uint16_t iPhoneOptions = 0;
    bool fade = false;  // the frame has a fade-in
    std::unique_ptr<CTransitionData> fadeIn;
    std::unique_ptr<CTransitionData> fadeOut;
    int32_t fadeTimerDelta = 0, fadeVblDelta = 0;
    int32_t levelQuit = 0;
    bool rhOK = false;
    int16_t m_wRandomSeed = -1;  // -1: none
    int32_t m_dwMvtTimerBase = 0;
    uint32_t effect = 0;
    uint32_t effectParam = 0;
    int32_t effectIndex = -1;
    int32_t effectNParams = 0;
    std::vector<int32_t> effectData;
    int32_t frameInkEffectShader = -1;
    EffectHolder effectEx;  // released by the application when the frame ends
    // The collision mask of the first layer's backdrops; none when nothing needs it.
    std::unique_ptr<CColMask> colMask;

  private:
    // The size of the frame as the header gave it, before the view's size replaced it.
    int32_t headerWidth = 0, headerHeight = 0;

    [[nodiscard]] bool loadChunk(int16_t id, CFile& data, uint64_t dataStart, CFrameSources& src,
                                 std::string& problem);
    // Every layer's backdrops lie in the level-object list and every level object on a layer.
    [[nodiscard]] bool checkIndexes(int index, uint64_t layersAt, uint64_t instancesAt) const;
};
