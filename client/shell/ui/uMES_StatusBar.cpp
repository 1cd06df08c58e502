/*
 * Builds a fixed-height row of labels and turns mouse releases on them into calls of one callback.
 * The constructor makes the labels and the progress bar and sets this widget as the labels' event
 * filter; eventFilter then finds the panel index by comparing pointers.
 */
#include "uMES_StatusBar.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <algorithm>

TMesStatusBar::TMesStatusBar(QWidget* parent, const std::array<int, kPanels>& widths,
                             std::function<void(int panel)> onClick)
    : QWidget(parent), onClick_(std::move(onClick)) {
    setObjectName(QStringLiteral("asb1"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(53, 53, 53));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setFixedHeight(26);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 0, 4, 0);
    l->setSpacing(2);
    for (int i = 0; i < kPanels; ++i) {
        auto* p = new QLabel(this);
        p->setObjectName(QStringLiteral("asb1_%1").arg(i));
        // The plant's and the user's names come from data: never read as markup.
        p->setTextFormat(Qt::PlainText);
        const int w = widths[size_t(i)];
        if (w > 0)
            p->setFixedWidth(w);
        p->installEventFilter(this);
        panels[size_t(i)] = p;
        if (i == kProgressPanel) {
            progress = new QProgressBar(p);
            progress->setTextVisible(false);
            // The bar keeps 2 pixels free on either side: a panel 100 wide gives a bar of 96. A
            // panel of width 0 gets the minimum of 10.
            progress->setGeometry(2, 5, std::max(w - 4, 10), 16);
            progress->setValue(0);
        }
        l->addWidget(p, w > 0 ? 0 : 1);
    }
    panels[4]->setText(QStringLiteral(" X"));
    panels[9]->setText(QStringLiteral("INFO"));
}

void TMesStatusBar::SetProgress(int pos, int max) {
    // A maximum of 0 would turn the bar into Qt's busy indicator, so pos 5 of max 0 shows as 1 of
    // 1. The maximum is set first because setValue ignores values outside the current range.
    const int top = std::max(max, 1);
    progress->setMaximum(top);
    progress->setValue(std::clamp(pos, 0, top));
}

bool TMesStatusBar::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < kPanels; ++i)
            if (o == panels[size_t(i)]) {
                if (onClick_)
                    onClick_(i);
                // The release is consumed even when no callback was given.
                return true;
            }
    return QWidget::eventFilter(o, e);
}
