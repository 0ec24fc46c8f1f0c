#include "host/linux/host_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/linux/drop_file.h"
#include "host/linux/host_config.h"
#include "host/linux/text_fields.h"

namespace {

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

}  // namespace

bool HostOptions::fail(const std::string& text) {
    problem = text;
    return false;
}

bool HostOptions::safeLanguage(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

bool HostOptions::parse(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            editorArgs.push_back(arg);
            continue;
        }
        // "--name=value" and "--name value" both work.
        std::string name = arg, value;
        bool inlineValue = false;
        if (std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        auto takeValue = [&]() {
            if (inlineValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        auto flag = [&]() { return !inlineValue || fail("option " + name + " takes no value"); };
        long n = 0;
        if (name == "--local") {
            if (!flag()) return false;
            line = Line::local;
            lineGiven = true;
        } else if (name == "--stdio") {
            if (!flag()) return false;
            line = Line::stdio;
            lineGiven = true;
        } else if (name == "--telnet") {
            if (!flag()) return false;
            telnet = true;
        } else if (name == "--drafts") {
            if (!flag()) return false;
            drafts = true;
        } else if (name == "--help") {
            if (!flag()) return false;
            action = Action::help;
        } else if (name == "--version") {
            if (!flag()) return false;
            action = Action::version;
        } else if (name == "--socket" || name == "--drop" || name == "--system-dir" ||
                   name == "--user" || name == "--sysop" || name == "--language" ||
                   name == "--screen-length" || name == "--emulation" || name == "--speed" ||
                   name == "--host-config" || name == "--rubout" || name == "--charset") {
            if (!takeValue()) return fail("option " + name + " needs a value");
            if (name == "--socket") {
                if (!parseNumber(value, 0, 65535, n)) return fail("bad socket descriptor: " + value);
                line = Line::socket;
                lineGiven = true;
                socketFd = static_cast<int>(n);
            } else if (name == "--drop") {
                if (value.empty()) return fail("option --drop needs a file name");
                dropFile = value;
            } else if (name == "--system-dir") {
                if (value.empty()) return fail("option --system-dir needs a directory");
                systemDir = value;
            } else if (name == "--user") {
                userName = value;
            } else if (name == "--sysop") {
                sysopName = value;
            } else if (name == "--language") {
                language = value;
            } else if (name == "--screen-length") {
                if (!parseNumber(value, HostValues::minScreenLength, HostValues::maxScreenLength, n)) return fail("bad screen length: " + value);
                screenLength = static_cast<int>(n);
            } else if (name == "--emulation") {
                for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (value == "ansi") emulationFlags = HostValues::flagAnsi;
                else if (value == "avatar") emulationFlags = HostValues::flagAvatar;
                else if (value == "none") emulationFlags = 0;
                else return fail("bad emulation (ansi, avatar or none): " + value);
            } else if (name == "--rubout") {
                for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (value == "ask") rubout = HostValues::Rubout::ask;
                else if (value == "backspace") rubout = HostValues::Rubout::backspace;
                else if (value == "delete") rubout = HostValues::Rubout::deleteChar;
                else return fail("bad rubout (ask, backspace or delete): " + value);
            } else if (name == "--charset") {
                for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (value == "utf-8" || value == "utf8") utf8 = true;
                else if (value == "cp437") utf8 = false;
                else return fail("bad charset (utf-8 or cp437): " + value);
            } else if (name == "--speed") {
                if (!parseNumber(value, 0, 2147483647L, n)) return fail("bad speed: " + value);
                speed = static_cast<std::int32_t>(n);
            } else {
                if (value.empty()) return fail("option --host-config needs a file name");
                hostConfig = value;
            }
        } else if (name == "--") {
            // Everything after "--" is the editor's.
            for (++i; i < argc; ++i) editorArgs.emplace_back(argv[i]);
        } else {
            return fail("unknown option: " + name);
        }
    }
    return true;
}

HostValues HostOptions::values(const DropFile* drop, const HostConfig& config,
                               const std::string& currentDir) const {
    HostValues v;
    v.systemPath = withSlash(systemDir.empty() ? currentDir : systemDir);
    v.userName = userName ? *userName : drop ? drop->userName : std::string();
    v.sysopName = sysopName ? *sysopName
                  : drop && !drop->sysopName.empty() ? drop->sysopName
                                                     : config.sysopName;
    std::string lang = language ? *language : "English";
    // An unusable name is left empty, so the editor falls back to its own.
    v.userLanguage = safeLanguage(lang) ? lang : std::string();
    int length = screenLength ? *screenLength : drop && drop->screenLength > 0 ? drop->screenLength : 24;
    v.screenLength = static_cast<std::uint16_t>(length);
    v.userFlags = emulationFlags ? *emulationFlags : drop ? drop->emulationFlags : 0;
    v.connectionSpeed = speed                  ? *speed
                        : line == Line::local  ? 0
                        : drop && drop->speed >= 0 ? drop->speed
                                                   : 38400;
    v.altFunctionMacros = config.altFunctionMacros;
    v.rubout = rubout;
    v.keepDrafts = drafts;
    return v;
}

std::string HostOptions::usage() {
    return "Usage: quorvex [host options] [-L file] [-S file]\n"
           "Host options:\n"
           "  --local                the sysop at this terminal (speed 0)\n"
           "  --stdio                the caller on standard input and output (default)\n"
           "  --socket FD            the caller on inherited socket FD\n"
           "  --telnet               the caller's line carries the telnet protocol\n"
           "  --charset utf-8|cp437  the caller's terminal (default: cp437)\n"
           "  --drop FILE            user values from DOOR32.SYS, DOOR.SYS or DORINFO*.DEF\n"
           "  --system-dir DIR       the BBS system directory, where MSGTMP is (default: .)\n"
           "  --user NAME            the user's name\n"
           "  --sysop NAME           the sysop's name\n"
           "  --language NAME        the user's language (default: English)\n"
           "  --screen-length N      the caller's screen lines (default: 24)\n"
           "  --emulation ansi|avatar|none   the caller's terminal (default: none)\n"
           "  --speed N              the connection speed (default: 38400)\n"
           "  --host-config FILE     the host's own settings\n"
           "  --rubout ask|backspace|delete   what the caller's 0x7F key does (default: ask\n"
           "                         the terminal: Backspace on VT-style terminals)\n"
           "  --drafts               on hang-up or idle time-out save the caller's text\n"
           "                         (for a BBS that keeps it as a draft)\n"
           "  --help, --version      this text, the version\n"
           "Editor options:\n"
           "  -L file                read the message to answer from file (kept)\n"
           "  -S file                save the new message to file\n";
}
