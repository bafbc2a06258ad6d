#include "player/RuntimeIPhoneAppDelegate.h"

#include <cstdlib>
#include <system_error>

#include "app/CIni.h"
#include "app/CRunApp.h"
#include "app/CRunView.h"
#include "app/MainView.h"
#include "app/RendererViewLink.h"
#include "app/RunAppViewLink.h"
#include "base/Log.h"
#include "extensions/ios/CRuniOS.h"
#include "graphics/CRenderer.h"
#include "input/CJoystickGamepad.h"
#include "platform/AudioDecoder.h"
#include "platform/SystemClipboard.h"
#include "platform/SystemDevice.h"
#include "player/CommandLine.h"
#include "player/CrashHandler.h"
#include "player/ModalInputHost.h"
#include "player/PlayerRunHooks.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"
#include "sound/CALPlayer.h"
#include "sound/CSoundBank.h"
#include "sound/CSoundPlayer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* APPLICATION_FILE = "Application.pxt";
// The window's size until the application header gives the game's own.
constexpr int DEFAULT_WINDOW_WIDTH = 640;
constexpr int DEFAULT_WINDOW_HEIGHT = 480;

bool isFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// The folder the game came from: GAME's folder, or the player's own when none is given.
fs::path bundleFolder(const std::string& game) {
    if (game.empty()) return executableFolder();
    if (isFolder(game)) return fs::path(game);
    return fs::absolute(fs::path(game)).parent_path();
}

}  // namespace

std::string chooseBundleId(const CommandLine& commandLine) {
    if (!commandLine.bundleId.empty()) return commandLine.bundleId;
    if (commandLine.game.empty() || isFolder(commandLine.game))
        return fs::path(APPLICATION_FILE).stem().string();
    return fs::path(commandLine.game).stem().string();
}

ApplicationPath chooseApplicationPath(const std::string& game, const AppFolders& folders) {
    if (!game.empty()) {
        return {isFolder(game) ? fs::path(game) / APPLICATION_FILE : fs::path(game), false};
    }
    std::error_code ec;
    if (!folders.applicationSupport.empty() && fs::exists(folders.applicationSupport, ec))
        return {folders.applicationSupport / APPLICATION_FILE, true};
    return {folders.bundle / APPLICATION_FILE, false};
}

RuntimeIPhoneAppDelegate::RuntimeIPhoneAppDelegate(WindowOpener openWindow)
    : openWindow(std::move(openWindow)) {}

RuntimeIPhoneAppDelegate::~RuntimeIPhoneAppDelegate() {
    if (CRunApp::getRunApp() == runApp.get()) CRunApp::setRunApp(nullptr);
    runApp.reset();
    mainView.reset();
    viewLink.reset();
    runView.reset();
    viewRenderer.reset();
    modalInputs.reset();
    renderer.reset();
    window.reset();
}

bool RuntimeIPhoneAppDelegate::hasRun() const {
    return runApp && runApp->frameRunner;
}

