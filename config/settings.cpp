/*
 * Turns host values, a language file, an INI file and MSGINF into one Settings record. The
 * constructor takes what the host knows and sizes the text; loadConfiguration must follow, as it
 * uses the language name chosen there. An INI line passes from readIni through readVariableLine to
 * apply, which picks a handler by the section last met. Names are looked up in tables whose
 * positions serve as section, variable and colour numbers, so the order of those tables is part of
 * the logic. Unknown names are reported and reading goes on.
 */
#include "config/settings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/message_info.h"
#include "host/dos_file.h"
#include "host/host_services.h"

Settings* theSettings = nullptr;

const char* getText(int n) {
    return LanguageTable::text(theSettings != nullptr ? &theSettings->language : nullptr, n);
}

namespace {

constexpr int lineSize = 255;  // 254 characters and the terminator
constexpr int noSection = -1;
// This and importSection are positions in sectionNames, right behind the items; a new Item shifts
// both.
constexpr int generalSection = 11;
constexpr int importSection = 12;
constexpr int bannerCapacity = 128;  // 127 characters and the terminator

// Indexed by section number; 0 to 10 are the items.
constexpr const char* sectionNames[] = {
    "[FROM]",    "[TO]",         "[SUBJECT]",    "[MSGNUMBER]", "[AREA]",    "[PRIVATEMSG]",  "[INSERTMODE]",
    "[RAWKEYS]", "[ESCFORMENU]", "[TEXTWINDOW]", "[MENUBAR]",   "[GENERAL]", "[IMPORTFILES]",
};

enum class Variable {
    row,
    column,
    foreground,
    background,
    length,
    qForeground,
    qBackground,
    fastScroll,
    insertMode,
    addTag,
    allowFullQuote,
    stopBanner,
    logging,
    printer,
    bannerText,
    rubout,
    lineCodes,
    hForeground,  // [MENUBAR]: the hot letters' colour
    dictionary,
    altF1  // ... altF1 + 9
};

// In the order of Variable: readVariableLine casts the position found here to that enum, so a new
// name goes to the same place in both. The ALT names stay last and consecutive because applyImport
// counts from altF1.
constexpr const char* variableNames[] = {
    "ROW",         "COLUMN",     "FOREGROUND", "BACKGROUND", "LENGTH",         "QFOREGROUND",
    "QBACKGROUND", "FASTSCROLL", "INSERTMODE", "ADDTAG",     "ALLOWFULLQUOTE", "STOPBANNER",
    "LOGGING",     "PRINTER",    "BANNERTEXT", "RUBOUT",     "LINECODES",      "HFOREGROUND",
    "DICTIONARY",  "ALT-F1",     "ALT-F2",     "ALT-F3",     "ALT-F4",         "ALT-F5",
    "ALT-F6",      "ALT-F7",     "ALT-F8",     "ALT-F9",     "ALT-F10",
};

// The position is the colour number, 0 to 7; parseColour adds 8 for the bright form.
constexpr const char* colourNames[] = {"BLACK", "BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "BROWN", "WHITE"};

// Names in the INI file, and the user names, match regardless of case.
bool sameText(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    // Equal only when both ended together: "ON" against "ONE" stops with the terminator facing 'E'
    // and gives false.
    return *a == *b;
}

template <std::size_t N>
int findName(const char* const (&names)[N], const char* s) {
    for (std::size_t i = 0; i < N; ++i)
        if (sameText(names[i], s)) return static_cast<int>(i);
    return -1;
}

int findSection(const char* line) { return findName(sectionNames, line); }
int findVariable(const char* name) { return findName(variableNames, name); }

HostValues::Rubout parseRubout(const char* text) {
    if (sameText(text, "BACKSPACE")) return HostValues::Rubout::backspace;
    if (sameText(text, "DELETE")) return HostValues::Rubout::deleteChar;
    return HostValues::Rubout::ask;
}

// The fallback is for a value that is neither yes nor no, an empty one included. A variable with
// no line in the file never gets here and keeps the default of its Settings member, which may
// differ from the fallback.
bool parseSwitch(const char* text, bool fallback) {
    if (sameText(text, "YES") || sameText(text, "ON")) return true;
    if (sameText(text, "OFF") || sameText(text, "NO")) return false;
    return fallback;
}

// A leading '+' adds 8, so "+BLUE" gives 9. An unknown name counts as black: 0, or 8 with the '+'.
std::uint8_t parseColour(const char* text) {
    std::uint8_t bright = 0;
    if (*text == '+') {
        bright = 8;
        ++text;
    }
    int colour = findName(colourNames, text);
    return static_cast<std::uint8_t>(bright + (colour < 0 ? 0 : colour));
}

// atoi kept modulo 256, without atoi's overflow on long digit runs.
std::uint8_t parseNumber(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // Masking at each digit gives the same result as one modulo at the end: "300" goes 3, 30, 44.
    // A minus sign wraps, so "-1" gives 255; text without digits gives 0.
    unsigned value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        value = (value * 10 + static_cast<unsigned>(*text - '0')) & 0xFF;
    return static_cast<std::uint8_t>(negative ? 0u - value : value);
}

void replaceText(char*& field, const char* value) {
    // Copied before the old text is freed, so value may be the field's own text. It must not be
    // null, as strdup reads it.
    char* copy = strdup(value);
    std::free(field);
    field = copy;
}

std::uint8_t lowNibble(std::uint8_t byte, std::uint8_t colour) {
    return static_cast<std::uint8_t>((byte & 0xF0) | (colour & 0x0F));
}

// Keeps the low four bits and puts the colour in the high four: 0x07 with colour 1 becomes 0x17.
// Foreground and background can therefore come in either order in the INI file.
std::uint8_t highNibble(std::uint8_t byte, std::uint8_t colour) {
    return static_cast<std::uint8_t>((byte & 0x0F) | ((colour & 0x0F) << 4));
}

void applyToItem(ScreenItem& item, Variable v, const char* value) {
    switch (v) {
    case Variable::row: item.row = parseNumber(value); break;
    case Variable::column: item.column = parseNumber(value); break;
    case Variable::foreground: item.attr = lowNibble(item.attr, parseColour(value)); break;
    case Variable::background: item.attr = highNibble(item.attr, parseColour(value)); break;
    case Variable::length: item.length = parseNumber(value); break;
    // The quote colours share the length byte with LENGTH, so in one section a later LENGTH line
    // overwrites them both.
    case Variable::qForeground: item.length = lowNibble(item.length, parseColour(value)); break;
    case Variable::qBackground: item.length = highNibble(item.length, parseColour(value)); break;
    default: break;  // not an item's variable
    }
}

void applyGeneral(Settings& s, Variable v, const char* value) {
    switch (v) {
    case Variable::fastScroll: s.fastScroll = parseSwitch(value, true); break;
    case Variable::insertMode: s.insertMode = parseSwitch(value, true); break;
    case Variable::addTag: s.addTag = parseSwitch(value, true); break;
    case Variable::allowFullQuote: s.allowFullQuote = parseSwitch(value, true); break;
    case Variable::stopBanner: s.stopBanner = parseSwitch(value, false); break;
    case Variable::logging: s.logging = parseSwitch(value, false); break;
    // A caller's terminal without the codes would be garbled: only a clear
    // yes turns them on.
    case Variable::lineCodes: s.lineCodes = parseSwitch(value, false); break;
    case Variable::printer: replaceText(s.printer, value); break;
    case Variable::rubout: s.rubout = parseRubout(value); break;
    case Variable::dictionary: s.dictionary = value; break;
    case Variable::bannerText: {
        char banner[bannerCapacity];
        HostCopyText(value, banner, bannerCapacity);
        // replaceText stores its own copy, so bannerText does not point into this local buffer.
        replaceText(s.bannerText, banner);
        break;
    }
    default: break;
    }
}

void applyImport(Settings& s, Variable v, const char* value) {
    // ALT-F1 gives 0 and ALT-F10 gives 9; the variables listed before altF1 give a negative n and
    // are ignored in this section.
    int n = static_cast<int>(v) - static_cast<int>(Variable::altF1);
    if (n >= 0 && n < Settings::importFileCount) replaceText(s.importFiles[n], value);
}

void apply(Settings& s, int section, Variable v, const char* value) {
    if (section == Settings::menuBar && v == Variable::hForeground)
        s.hotKeyForeground = parseColour(value);
    else if (section < Settings::itemCount)
        applyToItem(s.items[section], v, value);
    else if (section == generalSection)
        applyGeneral(s, v, value);
    else if (section == importSection)
        applyImport(s, v, value);
}

void trimTrailing(char* line) {
    std::size_t n = std::strlen(line);
    while (n > 0 && std::isspace(static_cast<unsigned char>(line[n - 1]))) --n;
    line[n] = '\0';
}

// A variable line: the name up to the first white space, the value after
// the first '=' behind it. True when the name is unknown.
bool readVariableLine(Settings& s, int section, const char* line) {
    // The name ends only at white space, not at '='. "ROW = 5" gives the name "ROW", but "ROW=5"
    // is taken whole as a name and reported as unknown.
    std::size_t nameLength = 0;
    while (line[nameLength] != '\0' && !std::isspace(static_cast<unsigned char>(line[nameLength])))
        ++nameLength;
    // As large as the buffer readIni reads into, so the longest name fits with its terminator.
    char name[lineSize];
    std::memcpy(name, line, nameLength);
    name[nameLength] = '\0';
    int variable = findVariable(name);
    if (variable < 0) {
        HostPrintf("\nError: Unknown variable name: %s\n", name);
        // The caller's line is no place for the sysop to read it.
        HostLog(0, "Quorvex: Quorvex.INI: unknown variable name: %s", name);
        return true;
    }
    const char* value = std::strchr(line + nameLength, '=');
    // Without an '=' the value is the empty string at the line's end, not null, so the parsers can
    // read it: a number becomes 0, a switch its fallback.
    value = value != nullptr ? value + 1 : line + std::strlen(line);
    while (*value == ' ') ++value;
    // Lines before the first section or under an unknown one have their names checked but change
    // nothing.
    if (section != noSection) apply(s, section, static_cast<Variable>(variable), value);
    return false;
}

// True when an unknown section or variable name was met.
bool readIni(Settings& s, DosFile& file) {
    bool unknown = false;
    int section = noSection;
    char line[lineSize];
    while (file.gets(line, lineSize) != nullptr) {
        // Needed before the comparisons below: findSection matches the whole line, so a line end
        // or blank left behind "[GENERAL]" would make it unknown.
        trimTrailing(line);
        if (line[0] == ';' || std::strlen(line) < 3) continue;
        if (line[0] == '[') {
            // An unknown header also replaces the current section, so that the lines under it are
            // not applied to the section before.
            section = findSection(line);
            if (section == noSection) {
                HostPrintf("\nError: Unknown domain name: %s\n", line);
                HostLog(0, "Quorvex: Quorvex.INI: unknown domain name: %s", line);
                unknown = true;
            }
            continue;
        }
        if (readVariableLine(s, section, line)) unknown = true;
    }
    return unknown;
}

// A language name is part of file names; one that could leave the
// program directory is not used.
bool safeFileName(const char* name) {
    return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

}  // namespace

Settings::Settings() {
    const HostValues& host = HostData();
    // Points into the host's own string rather than a copy, so it holds only as long as that
    // string is neither changed nor destroyed.
    languageName = safeFileName(host.userLanguage.c_str()) ? host.userLanguage.c_str() : "Quorvex";
    remoteConnection = host.connectionSpeed;
    sizeText(HostFreeMemory());
    // Two empty names would compare equal, so without these tests a caller with no name would
    // count as sysop when the sysop's name is empty as well.
    isSysop = !host.userName.empty() && !host.sysopName.empty() &&
              sameText(host.userName.c_str(), host.sysopName.c_str());
}

void Settings::sizeText(std::uint32_t freeBytes) {
    // Half of what exceeds the reserve, at most 32767 characters; 64-bit so
    // that no amount of free memory wraps round.
    std::int64_t capacity = (static_cast<std::int64_t>(freeBytes) - memoryReserve) / 2;
    if (capacity > maxTextCapacity) capacity = maxTextCapacity;
    // Reached below 63200 free bytes, also when the reserve alone exceeds the free memory and
    // capacity is negative.
    if (capacity < minTextCapacity) {
        HostLog(0, "Quorvex: only %lu bytes free, text limited to %d characters",
                static_cast<unsigned long>(freeBytes), minTextCapacity);
        capacity = minTextCapacity;
    }
    // The bounds above make this cast fit. With 100000 bytes free, (100000 - 60000) / 2 gives
    // 20000 characters and 1250 rows, one for every 16 characters.
    textCapacity = static_cast<std::int16_t>(capacity);
    rowCapacity = static_cast<std::uint16_t>(textCapacity / 16);
}

Settings::~Settings() {
    // Fields never set are null, which free accepts. The items release their own texts.
    std::free(bannerText);
    std::free(printer);
    for (char* name : importFiles) std::free(name);
}

bool Settings::loadConfiguration(const char* directory, const char* baseName) {
    // Comes first because the private mark set by readMessageInfo and the ESC text below are both
    // language entries.
    language.loadLanguage(directory, languageName);
    bool unknown = false;
    DosFile ini;
    std::string iniName = std::string(directory) + baseName + ".INI";
    if (ini.open(iniName.c_str(), "rt")) {
        unknown = readIni(*this, ini);
        ini.close();
    } else {
        HostLog(0, "Quorvex: could not read %s; the built-in settings are used", iniName.c_str());
    }
    // The message information fills the header items from sender to private mark.
    static_assert(from == 0 && privateMsg == 5);
    readMessageInfo(items, language, messageUtf8);
    items[escForMenu].setText(language.entry(LanguageTable::escForMenuText));
    rawKeys = remoteConnection > 0;
    // The host's choice is made per start (per caller); the INI's for all.
    if (HostData().rubout != HostValues::Rubout::ask) rubout = HostData().rubout;
    return unknown;
}
