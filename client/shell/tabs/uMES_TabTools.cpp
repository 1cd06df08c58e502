/*
 * Builds the parts the dashboard tabs share: the top panel, the row of tagged buttons, the range
 * menu and the wheel scrolling, and applies the commands that change a tab's two state flags. The
 * row handed out by TabTopPanel can be passed on to TabButtonRowImpl to be filled. What is created
 * here gets a Qt parent, which deletes it, so callers only borrow the pointers.
 */
#include "uMES_TabTools.h"

#include <QtGui/QWheelEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cstdlib>

void TabButtonRowImpl(QWidget* parent, QHBoxLayout* row, QPushButton** out, int n,
                      const QString& first, const QString& prefix) {
    for (int i = 0; i < n; ++i) {
        const QString caption = i == 0 ? first : QString::number(i);
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(prefix + QString::number(i));
        b->setProperty("Tag", i);
        // Captions of three or more characters, such as AUTO or 100, need the wider button.
        b->setFixedSize(caption.size() > 2 ? 48 : 34, 30);
        // In a dialog, Enter would otherwise press one of these buttons.
        b->setAutoDefault(false);
        out[i] = b;
        row->addWidget(b);
    }
}

TMXIMenu* TabRangeMenu(QObject* owner, const std::array<QPushButton*, 7>& b, TNRXEvent ev) {
    TMXIMenu* m =
        MesComponents.SimpleRangeSelect(b[0], b[1], b[2], b[3], b[4], b[5], b[6], std::move(ev));
    m->setParent(owner);
    return m;
}

QWidget* TabTopPanel(QWidget* owner, QVBoxLayout* lay, const QString& name, QHBoxLayout** row) {
    auto* panel = new QWidget(owner);
    panel->setObjectName(name);
    panel->setFixedHeight(41);
    auto* top = new QHBoxLayout(panel);
    top->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(panel);
    *row = top;
    return panel;
}

// Any other command leaves both flags as they were and returns false, so the caller can handle it
// itself.
bool TabStateCommand(const QString& cmd, bool& online, bool& tabactive) {
    if (cmd == QLatin1String("start"))
        online = true;
    else if (cmd == QLatin1String("tabactive"))
        tabactive = true;
    else if (cmd == QLatin1String("tabdeactive"))
        tabactive = false;
    else
        return false;
    return true;
}

namespace {

class TWheelSteps : public QObject {
public:
    // As a child of the scroll box the filter is deleted with it, so box_ stays valid for the
    // filter's life.
    explicit TWheelSteps(QScrollArea* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, e);
        constexpr int kWheelStep = 120; // one notch of a wheel
        constexpr int kLinesPerStep = 4;
        rest_ += static_cast<QWheelEvent*>(e)->angleDelta().y();
        const int steps = rest_ / kWheelStep;
        // Keeps the part below one step: three deltas of 50 make 150, which scrolls one step and
        // leaves 30. Division truncates toward zero, so -150 gives -1 step and leaves -30.
        rest_ -= steps * kWheelStep;
        QScrollBar* bar = box_->verticalScrollBar();
        const auto action = steps < 0 ? QAbstractSlider::SliderSingleStepAdd
                                      : QAbstractSlider::SliderSingleStepSub;
        for (int i = 0; i < std::abs(steps) * kLinesPerStep; ++i)
            bar->triggerAction(action);
        e->accept();
        // Stops the event here, or the scroll area would scroll a second time by its own rule.
        return true;
    }

private:
    QScrollArea* box_;
    int rest_ = 0;
};

} // namespace

void TabWheelScroll(QScrollArea* box) {
    auto* f = new TWheelSteps(box);
    box->viewport()->installEventFilter(f);
    // The widget must already be set on the box; one set later gets no filter.
    if (box->widget())
        box->widget()->installEventFilter(f);
}
