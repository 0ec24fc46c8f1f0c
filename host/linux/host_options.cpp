/*
 * Turns the command line into a HostOptions and later merges it with the drop file and the host
 * configuration into the values the editor gets. One table drives both parsing and the help text:
 * parse sorts each argument into the host's or the editor's, takeOption finds the host's in the
 * table and calls its setter, and the setter stores the value or returns a complaint. An empty
 * string from a setter means success. values is to be called after parse, since it reads what the
 * setters stored and fills the gaps.
 */
#include "host/linux/host_options.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/linux/drop_file.h"
#include "host/linux/host_config.h"
#include "host/linux/text_fields.h"

namespace {

std::string withSlash(std::string dir) {
    // An empty dir becomes "/", the root, so values substitutes the current directory before
    // calling this.
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

// One word a choice option takes, case aside, and what it stands for.
template <typename T>
struct Choice {
    const char* word;
    T value;
};

template <typename T, std::size_t N>
bool choose(const std::string& value, const Choice<T> (&choices)[N], T& out) {
    // out is written only on a match, so a refused word leaves the earlier setting as it was.
    for (const Choice<T>& c : choices) {
        if (::strcasecmp(value.c_str(), c.word) == 0) {
            out = c.value;
            return true;
        }
    }
    return false;
}

std::string setLine(HostOptions& o, HostOptions::Line line) {
    // Repeated line options overwrite each other, so the last one given wins; lineGiven tells an
    // explicit choice from the default.
    o.line = line;
    o.lineGiven = true;
    return {};
}

// The complaint says the range it enforces.
std::string setNumber(const std::string& value, long low, long high, long& out, const char* what) {
    if (parseNumber(value, low, high, out)) return {};
    return std::string("bad ") + what + " (" + std::to_string(low) + " to " + std::to_string(high) +
           "): " + value;
}

std::string setSocket(HostOptions& o, const std::string& value) {
    long n = 0;
    // The range check comes first, so a bad descriptor leaves both socketFd and the chosen line
    // unchanged.
    if (std::string why = setNumber(value, 0, 65535, n, "socket descriptor"); !why.empty()) return why;
    o.socketFd = static_cast<int>(n);
    return setLine(o, HostOptions::Line::socket);
}

// A BBS passes what the caller set (Synchronet's rows go from 8 to 999): a
// number outside the range the editor draws is brought into it, never
// refused, which would abort every post of that caller.
std::string setScreenLength(HostOptions& o, const std::string& value) {
    constexpr long low = HostValues::minScreenLength, high = HostValues::maxScreenLength;
    long n = 0;
    // Only text that is no number from 0 to 99999 is refused. 300 passes here and becomes 255
    // below, 2 becomes 3, but 100000 is an error.
    if (!parseNumber(value, 0, 99999, n))
        return "bad screen length (a number; " + std::to_string(low) + " to " + std::to_string(high) +
               " are used): " + value;
    long used = n < low ? low : n > high ? high : n;
    // The change is not an error, so it is kept as a note rather than returned as a complaint.
    if (used != n)
        o.notes.push_back("Screen length " + value + " taken as " + std::to_string(used) + " (" +
                          std::to_string(low) + " to " + std::to_string(high) + ").");
    o.screenLength = static_cast<int>(used);
    return {};
}

std::string setSpeed(HostOptions& o, const std::string& value) {
    long n = 0;
    // The upper limit is the largest 32-bit signed value, so the cast below cannot lose anything.
    std::string why = setNumber(value, 0, 2147483647L, n, "speed");
    if (why.empty()) o.speed = static_cast<std::int32_t>(n);
    return why;
}

std::string setEmulation(HostOptions& o, const std::string& value) {
    static const Choice<std::uint16_t> words[] = {
        {"ansi", HostValues::flagAnsi}, {"avatar", HostValues::flagAvatar}, {"none", 0}};
    // A local takes the word's value because emulationFlags also records whether it was given at
    // all: "none" stores 0, which still overrides the drop file in values.
    std::uint16_t flags = 0;
    if (!choose(value, words, flags)) return "bad emulation (ansi, avatar or none): " + value;
    o.emulationFlags = flags;
    return {};
}

std::string setRubout(HostOptions& o, const std::string& value) {
    static const Choice<HostValues::Rubout> words[] = {{"ask", HostValues::Rubout::ask},
                                                       {"backspace", HostValues::Rubout::backspace},
                                                       {"delete", HostValues::Rubout::deleteChar}};
    return choose(value, words, o.rubout) ? std::string() : "bad rubout (ask, backspace or delete): " + value;
}

std::string setCharset(HostOptions& o, const std::string& value) {
    static const Choice<bool> words[] = {{"utf-8", true}, {"utf8", true}, {"cp437", false}};
    return choose(value, words, o.utf8) ? std::string() : "bad charset (utf-8 or cp437): " + value;
}

// A value that must not be empty; what names it in the complaint.
std::string setNonEmpty(std::string& field, const std::string& value, const char* option, const char* what) {
    // An empty value can arrive as "--drop=" or as an empty argument; both are refused before
    // field is touched.
    if (value.empty()) return std::string("option ") + option + " needs " + what;
    field = value;
    return {};
}

// One command line option: how it is written, what --help says of it (a
// '\n' starts a continuation line) and what it sets. A null valueName
// makes a flag; a null set makes an option the host passes to the editor.
struct OptionSpec {
    const char* name;
    const char* valueName;
    const char* help;
    // The problem with the value (empty for a flag), or "" once set.
    std::string (*set)(HostOptions& o, const std::string& value);
};

using Value = const std::string&;

// The host's options in --help's order; parse() looks them up here.
const OptionSpec hostOptions[] = {
    {"--local", nullptr, "the sysop at this terminal (speed 0)",
     [](HostOptions& o, Value) { return setLine(o, HostOptions::Line::local); }},
    {"--stdio", nullptr, "the caller on standard input and output (default)",
     [](HostOptions& o, Value) { return setLine(o, HostOptions::Line::stdio); }},
    {"--socket", "FD", "the caller on inherited socket FD (0 to 65535)", setSocket},
    {"--telnet", nullptr, "the caller's line carries the telnet protocol",
     [](HostOptions& o, Value) {
         o.telnet = true;
         return std::string();
     }},
    {"--charset", "utf-8|cp437", "the caller's terminal (default: cp437)", setCharset},
    {"--drop", "FILE", "user values from DOOR32.SYS, DOOR.SYS or DORINFO*.DEF",
     [](HostOptions& o, Value v) { return setNonEmpty(o.dropFile, v, "--drop", "a file name"); }},
    {"--system-dir", "DIR", "the BBS system directory, where MSGTMP is (default: .)",
     [](HostOptions& o, Value v) { return setNonEmpty(o.systemDir, v, "--system-dir", "a directory"); }},
    {"--user", "NAME", "the user's name",
     [](HostOptions& o, Value v) {
         // An empty name is accepted and still counts as given, so it hides the drop file's name
         // in values.
         o.userName = v;
         return std::string();
     }},
    {"--sysop", "NAME", "the sysop's name",
     [](HostOptions& o, Value v) {
         o.sysopName = v;
         return std::string();
     }},
    {"--language", "NAME", "the user's language (default: English)",
     [](HostOptions& o, Value v) {
         // Stored unchecked; values tests it with safeLanguage when it builds the result.
         o.language = v;
         return std::string();
     }},
    {"--screen-length", "N",
     "the caller's screen lines, 3 to 255; others are\nbrought into that range (default: 24)",
     setScreenLength},
    {"--emulation", "ansi|avatar|none", "the caller's terminal (default: none)", setEmulation},
    {"--speed", "N", "the connection speed, 0 to 2147483647 (default: 38400)", setSpeed},
    {"--host-config", "FILE", "the host's own settings",
     [](HostOptions& o, Value v) { return setNonEmpty(o.hostConfig, v, "--host-config", "a file name"); }},
    {"--rubout", "ask|backspace|delete",
     "what the caller's 0x7F key does (default: ask\nthe terminal: Backspace on VT-style terminals)",
     setRubout},
    {"--drafts", nullptr,
     "on hang-up or idle time-out save the caller's text\n(for a BBS that keeps it as a draft)",
     [](HostOptions& o, Value) {
         o.drafts = true;
         return std::string();
     }},
    {"--mark-quotes", nullptr,
     "mark each quoted line that has no quote mark with the\nanswered author's initials (a BBS that quotes "
     "raw)",
     [](HostOptions& o, Value) {
         o.markQuotes = true;
         return std::string();
     }},
    {"--help", nullptr, "this text (also -h, -?)",
     [](HostOptions& o, Value) {
         // Parsing goes on after this, so a bad option later in the line still makes parse fail,
         // and a later --version replaces the action.
         o.action = HostOptions::Action::help;
         return std::string();
     }},
    {"--version", nullptr, "the version (also -V)",
     [](HostOptions& o, Value) {
         o.action = HostOptions::Action::version;
         return std::string();
     }},
};

// The editor's own options: the host only shows them, and passes them on.
const OptionSpec editorOptions[] = {
    {"-L", "file", "read the message to answer from file (kept)", nullptr},
    {"-S", "file", "save the new message to file", nullptr},
};

const OptionSpec* findOption(const std::string& name) {
    for (const OptionSpec& o : hostOptions) {
        // The match is exact and case matters, unlike the words an option takes as its value.
        if (name == o.name) return &o;
    }
    return nullptr;
}

std::string written(const OptionSpec& o) {
    return o.valueName ? std::string(o.name) + ' ' + o.valueName : std::string(o.name);
}

// The help column: options this wide or wider push their text right.
constexpr std::size_t helpColumn = 25;

void addHelpRow(std::string& out, const OptionSpec& o) {
    std::string row = "  " + written(o);
    // At least two blanks separate the columns. "  --telnet" is 10 wide and gets 15; "
    // --emulation ansi|avatar|none" is 30 wide and gets 2. The test also keeps the unsigned
    // subtraction from wrapping around when the row is wider than the column.
    row.append(row.size() + 2 > helpColumn ? 2 : helpColumn - row.size(), ' ');
    for (const char* c = o.help; *c != '\0'; ++c) {
        row.push_back(*c);
        // The next part of the help text starts in the help column, even when the first part was
        // pushed right of it.
        if (*c == '\n') row.append(helpColumn, ' ');
    }
    out += row + '\n';
}

}  // namespace

bool HostOptions::fail(const std::string& text) {
    // Returning false lets callers store the message and leave in one statement.
    problem = text;
    return false;
}

bool HostOptions::safeLanguage(const std::string& name) {
    // The name becomes part of a language file's name, so path separators and ".." are turned
    // down, and so is a NUL, where a C string would end early. An empty name passes.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

bool HostOptions::parse(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The short forms every tool takes; never a value of -L or -S.
        bool value = !editorArgs.empty() && (::strcasecmp(editorArgs.back().c_str(), "-L") == 0 ||
                                             ::strcasecmp(editorArgs.back().c_str(), "-S") == 0);
        // After "-L" the last editor argument is "-L", so in "-L -h" the "-h" is passed on as a
        // file name; in "-L x -h" it asks for help.
        if (!value && (arg == "-h" || arg == "-?")) {
            action = Action::help;
        } else if (!value && arg == "-V") {
            action = Action::version;
        } else if (arg.rfind("--", 0) != 0) {
            // Whatever does not start with "--" goes to the editor in its original order,
            // unchecked.
            editorArgs.push_back(arg);
        } else if (arg.substr(0, arg.find('=')) == "--") {
            // Everything after "--" is the editor's.
            for (++i; i < argc; ++i) editorArgs.emplace_back(argv[i]);
        } else if (!takeOption(arg, i, argc, argv)) {
            return false;
        }
    }
    return true;
}

bool HostOptions::takeOption(const std::string& arg, int& i, int argc, const char* const* argv) {
    // "--name=value" and "--name value" both work.
    std::size_t eq = arg.find('=');
    // Without '=' eq is npos, and substr then yields the whole argument.
    std::string name = arg.substr(0, eq), value;
    const OptionSpec* option = findOption(name);
    if (option == nullptr) return fail("unknown option: " + name);
    if (eq != std::string::npos) {
        // Even "--local=" is refused: the '=' alone counts as giving a value.
        if (option->valueName == nullptr) return fail("option " + name + " takes no value");
        value = arg.substr(eq + 1);
    } else if (option->valueName != nullptr) {
        if (i + 1 >= argc) return fail("option " + name + " needs a value");
        // i is parse's own loop index, so advancing it keeps the value from being read as the next
        // argument. The value may start with '-': "--speed --local" hands "--local" to the speed
        // setter, which refuses it.
        value = argv[++i];
    }
    // Setters run at once, in command line order, so a repeated option overwrites its earlier
    // value, and options before a failing one stay set.
    std::string why = option->set(*this, value);
    return why.empty() || fail(why);
}

HostValues HostOptions::values(const DropFile* drop, const HostConfig& config,
                               const std::string& currentDir) const {
    HostValues v;
    // For each value the command line comes first, then the drop file if there is one (drop may be
    // null), then the configuration or a fixed default.
    v.systemPath = withSlash(systemDir.empty() ? currentDir : systemDir);
    v.userName = userName ? *userName : drop ? drop->userName : std::string();
    // An empty sysop name in the drop file counts as not given, so the configuration's name is
    // used. The user's name has no such further source.
    v.sysopName = sysopName                          ? *sysopName
                  : drop && !drop->sysopName.empty() ? drop->sysopName
                                                     : config.sysopName;
    std::string lang = language ? *language : "English";
    // An unusable name is left empty, so the editor falls back to its own.
    v.userLanguage = safeLanguage(lang) ? lang : std::string();
    // A drop file length of 0 or less counts as unknown and gives 24.
    int length = screenLength ? *screenLength : drop && drop->screenLength > 0 ? drop->screenLength : 24;
    v.screenLength = static_cast<std::uint16_t>(length);
    v.userFlags = emulationFlags ? *emulationFlags : drop ? drop->emulationFlags : 0;
    // --local is tested before the drop file, so a local session has speed 0 whatever the file
    // says, unless --speed is given. A drop file speed of 0 is used; a negative one gives 38400.
    v.connectionSpeed = speed                      ? *speed
                        : line == Line::local      ? 0
                        : drop && drop->speed >= 0 ? drop->speed
                                                   : 38400;
    v.altFunctionMacros = config.altFunctionMacros;
    v.rubout = rubout;
    v.keepDrafts = drafts;
    v.markQuotes = markQuotes;
    return v;
}

std::string HostOptions::usage() {
    std::string out = "Usage: quorvex [host options]";
    // Both option lists come from the tables, so an option added there shows up here by itself;
    // the text on files and exit status below is fixed and has to be kept in step by hand.
    for (const OptionSpec& o : editorOptions) out += " [" + written(o) + "]";
    out += "\nHost options:\n";
    for (const OptionSpec& o : hostOptions) addHelpRow(out, o);
    out += "Editor options:\n";
    for (const OptionSpec& o : editorOptions) addHelpRow(out, o);
    out +=
        "Files:\n"
        "  read in the current directory: MSGINF, MSGTMP (the message answered; deleted\n"
        "  once read), Quorvex.Tmp; beside the program: Quorvex.INI, the language file\n"
        "  (NAME.LNG, else Quorvex.LNG), the header (.HED) and help (.HLP) files.\n"
        "  Written: MSGTMP (or -S file) when the caller saves; the log: LOGFILE of\n"
        "  the host configuration, else the system log (syslog, identity quorvex).\n"
        "Exit status:\n"
        "  0        the run ended: MSGTMP holds the new message, or there is none\n"
        "           (aborted, a hang-up, the idle limit; with --drafts a draft)\n"
        "  2        a bad option, value, host configuration or drop file\n"
        "  3        aborted, but MSGTMP still holds the message answered (it could\n"
        "           not be deleted): do not post it\n"
        "  128+N    ended by signal N\n";
    return out;
}
