#pragma once
// A person's choice of a report window's range. In its date-time field a click on the field's
// button opens the list of range kinds, a click on a kind chooses it (a click elsewhere closes
// it); a free range is then given in the range dialog, which the dialog facade shows
// (TRangeAnswer answers it). In its calendar each list is picked from with the mouse.

#include "combo_input.h"
#include "tdtselector.h"
#include "test_dialog.h"
#include "uHBX_CORE.h"
#include "uMGUI.h"
#include "user_input.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace range {

// The kind of the list that is month m (1..12) of the field's year.
constexpr int MonthKind(int m) {
    return 2 + m;
}

// The range dialog answered with start to stop while it lives, the plain facade after it.
class TRangeAnswer {
public:
    TRangeAnswer(TDateTime start, TDateTime stop) {
        auto d = std::make_unique<TDialog>();
        d->start = start;
        d->stop = stop;
        dialog_ = d.get();
        HBX.InstallDialog(std::move(d));
    }
    ~TRangeAnswer() { HBX.InstallDialog(std::make_unique<THBX_Dialog>()); }
    TRangeAnswer(const TRangeAnswer&) = delete;
    TRangeAnswer& operator=(const TRangeAnswer&) = delete;

    // The range dialogs shown so far.
    int Shown() const { return dialog_->shown_ranges; }

private:
    class TDialog : public TTestDialog {
    public:
        TDateTime start = 0, stop = 0;
        int shown_ranges = 0;
        bool GetDateZ(const QString&, double, double) override { return Answer(); }
        bool GetDateTimeZ(const QString&, double, double) override { return Answer(); }

    private:
        bool Answer() {
            ++shown_ranges;
            DT_Return.startdt = start;
            DT_Return.stopdt = stop;
            DT_Return.abort = false;
            return true;
        }
    };
    TDialog* dialog_ = nullptr;
};

// A click on the field's button, then act on the list of range kinds it opened; true when act
// closed the list.
inline bool OnKindList(TDTSelector* s, std::function<void(THBX_D_DTSForm*)> act) {
    EXPECT_NE(s, nullptr);
    if (!s)
        return false;
    const auto closed = std::make_shared<bool>(false);
    QTimer::singleShot(0, [act = std::move(act), closed] {
        auto* f = dynamic_cast<THBX_D_DTSForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr) << "the list of range kinds is not shown";
        act(f);
        *closed = !f->isVisible();
        if (!*closed)
            f->Choose(-1); // not to hang the run on the failure
    });
    userinput::ClickButton(s->fbutton);
    return *closed;
}

// Chooses kind (see TDTSelector) in the list the field's button opens.
inline void ChooseKind(TDTSelector* s, int kind) {
    EXPECT_TRUE(OnKindList(s, [kind](THBX_D_DTSForm* f) { userinput::ClickCell(f->lb1, kind, 0); }))
        << "kind " << kind << " was not chosen";
}

// A list a person picks from lies on the screen (the list it opens is placed by it).
inline void OnScreen(const QWidget* w) {
    const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    ASSERT_TRUE(w->screen()->geometry().contains(r)) << "the list is off the screen";
}

// The whole of month m (1..12) of the calendar's year: no day ("--"), then the month.
inline void CalendarMonth(TMesRMDZ* rm, int m) {
    ASSERT_NE(rm->cbd, nullptr);
    ASSERT_EQ(rm->cbd->itemText(0), QStringLiteral("--")) << "the calendar offers no whole month";
    ASSERT_NO_FATAL_FAILURE(OnScreen(rm->cbd));
    ChooseComboItem(rm->cbd, 0);
    ASSERT_NO_FATAL_FAILURE(OnScreen(rm->cbmc));
    ChooseComboItem(rm->cbmc, m - 1);
}

// Month m (1..12) of year y in the calendar: the year picked when its list shows another, then
// the month.
inline void CalendarYearMonth(TMesRMDZ* rm, int y, int m) {
    const int year = rm->cbr->findText(QString::number(y));
    ASSERT_GE(year, 0) << "the calendar offers no year " << y;
    if (rm->cbr->currentIndex() != year) {
        ASSERT_NO_FATAL_FAILURE(OnScreen(rm->cbr));
        ChooseComboItem(rm->cbr, year);
    }
    ASSERT_NE(rm->cbmc, nullptr);
    ASSERT_NO_FATAL_FAILURE(OnScreen(rm->cbmc));
    ChooseComboItem(rm->cbmc, m - 1);
}

} // namespace range
