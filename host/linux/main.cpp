/*
 * Hands the command line and the editor's entry point to HostProgram::run.
 */
#include "host/entry_point.h"
#include "host/linux/host_program.h"

int main(int argc, char** argv) { return HostProgram::run(argc, argv, quorvexMain); }
