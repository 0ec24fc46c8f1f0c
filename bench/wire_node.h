#pragma once
// The files of one benchmark run: the program directory (INI, language
// file, header template) and the node directory (MSGINF, MSGTMP).
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/wire_script.h"

namespace bench {

namespace fs = std::filesystem;

inline void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string languageFile() {
    static constexpr const char* entries[28] = {
        "Yes",
        "Private",
        "No",
        "Public",
        "ESC for menu",
        "File name:",
        "-",
        "Help file",
        "not found!",
        "Quote the whole message?",
        "Warning: the text is nearly full!",
        "The text is full:",
        "no more typing.",
        "Quote window",
        "The file holds control codes.",
        "Insert",
        "Overwrite",
        "Raw keys",
        "Editor keys",
        "[S]ave",
        "[A]bort",
        "[H]elp",
        "[R]edraw",
        "Re[c]eive",
        "[I]mport",
        "[W]rite",
        "[Q]uote window",
        "[T]ext window",
    };
    std::string f = "; English texts of the editor\r\n";
    for (const char* e : entries) f += std::string(e) + ";\r\n";
    return f;
}

// A header of five rows: labels on the left, the fields written over them.
inline std::string iniFile(bool fastScroll, bool lineCodes) {
    std::string f =
        "; A header of five rows, the text below it\r\n"
        "[FROM]\r\nROW = 1\r\nCOLUMN = 9\r\nLENGTH = 30\r\nFOREGROUND = +WHITE\r\nBACKGROUND = BLUE\r\n"
        "[TO]\r\nROW = 2\r\nCOLUMN = 9\r\nLENGTH = 30\r\nFOREGROUND = +WHITE\r\nBACKGROUND = BLUE\r\n"
        "[SUBJECT]\r\nROW = 3\r\nCOLUMN = 9\r\nLENGTH = 60\r\nFOREGROUND = +BROWN\r\nBACKGROUND = BLUE\r\n"
        "[MSGNUMBER]\r\nROW = 1\r\nCOLUMN = 56\r\nLENGTH = 8\r\nFOREGROUND = +CYAN\r\nBACKGROUND = BLUE\r\n"
        "[AREA]\r\nROW = 2\r\nCOLUMN = 56\r\nLENGTH = 22\r\nFOREGROUND = +CYAN\r\nBACKGROUND = BLUE\r\n"
        "[PRIVATEMSG]\r\nROW = 1\r\nCOLUMN = 68\r\nLENGTH = 10\r\nFOREGROUND = +RED\r\nBACKGROUND = BLUE\r\n"
        "[INSERTMODE]\r\nROW = 4\r\nCOLUMN = 2\r\nLENGTH = 10\r\nFOREGROUND = +GREEN\r\nBACKGROUND = BLUE\r\n"
        "[RAWKEYS]\r\nROW = 4\r\nCOLUMN = 14\r\nLENGTH = 12\r\nFOREGROUND = +GREEN\r\nBACKGROUND = BLUE\r\n"
        "[ESCFORMENU]\r\nROW = 4\r\nCOLUMN = 62\r\nLENGTH = 16\r\nFOREGROUND = +WHITE\r\nBACKGROUND = "
        "BLUE\r\n"
        "[TEXTWINDOW]\r\nROW = 5\r\nFOREGROUND = WHITE\r\nBACKGROUND = BLACK\r\n"
        "QFOREGROUND = +CYAN\r\nQBACKGROUND = BLACK\r\n"
        "[MENUBAR]\r\nFOREGROUND = BLACK\r\nBACKGROUND = WHITE\r\n"
        "[GENERAL]\r\nINSERTMODE = ON\r\nALLOWFULLQUOTE = ON\r\nADDTAG = ON\r\nSTOPBANNER = ON\r\n";
    f += fastScroll ? "FASTSCROLL = ON\r\n" : "FASTSCROLL = OFF\r\n";
    f += lineCodes ? "LINECODES = ON\r\n" : "LINECODES = OFF\r\n";
    return f;
}

// The template the host shows above the fields: five rows in blue, each
// ended by a clear that paints the rest of it, the last column too.
inline std::string headerTemplate() {
    const std::string blue = "\x1b[0;1;37;44m";
    const std::string label = "\x1b[0;37;44m";
    const std::string rowEnd = "\x1b[K\r\n";
    std::string h = "\x1b[H" + blue + " Message editor" + rowEnd;
    h += label + " From:" + std::string(45, ' ') + "Msg#:" + rowEnd;
    h += " To:  " + std::string(44, ' ') + "Area:" + rowEnd;
    h += " Subj:" + rowEnd;
    h += "\x1b[K\x1b[0m";
    return h + "\x1a";
}

inline std::string messageInfo() {
    return "Tom Harris\r\nJohn Doe\r\nRe:_The_storm_last_night\r\n1234\r\nLocal_Chat\r\nN\r\n";
}

// Lays out a run's directories under root: root/prog and root/node, whose
// MSGTMP holds the reply of that many lines.
inline void writeNode(const fs::path& root, bool fastScroll, bool lineCodes, int lines = replyLines) {
    fs::remove_all(root);
    writeFile(root / "prog" / "Quorvex.INI", iniFile(fastScroll, lineCodes));
    writeFile(root / "prog" / "Quorvex.LNG", languageFile());
    writeFile(root / "prog" / "Quorvex.HED", headerTemplate());
    writeFile(root / "node" / "MSGINF", messageInfo());
    writeFile(root / "node" / "MSGTMP", reply(lines));
}

}  // namespace bench
