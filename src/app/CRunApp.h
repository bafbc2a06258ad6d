#pragma once
// The application: the application file and its headers, banks, sound players, frame tables,
// global values and strings, and the paths of the files the game reads and writes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/CEmbeddedFile.h"
#include "app/Clipboard.h"
#include "base/CFile.h"
#include "base/ConfinedRoot.h"
#include "platform/Folders.h"

// The state machine and the global values.
#include <array>
#include <deque>
#include <string_view>

#include "app/IFrameRunner.h"
#include "events/CValue.h"
#include "extensions/ios/DeviceServices.h"

// Touches, joysticks, orientation and screen geometry.
#include "app/MainScreen.h"
#include "app/MainView.h"
#include "app/OverlayView.h"
#include "input/CJoystick.h"
#include "input/TouchEventWrapper.h"

class CChunk;
class COIList;
class CImageBank;
class CRenderer;
class CFontBank;
class CEffectBank;
class CRunFrame;
class CTransitionManager;
class CSoundBank;
class CSoundPlayer;
class CALPlayer;
class CExtLoader;
class CExtension;
class CExtStorage;
class CRunView;
class CRun;
class CObject;
class CVRK;
class CSysEvent;
class CJoystickAcc;
class CJoystickGamepad;
class IMotionSource;
class ITouches;
class MainView;
struct CSaveGlobalStore;

class CRunApp {
  public:
    // Chunk ids of the application-level chunk list.
    static constexpr int16_t CHUNK_APPHEADER = 0x2223;
    static constexpr int16_t CHUNK_APPNAME = 0x2224;
    static constexpr int16_t CHUNK_OBJECTDEFS = 0x2229;
    static constexpr int16_t CHUNK_OBJECTDEFS2 = 0x223F;
    static constexpr int16_t CHUNK_FRAMEHANDLES = 0x222B;
    static constexpr int16_t CHUNK_EDITORPATH = 0x222E;
    static constexpr int16_t CHUNK_TARGETPATH = 0x222F;
    static constexpr int16_t CHUNK_GLOBALVALUES = 0x2232;
    static constexpr int16_t CHUNK_GLOBALSTRINGS = 0x2233;
    static constexpr int16_t CHUNK_EXTENSIONS = 0x2234;
    static constexpr int16_t CHUNK_EMBEDDEDFILES = 0x2238;
    static constexpr int16_t CHUNK_EFFECTS = 0x2243;
    static constexpr int16_t CHUNK_APPHEADER2 = 0x2245;
    static constexpr int16_t CHUNK_CODEPAGE = 0x2246;
    static constexpr int16_t CHUNK_FRAME = 0x3333;
    static constexpr int16_t CHUNK_FRAMEPASSWORD = 0x3336;
    static constexpr int16_t CHUNK_IMAGES = 0x6666;
    static constexpr int16_t CHUNK_FONTS = 0x6667;
    static constexpr int16_t CHUNK_SOUNDS = 0x6668;

    // The only version of the file format the player reads.
    static constexpr int16_t PXT_VERSION = 0x0302;

    // CRunApp.cpp: construction and the file read.
    CRunApp();
    ~CRunApp();
    CRunApp(const CRunApp&) = delete;
    CRunApp& operator=(const CRunApp&) = delete;

    // Opens the application file at path (memory-mapped). A missing file gives an empty reader,
    // which load() refuses.
    void initWithPath(const std::string& path);
    // Reads the given reader (kept, not owned; the caller keeps it alive), from position 0.
    void initWithFile(CFile& reader);
    // A sub-application: reads its parent's file (shared, not owned) with its own banks, and
    // ties its sound players to the parent's.
    void initAsSubApp(CRunApp* parent);
    // Resets every field read from the application file.
    void clear();

    // CRunAppLoad.cpp: loading.
    // Reads the header, the chunk list and the directories. False (with a log line) when the
    // file is missing, malformed or of another version.
    [[nodiscard]] bool load();
    // Chunk readers, each called with the reader at the chunk's data start.
    [[nodiscard]] bool loadAppHeader(CFile& reader);
    [[nodiscard]] bool loadAppHeader2(CFile& reader);
    [[nodiscard]] bool loadGlobalValues(CFile& reader);
    [[nodiscard]] bool loadGlobalStrings(CFile& reader);
    void loadFrameHandles(CFile& reader, int32_t size);

