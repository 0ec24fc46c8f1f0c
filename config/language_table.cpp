#include "config/language_table.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/dos_file.h"
#include "host/host_services.h"

namespace {

constexpr int textBufferCount = 4;
constexpr int textBufferSize = 128;
constexpr int lineSize = 255;  // 254 characters and the terminator
constexpr char failureFormat[] = "%s: No (valid) language file found!";

// Each optional entry has its English text, in entry order, so that one is
// found by its number.
constexpr bool optionalEntriesInOrder() {
    int n = LanguageTable::requiredCount;
    for (const LanguageTable::Optional& o : LanguageTable::optionalEntries)
        if (o.entry != n++ || o.english == nullptr) return false;
    return n == LanguageTable::entryCount;
}
static_assert(optionalEntriesInOrder(), "an English text for each optional entry, in order");

// Shared by every fetch so that up to four texts can be held at once.
char textBuffers[textBufferCount][textBufferSize];
int lastBuffer = 0;  // the first fetch uses buffer 1

bool openLanguageFile(DosFile& file, const char* directory, const char* name) {
    std::string path = std::string(directory) + name + ".LNG";
    return file.open(path.c_str(), "rt");
}

// Keeps what stands before the first ';' and drops trailing blanks, unless
// blanks are all there is. A line end stays: an entry without ';' keeps it.
void cutEntry(char* line) {
    line[std::strcspn(line, ";")] = '\0';
    std::size_t end = std::strlen(line);
    while (end > 0 && line[end - 1] == ' ') --end;
    if (end > 0) line[end] = '\0';
}

// An optional entry is shown inside a row of its own making: its line end
// goes, and one of blanks only (a stray blank line at the end of an older
// file) counts as not given, so the built-in text is shown instead.
bool optionalText(char* line) {
    std::size_t end = std::strcspn(line, "\r\n");
    while (end > 0 && line[end - 1] == ' ') --end;
    line[end] = '\0';
    return end > 0;
}

}  // namespace

LanguageTable::~LanguageTable() { clear(); }

void LanguageTable::clear() {
    for (char*& e : entries) {
        std::free(e);
        e = nullptr;
    }
}

// Entries up to the required count, then the optional ones; false when the
// file is missing or holds too few.
bool LanguageTable::readFile(const char* directory, const char* name) {
    clear();
    DosFile file;
    if (!openLanguageFile(file, directory, name)) return false;
    int count = 0;
    char line[lineSize];
    while (file.gets(line, lineSize) != nullptr) {
        if (line[0] == '\0' || line[0] == ';') continue;
        cutEntry(line);
        if (count < requiredCount) {
            entries[count++] = strdup(line);
        } else if (count < entryCount) {
            if (optionalText(line)) entries[count] = strdup(line);
            ++count;
        }
    }
    file.close();
    if (count >= requiredCount) return true;
    clear();  // a partial table is never used
    HostLog(0, "Quorvex: %s%s.LNG has %d of the %d texts", directory, name, count, requiredCount);
    return false;
}

// A user's language file that is missing or short gives way to the base
// file, which every installation has.
void LanguageTable::loadLanguage(const char* directory, const char* languageName) {
    if (readFile(directory, languageName)) return;
    if (std::strcmp(languageName, "Quorvex") != 0 && readFile(directory, "Quorvex")) return;
    HostPrintf(failureFormat, "Quorvex");
    HostLog(0, failureFormat, "Quorvex");
    HostExit();
}

const char* LanguageTable::entry(int n) const {
    if (n < 0 || n >= entryCount) return nullptr;
    return entries[n];
}

std::string LanguageTable::withCounts(const char* text, std::initializer_list<std::uint32_t> counts) {
    std::string out;
    const std::uint32_t* next = counts.begin();
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        if (next != counts.end() && p[0] == '%' && p[1] == 'u') {
            out += std::to_string(*next++);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

const char* LanguageTable::text(const LanguageTable* table, int n) {
    if (n < 0 || n >= entryCount) return nullptr;
    lastBuffer = (lastBuffer + 1) % textBufferCount;
    char* buffer = textBuffers[lastBuffer];
    const char* entry = table != nullptr ? table->entry(n) : nullptr;
    if (entry == nullptr) entry = n >= requiredCount ? optionalEntries[n - requiredCount].english : "";
    HostCopyText(entry, buffer, textBufferSize);
    // Every fetched text is shown on one row; the line end that an entry
    // without ";" keeps would move the rest of that row onto the next one.
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    return buffer;
}
