#include "uGrupa_PlanMode.h"

#include "uMES_Plan.h"

#include <QtCore/QEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

TGrupa_PlanMode::TGrupa_PlanMode(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGrupa_PlanMode"));
    setWindowTitle(QStringLiteral("Nowy obiekt"));
    auto* lay = new QGridLayout(this);
    for (int k = 1; k <= kKinds; ++k) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Image%1").arg(k));
        l->setProperty("planTag", k * 1000 + 1);
        l->setToolTip(QStringLiteral("typ %1").arg(k));
        l->installEventFilter(this);
        // Kinds 1..3 are tiles, 4..9 micro tiles: tiles in the first row.
        if (k <= 3)
            lay->addWidget(l, 0, 2 * (k - 1), 1, 2, Qt::AlignTop | Qt::AlignLeft);
        else
            lay->addWidget(l, 1, k - 4, Qt::AlignTop | Qt::AlignLeft);
        images[size_t(k - 1)] = l;
    }
}

void TGrupa_PlanMode::Draw() {
    if (first_)
        return;
    first_ = true;
    TMES_Plan plan;
    plan.DesignTime = false;
    plan.blink = &blink_;
    for (QLabel* l : images) {
        plan.DrawObject(l);
        l->setFixedSize(l->size());
    }
}

void TGrupa_PlanMode::Choose(int kind) {
    done(kind >= 1 && kind <= kKinds ? kind : 0);
}

void TGrupa_PlanMode::showEvent(QShowEvent* e) {
    Draw();
    QDialog::showEvent(e);
}

bool TGrupa_PlanMode::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick)
        if (auto* l = qobject_cast<QLabel*>(o)) {
            Choose(TMES_Plan::TagOf(l) / 1000);
            return true;
        }
    return QDialog::eventFilter(o, e);
}
