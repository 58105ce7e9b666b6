#pragma once
// How a command-line run is ended from outside: SIGINT (Ctrl-C), SIGTERM (systemctl stop) and
// SIGHUP (the terminal closed) all ask for the same clean stop, which the running command sees
// through stopRequested() and which wakes a waiting Qt event loop. A closed standard output or
// error (`k352-cli monitor ... | head -1`) no longer ends the program with SIGPIPE: a write there
// fails and the command carries on, since its files are the record.
#include <csignal>

namespace StopSignals {
// Installs the handlers; call once a QCoreApplication exists.
void install();
bool stopRequested();
// The signal that asked for the stop, 0 while none has.
int signalNumber();
} // namespace StopSignals
