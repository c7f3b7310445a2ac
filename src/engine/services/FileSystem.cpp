#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/services/DataFiles.h"
#include "platform/Device.h"
#include "platform/Resources.h"

namespace tumblo {
namespace {

std::string& DataPathSlot() {
    static std::string path;
    return path;
}

std::string StripTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw FileError("cannot " + what + " " + path + ": " + std::strerror(error));
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

mode_t NewFileMode() {
#if defined(__EMSCRIPTEN__)
    // Emscripten's umask starts at 0777, which would give every new file mode 0 (and its
    // file system then refuses to read it back); the page is its only user.
    return 0644;
#else
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
#endif
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Where a path leads: a folder opened for the entry `name` in it. Inside the data folder every
// folder below it is reached without following a symbolic link (`checked`), so no write or
// read there ends up elsewhere.
struct Place {
    Fd folder;
    std::string name;
    bool checked = false;
};

// The folders between the data folder and the last part of `path`, when it lies inside it.
bool PartsInsideDataFolder(const std::string& path, std::vector<std::string>& parts) {
    const std::string& data = DataPathSlot();
    if (data.empty() || data == "/" || path.size() <= data.size() + 1 || path.compare(0, data.size(), data) != 0 ||
        path[data.size()] != '/') {
        return false;
    }
    size_t at = data.size() + 1;
    while (at <= path.size()) {
        const size_t slash = std::min(path.find('/', at), path.size());
        std::string part = path.substr(at, slash - at);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        at = slash + 1;
    }
    return !parts.empty();
}

std::string KindOf(int folder, const std::string& name) {
    struct stat st;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return engine::NonRegularKind(st.st_mode);
}

// Opens the folders of `parts` (all but the last) one by one from the data folder, making
// the missing ones when `create`. `what` words the failure ("write", "read", "create folder").
Place WalkInsideDataFolder(const std::string& path, const std::vector<std::string>& parts, bool create,
                           const std::string& what) {
    Place place;
    place.checked = true;
    const std::string& data = DataPathSlot();
    place.folder.reset(::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (place.folder.get() < 0) Fail(what, path, errno);
    std::string reached = data;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& part = parts[i];
        reached += "/" + part;
        if (part == "..") throw FileError("cannot " + what + " " + path + ": it leads out of the data folder " + data);
        if (create && ::mkdirat(place.folder.get(), part.c_str(), 0777) != 0 && errno != EEXIST) {
            Fail(what, path, errno);
        }
        const int next = ::openat(place.folder.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int error = errno;
            const std::string kind = KindOf(place.folder.get(), part);
            if (kind == "a symbolic link") {
                throw FileError("cannot " + what + " " + path + ": " + reached +
                                " is a symbolic link, and the game follows none inside its data folder");
            }
            if (!kind.empty() || error == ENOTDIR) {
                throw FileError("cannot " + what + " " + path + ": " + reached + " is a file in the way, not a folder");
            }
            Fail(what, path, error);
        }
        place.folder.reset(next);
    }
    if (parts.back() == "..") throw FileError("cannot " + what + " " + path + ": it leads out of the data folder " + data);
    place.name = parts.back();
    return place;
}

Place Locate(const std::string& path, bool createFolders, const std::string& what) {
    std::vector<std::string> parts;
    if (PartsInsideDataFolder(path, parts)) return WalkInsideDataFolder(path, parts, createFolders, what);
    const std::filesystem::path target(path);
    Place place;
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    place.folder.reset(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (place.folder.get() < 0) Fail(what, path, errno);
    place.name = target.filename().string();
    if (place.name.empty()) throw FileError("cannot " + what + " " + path + ": not a file name");
    return place;
}

// Six letters or digits, as mkstemp would pick them.
std::string TemporarySuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string suffix(6, 'X');
    for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
    return suffix;
}

// A data file is opened only when it is a regular file: a FIFO would block the game and a
// device could feed it for ever.
Fd OpenDataFileToRead(const std::string& path) {
    Place place = Locate(path, false, "read");
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (place.checked ? O_NOFOLLOW : 0);
    Fd in(::openat(place.folder.get(), place.name.c_str(), flags));
    if (in.get() < 0) {
        const int error = errno;
        const std::string kind = KindOf(place.folder.get(), place.name);
        if (!kind.empty()) throw FileError("cannot read " + path + ": it is " + kind + ", not a regular file");
        Fail("read", path, error);
    }
    struct stat st;
    if (::fstat(in.get(), &st) != 0) Fail("read", path, errno);
    if (!S_ISREG(st.st_mode)) {
        throw FileError("cannot read " + path + ": it is " + engine::NonRegularKind(st.st_mode) + ", not a regular file");
    }
    ::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) & ~O_NONBLOCK);
    return in;
}

// Any other text file is read as it comes, once, from its start to its end: a FIFO or a
// process substitution works (`--levels <(...)`). A folder opens on Linux and would read as
// an empty text, so it is refused.
Fd OpenToRead(const std::string& path) {
    Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) Fail("read", path, errno);
    struct stat st;
    if (::fstat(in.get(), &st) != 0) Fail("read", path, errno);
    if (S_ISDIR(st.st_mode)) throw FileError("cannot read " + path + ": it is a folder");
    return in;
}