    // CRunAppFiles.cpp: files the game reads and writes by name.
    std::string getRelativePath(const std::string& name) const;
    static std::string getParent(const std::string& path);
    // Where the game writes the file: the Documents folder (made when missing), with the folders
    // up to the file made below it, and the name below that folder. Nothing (logged) when the
    // name would leave the Documents folder.
    std::optional<paths::ConfinedFile> writableFile(const std::string& name) const;
    // The path of writableFile; empty when the name would leave the Documents folder.
    std::string getPathForWriting(const std::string& name) const;
    std::optional<std::vector<uint8_t>> loadResourceData(const std::string& name);
    bool resourceFileExists(const std::string& name) const;
    // The text of a file's bytes in the first encoding that fits, carriage returns removed.
    static std::string stringGuessingEncoding(std::span<const uint8_t> bytes);

    // The application file, shared with sub-applications (owned by the top-level one).
    CFile* file = nullptr;
    bool bUnicode = false;

    // The game's folders (Documents, Caches, Application Support, bundle).
    AppFolders folders;
    // The application file came from the Application Support copy: that folder is searched too.
    bool expansion_available = false;
    // Other applications' sounds may mix with the game's.
    bool enable_ext_sounds = false;

    // Application header.
    int16_t gaFlags = 0;
    int16_t gaNewFlags = 0;
    int16_t gaMode = 0;
    int16_t gaOtherFlags = 0;
    int widthSetting = 0;
    int heightSetting = 0;
    int gaCxWin = 0;
    int gaCyWin = 0;
    int gaScoreInit = 0;  // bitwise complemented, as stored
    int gaLivesInit = 0;  // bitwise complemented, as stored
    int gaBorderColour = 0;
    int gaNbFrames = 0;
    int gaFrameRate = 0;

    // Second header.
    // hdr2Options: the presented picture is filtered linearly (else nearest).
    static constexpr int32_t OPT_LINEAR_FILTER = 0x1000;
    int32_t hdr2Options = 0;
    int16_t hdr2Options2 = 0;
    int orientation = 0;
    int actualOrientation = 0;
    int viewMode = 0;
    bool bStatusBar = false;

    // Frames: the data start of each frame chunk, in file order, and the handle table.
    std::vector<uint64_t> frameOffsets;
    int frameMaxIndex = 0;
    std::vector<int16_t> frameHandleToIndex;
    int frameMaxHandle = 0;

    // Initial global values and strings.
    int nGlobalValuesInit = 0;
    std::vector<int32_t> globalValuesInit;
    int nGlobalStringsInit = 0;
    std::vector<std::string> globalStringsInit;

    // Folders of the edited and of the built application, upper-cased, for relative names.
    std::string appEditorPathname;
    // The application's name from its header; empty when the file has none.
    std::string appName;
    std::string appTargetPathname;

    std::vector<std::unique_ptr<CEmbeddedFile>> embeddedFiles;

    // Directories and banks, made by load().
    std::unique_ptr<COIList> OIList;
    std::unique_ptr<CImageBank> imageBank;
    std::unique_ptr<CFontBank> fontBank;
    std::unique_ptr<CEffectBank> effectBank;
    std::unique_ptr<CSoundBank> soundBank;
    std::unique_ptr<CSoundPlayer> soundPlayer;
    std::unique_ptr<CALPlayer> ALPlayer;
    std::unique_ptr<CExtLoader> extLoader;
    // Objects that extensions keep across frames, by identifier (CRun::addStorage).
    std::vector<std::unique_ptr<CExtStorage>> extensionStorage;

    CRunApp* parentApp = nullptr;

    // ---- Display ----
    // The renderer the running frame draws with (not owned; none when nothing is drawn).
    CRenderer* renderer = nullptr;
    // Counts the scrolls asked for; readers compare it with a copy.
    int32_t nWindowUpdate = 0;
    // Controls drawn over the game; they take the touches that begin inside them first.
    // Declared before the frame runner, so that the frame's objects leave it while it exists.
    OverlayViews overlays;

    // ---- Sub-applications (CRunAppSubApp.cpp) ----

