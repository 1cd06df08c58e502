#include "uK_DialogParts.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>

QTableWidget* K_RowGrid(QWidget* parent, int rows, std::initializer_list<int> widths) {
    auto* sg = new QTableWidget(rows, int(widths.size()), parent);
    sg->setObjectName(QStringLiteral("sg1"));
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    int c = 0;
    for (int w : widths)
        sg->setColumnWidth(c++, w);
    return sg;
}

void K_GridHeads(QTableWidget* sg, std::initializer_list<const char*> heads) {
    int c = 0;
    for (const char* h : heads)
        sg->setItem(0, c++, new QTableWidgetItem(QString::fromUtf8(h)));
}

void K_OKCancel(QDialog* d, QBoxLayout* root, const std::function<void()>& ok, int cancelTag) {
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* bok = new QPushButton(QStringLiteral("OK"), d);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), d);
    bok->setObjectName(QStringLiteral("OK"));
    cancel->setObjectName(QStringLiteral("Anuluj"));
    QObject::connect(bok, &QPushButton::clicked, d, ok);
    QObject::connect(cancel, &QPushButton::clicked, d, [d, cancelTag] { d->done(cancelTag); });
    bottom->addWidget(bok);
    bottom->addWidget(cancel);
    root->addLayout(bottom);
}
