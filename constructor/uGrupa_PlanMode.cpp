/*
 * Shows a picture of each object kind and returns the double-clicked one as the dialog's result.
 * The constructor tags a label per kind, Draw() fills the labels on the first show, and
 * eventFilter reads the tag back and closes through Choose(). The caller gets the kind from
 * exec(), with 0 meaning cancelled.
 */
#include "uGrupa_PlanMode.h"

#include "uMES_Plan.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

TGrupa_PlanMode::TGrupa_PlanMode(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGrupa_PlanMode"));
    setWindowTitle(QStringLiteral("Nowy obiekt"));
    auto* lay = new QGridLayout(this);
    for (int k = 1; k <= kKinds; ++k) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Image%1").arg(k));
        // The tag carries kind and machine: kind 5 for machine 1 is 5001, and integer division by
        // 1000 gives 5 back.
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
    // Each kind as the plan draws it, fitted into the picker's own size for it.
    for (QLabel* l : images) {
        const int32_t tag = TMES_Plan::TagOf(l);
        const QSize size = KindSize(tag / 1000);
        // The canvas takes the window colour, so the margins around a picture of other proportions
        // blend into the dialog.
        QImage pic(size, QImage::Format_RGB32);
        pic.fill(palette().window().color());
        const QImage obj = TMES_Plan::ObjectPicture(tag, blink_, false);
        if (!obj.isNull()) {
            // Scaled without distortion, then centred: for kind 2 (140 x 100) a 280 x 100 picture
            // becomes 140 x 50 and is drawn at (0, 25).
            const QImage fit = obj.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QPainter p(&pic);
            p.drawImage((size.width() - fit.width()) / 2, (size.height() - fit.height()) / 2, fit);
        }
        l->setPixmap(QPixmap::fromImage(pic));
        l->setFixedSize(size);
    }
}

QSize TGrupa_PlanMode::KindSize(int kind) {
    // Ordered by kind, with kind 1 at index 0; raising kKinds without adding a size here would
    // leave the new kind an invalid QSize.
    static const QSize k[kKinds] = {{89, 80},  {140, 100}, {300, 200}, {61, 105}, {61, 105},
                                    {61, 105}, {61, 54},   {89, 54},   {108, 54}};
    return kind >= 1 && kind <= kKinds ? k[kind - 1] : QSize();
}

// A kind out of range becomes 0, the same result as closing the dialog without a choice.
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