// The one reader of a whole text file: a data file (FileSystem::ReadAllText) or any other
// (resources, level files), at most `bound.maxBytes` of it, a leading byte-order mark dropped.
std::string ReadWholeText(const std::string& path, bool dataFile, const TextBound& bound) {
    Fd in = dataFile ? OpenDataFileToRead(path) : OpenToRead(path);
    const bool bounded = bound.maxBytes >= 0;
    // A regular file says how large it is; anything else is read up to one byte past the bound.
    struct stat st;
    if (bounded && ::fstat(in.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > bound.maxBytes) {
        throw FileError("cannot read " + path + ": " + bound.refusal);
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail("read", path, errno);
        if (n == 0) break;
        if (bounded && static_cast<int64_t>(text.size()) + n > bound.maxBytes) {
            throw FileError("cannot read " + path + ": " + bound.refusal);
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

}  // namespace

std::string ReadTextFile(const std::string& file, const TextBound& bound) {
    // The same reasons as a data file's, as the resource error that callers of resources catch.
    try {
        return ReadWholeText(file, false, bound);
    } catch (const FileError& e) {
        throw ResourceError(e.what());
    }
}

namespace engine {

std::string MakeTemporaryDataFolder() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string templ = StripTrailingSeparators(base) + "/tumblo3d-XXXXXX";
    if (!mkdtemp(templ.data())) throw FileError("cannot create a temporary data folder in " + base + ": " + std::strerror(errno));
    return templ;
}

std::string NonRegularKind(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a file";
}

std::string DataFileRefusal(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return {};
    const std::string kind = NonRegularKind(st.st_mode);
    return kind.empty() ? std::string() : path + " is " + kind + ", not a regular file";
}

int OpenDataFile(const std::string& path, int flags, mode_t mode, std::string& why) {
    // Non-blocking: opening a FIFO must not wait for its other end.
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno;
        const std::string refusal = DataFileRefusal(path);
        why = refusal.empty() ? std::string(std::strerror(error)) : refusal;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = path + " is " + NonRegularKind(st.st_mode) + ", not a regular file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace engine

std::string FileSystem::DataPath() {
    std::string& path = DataPathSlot();
    // With no data folder set (a test that builds no engine), a private temporary folder, so
    // nothing ever lands in the working directory or at the file system's root.
    if (path.empty()) path = engine::MakeTemporaryDataFolder();
    return path;
}

void FileSystem::SetDataPath(const std::string& path) { DataPathSlot() = StripTrailingSeparators(path); }

bool FileSystem::Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool FileSystem::Delete(const std::string& path) { return ::unlink(path.c_str()) == 0; }

namespace {

// The text in a temporary file beside the target, flushed, named ".NAME.tmp-XXXXXX": what a
// kill during a write can leave behind (RemoveStrayTemporaries knows the pattern).
std::string WriteTemporary(const Place& place, const std::string& path, const std::string& text, mode_t mode) {
    const int folder = place.folder.get();
    std::string temp;
    Fd out;
    for (int attempt = 0; out.get() < 0; ++attempt) {
        temp = "." + place.name + ".tmp-" + TemporarySuffix();
        out.reset(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.get() < 0 && (errno != EEXIST || attempt > 100)) Fail("write", path, errno);
    }
    const bool ok = ::fchmod(out.get(), mode) == 0 && WriteAll(out.get(), text) && ::fsync(out.get()) == 0;
    const int error = errno;
    if (::close(out.release()) != 0 && ok) {
        const int closeError = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        Fail("write", path, closeError);
    }
    if (!ok) {
        ::unlinkat(folder, temp.c_str(), 0);
        Fail("write", path, error);
    }
    return temp;
}

// Gives the temporary file the target's name unless that name is taken: false then. Atomic
// where the system allows it (a rename that never replaces, else a hard link).
bool MoveInUnlessTaken(int folder, const std::string& temp, const std::string& name) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (::renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::linkat(folder, temp.c_str(), folder, name.c_str(), 0) == 0) {
        ::unlinkat(folder, temp.c_str(), 0);
        return true;
    }
    if (errno == EEXIST) return false;
#endif
    struct stat st;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
}

}  // namespace

void FileSystem::WriteAllText(const std::string& path, const std::string& text) {
    Place place = Locate(path, false, "write");
    const int folder = place.folder.get();

    // Keep the permissions of the file being replaced, or the usual ones for a new file. In
    // the data folder only a regular file is replaced: the rename would put ours in place of
    // a link or a FIFO that someone made there on purpose.
    struct stat st;
    const bool exists = ::fstatat(folder, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (place.checked && exists && !S_ISREG(st.st_mode)) {
        throw FileError("cannot write " + path + ": it is " + engine::NonRegularKind(st.st_mode) +
                        ", and the game replaces only regular files in its data folder");
    }
    const mode_t mode = exists && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : NewFileMode();

    // The temporary file sits in the target's folder: a rename is only atomic within one
    // file system.
    const std::string temp = WriteTemporary(place, path, text, mode);
    if (::renameat(folder, temp.c_str(), folder, place.name.c_str()) != 0) {
        const int renameError = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        Fail("write", path, renameError);
    }
    // Make the rename itself durable; a folder that cannot be synced is not an error.
    ::fsync(folder);
}

bool FileSystem::CreateText(const std::string& path, const std::string& text) {
    Place place = Locate(path, false, "write");
    const int folder = place.folder.get();
    struct stat st;
    if (::fstatat(folder, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return false;
    const std::string temp = WriteTemporary(place, path, text, NewFileMode());
    if (!MoveInUnlessTaken(folder, temp, place.name)) {
        const int error = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        if (error == EEXIST) return false;
        Fail("write", path, error);
    }
    ::fsync(folder);
    return true;
}

int FileSystem::RemoveStrayTemporaries(const std::string& folder, const std::function<bool(const std::string&)>& ours) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    // A write takes milliseconds: a temporary a minute old is no write's in progress.
    const time_t stale = ::time(nullptr) - 60;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const size_t tmp = name.rfind(".tmp-");
        if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || name.size() != tmp + 11) continue;
        bool suffix = true;
        for (size_t i = tmp + 5; i < name.size(); ++i) suffix = suffix && std::isalnum(static_cast<unsigned char>(name[i]));
        if (!suffix || !ours(name.substr(1, tmp - 1))) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (st.st_mtime > stale) continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::string FileSystem::ReadAllText(const std::string& path) { return ReadWholeText(path, true, TextBound{}); }

void FileSystem::CreateDirectory(const std::string& path) {
    std::vector<std::string> parts;
    if (PartsInsideDataFolder(path, parts)) {
        std::error_code ec;
        std::filesystem::create_directories(DataPathSlot(), ec);
        if (ec) throw FileError("cannot create folder " + path + ": " + ec.message());
        parts.push_back(".");  // every part is a folder to walk through
        WalkInsideDataFolder(path, parts, true, "create folder");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) throw FileError("cannot create folder " + path + ": " + ec.message());
    if (!std::filesystem::is_directory(path, ec)) throw FileError("cannot create folder " + path + ": a file is in the way");
}

}  // namespace tumblo
