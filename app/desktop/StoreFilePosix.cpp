#include "app/StoreFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kStoreName = "store.txt";
// A save's new file, "store.txt.new-PID", until it is renamed over the store.
constexpr std::string_view kNewPrefix = "store.txt.new-";

// $XDG_DATA_HOME/coilrun, or ~/.local/share/coilrun; empty with no home at
// all. A relative XDG_DATA_HOME is to be ignored, as the base-directory
// rules say: it would depend on where the game was started.
std::string folder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(data) + "/coilrun";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || !*home) return {};
    return std::string(home) + "/.local/share/coilrun";
}

std::string systemSays(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Makes each missing folder of `path`, as mkdir -p does.
bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

// Reads the store through `folderFd` (or its path, with AT_FDCWD).
StoreRead readAt(int folderFd, const std::string& name) {
    StoreRead read;
    const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return read;
        read.state = StoreRead::State::Failed;
        read.why = systemSays("cannot open it");
        return read;
    }
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        read.state = StoreRead::State::Failed;
        read.why = "it is a folder, not a file";
        return read;
    }
    read.state = StoreRead::State::Read;
    char chunk[4096];
    for (ssize_t n; read.text.size() <= kStoreMaxBytes;) {
        n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read.state = StoreRead::State::Failed;
            read.why = systemSays("cannot read it");
            break;
        }
        if (n == 0) break;
        read.text.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    return read;
}

bool writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Saves that a kill cut short leave their new file behind. Only called with
// the lock held, when no other save is under way.
void removeLeftovers(int folderFd) {
    const int fd = dup(folderFd);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
        if (fd >= 0) close(fd);
        return;
    }
    while (const dirent* entry = readdir(dir))
        if (std::string_view(entry->d_name).starts_with(kNewPrefix)) unlinkat(folderFd, entry->d_name, 0);
    closedir(dir);
}

// Under the lock: the new text into a file of its own, flushed, renamed over
// the store, and the rename itself flushed with the folder.
std::string replaceStore(int folderFd, const std::string& text) {
    // Unique: saves in one process follow each other, and other processes'
    // have other numbers; a killed save's file was removed under this lock.
    const std::string name = std::string(kNewPrefix) + std::to_string(getpid());
    const int fd = openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return systemSays("cannot make a new file beside it");
    std::string why;
    if (!writeAll(fd, text))
        why = systemSays("cannot write");
    else if (fsync(fd) != 0)
        why = systemSays("cannot flush it to the disk");
    if (close(fd) != 0 && why.empty()) why = systemSays("cannot write");
    if (why.empty() && renameat(folderFd, name.c_str(), folderFd, kStoreName) != 0)
        why = systemSays("cannot put the new file in its place");
    if (!why.empty()) {
        unlinkat(folderFd, name.c_str(), 0);
        return why;
    }
    fsync(folderFd);
    return {};
}

} // namespace

std::string storeLocation() {
    const std::string where = folder();
    return where.empty() ? "the home folder (none is set)" : where + "/" + kStoreName;
}

StoreRead readStore() {
    const std::string where = folder();
    if (where.empty()) return {};
    return readAt(AT_FDCWD, where + "/" + kStoreName);
}

std::string updateStore(const std::function<std::optional<std::string>(const StoreRead&)>& update) {
    const std::string where = folder();
    if (where.empty()) return "no home folder to keep it in";
    if (!makeFolders(where)) return systemSays("cannot make its folder");
    const int folderFd = open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return systemSays("cannot open its folder");
    // The lock is the folder's, not the store's: the store is replaced by
    // every save, and a lock on a file that has been replaced guards nothing.
    // The kernel lets it go when the process ends, however it ends.
    while (flock(folderFd, LOCK_EX) != 0)
        if (errno != EINTR) {
            const std::string why = systemSays("cannot lock its folder");
            close(folderFd);
            return why;
        }
    removeLeftovers(folderFd);
    std::string why;
    const StoreRead now = readAt(folderFd, kStoreName);
    if (const std::optional<std::string> text = update(now)) why = replaceStore(folderFd, *text);
    close(folderFd); // and with it the lock
    return why;
}
