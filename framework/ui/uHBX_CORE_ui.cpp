/*
 * Brings the program's windows back to the front and keeps one tray icon for the whole process; a
 * double click on the icon runs the same restore.
 */
#include "uHBX_CORE_ui.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QWidget>

void HBX_App_Restore() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isMinimized())
            w->showNormal();
    }
    // One window is enough to activate, so the loop ends at the first visible one without a
    // parent.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isWindow() && !w->parentWidget() && w->isVisible()) {
            w->show();
            w->raise();
            w->activateWindow();
            break;
        }
    }
}

namespace {
QSystemTrayIcon* g_trayIcon = nullptr;
}

QSystemTrayIcon* HBX_TrayIcon() {
    return g_trayIcon;
}

QSystemTrayIcon* HBX_SetSimplyTrayIcon() {
    QSystemTrayIcon*& icon = g_trayIcon;
    if (!icon) {
        // qApp must already exist: it supplies the style and owns the icon.
        icon = new QSystemTrayIcon(qApp->style()->standardIcon(QStyle::SP_ComputerIcon), qApp);
        QObject::connect(icon, &QSystemTrayIcon::activated,
                         [](QSystemTrayIcon::ActivationReason r) {
                             if (r == QSystemTrayIcon::DoubleClick)
                                 HBX_App_Restore();
                         });
    }
    icon->show();
    return icon;
}
