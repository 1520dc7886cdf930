// Loaded into the game ahead of the C library, this ends the process by SIGKILL just before its Nth change to the
// files of one folder, as a crash or the out-of-memory killer could at any moment, and notes each change it lets
// through, so that a test can learn how many changes a run makes and where.
//
//   YOIAKARI_KILL_FOLDER  the folder whose files count (its whole tree)
//   YOIAKARI_KILL_AT      the change to die at, from 1; 0 or unset lets every change through
//   YOIAKARI_KILL_LOG     a file that gets one line per change let through: its number, the call and the path
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Settings {
    char folder[PATH_MAX] = {};
    std::size_t folderLength = 0;
    long killAt = 0;
    int log = -1;

    Settings() {
        const char* folderName = std::getenv("YOIAKARI_KILL_FOLDER");
        if (folderName && ::realpath(folderName, folder)) folderLength = std::strlen(folder);
        if (const char* at = std::getenv("YOIAKARI_KILL_AT")) killAt = std::strtol(at, nullptr, 10);
        if (const char* file = std::getenv("YOIAKARI_KILL_LOG"))
            log = static_cast<int>(
                ::syscall(SYS_openat, AT_FDCWD, file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    }
};

Settings& Config() {
    static Settings settings;
    return settings;
}

std::atomic<long> changes = 0;

bool InFolder(const char* path) {
    const Settings& settings = Config();
    return settings.folderLength > 0 && std::strncmp(path, settings.folder, settings.folderLength) == 0 &&
           (path[settings.folderLength] == '/' || path[settings.folderLength] == '\0');
}

bool FdInFolder(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0) return false;
    path[length] = '\0';
    return InFolder(path);
}

bool PathInFolder(int dirfd, const char* name) {
    if (!name) return false;
    char path[PATH_MAX];
    if (name[0] == '/') {
        // The file may not exist yet: resolve its folder.
        std::snprintf(path, sizeof path, "%s", name);
        char* slash = std::strrchr(path, '/');
        if (slash == path) return false;
        *slash = '\0';
        char folder[PATH_MAX];
        return ::realpath(path, folder) && InFolder(folder);
    }
    if (dirfd != AT_FDCWD) return FdInFolder(dirfd);
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return false;
    std::snprintf(path, sizeof path, "%s/%s", cwd, name);
    return PathInFolder(AT_FDCWD, path);
}

// Counts a change to the folder: dies before the one asked for, and notes the others.
void Change(const char* call, const char* what) {
    const long number = ++changes;
    const Settings& settings = Config();
    if (settings.killAt > 0 && number >= settings.killAt) ::kill(::getpid(), SIGKILL);
    if (settings.log >= 0) {
        char line[PATH_MAX + 64];
        const int length = std::snprintf(line, sizeof line, "%ld %s %s\n", number, call, what);
        if (length > 0) ::syscall(SYS_write, settings.log, line, static_cast<std::size_t>(length));
    }
}

void ChangeOfFd(const char* call, int fd) {
    if (!FdInFolder(fd)) return;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    Change(call, path);
}

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    ChangeOfFd("write", fd);
    return next(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    ChangeOfFd("pwrite", fd);
    return next(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    ChangeOfFd("pwrite", fd);
    return next(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    static const auto next = Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    ChangeOfFd("writev", fd);
    return next(fd, parts, count);
}

int ftruncate(int fd, off_t length) {
    static const auto next = Next<int (*)(int, off_t)>("ftruncate");
    ChangeOfFd("ftruncate", fd);
    return next(fd, length);
}

int ftruncate64(int fd, off64_t length) {
    static const auto next = Next<int (*)(int, off64_t)>("ftruncate64");
    ChangeOfFd("ftruncate", fd);
    return next(fd, length);
}

int rename(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    if (PathInFolder(AT_FDCWD, to)) Change("rename", to);
    return next(from, to);
}

int unlink(const char* path) {
    static const auto next = Next<int (*)(const char*)>("unlink");
    if (PathInFolder(AT_FDCWD, path)) Change("unlink", path);
    return next(path);
}

}  // extern "C"
