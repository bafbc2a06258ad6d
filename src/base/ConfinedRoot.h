#pragma once
// Files below a folder, reached only with the kernel's confinement: every name is resolved from
// the folder's descriptor, and neither "..", an absolute link nor a link that climbs out of the
// folder is followed (openat2 with RESOLVE_BENEATH; where the kernel has no openat2, a walk that
// opens every component with O_NOFOLLOW and follows by hand only the links that stay below).
// Links that stay inside the folder work.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paths {

// A file descriptor, closed when it goes.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd; }
    int release() { return std::exchange(fd, -1); }
    explicit operator bool() const { return fd >= 0; }

  private:
    int fd = -1;
};

// How names are resolved: by the kernel (openat2, or the walk where the kernel has none), or
// always by the walk (so that it can be tested on any kernel).
enum class Resolution { Kernel, Walk };

// A folder opened once, and the files below it.
class ConfinedRoot {
  public:
    // An invalid root: every operation fails with EBADF.
    ConfinedRoot() = default;
    // The folder at path. The path is the player's own, so links along it are followed. Invalid
    // when it cannot be opened: every operation then fails with the errno of that open.
    static ConfinedRoot open(const std::filesystem::path& folder,
                             Resolution resolution = Resolution::Kernel);
    // The same after making the missing folders along the path, each with mode (less umask).
    static ConfinedRoot create(const std::filesystem::path& folder, mode_t mode,
                               Resolution resolution = Resolution::Kernel);

    bool valid() const { return bool(fd); }
    const std::filesystem::path& path() const { return folder; }

    // Names below are relative and "/"-separated ("a/b.txt"; "" or "." is the folder itself).
    // open(2) of the name with flags and mode (O_CLOEXEC added). An invalid descriptor with errno
    // set on failure: EXDEV when the name or a link on its way leaves the folder.
    UniqueFd openBeneath(std::string_view name, int flags, mode_t mode = 0) const;
    // The bytes of the regular file `name`, at most maxSize of them; nothing (errno set) when it
    // cannot be opened, is no regular file or is larger.
    std::optional<std::vector<uint8_t>> readFile(std::string_view name,
                                                 size_t maxSize = SIZE_MAX) const;
    bool isRegularFile(std::string_view name) const;
    // Makes the missing folders of `name` (each with mode less umask); true when `name` is then a
    // folder below the root.
    bool makeFolders(std::string_view name, mode_t mode) const;
    // Replaces the file `name` with data, so that a crash or a failed step never leaves it half
    // written: the data goes to a new temporary file beside it (O_CREAT | O_EXCL | O_NOFOLLOW,
    // "<name>.saving" or, when that is taken, "<name>.saving-XXXXXX"), is flushed, and the file is
    // renamed over `name`. A link at `name` is replaced, never followed. The file gets exactly
    // the permission bits mode. 0, or the error number with the old file untouched and the
    // temporary file removed.
    [[nodiscard]] int writeAtomically(std::string_view name, std::string_view data,
                                      mode_t mode) const;
    // Adds data at the end of the existing regular file `name`. 0, or the error number (ENOENT
    // when there is no such file).
    [[nodiscard]] int append(std::string_view name, std::string_view data) const;

  private:
    ConfinedRoot(UniqueFd fd, std::filesystem::path folder, Resolution resolution, int error)
        : fd(std::move(fd)), folder(std::move(folder)), resolution(resolution), openError(error) {}

    UniqueFd fd;
    std::filesystem::path folder;
    Resolution resolution = Resolution::Kernel;
    int openError = 0;
};

// A game's file: the folder it lies in, confined, and its name below it.
struct ConfinedFile {
    ConfinedRoot root;
    std::string name;

    std::filesystem::path path() const { return root.path() / name; }
};

// Everything in the regular file open at fd, at most maxSize bytes. Nothing, with errno set
// (EINVAL for no regular file, EFBIG for a larger one), otherwise.
std::optional<std::vector<uint8_t>> readAll(int fd, size_t maxSize);
// Writes all of data to fd; false (errno set) when a write fails.
bool writeAll(int fd, std::string_view data);

}  // namespace paths