bool RuntimeIPhoneAppDelegate::application(const CommandLine& commandLine) {
    installUncaughtExceptionHandler();
    // Device orientation notices have no counterpart here: the window does not rotate.

    std::string bundleId = chooseBundleId(commandLine);
    folders = makeAppFolders(commandLine.dataDir, bundleId, bundleFolder(commandLine.game));
    ApplicationPath chosen = chooseApplicationPath(commandLine.game, folders);
    appPath = chosen.path.string();
    usesApplicationSupportCopy = chosen.fromApplicationSupport;
    LOG_DEBUG("Application file: %s (bundle id %s)", appPath.c_str(), bundleId.c_str());

    runApp = std::make_unique<CRunApp>();
    runApp->folders = folders;
    runApp->initWithPath(appPath);
    CRunApp::setRunApp(runApp.get());
    joystickGamepad = std::make_unique<CJoystickGamepad>(runApp.get(), &inputDevices);
    eventSubscribers.clear();
    if (!runApp->load()) {
        std::error_code ec;
        LOG_ERROR("Cannot load the application file %s%s", appPath.c_str(),
                  fs::exists(appPath, ec) ? "" : ": no such file");
        return false;
    }

    if (!openGameWindow(commandLine, bundleId)) return false;
    // The general decoder's libraries load while the renderer starts and the first frame is
    // read, when a sound needs them: plain PCM WAV files decode without them. Not before the
    // window: the dynamic loader loads one library at a time and holds back thread creation
    // meanwhile, so loading them then would only delay the GL driver's loading.
    if (runApp->soundBank && runApp->soundBank->hasSoundsBeyondPlainWav())
        startLoadingAudioDecoders();
    if (!createViewAndRenderer()) return false;
    attachScreenAndInput();
    // Headless runs read only the input script, so that they replay the same way everywhere.
    if (!shouldRunHeadless(commandLine, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")))
        inputDevices.attachLive(GameControllers::open());
    runApp->clipboard = openSystemClipboard();
    runApp->device = openSystemDeviceServices(inputDevices.liveControllers());
    runApp->expansion_available = usesApplicationSupportCopy;
    installFrameRunner();
    viewLink = std::make_unique<RunAppViewLink>(*runApp);
    runView->initApplication(viewLink.get());
    return true;
}

bool RuntimeIPhoneAppDelegate::openGameWindow(const CommandLine& commandLine,
                                              const std::string& bundleId) {
    // The window takes the game's size; a file without one gets the default size.
    const int width = runApp->gaCxWin > 0 ? runApp->gaCxWin : DEFAULT_WINDOW_WIDTH;
    const int height = runApp->gaCyWin > 0 ? runApp->gaCyWin : DEFAULT_WINDOW_HEIGHT;
    const std::string& title = runApp->appName.empty() ? bundleId : runApp->appName;
    const int given = commandLine.scale.value_or(1);
    window = openWindow ? openWindow(title, width * given, height * given) : nullptr;
    if (!window) {
        LOG_ERROR("Cannot open the game's window");
        return false;
    }
    // The display is known once the window is on it.
    const DisplayInfo display = window->display();
    LOG_DEBUG("Display %dx%d", display.width, display.height);
    if (!commandLine.scale) {
        const int scale = window->defaultScale(width, height);
        if (scale > 1) window->resize(width * scale, height * scale);
    }
    if (commandLine.fullscreen) window->setFullscreen(true);
    return true;
}

void RuntimeIPhoneAppDelegate::applicationDidResize() {
    if (!runApp || !window) return;
    LOG_DEBUG("Window %dx%d points, drawable %dx%d pixels", int(window->boundsSize().width),
              int(window->boundsSize().height), window->width(), window->height());
    runApp->UpdateViewport();
    if (renderer) renderer->presentAgain();
}

bool RuntimeIPhoneAppDelegate::createViewAndRenderer() {
    // The linked programs are kept among the game's caches for the next start.
    renderer = std::make_unique<CRenderer>(*window, folders.resources / "shaders",
                                           folders.caches / "Programs");
    if (!renderer->isValid()) {
        LOG_ERROR("Cannot draw in the game's window (shaders from %s)",
                  (folders.resources / "shaders").c_str());
        return false;
    }
    runApp->renderer = renderer.get();
    // The view starts black until the first frame draws.
    renderer->clearToBackground(0);
    viewRenderer = std::make_unique<RendererViewLink>(*renderer);
    runView = std::make_unique<CRunView>(clock, viewRenderer.get());
    return true;
}

void RuntimeIPhoneAppDelegate::attachScreenAndInput() {
    runApp->joystickGamepad = joystickGamepad.get();
    runApp->motionSource = &inputDevices;
    runApp->mainScreen = window.get();
    mainView = std::make_unique<MainView>(runApp.get());
    runApp->mainView = mainView.get();
    modalInputs = std::make_unique<ModalInputHost>();
    mainView->modalInputPresenter = modalInputs.get();
    runApp->UpdateViewport();
}

void RuntimeIPhoneAppDelegate::installFrameRunner() {
    auto runner = std::make_unique<CFrameRunner>(*runApp);
    runner->run().setHooks(std::make_unique<PlayerRunHooks>(*joystickGamepad, *runApp));
    runApp->frameRunner = std::move(runner);
}

void RuntimeIPhoneAppDelegate::applicationDidBecomeActive() {
    if (!runApp) return;
    if (hasRun() && !(runApp->soundPlayer && runApp->soundPlayer->pausedBy == 1)) {
        LOG_INFO("resuming ...");
        if (runApp->ALPlayer) runApp->ALPlayer->resetSources();
    }
    if (runView) runView->resumeTimer();
    raiseDeviceEvent(*runApp, 1);
    notifySubscribers(&IOSEventSubscriber::applicationDidBecomeActive);
}

void RuntimeIPhoneAppDelegate::applicationWillResignActive() {
    if (!hasRun()) return;
    CIni::saveAllOpenINIfiles();
    raiseDeviceEvent(*runApp, 2);
    notifySubscribers(&IOSEventSubscriber::applicationWillResignActive);
    // One more step of the running frame. Its quit code is kept, not dropped: a frame that
    // ends in this step ends at the next tick, and a frame that already has a quit code takes
    // no further step, so the end of a frame never runs twice.
    if (runApp->appRunningState == CRunApp::STATE_RUNNING) runApp->loopFrame();
    if (runView) runView->pauseTimer();
}

void RuntimeIPhoneAppDelegate::applicationDidEnterBackground() {
    if (!hasRun()) return;
    // Leaving the foreground interrupts the audio: sounds pause and the output stops mixing.
    if (runApp->soundPlayer) runApp->soundPlayer->beginInterruption();
    CIni::saveAllOpenINIfiles();
    notifySubscribers(&IOSEventSubscriber::applicationDidEnterBackground);
}

void RuntimeIPhoneAppDelegate::applicationWillEnterForeground() {
    if (!hasRun()) return;
    if (renderer) {
        renderer->makeCurrent();
        renderer->clearToBackground(0);  // the view's background is black
    }
    if (runApp->soundPlayer) runApp->soundPlayer->endInterruption();
    notifySubscribers(&IOSEventSubscriber::applicationWillEnterForeground);
}

void RuntimeIPhoneAppDelegate::applicationDidReceiveMemoryWarning() {
    if (!hasRun()) return;
    raiseDeviceEvent(*runApp, 3);
    notifySubscribers(&IOSEventSubscriber::applicationDidReceiveMemoryWarning);
    if (renderer) renderer->cleanMemory();
    if (runApp->soundBank) runApp->soundBank->cleanMemory();
}

void RuntimeIPhoneAppDelegate::applicationWillTerminate() {
    if (!runApp) return;
    CIni::saveAllOpenINIfiles();
    notifySubscribers(&IOSEventSubscriber::applicationWillTerminate);
    if (hasRun()) runApp->endApplication();
    if (CRunApp::getRunApp() == runApp.get()) CRunApp::setRunApp(nullptr);
    runApp.reset();
}

void RuntimeIPhoneAppDelegate::registerForiOSEvents(IOSEventSubscriber* subscriber) {
    if (subscriber) eventSubscribers.push_back(subscriber);
}

void RuntimeIPhoneAppDelegate::unregisterForiOSEvents(IOSEventSubscriber* subscriber) {
    std::erase(eventSubscribers, subscriber);
}

void RuntimeIPhoneAppDelegate::notifySubscribers(void (IOSEventSubscriber::*call)()) {
    // By index: a subscriber may register or unregister others while it is being called.
    for (size_t i = 0; i < eventSubscribers.size(); ++i) (eventSubscribers[i]->*call)();
}
