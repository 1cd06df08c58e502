/*
 * Shows the machine icons as a grid and returns the chosen number as the dialog's result. The
 * constructor draws each icon once and a double click passes its number to Pick, which closes the
 * dialog.
 */
#include "uGetMachineIcon.h"

#include "uMES_G.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TGetMachineIcon::TGetMachineIcon(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Ikona maszyny"));
    setObjectName(QStringLiteral("TGetMachineIcon"));
    resize(560, 480);
    auto* root = new QVBoxLayout(this);
    icons = new QListWidget(this);
    icons->setViewMode(QListView::IconMode);
    icons->setIconSize(QSize(64, 64));
    icons->setResizeMode(QListView::Adjust);
    icons->setMovement(QListView::Static);
    for (int nr = 1; nr <= kIcons; ++nr) {
        auto* it = new QListWidgetItem(QIcon(QPixmap::fromImage(MesGraph.GetMachineIconBitmap(nr))),
                                       QString::number(nr));
        // The number travels with the item, so the choice depends neither on its caption nor on
        // its place in the list.
        it->setData(Qt::UserRole, nr);
        icons->addItem(it);
    }
    connect(icons, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { Pick(it->data(Qt::UserRole).toInt()); });
    root->addWidget(icons, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("Anuluj"));
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
    bottom->addWidget(cancel);
    root->addLayout(bottom);
}

void TGetMachineIcon::Pick(int nr) {
    // A number out of range leaves the dialog open. The result is the icon number, not an accept
    // code: icon 1 equals QDialog::Accepted but icon 5 does not, so callers should test for a
    // value above 0.
    if (nr >= 1 && nr <= kIcons)
        done(nr);
}
