#pragma once

// The editor's entry point, called by a host once per message as a BBS
// calls its plug-in; argv[0] is the path of the program file. Returns 0.
int quorvexMain(int argc, char** argv);
