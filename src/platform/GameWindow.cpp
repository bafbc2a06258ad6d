#include "platform/GameWindow.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/Log.h"

namespace {

// Holds SDL's video subsystem for as long as a window exists.
class SdlVideo {
  public:
    static std::unique_ptr<SdlVideo> start(const char* driver) {
        if (driver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            LOG_ERROR("Cannot start the video system: %s", SDL_GetError());
            return nullptr;
        }
        return std::unique_ptr<SdlVideo>(new SdlVideo());
    }
    ~SdlVideo() {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

  private:
    SdlVideo() = default;
};

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct ContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;
using ContextHandle = std::unique_ptr<void, ContextDeleter>;

// Asks for a GL ES context of the given major version (x.0).
ContextHandle createContext(SDL_Window* window, int major) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    return ContextHandle(SDL_GL_CreateContext(window));
}

// The GL driver that the context loaded stays loaded until the process ends. Mesa's drivers
// keep some memory until exit; were the driver unloaded when the video system stops, that
// memory could no longer be traced to it and the leak checker would report it as ours.
void keepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string_view::npos ||
                name.find("libgallium") != std::string_view::npos)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// How a window's surface is made.
struct SurfaceKind {
    const char* driver;  // SDL's video driver, null for the default one
    Uint32 flags;
    // The offscreen driver's surface is one buffer in memory that a present leaves as it is; it
    // has an alpha channel so that it holds the same picture as a framebuffer of the renderer's.
    bool inMemory;
};

// An SDL window with a GL ES 3 context, or ES 2 when ES 3 is not available.
class SdlGlWindow final : public GameWindow {
  public:
    static std::unique_ptr<GameWindow> open(const SurfaceKind& kind, const std::string& title,
                                            int width, int height, int firstMajor) {
        auto video = SdlVideo::start(kind.driver);
        if (!video) return nullptr;
        // The profile must be chosen before the window so that its surface suits GL ES.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, kind.inMemory ? 8 : 0);
        // Drawing straight into the window's surface masks through its stencil.
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        WindowHandle window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, width, height,
                                             kind.flags | SDL_WINDOW_OPENGL));
        if (!window) {
            LOG_ERROR("Cannot open a %dx%d window: %s", width, height, SDL_GetError());
            return nullptr;
        }
        int major = firstMajor;
        ContextHandle context = createContext(window.get(), major);
        if (!context && major > 2) {
            LOG_INFO("No GL ES 3 context (%s); trying GL ES 2", SDL_GetError());
            major = 2;
            context = createContext(window.get(), major);
        }
        if (!context) {
            LOG_ERROR("Cannot create a GL ES context: %s", SDL_GetError());
            return nullptr;
        }
        keepGlDriverLoaded();
        LOG_DEBUG("Window %dx%d with a GL ES %d context (video driver %s)", width, height, major,
                  SDL_GetCurrentVideoDriver());
        return std::unique_ptr<GameWindow>(new SdlGlWindow(
            std::move(video), std::move(window), std::move(context), major, kind.inMemory));
    }

    ScreenSize boundsSize() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window.get(), &w, &h);
        return {double(w), double(h)};
    }
    double scale() const override {
        const ScreenSize points = boundsSize();
        return points.width > 0 ? drawableSize().first / points.width : 1.0;
    }
    DisplayInfo display() const override {
        const int index = SDL_GetWindowDisplayIndex(window.get());
        SDL_DisplayMode mode{};
        if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return {};
        float diagonal = 0;
        if (SDL_GetDisplayDPI(index, &diagonal, nullptr, nullptr) != 0) diagonal = 0;
        return {mode.w, mode.h, double(diagonal)};
    }
    int width() const override { return drawableSize().first; }
    int height() const override { return drawableSize().second; }
    int glMajorVersion() const override { return major; }
    void present() override { SDL_GL_SwapWindow(window.get()); }
    // The surface in memory keeps the size it was made with, whatever the window's size.
    bool keepsPictureAfterPresent() override { return inMemory && drawableSize() == memorySize; }
    void makeCurrent() override { SDL_GL_MakeCurrent(window.get(), context.get()); }
    void resize(int width, int height) override {
        SDL_SetWindowSize(window.get(), width, height);
        const int display = std::max(SDL_GetWindowDisplayIndex(window.get()), 0);
        SDL_SetWindowPosition(window.get(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    int defaultScale(int gameWidth, int gameHeight) const override {
        return inMemory ? 1 : defaultWindowScale(display(), gameWidth, gameHeight);
    }
    bool setFullscreen(bool on) override {
        if (on == isFullscreen()) return true;
        if (on) SDL_GetWindowSize(window.get(), &windowed.first, &windowed.second);
        if (SDL_SetWindowFullscreen(window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            LOG_ERROR("Cannot %s full screen: %s", on ? "go" : "leave", SDL_GetError());
            return false;
        }
        // Without a window manager the window keeps the display's size: it gets its own back.
        if (!on && windowed.first > 0 && boundsSize().width != windowed.first)
            resize(windowed.first, windowed.second);
        return true;
    }
    bool isFullscreen() const override {
        return (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

  private:
    SdlGlWindow(std::unique_ptr<SdlVideo> video, WindowHandle window, ContextHandle context,
                int major, bool inMemory)
        : video(std::move(video)),
          window(std::move(window)),
          context(std::move(context)),
          major(major),
          inMemory(inMemory),
          memorySize(drawableSize()) {}

    std::pair<int, int> drawableSize() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window.get(), &w, &h);
        return {w, h};
    }

    // Released in reverse order: the context first, the video system last.
    std::unique_ptr<SdlVideo> video;
    WindowHandle window;
    ContextHandle context;
    int major;
    bool inMemory;
    std::pair<int, int> memorySize;
    std::pair<int, int> windowed{0, 0};  // the window's size before it went full screen
};

}  // namespace

int defaultWindowScale(const DisplayInfo& display, int gameWidth, int gameHeight) {
    if (display.width <= 0 || display.height <= 0 || gameWidth <= 0 || gameHeight <= 0) return 1;
    const int64_t byWidth = int64_t{display.width} * 9 / (int64_t{gameWidth} * 10);
    const int64_t byHeight = int64_t{display.height} * 9 / (int64_t{gameHeight} * 10);
    return static_cast<int>(std::clamp<int64_t>(std::min(byWidth, byHeight), 1, kMaxWindowScale));
}

std::unique_ptr<GameWindow> openDisplayWindow(const std::string& title, int width, int height) {
    constexpr Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    return SdlGlWindow::open({nullptr, flags, false}, title, width, height, 3);
}

std::unique_ptr<GameWindow> openOffscreenWindow(const std::string& title, int width, int height) {
    return openOffscreenWindowES(title, width, height, 3);
}

std::unique_ptr<GameWindow> openOffscreenWindowES(const std::string& title, int width, int height,
                                                  int glMajor) {
    return SdlGlWindow::open({"offscreen", SDL_WINDOW_HIDDEN, true}, title, width, height, glMajor);
}
