#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Device.h"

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

// With no data folder set (a test that builds no engine), a private temporary folder, so
// nothing ever lands in the working directory or at the file system's root.
std::string FreshTemporaryFolder() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string templ = StripTrailingSeparators(base) + "/tumblo3d-XXXXXX";
    if (!mkdtemp(templ.data())) throw FileError("cannot create a temporary data folder in " + base + ": " + std::strerror(errno));
    return templ;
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

}  // namespace

std::string FileSystem::DataPath() {
    std::string& path = DataPathSlot();
    if (path.empty()) path = FreshTemporaryFolder();
    return path;
}

void FileSystem::SetDataPath(const std::string& path) { DataPathSlot() = StripTrailingSeparators(path); }

bool FileSystem::Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool FileSystem::Delete(const std::string& path) { return ::unlink(path.c_str()) == 0; }

void FileSystem::WriteAllText(const std::string& path, const std::string& text) {
    const std::filesystem::path target(path);
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // The temporary file sits in the target's folder: a rename is only atomic within one
    // file system.
    std::string temp = (std::filesystem::path(dir) / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) Fail("write", path, errno);

    // Keep the permissions of the file being replaced, or the usual ones for a new file.
    struct stat st;
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    const bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 && ok) {
        const int closeError = errno;
        ::unlink(temp.c_str());
        Fail("write", path, closeError);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Fail("write", path, error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        Fail("write", path, renameError);
    }
    // Make the rename itself durable; a folder that cannot be synced is not an error.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

std::string FileSystem::ReadAllText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("read", path, errno);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw FileError("cannot read " + path + ": read error");
    std::string text = buffer.str();
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

void FileSystem::CreateDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) throw FileError("cannot create folder " + path + ": " + ec.message());
    if (!std::filesystem::is_directory(path, ec)) throw FileError("cannot create folder " + path + ": a file is in the way");
}

}  // namespace tumblo
