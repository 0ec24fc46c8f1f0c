#include "app/application.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <new>

#include "app/bottom_row.h"
#include "app/draft_mark.h"
#include "app/file_transfer.h"
#include "app/header_display.h"
#include "app/help_display.h"
#include "app/menu_bar.h"
#include "app/message_code_page.h"
#include "app/screen_follower.h"
#include "app/spell_check.h"
#include "app/status_line.h"
#include "config/language_table.h"
#include "config/settings.h"
#include "editor/message_editor.h"
#include "editor/quote_list.h"
#include "editor/quote_marks.h"
#include "host/dos_file.h"
#include "host/entry_point.h"
#include "host/host_services.h"
#include "host/utf8_codec.h"
#include "host/version.h"
#include "terminal/cursor_pos.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"

Application* theApplication = nullptr;

namespace {

constexpr const char* programName = "Quorvex";
constexpr const char* programVersion = quorvexVersion;
constexpr const char* fullQuoteScratch = "Quorvex.Tmp";
constexpr const char* saveFailed = "Could not save the message!";
constexpr const char* writeFailed = "Could not write the file!";
constexpr const char* printFailed = "Could not print the message!";

constexpr char formFeed[] = "\f";
constexpr TextAttr exitColor = 0x0F;

int upper(int c) { return std::toupper(static_cast<unsigned char>(c)); }

Message& text() { return *theEditor->message; }

// Releases what a run built when the host ends it early (HostExit unwinds
// through the entry point); the screen is the host's again by then.
struct RunGuard {
    ~RunGuard() {
        if (theApplication != nullptr) {
            theApplication->clearOnExit = false;
            if (HostData().keepDrafts && HostCallerLost()) theApplication->keepDraft();
            HostSetEndStatus(theApplication->finalStatus());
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
            saveNamed = true;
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
    theEditor =
        new (std::nothrow) MessageEditor(theScreen->layout(), theSettings->items[Settings::textWindow].attr);
    if (theEditor != nullptr) theEditor->message->statusSink = theStatusLine;
    chooseRubout();
}

// Decided before the caller's first key. Only an ANSI caller is asked: the
// query would show as text on an Avatar-only terminal.
void Application::chooseRubout() {
    switch (theSettings->rubout) {
    case HostValues::Rubout::backspace: theKeyInput->setRubout(KeyInput::Rubout::backspace); break;
    case HostValues::Rubout::deleteChar: theKeyInput->setRubout(KeyInput::Rubout::deleteChar); break;
    case HostValues::Rubout::ask:
        if (theSettings->remoteConnection > 0 && theScreen->terminalKind == Screen::kindAnsi)
            theKeyInput->askTerminal();
        break;
    }
}

// The BBS posts the save file when the run ends with status 0 and the file
// is there. Unless this run saved the caller's text there, the message
// answered must not be found in it, however the run ended.
int Application::finalStatus() {
    if (savedMessage) return 0;
    bool left = loadFileKept;
    if (DosFile::sameFile(savePath.c_str(), loadPath.c_str())) {
        left = !DosFile::remove(loadPath.c_str());
        if (left) HostLog(0, "%s: could not delete %s", programName, loadPath.c_str());
    }
    if (left)
        HostLog(0, "%s: %s still holds the message answered; the run counts as aborted", programName,
                loadPath.c_str());
    return left ? entryAbortedMessageLeft : 0;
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

bool Application::decideFullQuote() {
    if (!DosFile::exists(loadPath.c_str())) return false;
    if (!deleteLoadFile) return true;
    // Enter takes the whole message: the answer most callers want.
    return BottomRow(BottomRow::Cursor::stays)
        .askYesNo(LanguageTable::fullQuoteQuestion, BottomRow::Enter::yes);
}

void Application::loadQuotes(const std::string& path) {
    theEditor->quoteList->loadFile(path.c_str());
    theEditor->openQuoteWindow();
}

// A message there that cannot be read would be lost without a word.
void Application::reportUnreadable(const std::string& path) {
    DosFile file;
    if (DosFile::exists(path.c_str()) && !file.open(path.c_str(), "rb"))
        HostLog(0, "%s: could not read %s", programName, path.c_str());
}

// The message being answered as the editor reads it: the file itself, or
// its copy beside the save file: in code page 437 when the BBS keeps UTF-8,
// marked as quoted when the BBS hands it over without quote marks.
std::string Application::messageToRead() {
    if (!DosFile::exists(loadPath.c_str())) return loadPath;
    std::string path = loadPath;
    if (theSettings->messageUtf8) {
        std::string copy;
        if (MessageCodePage::toCodePage437(loadPath.c_str(), savePath.c_str(), copy))
            path = copy;
        else
            HostLog(0, "%s: could not convert %s from UTF-8", programName, loadPath.c_str());
    }
    // A restored draft is the caller's own text, not a quote.
    if (HostData().markQuotes && !restoredDraft) path = markedCopy(path);
    return path;
}

// MSGINF's addressee is the author of the message answered.
std::string Application::markedCopy(const std::string& path) {
    std::string mark = QuoteMarks::markFor(theSettings->items[Settings::to].text);
    std::size_t limit = text().wrapWidth > 1 ? text().wrapWidth - 1u : QuoteList::lineSize - 1u;
    std::string copy;
    if (!QuoteMarks::markFile(path.c_str(), savePath.c_str(), mark, limit, copy)) {
        HostLog(0, "%s: could not mark the quotes of %s", programName, loadPath.c_str());
        return path;
    }
    if (path != loadPath) DosFile::remove(path.c_str());
    return copy;
}

void Application::initialLoad() {
    // The BBS looks for the new message under the name it wrote (msgtmp,
    // say); the file is gone once read, so the name is taken now.
    if (!saveNamed && loadPath == savePath) savePath = DosFile::resolve(loadPath.c_str());
    // The editor's own draft, which the BBS has put back where the message
    // answered would be: the caller's text, to go on with.
    reportUnreadable(loadPath);
    restoredDraft = DosFile::exists(loadPath.c_str()) && DraftMark::isDraft(loadPath.c_str());
    // Asked first: a caller who hangs up at the question leaves no copy.
    bool fullQuote = restoredDraft || (theSettings->allowFullQuote && decideFullQuote());
    std::string readPath = messageToRead();
    if (fullQuote) {
        text().loadFile(readPath.c_str());
        if (restoredDraft) text().textEnd();  // where the caller left off
    } else {
        if (theSettings->allowFullQuote && DosFile::exists(fullQuoteScratch)) {
            text().loadFile(fullQuoteScratch);
            DosFile::remove(fullQuoteScratch);
        }
        loadQuotes(readPath);
    }
    theEditor->refresh();
    if (readPath != loadPath) DosFile::remove(readPath.c_str());
    // A load file left behind would reach the BBS as the caller's text
    // unless a save replaces it: the run's status then says so.
    if (deleteLoadFile && !DosFile::remove(loadPath.c_str())) {
        loadFileKept = true;
        HostLog(0, "%s: could not delete %s", programName, loadPath.c_str());
    }
    // A restored draft is the caller's own text: lost again, it is kept again.
    if (restoredDraft) {
        initialText.clear();
    } else {
        initialText.assign(text().buffer, text().length);
    }
    statusDirty = true;
}

// Lost at the full-quote question, nothing is kept: finalStatus then sees
// that the message answered does not stay behind as the caller's draft.
void Application::keepDraft() {
    if (!ready() || !started) return;
    if (text().length == 0 || initialText.compare(0, std::string::npos, text().buffer, text().length) == 0)
        return;
    if (saveMessage(savePath.c_str(), true))
        HostLog(0, "%s: the caller's text was kept as a draft", programName);
}

void Application::reportFailure(const char* shown, const char* what, const char* path) {
    HostLog(0, "%s: could not %s %s", programName, what, path);
    theStatusLine->showMessage(shown);
}

// The text goes to a scratch file beside the save file, which replaces the
// save file only once every byte and the close went well: the host never
// finds half a message, and a failed save leaves the old file alone. The
// scratch file is new and of a fresh name, so that nothing planted in the
// node directory under a name known in advance is written through.
bool Application::saveMessage(const char* path, bool draft) {
    std::string tag;
    // A draft is not finished: the tag goes on when it is saved for good.
    if (theSettings->addTag && !draft) tag = std::string("___") + programName + " v" + programVersion;
    std::string bytes = text().contents(tag.empty() ? nullptr : tag.c_str());
    // A BBS that keeps UTF-8 gets it; line ends are the same in both.
    if (theSettings->messageUtf8) bytes = Utf8Codec::fromCodePage437(bytes);
    if (draft) bytes += DraftMark::seal(bytes);
    DosFile file;
    std::string scratch;
    bool saved =
        file.openScratch(path, "wt", scratch) && (bytes.empty() || file.write(bytes.data(), bytes.size()));
    saved = file.close() && saved;
    saved = saved && DosFile::rename(scratch.c_str(), path);
    if (!saved) {
        if (!scratch.empty()) DosFile::remove(scratch.c_str());
        reportFailure(saveFailed, "save the message to", path);
    }
    savedMessage = savedMessage || saved;
    return saved;
}

// --- the main loop ------------------------------------------------------------

void Application::run() {
    pendingPos = noPending;
    // The first pass repaints everything, the clear included.
    fullRedraw = true;
    started = false;
    running = true;
    while (running) {
        followScreenSize();
        if (fullRedraw) repaintAll();
        if (!started) {
            initialLoad();
            started = true;
        }
        if (statusDirty || theStatusLine->overwritten) {
            theStatusLine->draw();
            statusDirty = false;
        }
        if (!theSettings->stopBanner) theStatusLine->tick();
        watchIdle();
        typePendingMacro();
        theHeader->updateStatusFields();
        // A key that has come is handled in this pass; only a pass that
        // finds none sleeps, and only until the next thing falls due.
        if (!theKeyInput->fetchKey()) {
            HostIdleWait(idleTicks());
            continue;
        }
        KeyCode key = theEditor->run();
        if (key != 0) runCommand(key);
    }
}

// How long the editor has nothing to do unless a key comes; negative when
// nothing of its own falls due at all.
std::int32_t Application::idleTicks() const {
    if (fullRedraw || statusDirty || theStatusLine->overwritten || pendingPos != noPending) return 0;
    // A size the host took while reading for a key (a telnet window
    // report comes with the caller's bytes) is followed before any sleep.
    if (ScreenFollower::pending()) return 0;
    std::int32_t status = theSettings->stopBanner ? -1 : theStatusLine->ticksUntilDue();
    std::int32_t idle = idleWarning.ticksUntilDue();
    if (status < 0) return idle;
    return idle < 0 ? status : std::min(status, idle);
}

// Shown whatever STOPBANNER says: the caller must hear of the end in time.
// The key that takes it away is typed as usual.
void Application::watchIdle() {
    if (idleWarning.update()) theStatusLine->setIdleWarning(idleWarning.shown() ? idleWarning.text() : "");
}

// The host counts the changes of the screen's size (a caller's window
// report, the console resized); when the count moves, the layout is worked
// out again and, if it moved too, everything follows and is repainted.
void Application::followScreenSize() {
    if (ScreenFollower::follow()) fullRedraw = true;
}

void Application::repaintAll() {
    ScreenFollower::repaint();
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

// Every way out that drops the text asks first when there is something to
// lose; a hang-up or an idle time-out ends the run in the host and never
// comes here.
void Application::leaveWithoutSaving() {
    // Enter, like no, goes back: no stray key loses a message.
    if (theEditor->message->length > 0 &&  // something typed or quoted to lose
        !BottomRow().askYesNo(LanguageTable::leaveQuestion, BottomRow::Enter::no))
        return;
    running = false;
}

// The keys the editor hands back, a row per command; Alt-F1..Alt-F10 carry
// their number and follow the table.
std::span<const KeyBinding<Application>> Application::commandBindings() {
    static constexpr KeyBinding<Application> keys[] = {
        {"redraw the screen",
         {Key::ctrlL},
         [](Application& a) {
             a.fullRedraw = true;
             return true;
         }},
        {"help",
         {Key::ctrlN, Key::f1},
         [](Application& a) {
             a.fullRedraw = showHelp(a.programDir.c_str());
             a.statusDirty = true;
             return true;
         }},
        {"the menu bar",
         {Key::escape, Key::ctrlO},
         [](Application& a) {
             a.runMenuCommand(MenuBar().runMenuBar());
             return true;
         }},
        {"save and leave", {Key::ctrlZ}, [](Application& a) { return a.saveAndLeave(); }},
        {"print the text",
         {Key::altP},
         [](Application& a) {
             a.printText();
             return true;
         }},
        {"next status line",
         {Key::altB},
         [](Application&) {
             theStatusLine->nextLine();
             return true;
         }},
        {"find",
         {Key::f3},
         [](Application& a) {
             a.search.find();
             return true;
         }},
        {"find and replace",
         {Key::f4},
         [](Application& a) {
             a.search.replace();
             return true;
         }},
        {"spell check",
         {Key::f7},
         [](Application& a) {
             runSpellCheck();
             a.statusDirty = true;
             return true;
         }},
    };
    return keys;
}

void Application::runCommand(KeyCode key) {
    if (const KeyBinding<Application>* binding = findBinding(commandBindings(), key)) {
        binding->run(*this);
        return;
    }
    if (Key::altFunctionIndex(key) >= 0) importOrMacro(Key::altFunctionIndex(key));
}

void Application::runMenuCommand(MenuBar::Command command) {
    switch (command) {
    case MenuBar::Command::save: saveAndLeave(); break;
    case MenuBar::Command::leave: leaveWithoutSaving(); break;
    case MenuBar::Command::help: fullRedraw = showHelp(programDir.c_str()); break;
    case MenuBar::Command::redraw: fullRedraw = true; break;
    case MenuBar::Command::receive: fullRedraw = receiveFile(systemPath.c_str()); break;
    case MenuBar::Command::import:
        if (promptFileName()) insertFile(inputName);
        break;
    case MenuBar::Command::write:
        if (promptFileName()) writeText(inputName);
        break;
    case MenuBar::Command::toQuotes:
    case MenuBar::Command::toText:
        theEditor->toggleQuoteFocus();
        theEditor->refresh();
        break;
    case MenuBar::Command::none: break;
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
    const std::string& macro = HostData().altFunctionMacros[static_cast<std::size_t>(n)];
    if (macro.empty() || macro[0] != '`') return;
    HostCopyText(macro.c_str() + 1, pendingKeys, nameCapacity - 1);
    pendingPos = 0;
}

bool Application::promptFileName() {
    std::string name = BottomRow().readLine(getText(LanguageTable::fileNamePrompt), inputLength);
    HostCopyText(name.c_str(), inputName, nameCapacity);
    return !name.empty();
}

// --- the entry point ------------------------------------------------------------

int quorvexMain(int argc, char** argv) {
    HostPrintf("\n\nLoading %s version %s...", programName, programVersion);
    RunGuard guard;
    theApplication = new (std::nothrow) Application(argc, argv);
    if (theApplication == nullptr) return 0;
    // Built once the run's paths are known to the guard: a run the host
    // ends while they are built (no language file) still settles MSGTMP.
    theApplication->buildGlobals();
    if (theApplication->ready()) theApplication->run();
    int status = theApplication->finalStatus();
    delete theApplication;
    theApplication = nullptr;
    return status;
}
