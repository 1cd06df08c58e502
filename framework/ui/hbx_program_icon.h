#pragma once
// The programs' own icons: each program gives its windows its icon at its start, so the system
// frames and the title bars of the borderless windows (at their left) show which program a
// window belongs to.

#include <QtGui/QIcon>

enum class THBX_Program { Client, ClientHD, Constructor, Station };

// The program's icon, drawn from its picture at the sizes the frames and the bars ask for.
QIcon HBX_ProgramIcon(THBX_Program program);

// Gives every window of the application the program's icon (the application's window icon);
// taken at the start, before the first window is made.
void HBX_UseProgramIcon(THBX_Program program);
