#pragma once
// The one application object of a widget test executable. It is made on first use and never
// destroyed: Qt's own clean-up must not run after the static objects it depends on are gone. A
// test program started as a client program starts has its application already; that one is
// used. Its windows draw in the face of the programs.

#include "hbx_program_face.h"
#include "hbx_program_icon.h"

#include <QtWidgets/QApplication>

inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "vintu_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (auto* own = qobject_cast<QApplication*>(QCoreApplication::instance()))
            return own;
        auto* made = new QApplication(argc, argv);
        HBX_UseProgramFace();
        HBX_UseProgramIcon(THBX_Program::Client); // a client's, as most windows are
        return made;
    }();
    return *app;
}
