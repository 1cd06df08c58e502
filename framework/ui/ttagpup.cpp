/*
 * Shows a pop-up menu and reports the slot picked. Fire and FireEx fill a local menu, and Run
 * shows it, waits for it to close and keeps the answer in aResult too.
 */
#include "ttagpup.h"

#include <QtGui/QCursor>
#include <QtWidgets/QMenu>

int TTagPUP::Run(QMenu& m) {
    aResult = -1;
    QAction* a = m.exec(QCursor::pos());
    if (a && a->isEnabled())
        aResult = a->data().toInt();
    return aResult;
}

int TTagPUP::Fire(const QStringList& names) {
    QMenu m;
    for (qsizetype i = 0; i < names.size() && i < 32; ++i) {
        if (names.at(i).isEmpty())
            continue;
        // Stores the slot, not the menu position: with "A", "" and "C", picking C returns 2.
        m.addAction(names.at(i))->setData(int(i));
    }
    return Run(m);
}

int TTagPUP::FireEx(const TTagPUPTable& t, const QList<QIcon>& il) {
    QMenu m;
    for (int i = 0; i < TTagPUPTable::kSlots; ++i) {
        if (t.ItemNames[size_t(i)].isEmpty())
            continue;
        QAction* a = m.addAction(t.ItemNames[size_t(i)]);
        const int ico = t.ItemIcon[size_t(i)];
        if (ico >= 0 && ico < il.size())
            a->setIcon(il.at(ico));
        a->setEnabled(t.ItemEnabled[size_t(i)]);
        a->setData(i);
    }
    return Run(m);
}
