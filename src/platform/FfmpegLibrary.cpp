#include "platform/FfmpegLibrary.h"

#include <dlfcn.h>

#include <future>
#include <mutex>

#include "base/Log.h"

namespace {

// A library by its name, with what it needs; null (logged) when it cannot be loaded.
void* openLibrary(const std::string& soname) {
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        LOG_ERROR("Sounds stay silent: cannot load %s (%s)", soname.c_str(), why ? why : "");
    }
    return handle;
}

// The loading of the built-in libraries, started once.
struct Loading {
    std::mutex mutex;
    std::shared_future<std::unique_ptr<FfmpegLibrary>> result;
};

Loading& loading() {
    static Loading shared;
    return shared;
}

}  // namespace

FfmpegSonames FfmpegSonames::built() {
    return {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
            "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
            "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
            "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)};
}

std::unique_ptr<FfmpegLibrary> loadFfmpegLibrary(const FfmpegSonames& sonames) {
    // Never closed: see FfmpegLibrary.
    struct {
        void *util, *resample, *codec, *format;
    } handles{};
    if (!(handles.util = openLibrary(sonames.util)) ||
        !(handles.resample = openLibrary(sonames.resample)) ||
        !(handles.codec = openLibrary(sonames.codec)) ||
        !(handles.format = openLibrary(sonames.format)))
        return nullptr;
    auto library = std::make_unique<FfmpegLibrary>();
#define PLAYER_FFMPEG_RESOLVE(from, name)                                                    \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(handles.from, #name));   \
    if (!library->name) {                                                                    \
        LOG_ERROR("Sounds stay silent: %s has no function %s", sonames.from.c_str(), #name); \
        return nullptr;                                                                      \
    }
    PLAYER_FFMPEG_FUNCTIONS(PLAYER_FFMPEG_RESOLVE)
#undef PLAYER_FFMPEG_RESOLVE
    // Their own messages would repeat ours on stderr for every bad file.
    library->av_log_set_level(AV_LOG_QUIET);
    return library;
}

void startLoadingFfmpeg() {
    Loading& shared = loading();
    std::lock_guard lock(shared.mutex);
    if (shared.result.valid()) return;
    LOG_DEBUG("Loading the audio decoding libraries");
    // Where no thread can be made, the libraries load at the first decode instead.
    shared.result = std::async(std::launch::async | std::launch::deferred, [] {
                        return loadFfmpegLibrary(FfmpegSonames::built());
                    }).share();
}

const FfmpegLibrary* ffmpegLibrary() {
    startLoadingFfmpeg();
    Loading& shared = loading();
    std::shared_future<std::unique_ptr<FfmpegLibrary>> result;
    {
        std::lock_guard lock(shared.mutex);
        result = shared.result;
    }
    return result.get().get();
}
