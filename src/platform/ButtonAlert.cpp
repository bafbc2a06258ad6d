#include "platform/ButtonAlert.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"

namespace {

size_t characters(std::string_view text) {
    size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// Appends one line of the text (no line break in it), its words placed greedily.
void wrapLine(std::string_view line, size_t columns, std::string& out) {
    size_t used = 0;    // characters on the output's current line
    bool first = true;  // no word placed on the current line yet
    while (true) {
        const size_t space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        const size_t length = characters(word);
        if (first) {
            used = length;
        } else if (used + 1 + length > columns) {
            out += '\n';
            used = length;
        } else {
            out += ' ';
            used += 1 + length;
        }
        out += word;
        first = false;
        if (space == std::string_view::npos) return;
        line.remove_prefix(space + 1);
    }
}

}  // namespace

std::string wrapText(std::string_view text, size_t columns) {
    std::string out;
    out.reserve(text.size());
    while (true) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        wrapLine(line, columns, out);
        if (end == std::string_view::npos) return out;
        out += '\n';
        text.remove_prefix(end + 1);
    }
}

ButtonAlert questionAlert(const std::string& appName, std::string_view question,
                          std::vector<std::string> buttons) {
    return {appName, wrapText(question, kAlertColumns), std::move(buttons)};
}

// SDL shows its X11 message box from a forked copy of the calling process. A copy of the
// player, whose other threads (the sound's, the GL driver's) may hold an allocator lock at that
// moment, can wait for that lock for ever, with the box half shown and the player stuck behind
// it. So a new process of the player's own program shows the alert: it has one thread, and its
// own fork is safe.
namespace {

// The request's and the reply's bounds: a question's texts, and a button's number.
constexpr size_t kMaxRequestBytes = size_t{16} << 20;
constexpr size_t kMaxReplyBytes = 4096;

// Appends what the descriptor gives until its end, at most `limit` bytes; false on an error.
bool readAll(int fd, size_t limit, std::string& out) {
    char buffer[4096];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (out.size() + static_cast<size_t>(n) > limit) return false;
        out.append(buffer, static_cast<size_t>(n));
    }
}

// Writes all the bytes; to a socket without the signal of a closed peer.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Waits for the alert process's reply on `fd`; none when the player is asked to quit first.
std::optional<std::string> awaitReply(int fd) {
    std::string reply;
    pollfd ready{fd, POLLIN, 0};
    while (true) {
        const int n = poll(&ready, 1, 100);
        if (n < 0 && errno != EINTR) return reply;
        if (n > 0) {
            char buffer[256];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return reply;
            if (reply.size() < kMaxReplyBytes) reply.append(buffer, static_cast<size_t>(got));
            continue;
        }
        // The window's events wait in SDL's queue for the player, which sees the quit too.
        SDL_PumpEvents();
        if (SDL_HasEvent(SDL_QUIT)) return std::nullopt;
    }
}

std::optional<int> couldNotShow(const char* reason) {
    LOG_ERROR("The question could not be shown: %s", reason);
    return std::nullopt;
}

}  // namespace

std::string encodeAlert(const ButtonAlert& alert) {
    std::string bytes;
    const auto add = [&bytes](const std::string& text) {
        bytes += std::to_string(text.size());
        bytes += ':';
        bytes += text;
    };
    add(alert.title);
    add(alert.message);
    for (const std::string& button : alert.buttons) add(button);
    return bytes;
}

std::optional<ButtonAlert> decodeAlert(std::string_view bytes) {
    std::vector<std::string> texts;
    while (!bytes.empty()) {
        const size_t colon = bytes.find(':');
        if (colon == 0 || colon == std::string_view::npos || colon > 9) return std::nullopt;
        size_t length = 0;
        for (const char c : bytes.substr(0, colon)) {
            if (c < '0' || c > '9') return std::nullopt;
            length = length * 10 + static_cast<size_t>(c - '0');
        }
        bytes.remove_prefix(colon + 1);
        if (length > bytes.size()) return std::nullopt;
        texts.emplace_back(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    if (texts.size() < 2) return std::nullopt;
    ButtonAlert alert{std::move(texts[0]), std::move(texts[1]), {}};
    alert.buttons.assign(std::make_move_iterator(texts.begin() + 2),
                         std::make_move_iterator(texts.end()));
    return alert;
}

int runAlertProcess() {
    // The alert goes with the player: when the player ends, this process ends its group, which
    // holds SDL's copy that shows the box.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    signal(SIGTERM, [](int) { kill(0, SIGKILL); });
    if (getppid() == 1) return EXIT_FAILURE;
    std::string request;
    const auto reply = [](const std::string& text) {
        return writeAll(STDOUT_FILENO, text) ? EXIT_SUCCESS : EXIT_FAILURE;
    };
    if (!readAll(STDIN_FILENO, kMaxRequestBytes, request)) return reply("!the alert was not sent");
    const std::optional<ButtonAlert> alert = decodeAlert(request);
    if (!alert || alert->buttons.empty()) return reply("!the alert was not sent");
    std::vector<SDL_MessageBoxButtonData> data(alert->buttons.size());
    for (size_t i = 0; i < alert->buttons.size(); ++i) {
        SDL_MessageBoxButtonData& b = data[i];
        b.flags = 0;
        b.buttonid = static_cast<int>(i + 1);
        b.text = alert->buttons[i].c_str();
    }
    // A lone button is also what Return and Escape press.
    if (data.size() == 1)
        data[0].flags =
            SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = alert->title.c_str();
    box.message = alert->message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return reply(std::string("!") + SDL_GetError());
    return reply(std::to_string(pressed < 1 ? 0 : pressed));
}

std::optional<int> showButtonAlert(const ButtonAlert& alert) {
    if (alert.buttons.empty()) return std::nullopt;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return couldNotShow(std::strerror(errno));
    // The process gets its end of the pair as standard input and output, and a process group of
    // its own, so that ending it also ends the copy that SDL forks to show the box.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::string program = "/proc/self/exe", option(kAlertProcessOption);
    char* argv[] = {program.data(), option.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return couldNotShow(std::strerror(spawned));
    }
    const bool sent = writeAll(fds[0], encodeAlert(alert)) && shutdown(fds[0], SHUT_WR) == 0;
    const std::optional<std::string> reply =
        sent ? awaitReply(fds[0]) : std::optional<std::string>("!the alert was not sent");
    close(fds[0]);
    if (!reply) kill(-pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!reply) return std::nullopt;
    if (reply->empty()) return couldNotShow("the alert's process ended without an answer");
    if ((*reply)[0] == '!') return couldNotShow(reply->c_str() + 1);
    const int pressed = std::atoi(reply->c_str());
    if (pressed < 1 || static_cast<size_t>(pressed) > alert.buttons.size()) return std::nullopt;
    return pressed;
}
