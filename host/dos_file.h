#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// A file as the BBS world's C library gives it: text mode keeps the DOS
// meaning (reading turns CR LF into LF and ends at Ctrl-Z, writing turns LF
// into CR LF), and a name that does not exist as written is looked up
// regardless of letter case. Every file the editor opens goes through here.
class DosFile {
public:
    DosFile() = default;
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    // Modes as fopen's: "rt", "wt", "at", "rb", "wb", "ab" ("r" alone is text).
    // Opening never waits. What is read must be a regular file: anything
    // else (a FIFO, a device) is taken as missing, with a line in the
    // host's log.
    bool open(const char* path, const char* mode);
    // Opens a new file of a fresh name in the directory of beside, made
    // here and now (never an existing name, never through a link), with the
    // permissions any new file gets; its name goes to scratchName.
    bool openScratch(const char* beside, const char* mode, std::string& scratchName);
    bool isOpen() const { return stream != nullptr; }

    // fgets: at most size - 1 characters, stopping after a newline; null at
    // the end of the file.
    char* gets(char* buffer, int size);
    int getChar();  // EOF at the end
    std::size_t read(void* buffer, std::size_t n);
    bool eof() const { return atEnd; }

    bool write(const void* data, std::size_t n);
    bool puts(const char* s);
    bool printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // False when any write failed or the close itself failed.
    bool close();

    static bool exists(const char* path);  // a regular file
    // The whole file read in mode ("rb", or "rt" as the text reads it), at
    // most limit bytes and one more, so that a caller can tell it was
    // longer; false when it cannot be opened.
    static bool readAll(const char* path, const char* mode, std::string& out,
                        std::size_t limit = static_cast<std::size_t>(-1));
    // Both names, found as resolve finds them, are one existing file.
    static bool sameFile(const char* a, const char* b);
    // True when no file of that name is left (none was there counts).
    static bool remove(const char* path);
    static bool rename(const char* from, const char* to);
    // The name as it exists on disk: path itself, or the one entry of its
    // directory whose name equals it regardless of case, or path when none.
    static std::string resolve(const char* path);

    // Where a file taken as missing is told (one line for the host's log);
    // the host installs it, so that files need not know the host.
    using Reporter = void (*)(const char* line);
    static void setReporter(Reporter report);

private:
    bool attach(int fd, const char* mode);

    std::FILE* stream = nullptr;
    bool text = false;
    bool atEnd = false;
    bool failed = false;
};
