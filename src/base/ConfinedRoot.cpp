#include "base/ConfinedRoot.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

namespace fs = std::filesystem;

namespace paths {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd >= 0) ::close(fd);
}

namespace {

// Links followed on the way to one file, as the kernel allows.
constexpr int MAX_LINKS = 40;
// Names tried for the temporary file of one save.
constexpr int TEMPORARY_NAMES = 100;

UniqueFd failWith(int error) {
    errno = error;
    return {};
}

std::deque<std::string> components(std::string_view name) {
    std::deque<std::string> out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (end > start) out.emplace_back(name.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The name and its folder: "a/b/c" gives "a/b" and "c", "c" gives "" and "c".
std::pair<std::string_view, std::string_view> splitLast(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return {{}, name};
    return {name.substr(0, slash), name.substr(slash + 1)};
}

UniqueFd kernelOpen(int dir, const std::string& name, int flags, mode_t mode) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const long fd = ::syscall(SYS_openat2, dir, name.c_str(), &how, sizeof how);
        if (fd >= 0) return UniqueFd(static_cast<int>(fd));
        // The kernel asks for a retry when a rename raced with a ".." on the way.
        if (errno != EAGAIN && errno != EINTR) break;
    }
    return {};
}

// The last step of the walk: the name is one component in dir, opened without following a link
// (one found here was expanded before; one that appeared since fails with ELOOP).
UniqueFd openLast(int dir, const std::string& part, int flags, mode_t mode) {
    UniqueFd out(::openat(dir, part.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
    struct stat st {};
    if (out && (flags & O_PATH) && (::fstat(out.get(), &st) != 0 || S_ISLNK(st.st_mode)))
        return failWith(ELOOP);
    return out;
}

// The walk from the root: every component is opened with O_NOFOLLOW; a link is read and its
// text walked in its place when it is relative, so ".." in it is checked like any other.
UniqueFd walkOpen(int root, std::string_view name, int flags, mode_t mode) {
    std::vector<UniqueFd> entered;  // the folders below the root on the way, innermost last
    std::deque<std::string> parts = components(name);
    const auto here = [&] { return entered.empty() ? root : entered.back().get(); };
    int links = 0;
    while (!parts.empty()) {
        std::string part = std::move(parts.front());
        parts.pop_front();
        if (part == ".") continue;
        if (part == "..") {
            if (entered.empty()) return failWith(EXDEV);
            entered.pop_back();
            continue;
        }
        const bool last = parts.empty();
        UniqueFd node(::openat(here(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node) {
            if (last && errno == ENOENT) return openLast(here(), part, flags, mode);
            return {};
        }
        struct stat st {};
        if (::fstat(node.get(), &st) != 0) return {};
        if (S_ISLNK(st.st_mode)) {
            // As open(2): a link at the last name is never followed with O_NOFOLLOW, and is a
            // file that exists with O_CREAT | O_EXCL.
            if (last && (flags & O_NOFOLLOW)) return openLast(here(), part, flags, mode);
            if (last && (flags & O_CREAT) && (flags & O_EXCL)) return failWith(EEXIST);
            if (++links > MAX_LINKS) return failWith(ELOOP);
            char target[4096];
            const ssize_t n = ::readlinkat(node.get(), "", target, sizeof target);
            if (n < 0) return {};
            if (n == 0 || size_t(n) == sizeof target || target[0] == '/') return failWith(EXDEV);
            std::deque<std::string> more = components(std::string_view(target, size_t(n)));
            parts.insert(parts.begin(), more.begin(), more.end());
            continue;
        }
        if (last) return openLast(here(), part, flags, mode);
        if (!S_ISDIR(st.st_mode)) return failWith(ENOTDIR);
        entered.push_back(std::move(node));
    }
    return openLast(here(), ".", flags, mode);  // the name ends at a folder
}

std::string randomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != sizeof bytes) {
        static unsigned counter = 0;  // no entropy yet: distinct names are enough
        const unsigned seed = ++counter * 2654435761u ^ unsigned(::getpid());
        for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = uint8_t(seed >> (i * 5));
    }
    std::string out = "-";
    for (unsigned char b : bytes) out += kLetters[b % (sizeof kLetters - 1)];
    return out;
}

}  // namespace

ConfinedRoot ConfinedRoot::open(const fs::path& folder, Resolution resolution) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int error = fd ? 0 : errno;
    return ConfinedRoot(std::move(fd), folder, resolution, error);
}

ConfinedRoot ConfinedRoot::create(const fs::path& folder, mode_t mode, Resolution resolution) {
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        ::mkdir(made.c_str(), mode);  // an existing folder is fine; open reports the rest
    }
    return open(folder, resolution);
}