    // parentOptions of a sub-application's window: force header flag 0x10 (the window follows a
    // smaller frame); the window is the size the hosting object gives (else the parent's).
    static constexpr int SUBAPP_FOLLOWFRAME = 0x10;
    static constexpr int SUBAPP_OWNSIZE = 0x10000;
    // gaFlags: the window follows a frame smaller than the window setting.
    static constexpr int16_t GAFLAG_FOLLOWFRAME = 0x10;

    // Sets up a sub-application after load(): its options and start frame, the parent's view
    // and renderer, and its window (each side the smaller of the parent's and the given one).
    void setParentView(CRunView* view, int firstFrame, int options, int width, int height);
    // A positive width or height becomes the window's and, with a frame loaded, the frame's;
    // 0 keeps that side.
    void changeWindowDimensions(int width, int height);
    // parentX, parentY: the hosting object's origin in its parent's display (its layer's scroll
    // taken off); 0, 0 for the top-level application.
    void updateWindowPos();
    // The offset of this application's display in the run view: parentX, parentY summed over
    // this application and its parents (the top-level application's stay 0, 0).
    int displayOffsetX() const;
    int displayOffsetY() const;
    // How many parents this application has (0 for the top level).
    int nestingDepth() const;

    CVRK* subApp = nullptr;                 // the object that hosts this sub-application, not owned
    int parentWidth = 0, parentHeight = 0;  // window a sub-application takes at its first frame
    int displayType = -1;  // -1 until a sub-application's window was set at its first frame

    // ---- Application state machine, frame changes, global values, lives and scores ----

    // States of the application (appRunningState).
    static constexpr int STATE_START = 0;       // start of the application
    static constexpr int STATE_STARTFRAME = 1;  // start of a frame
    static constexpr int STATE_FADEIN = 2;
    static constexpr int STATE_RUNNING = 3;
    static constexpr int STATE_FADEOUT = 4;
    static constexpr int STATE_ENDFRAME = 5;
    static constexpr int STATE_END = 6;
    // Quit codes of a frame.
    static constexpr int QUIT_NEXTFRAME = 1;
    static constexpr int QUIT_PREVFRAME = 2;
    static constexpr int QUIT_JUMP = 3;
    static constexpr int QUIT_RESTART = 4;
    static constexpr int QUIT_APP = 100;
    static constexpr int QUIT_ENDAPP = -2;
    // gaNewFlags: the application ends with its first frame; the clock is a display link.
    static constexpr int NEWFLAG_ENDWITHFIRSTFRAME = 0x4;
    static constexpr int NEWFLAG_DISPLAYLINK = 0x1000;
    // parentOptions of a sub-application: share the parent's globals, lives, scores.
    static constexpr int SUBAPP_SHAREGLOBALS = 0x1;
    static constexpr int SUBAPP_SHARELIVES = 0x2;
    static constexpr int SUBAPP_SHARESCORES = 0x4;
    // Valid global value and string indexes are 0 to MAX_GLOBAL_INDEX.
    static constexpr int MAX_GLOBAL_INDEX = 1000;

    // CRunAppStates.cpp: the application's state machine and frame changes.
    void setView(CRunView* view) { runView = view; }
    // Readies the state machine (state 0); the frame runner must be set before.
    bool startApplication();
    // One tick of the state machine; false once the application has ended.
    bool playApplication(bool stopAfterInit);
    // 0, or -1 when the frame could not be loaded: the application then ends with
    // frameStartFailed set.
    int startTheFrame();
    bool loopFrame();
    void endFrame();
    bool startFrameFadeIn();
    bool loopFrameFadeIn();
    bool endFrameFadeIn();
    bool startFrameFadeOut();
    bool loopFrameFadeOut();
    bool endFrameFadeOut();
    // Stops the view's clock (top level) and releases the global data.
    void endApplication();

    // CRunAppEffects.cpp: shader effects of frames and layers, and the transitions.
    // At a frame's start: the shader effect of every layer whose ink is a shader effect, made
    // from the layer's effect index and values unless it has one.
    void createLayerEffects(CRunFrame& frame);
    // At a frame's end (unless it starts again): the shader effects of the frame and of its
    // layers are released with their programs.
    void releaseFrameEffects(CRunFrame& frame);
    // The one transition manager, made on first use.
    CTransitionManager& getTransitionManager();

