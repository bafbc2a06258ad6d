// Runs the built player program and checks its exit status and messages.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "TestFiles.h"

namespace {

// The -1 default marks a run that gave no exit code: popen failed, or the process ended some other
// way than by exiting. A real exit code is never negative, so the two can't be confused.
struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Wraps the text in single quotes so the shell passes spaces and special characters on unchanged.
// A single quote can't appear inside such quotes, so each one closes them, adds an escaped quote
// and opens them again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

RunResult runPlayer(const std::vector<std::string>& args) {
    std::string command = quoted(PLAYER_BINARY);
    for (const std::string& arg : args) command += " " + quoted(arg);
    // Left unquoted so that the shell acts on it. popen reads standard output alone, and without
    // this the messages on stderr would be missing from the result.
    command += " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    // Reads to the end of the output before pclose, as closing the pipe early could kill a player
    // that is still writing.
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    // This is a wait status, not an exit code, and WEXITSTATUS has a meaning only once WIFEXITED
    // holds.
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(Player, MissingFileExitsOneNamingThePath) {
    ScratchFolder scratch;
    std::string path = (scratch.path / "absent.pxt").string();
    // The file is never created, and the data folder exists, so the path in the message has to be
    // the one given here.
    RunResult run = runPlayer({"--headless", "--data-dir", scratch.path.string(), path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(path), std::string::npos) << run.output;
}

TEST(Player, BadMagicExitsOne) {
    ScratchFolder scratch;
    writeFile(scratch.path / "bad.pxt", minimalApplication("QZWX"));
    RunResult run = runPlayer(
        {"--headless", "--data-dir", scratch.path.string(), (scratch.path / "bad.pxt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Invalid PXT file format"), std::string::npos) << run.output;
}

TEST(Player, ValidFileLoadsAndExitsZero) {
    ScratchFolder scratch;
    writeFile(scratch.path / "game" / "Application.pxt", minimalApplication());
    // GAME is the folder here, while the expected message names Application.pxt inside it: the
    // player has to find the file itself.
    RunResult run = runPlayer({"--headless", "-v", "--data-dir", scratch.path.string(),
                               (scratch.path / "game").string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Loaded " + (scratch.path / "game" / "Application.pxt").string()),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Window: "), std::string::npos) << run.output;
}

TEST(Player, QuietRunWritesNothing) {
    ScratchFolder scratch;
    writeFile(scratch.path / "a.pxt", minimalApplication());
    RunResult run = runPlayer({"-q", "--headless", "--data-dir", scratch.path.string(),
                               (scratch.path / "a.pxt").string()});
    EXPECT_EQ(run.status, 0);
    // The result holds both streams, so a single message on stderr fails this too.
    EXPECT_EQ(run.output, "");
}

TEST(Player, CommandLineAnswers) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* text;
    };
    // In the -h case the bad option comes after the request for help and still wins: the status is
    // 2, not 0.
    const Case cases[] = {
        {{"--no-such-option"}, 2, "unknown option --no-such-option"},
        {{"--ticks", "many"}, 2, "--ticks needs a whole number"},
        {{"--help"}, 0, "usage: player [options] [GAME]"},
        {{"-h", "--bogus"}, 2, "unknown option --bogus"},
        {{"--version"}, 0, "player " PLAYER_VERSION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        RunResult run = runPlayer(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.output.find(c.text), std::string::npos) << run.output;
    }
}

TEST(Player, DefaultFileComesFromAnExistingApplicationSupportFolder) {
    ScratchFolder scratch;
    // The folder is left empty on purpose. With no GAME given, the load fails, and the path in the
    // message shows which default was chosen.
    std::filesystem::create_directories(scratch.path / "Application Support" / "com.a.b");
    RunResult run =
        runPlayer({"--headless", "--data-dir", scratch.path.string(), "--bundle-id", "com.a.b"});
    EXPECT_EQ(run.status, 1);
    std::string expected =
        (scratch.path / "Application Support" / "com.a.b" / "Application.pxt").string();
    EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
}

}  // namespace
