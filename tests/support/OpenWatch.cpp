// Loaded into a program under test with LD_PRELOAD: reports every opening of a watched
// database or of its companions ("-wal", "-shm", "-journal") by anything but the database
// engine itself. Closing such a descriptor drops the engine's POSIX locks, so the report
// must stay empty. VARNEL_WATCHED_FILE names the database (an absolute path),
// VARNEL_WATCH_REPORT the file the report is appended to: one line per opening with the
// library and function that asked, then a backtrace.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using FopenFn = FILE* (*)(const char*, const char*);

// RTLD_NEXT starts the search after this library, so the result is the function that the wrapper
// of the same name hides, not the wrapper itself.
template <class Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The absolute path with the folder's links resolved (realpath opens nothing).
std::string Absolute(int dirfd, const char* path) {
    std::string full;
    if (path[0] == '/') {
        full = path;
    } else {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            // Without a current directory the path stays relative and cannot equal an absolute
            // watched name.
            if (!getcwd(base, sizeof base))
                return path;
        } else {
            // A relative path given with a directory descriptor counts from that directory, whose
            // path this link holds.
            const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
            // readlink writes no zero byte, so one place is kept free for it.
            const ssize_t n = readlink(link.c_str(), base, sizeof base - 1);
            if (n <= 0)
                return path;
            base[n] = '\0';
        }
        full = std::string(base) + "/" + path;
    }
    const std::string::size_type slash = full.rfind('/');
    char folder[PATH_MAX];
    // Only the folder is resolved, so a file that does not exist yet still gets a name: with
    // /tmp/l linked to /data, /tmp/l/a.db becomes /data/a.db. If the folder cannot be resolved,
    // the unresolved path is returned.
    if (realpath(full.substr(0, slash == 0 ? 1 : slash).c_str(), folder))
        return std::string(folder) + "/" + full.substr(slash + 1);
    return full;
}

// The comparison is exact, so the variable must name the file with its folder links already
// resolved. For /d/a.db, /d/a.db-wal matches and /d/a.db.bak does not.
bool Watched(const std::string& path) {
    const char* watched = getenv("VARNEL_WATCHED_FILE");
    if (!watched || !*watched)
        return false;
    for (const char* companion : {"", "-wal", "-shm", "-journal"})
        if (path == std::string(watched) + companion)
            return true;
    return false;
}

// Runs before the real call, so an opening that then fails is reported too. The caller address
// decides who is named and has to come from the wrapper, since a return address taken here would
// point into this library.
void Check(int dirfd, const char* path, void* caller) {
    if (!path)
        return;
    const std::string absolute = Absolute(dirfd, path);
    if (!Watched(absolute))
        return;
    Dl_info info{};
    const bool known = dladdr(caller, &info) != 0 && info.dli_fname;
    // The engine is recognised by the file name of the library holding the caller, so it has to be
    // loaded as a shared library; an engine linked into the program would be reported like other
    // code.
    if (known && strstr(info.dli_fname, "libsqlite3"))
        return;
    const char* report = getenv("VARNEL_WATCH_REPORT");
    if (!report)
        return;
    // Writing the report through the real open keeps it from passing through this library's own
    // wrapper and check.
    static const OpenFn realOpen = Next<OpenFn>("open");
    // Appending keeps earlier entries, also those of other processes, and close-on-exec keeps the
    // descriptor out of programs started meanwhile.
    const int fd = realOpen(report, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // The function name can be missing even when the library is known, so each has its own
    // fallback.
    dprintf(fd, "%s opened by %s (%s)\n", absolute.c_str(), known ? info.dli_fname : "?",
            known && info.dli_sname ? info.dli_sname : "?");
    // backtrace_symbols_fd writes straight to the descriptor without allocating memory. The trace
    // stops at 32 frames.
    void* frames[32];
    backtrace_symbols_fd(frames, backtrace(frames, 32), fd);
    dprintf(fd, "\n");
    close(fd);
}

// The mode argument exists only when the flags can create a file, and reading it otherwise is
// undefined. O_TMPFILE shares a bit with O_DIRECTORY, so the whole mask is compared; a plain bit
// test would take opening a directory for it.
int ModeOf(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, int) : 0;
}

}  // namespace

extern "C" {

// The preloaded function is found before the C library's one. It reads the mode, checks the path,
// then forwards everything unchanged. The macro's name also becomes the lookup string, so open64
// forwards to open64, and the static keeps the address after the first call.
#define VARNEL_WATCH_OPEN(name)                             \
    int name(const char* path, int flags, ...) {            \
        va_list args;                                       \
        va_start(args, flags);                              \
        const int mode = ModeOf(flags, args);               \
        va_end(args);                                       \
        Check(AT_FDCWD, path, __builtin_return_address(0)); \
        static const OpenFn next = Next<OpenFn>(#name);     \
        return next(path, flags, mode);                     \
    }
#define VARNEL_WATCH_OPENAT(name)                           \
    int name(int dirfd, const char* path, int flags, ...) { \
        va_list args;                                       \
        va_start(args, flags);                              \
        const int mode = ModeOf(flags, args);               \
        va_end(args);                                       \
        Check(dirfd, path, __builtin_return_address(0));    \
        static const OpenAtFn next = Next<OpenAtFn>(#name); \
        return next(dirfd, path, flags, mode);              \
    }
// The C library's fopen does not go through the exported open, so it needs a wrapper of its own.
#define VARNEL_WATCH_FOPEN(name)                            \
    FILE* name(const char* path, const char* how) {         \
        Check(AT_FDCWD, path, __builtin_return_address(0)); \
        static const FopenFn next = Next<FopenFn>(#name);   \
        return next(path, how);                             \
    }

VARNEL_WATCH_OPEN(open)
VARNEL_WATCH_OPEN(open64)
VARNEL_WATCH_OPENAT(openat)
VARNEL_WATCH_OPENAT(openat64)
VARNEL_WATCH_FOPEN(fopen)
VARNEL_WATCH_FOPEN(fopen64)

// What fortified callers reach instead of open() and openat().
int __open_2(const char* path, int flags) {
    // This form carries no mode. Forwarding to the function of the same name keeps the C library's
    // own check that the flags do not need one.
    Check(AT_FDCWD, path, __builtin_return_address(0));
    static const auto next = Next<int (*)(const char*, int)>("__open_2");
    return next(path, flags);
}
int __open64_2(const char* path, int flags) {
    Check(AT_FDCWD, path, __builtin_return_address(0));
    static const auto next = Next<int (*)(const char*, int)>("__open64_2");
    return next(path, flags);
}
int __openat_2(int dirfd, const char* path, int flags) {
    Check(dirfd, path, __builtin_return_address(0));
    static const auto next = Next<int (*)(int, const char*, int)>("__openat_2");
    return next(dirfd, path, flags);
}
int __openat64_2(int dirfd, const char* path, int flags) {
    // The directory descriptor is passed on, so that a relative path is resolved against the same
    // folder the real call will use.
    Check(dirfd, path, __builtin_return_address(0));
    static const auto next = Next<int (*)(int, const char*, int)>("__openat64_2");
    return next(dirfd, path, flags);
}
}
