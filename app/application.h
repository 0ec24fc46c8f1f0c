#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "app/find_replace.h"
#include "app/idle_warning.h"
#include "app/menu_bar.h"
#include "editor/key_binding.h"
#include "host/types.h"

// One run of the editor: its paths and redraw requests, the global objects
// it builds and tears down, the message exchange with the host through
// MSGTMP and the main loop with its commands.
class Application {
public:
    static constexpr int nameCapacity = 256;
    static constexpr int inputLength = 60;
    static constexpr int noPending = -1;

    Application(int argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Builds the global objects (the language file missing ends the run).
    void buildGlobals();
    // True when every global object was built.
    bool ready() const;
    void run();
    // However the run ended: deletes the message answered when it stands
    // where the BBS takes the new text from and nothing was saved there;
    // 0, or entryAbortedMessageLeft when it could not be deleted.
    int finalStatus();
    void initialLoad();
    // Writes the text (and the tag line) to path; false, reported on the
    // status line and in the host's log, when it could not be written. The
    // old file stays as it was until the new one is complete.
    // A draft goes without the tag line and with the mark that tells it
    // for this editor's own when the BBS hands it back.
    bool saveMessage(const char* path, bool draft = false);
    bool promptFileName();
    // The caller was lost: the caller's own text goes to the save file as a
    // draft for the BBS; never the message answered, never a full quote
    // left as it came.
    void keepDraft();

    // Destroys every global object that exists, in the teardown order.
    static void destroyGlobals();
    // The command keys: a row per command, with its keys.
    static std::span<const KeyBinding<Application>> commandBindings();

    char inputName[nameCapacity] = {};
    char pendingKeys[nameCapacity] = {};
    bool fullRedraw = true;
    bool statusDirty = true;
    bool deleteLoadFile = true;
    std::string savePath;
    std::string loadPath;
    std::string programDir;
    std::string systemPath;
    // Cleared when the host ends the run early: the screen is no longer ours.
    bool clearOnExit = true;
    // -S was given: its name is used as it stands.
    bool saveNamed = false;

private:
    void readOptions(int argc, char** argv);
    void chooseRubout();
    bool decideFullQuote();
    std::string messageToRead();
    // A copy of the message at path with the answered author's quote marks;
    // path itself when the copy fails.
    std::string markedCopy(const std::string& path);
    void reportUnreadable(const std::string& path);
    void loadQuotes(const std::string& path);

    void followScreenSize();
    void repaintAll();
    void typePendingMacro();
    void watchIdle();
    std::int32_t idleTicks() const;
    void runCommand(KeyCode key);
    void runMenuCommand(MenuBar::Command command);
    void importOrMacro(int n);
    void insertFile(const char* path);
    void writeText(const char* path);
    void printText();
    bool saveAndLeave();
    void leaveWithoutSaving();
    void reportFailure(const char* shown, const char* what, const char* path);

    bool running = false;
    bool started = false;
    bool loadFileKept = false;
    bool savedMessage = false;
    bool restoredDraft = false;
    // The text as start-up left it, to tell the caller's changes from it.
    std::string initialText;
    int pendingPos = noPending;
    IdleWarning idleWarning;  // on the status line
    FindReplace search;       // F3, F4
};

// The one Application, null outside a run.
extern Application* theApplication;
