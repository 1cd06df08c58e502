#pragma once
// Builds a pop-up menu from captions, shows it at the mouse cursor and returns the slot
// chosen (-1 when the menu closes without a choice). Pending events are served while the
// menu is open.

#include "uHBX_D.h"

#include <QtCore/QList>
#include <QtGui/QIcon>

class QMenu;

class TTagPUP {
public:
    // The first 32 captions; empty ones are left out.
    int Fire(const QStringList& names);
    // Every slot with a caption, with its icon (from il) and enabled flag.
    int FireEx(const TTagPUPTable& t, const QList<QIcon>& il);

    int aResult = -1;

private:
    int Run(QMenu& m);
};
