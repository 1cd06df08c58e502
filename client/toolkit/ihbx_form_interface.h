#pragma once
// What every window hosted as a tab of a client area, a report host or the constructor answers:
// it builds its content on request, takes short text commands with two integer arguments and
// names its kind. The window framework reaches hosted windows only through this interface.
//
// Commands sent by the hosts (exact, case-sensitive): "tabactive", "tabdeactive", "refresh",
// "start", "grupa" (n1 group), "nrsv" (n1 machine), "group" (n1 group), "print", "export",
// "svn" (n1 machine), "ACT". A window answers 0 whether it acted or not; -1 is kept for "not
// delivered", which only the framework answers.

#include <QtCore/QString>
#include <cstdint>

class IHBX_Form_Interface {
public:
    virtual ~IHBX_Form_Interface() = default;
    // Builds the content once the window exists; may be called again on a docked window.
    virtual void FormBuild() = 0;
    virtual int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) = 0;
    // Short kind code ("TSK", "EV", "MC", "SR", "OP", "WK", "KB", "PR", "DAY", "GR", "TOOL"),
    // empty for windows without one.
    virtual QString FormCFG() = 0;
};
