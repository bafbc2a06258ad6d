#pragma once
// The top of the player: chooses the application file, creates and loads the one top-level
// application, opens its window, and relays the life-cycle calls of the session (active,
// inactive, background, foreground, memory pressure, end) to the game and to subscribers.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CFrameClock.h"
#include "platform/Folders.h"
#include "platform/GameWindow.h"
#include "player/ScriptedInputDevices.h"

class CRunApp;
class CRenderer;
class CRunView;
class CJoystickGamepad;
class RendererViewLink;
class RunAppViewLink;
class MainView;
class ModalInputHost;
struct CommandLine;

// Receives the session's life-cycle calls after the application has handled them; each
// method does nothing unless overridden.
class IOSEventSubscriber {
  public:
    virtual ~IOSEventSubscriber() = default;
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidReceiveMemoryWarning() {}
    virtual void applicationWillTerminate() {}
};

// Where the application file is read from.
struct ApplicationPath {
    std::filesystem::path path;
    bool fromApplicationSupport = false;  // the Application Support copy is in use
};

// The bundle identifier: the one given, else the application file's name without extension
// ("Application" when the default file or a folder is read).
std::string chooseBundleId(const CommandLine& commandLine);

// The application file: GAME as given (a folder means its "Application.pxt"). Without GAME,
// "Application.pxt" in the Application Support folder when that folder exists (even when it
// holds no such file), else the bundle folder's.
ApplicationPath chooseApplicationPath(const std::string& game, const AppFolders& folders);

class RuntimeIPhoneAppDelegate {
  public:
    explicit RuntimeIPhoneAppDelegate(WindowOpener openWindow);
    ~RuntimeIPhoneAppDelegate();
    RuntimeIPhoneAppDelegate(const RuntimeIPhoneAppDelegate&) = delete;
    RuntimeIPhoneAppDelegate& operator=(const RuntimeIPhoneAppDelegate&) = delete;

    // The start-up sequence: loads the application, opens its window, makes the renderer and
    // the run view, installs the frame runner and starts the application (its clock starts at
    // applicationDidBecomeActive). False (logged) when the application file cannot be loaded
    // or the window or renderer cannot be made; the application is then not started.
    [[nodiscard]] bool application(const CommandLine& commandLine);

    // The user's Application Support folder for this game (it need not exist).
    std::filesystem::path applicationDataDirectory() const { return folders.applicationSupport; }

    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidReceiveMemoryWarning();
    void applicationWillTerminate();
    // The window's drawable changed size: the game is fitted to it again and shown again.
    void applicationDidResize();

    // Subscribers are called in registration order and are not owned.
    void registerForiOSEvents(IOSEventSubscriber* subscriber);
    void unregisterForiOSEvents(IOSEventSubscriber* subscriber);

    // The destructor releases them in this order: the application before the view and the
    // renderer its frames draw with, the window (and its GL context) last.
    std::unique_ptr<CRunApp> runApp;
    std::unique_ptr<MainView> mainView;
    std::unique_ptr<RunAppViewLink> viewLink;
    std::unique_ptr<CRunView> runView;
    std::unique_ptr<RendererViewLink> viewRenderer;
    // The text-input dialogs over the game; it draws with the renderer.
    std::unique_ptr<ModalInputHost> modalInputs;
    std::unique_ptr<CRenderer> renderer;
    std::unique_ptr<GameWindow> window;
    // The controllers and tilt sensor the game reads; the scripted input feeds them.
    ScriptedInputDevices inputDevices;
    std::unique_ptr<CJoystickGamepad> joystickGamepad;
    std::string appPath;
    std::vector<IOSEventSubscriber*> eventSubscribers;
    bool usesApplicationSupportCopy = false;

  private:
    // The application has a run: from its start until it ends.
    bool hasRun() const;
    [[nodiscard]] bool createViewAndRenderer();
    // Opens the game's window, titled with the application's name, at its scale and on the full
    // screen when asked for.
    [[nodiscard]] bool openGameWindow(const CommandLine& commandLine, const std::string& bundleId);
    // Gives the application its screen (the window), the main view that maps the window's
    // points to the run view, and the platform's joystick sources; then fits it to the screen.
    void attachScreenAndInput();
    // The one place where the application gets the runner of its frames, connected to the
    // player's input sources.
    void installFrameRunner();
    void notifySubscribers(void (IOSEventSubscriber::*call)());

    WindowOpener openWindow;
    AppFolders folders;
    SteadyTimeSource clock;
};
