#include "app/application.h"

#include <cctype>
#include <exception>
#include <new>

#include "app/file_transfer.h"
#include "app/header_display.h"
#include "app/help_display.h"
#include "app/menu_bar.h"
#include "app/status_line.h"
#include "config/language_table.h"
#include "config/settings.h"
#include "editor/message_editor.h"
#include "host/dos_file.h"
#include "host/entry_point.h"
#include "host/host_services.h"
#include "terminal/cursor_pos.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"

Application* theApplication = nullptr;

namespace {

constexpr const char* programName = "Quorvex";
constexpr const char* programVersion = "2.11";
constexpr const char* fullQuoteScratch = "Quorvex.Tmp";
constexpr const char* savedSuffix = ".$$$";
constexpr const char* saveFailed = "Could not save the message!";
constexpr const char* writeFailed = "Could not write the file!";
constexpr const char* printFailed = "Could not print the message!";

constexpr char formFeed[] = "\f";
constexpr TextAttr exitColor = 0x0F;
constexpr int minimumWindowRows = 3;

constexpr int yesText = 0;
constexpr int noText = 2;
constexpr int promptText = 5;
constexpr int questionText = 9;

enum MenuResult { menuSave = 19, menuLeave, menuHelp, menuRedraw, menuReceive, menuImport, menuWrite,
                  menuToQuotes, menuToText };

std::uint8_t bottomRow() { return static_cast<std::uint8_t>(theScreen->rows - 1); }

TextAttr menuColor() { return theSettings->items[Settings::menuBar].attr; }

int upper(int c) { return std::toupper(static_cast<unsigned char>(c)); }

// The first character of a language entry, as an answer letter.
int answerLetter(int n) {
    const char* text = getText(n);
    return text ? static_cast<unsigned char>(text[0]) : 0;
}

Message& text() { return *theEditor->message; }

// Releases what a run built when the host ends it early (HostExit unwinds
// through the entry point); the screen is the host's again by then.
struct RunGuard {
    ~RunGuard() {
        if (theApplication != nullptr) {
            theApplication->clearOnExit = false;
            delete theApplication;
            theApplication = nullptr;
        }
        Application::destroyGlobals();
    }
};

}  // namespace

Application::Application(int argc, char** argv) {
    systemPath = HostData().systemPath;
    if (argc > 0 && argv[0] != nullptr) {
        std::string self = argv[0];
        std::size_t slash = self.rfind('/');
        if (slash != std::string::npos) programDir = self.substr(0, slash + 1);
    }
    deleteLoadFile = true;
    savePath = systemPath + "MSGTMP";
    loadPath = savePath;
    if (argc > 1) readOptions(argc, argv);
    buildGlobals();
}

// Every argument is looked at, values included; an option with nothing
// after it has no value and is ignored.
void Application::readOptions(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg == nullptr || arg[0] != '-' || argv[i + 1] == nullptr) continue;
        int option = upper(arg[1]);
        if (option == 'L') {
            loadPath = argv[i + 1];
            deleteLoadFile = false;
        } else if (option == 'S') {
            savePath = argv[i + 1];
        }
    }
}

void Application::buildGlobals() {
    theSettings = new (std::nothrow) Settings;
    if (theSettings == nullptr) return;
    theSettings->loadConfiguration(programDir.c_str(), programName);
    theKeyInput = new (std::nothrow) KeyInput;
    if (theKeyInput == nullptr) return;
    theScreen = new (std::nothrow) Screen;
    if (theScreen == nullptr) return;
    theHeader = new (std::nothrow) HeaderDisplay(programDir.c_str());
    if (theHeader == nullptr) return;
    theStatusLine = new (std::nothrow) StatusLine;
    if (theStatusLine == nullptr) return;
    // The window ends above the bottom row and keeps at least three rows,
    // whatever row the INI file puts its top on.
    int bottom = theScreen->rows > 2 ? theScreen->rows - 2 : 0;
    int top = theSettings->items[Settings::textWindow].row;
    if (top > bottom - (minimumWindowRows - 1)) top = bottom - (minimumWindowRows - 1);
    if (top < 0) top = 0;
    int right = theScreen->local->screenWidth - 2;
    theEditor = new (std::nothrow)
        MessageEditor(0, static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(right),
                      static_cast<std::uint8_t>(bottom), theSettings->items[Settings::textWindow].attr);
    if (theEditor != nullptr) theEditor->message->statusSink = theStatusLine;
}