UniqueFd ConfinedRoot::openBeneath(std::string_view name, int flags, mode_t mode) const {
    if (!fd) return failWith(openError ? openError : EBADF);
    const std::string path = name.empty() ? "." : std::string(name);
    if (resolution == Resolution::Kernel) {
        UniqueFd out = kernelOpen(fd.get(), path, flags, mode);
        // ENOSYS: a kernel before 5.6; EPERM: a sandbox that filters the call out.
        if (out || (errno != ENOSYS && errno != EPERM)) return out;
    }
    return walkOpen(fd.get(), path, flags, mode);
}

std::optional<std::vector<uint8_t>> ConfinedRoot::readFile(std::string_view name,
                                                           size_t maxSize) const {
    // O_NONBLOCK: a FIFO at the name opens at once (and is then refused) instead of waiting.
    const UniqueFd in = openBeneath(name, O_RDONLY | O_NONBLOCK);
    if (!in) return std::nullopt;
    return readAll(in.get(), maxSize);
}

bool ConfinedRoot::isRegularFile(std::string_view name) const {
    const UniqueFd node = openBeneath(name, O_PATH);
    struct stat st {};
    return node && ::fstat(node.get(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ConfinedRoot::makeFolders(std::string_view name, mode_t mode) const {
    std::string made;
    for (const std::string& part : components(name)) {
        const std::string parent = made;
        made += (made.empty() ? "" : "/") + part;
        if (openBeneath(made, O_PATH | O_DIRECTORY)) continue;
        if (errno != ENOENT) return false;
        // mkdirat never follows a link at the name: a dangling one stays and fails below.
        const UniqueFd dir = openBeneath(parent, O_PATH | O_DIRECTORY);
        if (!dir || (::mkdirat(dir.get(), part.c_str(), mode) != 0 && errno != EEXIST))
            return false;
    }
    return bool(openBeneath(made, O_PATH | O_DIRECTORY));
}

int ConfinedRoot::writeAtomically(std::string_view name, std::string_view data, mode_t mode) const {
    const auto [parent, base] = splitLast(name);
    if (base.empty() || base == "." || base == "..") return EISDIR;
    const UniqueFd dir = openBeneath(parent, O_PATH | O_DIRECTORY);
    if (!dir) return errno;
    // The temporary file is always a new file in dir: whatever lies at a name tried, a planted
    // link among them, is never opened.
    std::string temp;
    UniqueFd out;
    for (int attempt = 0; attempt < TEMPORARY_NAMES && !out; ++attempt) {
        temp = std::string(base) + ".saving" + (attempt == 0 ? std::string() : randomSuffix());
        out = UniqueFd(::openat(dir.get(), temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!out && errno != EEXIST) return errno;
    }
    if (!out) return EEXIST;
    int error = 0;
    if (::fchmod(out.get(), mode) != 0 || !writeAll(out.get(), data) || ::fsync(out.get()) != 0)
        error = errno;
    if (::close(out.release()) != 0 && error == 0) error = errno;
    const std::string target(base);
    if (error == 0 && ::renameat(dir.get(), temp.c_str(), dir.get(), target.c_str()) != 0)
        error = errno;
    if (error != 0) ::unlinkat(dir.get(), temp.c_str(), 0);
    return error;
}

int ConfinedRoot::append(std::string_view name, std::string_view data) const {
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one.
    const UniqueFd out = openBeneath(name, O_WRONLY | O_APPEND | O_NONBLOCK);
    if (!out) return errno;
    struct stat st {};
    if (::fstat(out.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    return writeAll(out.get(), data) ? 0 : errno;
}

std::optional<std::vector<uint8_t>> readAll(int fd, size_t maxSize) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    if (uintmax_t(st.st_size) <= maxSize) out.reserve(size_t(st.st_size));
    uint8_t buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return out;
        if (size_t(n) > maxSize - out.size()) {
            errno = EFBIG;
            return std::nullopt;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace paths
