#pragma once
#include <cstdio>
#include <string>

// The operating system's file calls that DosFile is built on, kept behind
// this interface so that only the host's own implementation touches the
// system. Descriptors are plain ints; -1 means it failed.
class FileSystem {
public:
    // Opens path for reading, without waiting, only when it is a regular
    // file: a descriptor, or -1 with notRegular telling why.
    static int openRegular(const std::string& path, bool& notRegular);
    // Opens path for writing, created when missing, emptied (truncate) or
    // appended to. A printer device or a FIFO without a reader fails rather
    // than waits; the descriptor returned blocks as usual.
    static int openForWriting(const std::string& path, bool truncate);
    // Makes a new file from pattern, whose last six characters are
    // "XXXXXX" and become the fresh name, with the permissions any new
    // file gets.
    static int makeScratch(std::string& pattern);
    // A stream on fd in the fopen mode; null, with fd closed, when none.
    static std::FILE* attachStream(int fd, const char* mode);

    // Anything of that name, a dangling link included.
    static bool entryExists(const char* path);
    static bool isRegularFile(const std::string& path);
    // Both name one existing file (links followed, the same inode).
    static bool sameFile(const std::string& a, const std::string& b);
    // The first entry of dir whose name equals base regardless of case.
    static bool findIgnoringCase(const std::string& dir, const std::string& base, std::string& entry);
    // True when no file of that name is left (none was there counts).
    static bool removeFile(const std::string& path);
    // name joined to the working directory when it is relative.
    static std::string absolutePath(const std::string& name);
};