bool Application::ready() const {
    return theSettings && theKeyInput && theScreen && theHeader && theStatusLine && theEditor;
}

Application::~Application() {
    if (theScreen != nullptr && clearOnExit) {
        theScreen->setColor(exitColor);
        theScreen->clearScreen();
    }
    destroyGlobals();
}

void Application::destroyGlobals() {
    delete theSettings;
    theSettings = nullptr;
    delete theKeyInput;
    theKeyInput = nullptr;
    delete theHeader;
    theHeader = nullptr;
    delete theEditor;
    theEditor = nullptr;
    delete theStatusLine;
    theStatusLine = nullptr;
    delete theScreen;
    theScreen = nullptr;
}

// --- the message exchange ---------------------------------------------------

bool Application::askFullQuote() {
    int yes = upper(answerLetter(yesText));
    int no = upper(answerLetter(noText));
    TextAttr saved = theScreen->getColor();
    theScreen->gotoXY(0, bottomRow());
    theScreen->setColor(menuColor());
    theScreen->clearToEol();
    theScreen->print("  %s [%c/%c]", getText(questionText), yes, std::tolower(no));
    bool answer = false;
    for (bool waiting = true; waiting;) {
        KeyCode key = theKeyInput->waitKey();
        int k = key <= 0xFF ? upper(key) : -1;
        if (k == yes || key == Key::enter) {
            answer = true;
            waiting = false;
        } else if (k == no || key == Key::escape) {
            waiting = false;
        }
    }
    theScreen->setColor(saved);
    return answer;
}

bool Application::decideFullQuote() {
    if (!DosFile::exists(loadPath.c_str())) return false;
    if (!deleteLoadFile) return true;
    return askFullQuote();
}

void Application::loadQuotes() {
    theEditor->quoteList->loadFile(loadPath.c_str());
    theEditor->openQuoteWindow();
}

void Application::initialLoad() {
    if (!theSettings->allowFullQuote) {
        loadQuotes();
    } else if (decideFullQuote()) {
        text().loadFile(loadPath.c_str());
    } else {
        if (DosFile::exists(fullQuoteScratch)) {
            text().loadFile(fullQuoteScratch);
            DosFile::remove(fullQuoteScratch);
        }
        loadQuotes();
    }
    theEditor->refresh();
    if (deleteLoadFile) DosFile::remove(loadPath.c_str());
    statusDirty = true;
}

void Application::reportFailure(const char* shown, const char* what, const char* path) {
    HostLog(0, "%s: could not %s %s", programName, what, path);
    theStatusLine->showMessage(shown);
}

// The text goes to a scratch file beside the save file, which replaces the
// save file only once every byte and the close went well: the host never
// finds half a message, and a failed save leaves the old file alone.
bool Application::saveMessage(const char* path) {
    std::string tag;
    if (theSettings->addTag) tag = std::string("___") + programName + " v" + programVersion;
    std::string scratch = std::string(path) + savedSuffix;
    bool saved = text().saveFile(scratch.c_str(), tag.empty() ? nullptr : tag.c_str()) &&
                 DosFile::rename(scratch.c_str(), path);
    if (!saved) {
        DosFile::remove(scratch.c_str());
        reportFailure(saveFailed, "save the message to", path);
    }
    return saved;
}

// --- the main loop ------------------------------------------------------------

void Application::run() {
    pendingPos = noPending;
    theScreen->setColor(theSettings->items[Settings::textWindow].attr);
    theScreen->clearScreen();
    started = false;
    running = true;
    while (running) {
        if (fullRedraw) repaintAll();
        if (!started) {
            initialLoad();
            started = true;
        }
        if (statusDirty) {
            theStatusLine->draw();
            statusDirty = false;
        }
        if (!theSettings->stopBanner) theStatusLine->tick();
        typePendingMacro();
        theHeader->updateStatusFields();
        KeyCode key = theEditor->run();
        if (key != 0) runCommand(key);
    }
}

