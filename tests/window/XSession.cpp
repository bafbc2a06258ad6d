/*
 * Runs Xvfb and the player as child processes and drives the player's windows over X11
 * connections. A server has to be up first, since its display name is what the player, XClient and
 * WindowManager connect to. Both kinds of child end through the same helpers, which ask with
 * SIGTERM, wait and then kill. XClient installs a process-wide error handler that WindowManager
 * also relies on to learn that it was refused, so an XClient is constructed before a
 * WindowManager. Window input and captures pass through XSync, so the server has handled them
 * before the call returns.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <thread>

namespace {

// Waits for the child for up to `seconds`; its exit status, or none while it runs.
std::optional<int> reap(pid_t pid, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The test comes after the body, so `seconds` of 0 still polls the child once; running()
    // depends on that.
    do {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // A child ended by a signal has no exit status and counts as -1, as does a failed wait
        // below.
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

// Ends the child: SIGTERM, then SIGKILL when it is still there after `seconds`.
int end(pid_t pid, double seconds) {
    kill(pid, SIGTERM);
    if (std::optional<int> status = reap(pid, seconds)) return *status;
    kill(pid, SIGKILL);
    (void)reap(pid, 5);
    return -1;
}

// A channel of an X pixel by its mask, as 8 bits.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    // An empty mask would give a shift as wide as the type and a division by zero.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    // Scales by the mask's own width: with mask 0xF800 the shift is 11 and top is 31, so a field
    // of 31 gives 255 and one of 16 gives 131.
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

// X errors (a window gone or partly off the screen while it is captured) fail the one request;
// Xlib's own handler would end the test program.
int lastError = 0;
// Returning lets Xlib go on; the failed call then reports through its own result or through
// lastError after an XSync.
int recordError(Display*, XErrorEvent* event) {
    lastError = event->error_code;
    return 0;
}

}  // namespace

XvfbServer::XvfbServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        reason = "no pipe";
        return;
    }
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // The write end stays open across the exec, so the server can be given its number as text.
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached when the exec fails; _exit leaves out the exit handlers and stream buffers
        // copied from the test program.
        _exit(127);
    }
    // With the parent's copy closed, a server that dies leaves no writer, and read() returns 0
    // instead of waiting out the deadline.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        reason = "no fork";
        return;
    }
    // The server writes its display number and a new line once it takes clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        // The short timeout brings the loop back to its deadline check while the server is silent.
        if (poll(&p, 1, 100) <= 0) continue;
        char c[16];
        const ssize_t n = read(fds[0], c, sizeof c);
        if (n <= 0) break;
        number.append(c, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        reason = "Xvfb did not start (is the xvfb package installed?)";
        end(pid, 2);
        // Marks the child as already ended, so the destructor does not signal a process number
        // that may be in use again.
        pid = -1;
        return;
    }
    // "99" and a new line become ":99".
    name = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer() {
    // The guard matters because kill() with -1 would signal every process the user may signal.
    if (pid > 0) end(pid, 5);
}

PlayerProcess::PlayerProcess(const std::string& display, const std::vector<std::string>& args,
                             const std::string& logPath) {
    // Everything the child needs is made before the fork: another thread of the test (the
    // window manager's) may hold the allocator's lock at that moment.
    // The sanitizers' leak check stays with the headless tests: at the exit of a windowed run
    // its scan of the threads can crash on the thread-local storage of the GL driver's compiler,
    // failing a run whose own work went well.
    std::string sanitizer = "detect_leaks=0";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        // The caller's options go first and ours last, because the later setting wins:
        // "verbosity=1" becomes "verbosity=1:detect_leaks=0".
        if (key == "ASAN_OPTIONS")
            sanitizer = entry.substr(key.size() + 1) + ":" + sanitizer;
        else if (key != "DISPLAY" && key != "SDL_VIDEODRIVER" && key != "ALSOFT_DRIVERS" &&
                 key != "WAYLAND_DISPLAY")
            env.push_back(entry);
    }
    env.insert(env.end(), {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=null",
                           "ASAN_OPTIONS=" + sanitizer});
    std::vector<std::string> argvText = {PLAYER_BINARY};
    argvText.insert(argvText.end(), args.begin(), args.end());
    // The pointers lead into the strings themselves, so argvText and env must stay unchanged until
    // execve; both lists end with the null it requires.
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> p;
        for (std::string& t : texts) p.push_back(t.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argv = pointers(argvText), envp = pointers(env);
    pid = fork();
    // The parent leaves here, also after a failed fork, where pid is -1 and started() answers
    // false.
    if (pid != 0) return;
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execve(PLAYER_BINARY, argv.data(), envp.data());
    _exit(127);
}

PlayerProcess::~PlayerProcess() {
    (void)stop();
}

bool PlayerProcess::running() {
    // A child can be waited for once, so a stored status answers later calls; another wait would
    // fail and replace it with -1.
    if (pid <= 0 || status) return false;
    status = reap(pid, 0);
    return !status;
}

int PlayerProcess::stop() {
    if (pid <= 0) return -1;
    // running() first collects a player that quit by itself, keeping its real exit status; one
    // still alive gets 10 seconds to quit.
    if (!status && running()) status = end(pid, 10);
    return status.value_or(-1);
}

XClient::XClient(const std::string& display) : dpy(XOpenDisplay(display.c_str())) {
    XSetErrorHandler(recordError);
}

XClient::~XClient() {
    if (dpy) XCloseDisplay(dpy);
}

bool XClient::hasXTest() const {
    int event = 0, error = 0, major = 0, minor = 0;
    return dpy && XTestQueryExtension(dpy, &event, &error, &major, &minor);
}

std::vector<WindowBox> XClient::shownWindows() {
    std::vector<WindowBox> shown;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Children of the root are the top-level windows, and as WindowManager does not reparent them,
    // their x and y are screen coordinates.
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        // A window may vanish after the query, which makes this call fail; input-only windows have
        // no pixels to capture.
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable ||
            a.c_class != InputOutput)
            continue;
        WindowBox box{children[i], a.x, a.y, a.width, a.height, {}};
        char* name = nullptr;
        if (XFetchName(dpy, children[i], &name) && name) {
            box.title = name;
            XFree(name);
        }
        shown.push_back(box);
    }
    if (children) XFree(children);
    return shown;
}

std::optional<Picture> XClient::capture(const WindowBox& window) {
    sync();
    // The size comes from the caller's box, so a window that has since shrunk or lies partly off
    // the screen makes the request fail and gives no picture.
    XImage* image = XGetImage(dpy, window.id, 0, 0, static_cast<unsigned>(window.width),
                              static_cast<unsigned>(window.height), AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    Picture picture;
    picture.width = window.width;
    picture.height = window.height;
    picture.rgba.resize(static_cast<size_t>(window.width) * window.height * 4);
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Rows are packed without padding: in a window 640 wide, pixel (2, 1) starts at byte
            // (640 + 2) * 4 = 2568.
            uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * window.width + x) * 4];
            p[0] = channel(pixel, image->red_mask);
            p[1] = channel(pixel, image->green_mask);
            p[2] = channel(pixel, image->blue_mask);
            p[3] = 255;
        }
    XDestroyImage(image);
    return picture;
}

void XClient::moveMouse(int x, int y) {
    // The last argument of the XTest calls is a delay in milliseconds; CurrentTime is 0, so the
    // event is sent at once.
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
    sync();
}

void XClient::click() {
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    sync();
    // Holds the button for a while, so that a program polling its input can see it down.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    sync();
}

void XClient::key(unsigned long keysym, bool down) {
    // Finds the key but presses no modifier, so a symbol that needs Shift takes a separate call
    // for the Shift key.
    const KeyCode code = XKeysymToKeycode(dpy, keysym);
    XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime);
    sync();
}

void XClient::focus(const WindowBox& window) {
    XSetInputFocus(dpy, window.id, RevertToParent, CurrentTime);
    sync();
}

void XClient::resize(const WindowBox& window, int width, int height) {
    XMoveResizeWindow(dpy, window.id, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    sync();
}

void XClient::sync() {
    // Waits until the server has handled the requests and their errors have reached the handler;
    // False keeps queued events. The player may still need time to react, which waitFor allows
    // for.
    XSync(dpy, False);
}

WindowManager::WindowManager(const std::string& display) : dpy(XOpenDisplay(display.c_str())) {
    if (!dpy) return;
    lastError = 0;
    // One client at a time may redirect the root's children, so the server answers a second one
    // with an error; the XSync brings it in before lastError is read.
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(dpy, False);
    managing = lastError == 0;
    if (managing) thread = std::thread([this] { loop(); });
}

WindowManager::~WindowManager() {
    stopping = true;
    // The thread uses this connection until it ends, so the join has to come before the close.
    if (thread.joinable()) thread.join();
    if (dpy) XCloseDisplay(dpy);
}

void WindowManager::loop() {
    const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    while (!stopping) {
        // XPending does not block, whereas XNextEvent on an empty queue would, and `stopping`
        // would go unread.
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapRequest) {
                // The redirect holds back a program's own map request, so its window stays hidden
                // until it is mapped here.
                XMapWindow(dpy, e.xmaprequest.window);
            } else if (e.type == ConfigureRequest) {
                const XConfigureRequestEvent& r = e.xconfigurerequest;
                XWindowChanges changes{r.x,     r.y,     r.width, r.height, r.border_width,
                                       r.above, r.detail};
                // The mask tells which fields the program asked to change; the server ignores the
                // others.
                XConfigureWindow(dpy, r.window, static_cast<unsigned>(r.value_mask), &changes);
            } else if (e.type == ClientMessage && e.xclient.message_type == state) {
                const Atom full = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
                const auto& l = e.xclient.data.l;
                // One message can name two state properties, in l[1] and l[2]; l[0] holds the
                // action for both.
                if (static_cast<Atom>(l[1]) == full || static_cast<Atom>(l[2]) == full)
                    fullScreen(e.xclient.window, l[0]);
            }
        }
        XSync(dpy, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void WindowManager::fullScreen(unsigned long window, long action) {
    constexpr long kRemove = 0, kAdd = 1;  // 2 toggles
    const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    const Atom full = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
    const bool isFull = restored.count(window) != 0;
    // A toggle (2) on a window not in `restored` gives true, and on one that is there, false.
    // Adding twice or removing twice changes nothing, so the saved place is not overwritten with
    // the full-screen one.
    const bool wantFull = action == kAdd || (action != kRemove && !isFull);
    if (wantFull && !isFull) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, window, &a)) return;
        // Saved before the resize, while the attributes still hold the former place and size.
        restored[window] = {window, a.x, a.y, a.width, a.height, {}};
        XMoveResizeWindow(dpy, window, 0, 0,
                          static_cast<unsigned>(DisplayWidth(dpy, DefaultScreen(dpy))),
                          static_cast<unsigned>(DisplayHeight(dpy, DefaultScreen(dpy))));
        XChangeProperty(dpy, window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&full), 1);
    } else if (!wantFull && isFull) {
        // A copy, because the erase below destroys the entry.
        const WindowBox b = restored[window];
        restored.erase(window);
        XMoveResizeWindow(dpy, window, b.x, b.y, static_cast<unsigned>(b.width),
                          static_cast<unsigned>(b.height));
        // Zero items leave the property present but empty, which means no state is set.
        XChangeProperty(dpy, window, state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
    }
}

bool waitFor(const std::function<bool()>& test, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!test()) {
        // The deadline is checked after a failed test, so `test` runs at least once even with 0
        // seconds, and once more after the last sleep.
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}
