#pragma once
// Whole-player tests in a real X11 window: a virtual X server of our own (Xvfb on a free display
// number, which it reports through -displayfd), the player started on it as a process, and a
// client of the server that finds the player's windows, captures their pixels and sends mouse
// and keyboard input through the XTest extension, as a user's devices would.

#include <sys/types.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PngReader.h"

struct _XDisplay;

// The X server: started by the constructor, ended by the destructor. display() is empty when it
// could not start (the reason in error()).
class XvfbServer {
  public:
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return name; }
    const std::string& error() const { return reason; }

  private:
    pid_t pid = -1;
    std::string name, reason;
};

// A process of the player with DISPLAY set to the server and the X11 video driver; ended (and
// waited for) by stop() or the destructor.
class PlayerProcess {
  public:
    PlayerProcess(const std::string& display, const std::vector<std::string>& args,
                  const std::string& logPath);
    ~PlayerProcess();
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    bool started() const { return pid > 0; }
    bool running();
    // Asks it to quit as the desktop would (SIGTERM becomes SDL's quit event) and answers its
    // exit status (-1 when it had to be killed or was not started).
    int stop();

  private:
    pid_t pid = -1;
    std::optional<int> status;
};

// One window's place on the screen and size.
struct WindowBox {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string title;
};

// A connection to the server.
class XClient {
  public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return dpy != nullptr; }
    // Whether the server offers XTest.
    bool hasXTest() const;

    // The top-level windows shown on the screen, in stacking order from the bottom.
    std::vector<WindowBox> shownWindows();
    // The window's pixels, RGBA from its top left; none when it cannot be read.
    std::optional<Picture> capture(const WindowBox& window);

    void moveMouse(int x, int y);
    // A press and release of the left button where the pointer is.
    void click();
    // Presses or releases the key of an X key symbol (XK_Right, XK_F11...).
    void key(unsigned long keysym, bool down);
    // Gives the window the keyboard focus (no window manager does it here).
    void focus(const WindowBox& window);
    // Asks the server for a new size of the window, as a user's drag of its border would, with
    // its top left at the screen's, so that the whole of it is on the screen to be captured.
    void resize(const WindowBox& window, int width, int height);
    void sync();

  private:
    _XDisplay* dpy = nullptr;
};

// The little of a window manager that a desktop's full screen needs, on a thread with its own
// connection: windows are mapped and configured as their programs ask, and a program's request
// to add, remove or toggle the full-screen state (the _NET_WM_STATE client message to the root)
// fills the screen with the window or gives it its former place and size back, with the
// window's _NET_WM_STATE property set to match. Ended by the destructor.
class WindowManager {
  public:
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // False when the connection failed or another client manages the screen.
    bool running() const { return managing; }

  private:
    void loop();
    void fullScreen(unsigned long window, long action);

    _XDisplay* dpy = nullptr;
    bool managing = false;
    std::atomic<bool> stopping{false};
    std::thread thread;
    std::map<unsigned long, WindowBox> restored;  // the windows shown full screen
};

// Polls `test` every 50 ms until it is true or `seconds` pass; answers the last result.
bool waitFor(const std::function<bool()>& test, double seconds);
