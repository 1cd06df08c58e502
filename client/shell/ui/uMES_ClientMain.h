#pragma once
// What both client programs do before their own start-up: the stop signals taken from the
// database client and turned into a close of every window, the application, the program
// folder from --home DIR (or VINTU_HOME; else the program's own folder), the windowed dialog
// toolkit, the framework's windows and the program's icon. The program's run function does the
// rest and answers the exit code. What escapes an event handler of a window goes to
// MesClientException, and the program keeps running.

#include "hbx_program_icon.h"

#include <QtCore/QString>
#include <functional>

// Runs run() inside the prepared application and answers its exit code; 1 when the stop
// signals cannot be blocked or the program folder cannot be made, 2 for an unknown option.
int MesClientMain(int argc, char** argv, const QString& program, THBX_Program icon,
                  const std::function<int()>& run);

// An exception that escaped a window's event handler (a report's database error, a failed
// open): with crash reporting on, it is appended to the crash-report file with the framework's
// context; the person is told in a stop box, one box at a time (what escapes while it is open
// is only reported).
void MesClientException(const QString& text, const QString& className);