    // CRunAppGlobals.cpp: the current application, global values, lives and scores, frame
    // handles and rate.
    // The current (top-level) application, for services that have none at hand.
    static CRunApp* getRunApp();
    static void setRunApp(CRunApp* app);
    void initGlobal();
    std::array<int, 4>& getLives();
    std::array<int, 4>& getScores();
    std::deque<CValue>* getGlobalValues();
    std::deque<std::string>* getGlobalStrings();
    int getNGlobalValues() const;
    int getNGlobalStrings() const;
    // The list holding index (grown to it), or null for an index outside 0..1000.
    std::deque<CValue>* checkGlobalValue(int index);
    std::deque<std::string>* checkGlobalString(int index);
    // The value at index; the scratch value for an invalid index.
    CValue& getGlobalValueAt(int index);
    void setGlobalValueAt(int index, const CValue& value);
    std::string getGlobalStringAt(int index);
    void setGlobalStringAt(int index, std::string_view text);
    // The frame index of a frame handle; -1 when there is none.
    int HCellToNCell(int handle) const;
    int newGetCptVBL() const { return VBLCount; }
    void setFrameRate(int framesPerSecond);

    // CRunAppClipboard.cpp: whether the clipboard holds a non-empty text, that text (empty when
    // none), and putting a text on it.
    bool cndClipboard();
    std::string getClipboard();
    void setClipboard(std::string_view text);

    std::unique_ptr<CTransitionManager> transitionManager;  // made by getTransitionManager
    // The machine's services to the device object (the platform layer installs them), and the
    // host of the device object that receives the life-cycle events: none while no such
    // object exists. Kept before the frame runner so that they outlive the frame's objects.
    DeviceServices device;
    CExtension* iOSObject = nullptr;
    std::unique_ptr<IFrameRunner> frameRunner;  // the frame side of the state machine
    CRunView* runView = nullptr;                // not owned
    int appRunningState = STATE_START;
    int startFrame = 0;
    int nextFrame = 0;
    int currentFrame = -2;  // -2 before the first frame, -1 when the loaded one is not reused
    int levelQuit = 0;      // quit code of the running frame
    bool frameTransition = false;  // a fade transition runs
    // The run ended because a frame could not be loaded or started (the log says why).
    bool frameStartFailed = false;
    int parentOptions = 0;
    int VBLCount = 0;
    int mouseClick = 0;
    std::array<int, 4> lives{};
    std::array<int, 4> scores{};
    std::array<std::string, 4> playerNames;
    bool bLivesExternal = false;
    bool bScoresExternal = false;
    // Global values and strings; empty optionals when shared with the parent. Deques keep
    // references to entries valid while the lists grow.
    std::optional<std::deque<CValue>> gValues;
    std::optional<std::deque<std::string>> gStrings;
    CValue tempGValue;
    // The state of the global objects kept between frames; none before the first save.
    std::unique_ptr<CSaveGlobalStore> adGO;
    // The system clipboard, installed by the platform layer at start-up; null until then (an
    // in-process store is made on first use).
    std::unique_ptr<IClipboard> clipboard;

    // ---- Touches, joysticks, orientation and screen geometry ----

    // Touches taken by the on-screen joystick are remembered in this many slots.
    static constexpr int MAX_JOYSTICK_TOUCHES = 10;

    // The frame runtime of this application (CRunAppTouches.cpp): none without a frame runner.
    CRun* getRun() const;

    // Touch routing (CRunAppTouches.cpp). Touches are in run-view coordinates; each call is
    // passed on to the running sub-applications.
    void touchesBegan(const TouchEventWrapper& event);
    void touchesMoved(const TouchEventWrapper& event);
    void touchesEnded(const TouchEventWrapper& event);
    void touchesCancelled(const TouchEventWrapper& event);
    void resetTouches();
    // x, y in run-view coordinates; the run takes the position at once.
    void mouseMoved(int x, int y);
    void mouseDown(bool down) { bMouseDown = down; }
    // A click with the touch's tap count: raised at once when the run has its event program,
    // else queued in sysEvents for the run's next step.
    void mouseClicked(int taps);
    // Makes (or lays out again) or releases the on-screen and the accelerometer joysticks.
    void createJoystick(bool create, int flags);
    void createJoystickAcc(bool create);

