#pragma once

// What the entry point returns when the caller left without saving but the
// message being answered could not be deleted: the file the BBS takes the
// new text from still holds the old one, so the run must count as aborted.
constexpr int entryAbortedMessageLeft = 3;

// The editor's entry point, called by a host once per message as a BBS
// calls its plug-in; argv[0] is the path of the program file. Returns 0,
// or entryAbortedMessageLeft.
int quorvexMain(int argc, char** argv);
