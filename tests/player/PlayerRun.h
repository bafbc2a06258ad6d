#pragma once
// Runs of the built player program on generated games: the command, its exit status and
// messages, a scratch folder holding the game and its input script, and the last picture.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "GameWriter.h"
#include "PngReader.h"
#include "TestFiles.h"

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

inline std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline RunResult runPlayer(const std::vector<std::string>& args) {
    std::string command = quoted(PLAYER_BINARY);
    for (const std::string& arg : args) command += " " + quoted(arg);
    command += " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_EQ(result.output.find("Internal fault"), std::string::npos) << result.output;
    return result;
}

// A one-frame game in its folder, a script beside it, and the arguments to run them.
struct GameRun {
    explicit GameRun(const std::string& script = "", int framesPerSecond = 60) {
        writeFile(scratch.path / "game.pxt", oneFrameGame(320, 240, 0x00336699, framesPerSecond));
        std::ofstream(scratch.path / "input.txt") << script;
    }
    std::vector<std::string> args(std::vector<std::string> extra) const {
        std::vector<std::string> all = {"--headless", "-v", "--data-dir", scratch.path.string()};
        all.insert(all.end(), extra.begin(), extra.end());
        all.push_back((scratch.path / "game.pxt").string());
        return all;
    }
    std::string input() const { return (scratch.path / "input.txt").string(); }
    std::filesystem::path screenshot() const { return scratch.path / "out.png"; }
    ScratchFolder scratch;
};

// A 320 x 240 game whose frames are added by the test, and a 320 x 240 frame of one colour.
inline GameWriter smallGame() {
    GameWriter writer;
    writer.pxt.header->widthSetting = 320;
    writer.pxt.header->heightSetting = 240;
    return writer;
}
inline GameFrame plainFrame(int32_t background = 0x00336699) {
    GameFrame frame;
    frame.width = 320;
    frame.height = 240;
    frame.background = background;
    return frame;
}

// Runs the game with the script for the ticks and answers its last picture (none when the run
// failed, with the failure reported).
inline std::optional<Picture> lastPicture(const GameWriter& writer, const char* script, int ticks) {
    GameRun game(script);
    writeFile(game.scratch.path / "game.pxt", writer.build());
    RunResult run =
        runPlayer(game.args({"--fast", "--ticks", std::to_string(ticks), "--input", game.input(),
                             "--screenshot", game.screenshot().string()}));
    EXPECT_EQ(run.status, 0) << run.output;
    return readPng(game.screenshot());
}

inline std::vector<int> rgbaAt(const Picture& picture, int x, int y) {
    const uint8_t* p = picture.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}
