/*
 * Wraps the POSIX file calls for the host, so callers get a descriptor, a stream or a bool and
 * need not handle flags and stat results. A named file is opened with O_NONBLOCK, so the open
 * cannot hang, and is set back to blocking before its descriptor is handed out. No state is kept
 * between calls, and a returned descriptor is the caller's to close.
 */
#include "host/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool blocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

// Checked before opening, so nothing but a regular file is opened at all,
// and again on the descriptor, in case the name changed in between; the
// open itself does not wait, since a FIFO would block it.
int FileSystem::openRegular(const std::string& path, bool& notRegular) {
    notRegular = false;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    int fd = S_ISREG(st.st_mode) ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !blocking(fd))) {
        ::close(fd);
        fd = -1;
    }
    // Stays false when a regular file could not be opened, as it does when stat fails above; the
    // caller then has errno to report.
    notRegular = fd < 0 && !S_ISREG(st.st_mode);
    return fd;
}

int FileSystem::openForWriting(const std::string& path, bool truncate) {
    int flags = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (truncate ? O_TRUNC : O_APPEND);
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd >= 0 && !blocking(fd)) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

int FileSystem::makeScratch(std::string& pattern) {
    // Replaces the XXXXXX that pattern must end in, so the caller finds the real name there. The
    // umask can only be read by setting it, hence the two calls below; 022 gives mode 0644.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // mkstemp makes it private; the BBS may read it as another user.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return fd;
}

std::FILE* FileSystem::attachStream(int fd, const char* mode) {
    std::FILE* stream = ::fdopen(fd, mode);
    // The stream owns fd on success; on failure it is closed here, so the caller has nothing to
    // release.
    if (stream == nullptr) ::close(fd);
    return stream;
}

bool FileSystem::entryExists(const char* path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as an entry.
    return ::lstat(path, &st) == 0;
}

bool FileSystem::sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool FileSystem::isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileSystem::findIgnoringCase(const std::string& dir, const std::string& base, std::string& entry) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, base.c_str()) == 0) {
            entry = e->d_name;
            found = true;
            break;
        }
    }
    ::closedir(d);
    return found;
}

bool FileSystem::removeFile(const std::string& path) {
    // A file that is already gone counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::string FileSystem::absolutePath(const std::string& name) {
    char cwd[4096];
    if (!name.empty() && name[0] != '/' && ::getcwd(cwd, sizeof cwd) != nullptr)
        return std::string(cwd) + "/" + name;
    return name;
}