void Application::repaintAll() {
    // Colour 0 makes the driver forget its colour, so the next one goes out.
    theScreen->setColor(0);
    theScreen->setColor(theSettings->items[Settings::textWindow].attr);
    theScreen->clearScreen();
    theHeader->redrawHeader();
    theEditor->repaint();
    fullRedraw = false;
    statusDirty = true;
}

// At most a queue's worth a pass; a refused key is offered again next pass.
void Application::typePendingMacro() {
    while (pendingPos != noPending) {
        char c = pendingKeys[pendingPos];
        KeyCode k = c == '\n' ? Key::enter : static_cast<unsigned char>(c);
        if (!theKeyInput->pushKey(k, true)) return;
        pendingPos = c == '\0' ? noPending : pendingPos + 1;
    }
}

bool Application::saveAndLeave() {
    if (saveMessage(savePath.c_str())) running = false;
    return !running;
}

void Application::runCommand(KeyCode key) {
    switch (key) {
    case Key::ctrlL: fullRedraw = true; break;
    case Key::ctrlN:
        fullRedraw = showHelp(programDir.c_str());
        statusDirty = true;
        break;
    case Key::ctrlO:
    case Key::escape: {
        MenuBar bar;
        runMenuResult(bar.runMenuBar());
        statusDirty = true;
        break;
    }
    case Key::ctrlZ: saveAndLeave(); break;
    case Key::altP: printText(); break;
    case Key::altB: theStatusLine->nextLine(); break;
    default:
        if (key >= Key::altF1 && key <= Key::altF10 && (key & 0xFF) == 0) importOrMacro((key - Key::altF1) >> 8);
        break;
    }
}

void Application::runMenuResult(int result) {
    switch (result) {
    case menuSave: saveAndLeave(); break;
    case menuLeave: running = false; break;
    case menuHelp: fullRedraw = showHelp(programDir.c_str()); break;
    case menuRedraw: fullRedraw = true; break;
    case menuReceive: fullRedraw = receiveFile(systemPath.c_str()); break;
    case menuImport:
        if (promptFileName()) insertFile(inputName);
        break;
    case menuWrite:
        if (promptFileName()) writeText(inputName);
        break;
    case menuToQuotes:
    case menuToText:
        theEditor->toggleQuoteFocus();
        theEditor->refresh();
        break;
    default: break;
    }
}

void Application::insertFile(const char* path) {
    text().loadFile(path);
    theEditor->refresh();
}

void Application::writeText(const char* path) {
    if (!text().saveFile(path, nullptr)) reportFailure(writeFailed, "write the text to", path);
}

void Application::printText() {
    const char* printer = theSettings->printer;
    if (printer == nullptr) return;
    if (!text().saveFile(printer, formFeed)) reportFailure(printFailed, "print to", printer);
}

// A configured import file wins over the host's macro for the same key.
void Application::importOrMacro(int n) {
    if (const char* file = theSettings->importFiles[n]) {
        insertFile(file);
        return;
    }
    const std::string& macro = HostData().altFunctionMacros[n];
    if (macro.empty() || macro[0] != '`') return;
    HostCopyText(macro.c_str() + 1, pendingKeys, nameCapacity - 1);
    pendingPos = 0;
}

bool Application::promptFileName() {
    TextAttr saved = theScreen->getColor();
    CursorPos where;
    theScreen->gotoXY(0, bottomRow());
    theScreen->setColor(menuColor());
    theScreen->clearToEol();
    theScreen->print("  %s", getText(promptText));
    inputName[0] = '\0';
    HostInputLine(inputName, inputLength, 0x80);
    bool named = inputName[0] != '\0';
    theScreen->gotoXY(where.col, where.row);
    theScreen->setColor(saved);
    return named;
}

// --- the entry point ------------------------------------------------------------

int quorvexMain(int argc, char** argv) {
    HostPrintf("\n\nLoading %s version %s...", programName, programVersion);
    RunGuard guard;
    theApplication = new (std::nothrow) Application(argc, argv);
    if (theApplication != nullptr && theApplication->ready()) theApplication->run();
    delete theApplication;
    theApplication = nullptr;
    return 0;
}
