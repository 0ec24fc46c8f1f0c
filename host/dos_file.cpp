/*
 * Gives DOS text semantics on top of streams that are opened in binary, so the translation of line
 * ends and Ctrl-Z happens here and not in the C library. Names pass through resolve before they
 * reach FileSystem, which supplies a descriptor that attach turns into the stream. In text mode
 * gets and read both draw on getChar, while puts and printf end in write. End of input and write
 * failure are remembered in atEnd and failed until attach resets them for the next file.
 */
#include "host/dos_file.h"

#include <cstdarg>
#include <cstring>

#include "host/file_system.h"

namespace {

// Shared by every DosFile; while it is null, refused files go unreported.
DosFile::Reporter reporter = nullptr;

// A FIFO, a device or a directory where a file is read: the sysop learns
// why the file counted as missing.
void logNotRegular(const std::string& name) {
    if (reporter == nullptr) return;
    reporter(("Taken as missing, not a regular file: " + FileSystem::absolutePath(name)).c_str());
}

}  // namespace

void DosFile::setReporter(Reporter report) { reporter = report; }

DosFile::~DosFile() { close(); }

std::string DosFile::resolve(const char* path) {
    // An exact match wins over one that differs in case, and an empty name is returned untouched.
    if (path[0] == '\0' || FileSystem::entryExists(path)) return path;
    std::string whole(path);
    std::size_t slash = whole.rfind('/');
    // Only the last component is matched without case; the directory part must already be right.
    // With an entry foo.txt, "msgs/FOO.TXT" splits into "msgs/" and "FOO.TXT" and comes back as
    // "msgs/foo.txt".
    std::string dir = slash == std::string::npos ? "." : whole.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? whole : whole.substr(slash + 1);
    if (base.empty()) return whole;
    std::string entry;
    if (!FileSystem::findIgnoringCase(dir, base, entry)) return whole;
    return (slash == std::string::npos ? std::string() : dir) + entry;
}

bool DosFile::open(const char* path, const char* mode) {
    close();
    char access = mode[0];
    // Any mode without a 'b' is text, so "r" and "rt" behave alike.
    text = std::strchr(mode, 'b') == nullptr;
    const char* cmode = access == 'r' ? "rb" : access == 'w' ? "wb" : "ab";
    std::string name = resolve(path);
    int fd = -1;
    if (access == 'r') {
        bool notRegular = false;
        fd = FileSystem::openRegular(name, notRegular);
        if (notRegular) logNotRegular(name);
    } else {
        fd = FileSystem::openForWriting(name, access == 'w');
    }
    return fd >= 0 && attach(fd, cmode);
}

bool DosFile::attach(int fd, const char* cmode) {
    stream = FileSystem::attachStream(fd, cmode);
    atEnd = false;
    failed = false;
    return stream != nullptr;
}

bool DosFile::openScratch(const char* beside, const char* mode, std::string& scratchName) {
    close();
    scratchName.clear();
    text = std::strchr(mode, 'b') == nullptr;
    std::string pattern = resolve(beside) + ".XXXXXX";
    int fd = FileSystem::makeScratch(pattern);
    if (fd < 0) return false;
    if (!attach(fd, "wb")) {
        // makeScratch has already put the real name into pattern, so the empty file can be removed
        // when no stream could be had.
        FileSystem::removeFile(pattern);
        return false;
    }
    scratchName = pattern;
    return true;
}

int DosFile::getChar() {
    if (stream == nullptr || atEnd) return EOF;
    int c = std::getc(stream);
    // Ctrl-Z ends text only; in binary mode it is data. Setting atEnd keeps later calls from
    // reading the bytes behind it.
    if (c == EOF || (text && c == 0x1A)) {
        atEnd = true;
        return EOF;
    }
    if (text && c == '\r') {
        int next = std::getc(stream);
        if (next == '\n') return '\n';
        // A CR without LF stays a CR, and the byte looked at goes back so that it can start a pair
        // itself: CR CR LF reads as '\r', then '\n'.
        if (next != EOF) std::ungetc(next, stream);
    }
    return c;
}

char* DosFile::gets(char* buffer, int size) {
    if (size <= 0) return nullptr;
    int n = 0;
    while (n < size - 1) {
        int c = getChar();
        if (c == EOF) break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    // A size of 1 also gives null, since there is room for the terminator only.
    return n == 0 ? nullptr : buffer;
}

std::size_t DosFile::read(void* buffer, std::size_t n) {
    if (stream == nullptr) return 0;
    if (!text) {
        std::size_t got = std::fread(buffer, 1, n, stream);
        // A file that ends exactly at the requested count sets atEnd only on the next read, which
        // returns 0.
        if (got < n) atEnd = true;
        return got;
    }
    char* out = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < n) {
        int c = getChar();
        if (c == EOF) break;
        out[got++] = static_cast<char>(c);
    }
    return got;
}

bool DosFile::write(const void* data, std::size_t n) {
    if (stream == nullptr) return false;
    const char* p = static_cast<const char*>(data);
    if (!text) {
        if (std::fwrite(p, 1, n, stream) != n) failed = true;
        return !failed;
    }
    // Writes the runs between newlines whole: "a\nb" goes out as "a", CR LF, then "b" by the call
    // after the loop.
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != '\n') continue;
        if (std::fwrite(p + start, 1, i - start, stream) != i - start ||
            std::fwrite("\r\n", 1, 2, stream) != 2)
            failed = true;
        start = i + 1;
    }
    if (std::fwrite(p + start, 1, n - start, stream) != n - start) failed = true;
    return !failed;
}

bool DosFile::puts(const char* s) { return write(s, std::strlen(s)); }

bool DosFile::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first vsnprintf only measures and uses up its argument list, so it gets a copy and args
    // is kept for the real formatting.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    bool ok = n >= 0;
    if (ok) {
        std::string s(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(s.data(), s.size(), format, args);
        ok = write(s.data(), static_cast<std::size_t>(n));
    }
    va_end(args);
    return ok;
}

bool DosFile::close() {
    if (stream == nullptr) return !failed;
    if (std::ferror(stream)) failed = true;
    // fclose flushes what is still buffered, so a full disk may show only here. The stream is gone
    // even on failure, hence it is nulled and a second close just repeats the result.
    if (std::fclose(stream) != 0) failed = true;
    stream = nullptr;
    return !failed;
}

bool DosFile::readAll(const char* path, const char* mode, std::string& out, std::size_t limit) {
    out.clear();
    DosFile file;
    if (!file.open(path, mode)) return false;
    char chunk[4096];
    for (std::size_t n; out.size() <= limit && (n = file.read(chunk, sizeof chunk)) > 0;)
        out.append(chunk, n);
    file.close();
    return true;
}

bool DosFile::exists(const char* path) { return FileSystem::isRegularFile(resolve(path)); }

bool DosFile::sameFile(const char* a, const char* b) { return FileSystem::sameFile(resolve(a), resolve(b)); }

bool DosFile::remove(const char* path) { return FileSystem::removeFile(resolve(path)); }

bool DosFile::rename(const char* from, const char* to) {
    // The target is resolved too, so renaming to NEW.TXT replaces an existing new.txt instead of
    // leaving two names that differ only in case.
    return std::rename(resolve(from).c_str(), resolve(to).c_str()) == 0;
}