    // Orientation and screen geometry (CRunAppGeometry.cpp). Interface orientations: 1 portrait,
    // 2 portrait upside down, 3 landscape right, 4 landscape left.
    bool supportsOrientation(int interfaceOrientation) const;
    int supportedOrientations() const;
    // The screen's size in points and in pixels; 0, 0 without a screen.
    ScreenSize windowSize() const;
    ScreenSize screenSize() const;
    // Fits the window to the screen by viewMode, then lays the main view out again.
    void UpdateViewport();
    // The size of the run view's drawing surface, in game pixels.
    ScreenSize runViewSize() const;
    // Controls over frame objects (CRunAppGeometry.cpp). Lays the view over the object: at the
    // object's place on the run view, of the object's size times its control scale, drawn
    // scaled back by that scale. A view outside the run view that would stay outside is left.
    void positionUIElement(OverlayView* view, const CObject* object) const;
    // False for an empty rectangle, else whether it misses the run view entirely.
    bool frameIsOutsideVisibleArea(const ScreenRect& frame) const;
    // The point less the scroll position of this application's frame and of each parent's.
    RunViewPoint adjustPoint(RunViewPoint point) const;

    std::optional<int64_t> currentTouch;  // the touch that drives the mouse
    std::array<std::optional<int64_t>, MAX_JOYSTICK_TOUCHES> cancelledTouches{};
    int mouseX = 0, mouseY = 0;  // this application's coordinates
    bool bMouseDown = false;
    int parentX = 0, parentY = 0;  // offset of this application's display in the run view
    std::vector<std::unique_ptr<CSysEvent>> sysEvents;
    std::unique_ptr<CJoystick> joystick;
    std::unique_ptr<CJoystickAcc> joystickAcc;
    ITouches* touches = nullptr;  // the multi-touch receiver, not owned
    CVRK* modalSubapp = nullptr;  // a sub-application shown modally, not owned
    // What the joysticks read of the platform (not owned; may stay null), and the sizes of the
    // on-screen joystick's images (a control whose image is missing has no area).
    const CJoystickGamepad* joystickGamepad = nullptr;
    IMotionSource* motionSource = nullptr;
    JoystickImageSizes joystickImages;
    const IMainScreen* mainScreen = nullptr;  // not owned; none until the window exists
    MainView* mainView = nullptr;             // not owned
    ScreenRect screenRect;                    // 0, 0, windowSize()

  private:
    // CRunAppLoad.cpp: steps of loading.
    // Called for each non-empty chunk with the reader at its data start.
    using ChunkHandler = std::function<bool(const CChunk&, uint64_t dataStart)>;

    [[nodiscard]] bool readMagicAndVersion();
    void createBanksAndPlayers();
    [[nodiscard]] bool walkChunks(uint64_t end, const ChunkHandler& handle);
    [[nodiscard]] bool loadChunk(const CChunk& chunk, uint64_t dataStart);
    [[nodiscard]] bool loadOwnRecord(const CChunk& chunk, uint64_t dataStart);
    [[nodiscard]] bool loadFrame(const CChunk& chunk, uint64_t dataStart);
    [[nodiscard]] bool loadEmbeddedFiles(CFile& reader, uint64_t dataStart);
    static std::string folderOfPath(const std::string& path);
    void logChunkError(const CChunk& chunk, uint64_t headerPos, const char* problem) const;
    // CRunAppFiles.cpp.
    std::optional<std::vector<uint8_t>> readEmbeddedFile(const std::string& relative);
    // The name below the bundle's assets folder that a name holding "assets" reads.
    std::optional<std::string> nameInAssets(const std::string& relative) const;

    // CRunAppTouches.cpp: steps of touch routing.
    bool isInSubApplication(double x, double y) const;
    // The joystick slot holding a touch; -1 when none does.
    int joystickSlotOf(int64_t touchId) const;
    // Calls call(app) on the application of every running sub-application of the run.
    template <typename Call>
    void forEachSubApplication(Call call);
    // CRunAppClipboard.cpp.
    IClipboard& clipboardService();

    std::unique_ptr<CFile> ownedFile;
    std::string filePath;  // for log lines
};
