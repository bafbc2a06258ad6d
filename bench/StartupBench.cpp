// The player's whole process against a bare window. The demo game is written once by the
// make_demo tool; then
//   BM_StartUp              runs, alternately in each iteration, `bare_window --headless` and
//                           `player --headless --ticks 1 <demo>`, timing each from the spawn to
//                           the exit (each exits right after its first present). Its time is
//                           the player's; the counters give both averages and their ratio,
//                           measured under the same load since the runs interleave.
//   BM_Baseline_BareWindow  the bare window alone, for reference beside it.
// Run with SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null; the children inherit them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs a program with its output thrown away; the seconds from the spawn to its exit, or a
// negative number when it could not run or failed.
double timedRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

// The demo game, written once into a temporary folder that goes when the benchmark ends.
struct DemoGame {
    DemoGame() {
        namespace fs = std::filesystem;
        folder = fs::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        if (timedRun({MAKE_DEMO_BINARY, folder.string()}) >= 0)
            path = (folder / "Application.pxt").string();
    }
    ~DemoGame() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::string path;  // empty when the game could not be written
};

const std::string& demoPath() {
    static const DemoGame demo;
    return demo.path;
}

std::vector<std::string> playerRun() {
    return {PLAYER_BINARY, "--headless", "--ticks", "1", "-q", demoPath()};
}

std::vector<std::string> bareWindowRun() {
    return {BARE_WINDOW_BINARY, "--headless"};
}

void BM_StartUp(benchmark::State& state) {
    if (demoPath().empty()) {
        state.SkipWithError("the demo game could not be written");
        return;
    }
    double playerSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        const double bare = timedRun(bareWindowRun());
        const double player = timedRun(playerRun());
        if (bare < 0 || player < 0) {
            state.SkipWithError(bare < 0 ? "bare_window failed" : "the player failed");
            break;
        }
        bareSeconds += bare;
        playerSeconds += player;
        state.SetIterationTime(player);
    }
    const auto runs = static_cast<double>(state.iterations());
    if (runs == 0 || bareSeconds == 0) return;
    state.counters["player_ms"] = 1000 * playerSeconds / runs;
    state.counters["bare_window_ms"] = 1000 * bareSeconds / runs;
    state.counters["ratio"] = playerSeconds / bareSeconds;
}

void BM_Baseline_BareWindow(benchmark::State& state) {
    for (auto _ : state) {
        const double bare = timedRun(bareWindowRun());
        if (bare < 0) {
            state.SkipWithError("bare_window failed");
            break;
        }
        state.SetIterationTime(bare);
    }
}

}  // namespace

BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_BareWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
