#pragma once
// What both client programs do before their own start-up: the stop signals taken from the
// database client and turned into a close of every window, the application, the program
// folder from --home DIR (or VINTU_HOME; else the program's own folder), the windowed dialog
// toolkit, the framework's windows and the program's icon. The program's run function does the
// rest and answers the exit code.

#include "hbx_program_icon.h"

#include <QtCore/QString>
#include <functional>

// Runs run() inside the prepared application and answers its exit code; 1 when the stop
// signals cannot be blocked or the program folder cannot be made, 2 for an unknown option.
int MesClientMain(int argc, char** argv, const QString& program, THBX_Program icon,
                  const std::function<int()>& run);
