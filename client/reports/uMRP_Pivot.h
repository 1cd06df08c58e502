#pragma once
// The pivot export window "Pivot export": month, day range, time format and filters, the
// machines of the current group and the columns to show; "Generuj" runs the pivot engine
// into the grid, which the "Zapisz do" bar saves. While a run goes "Generuj" and the save
// buttons are disabled; every ending of the window (Esc, the title bar's close) stops the run
// at the next shift and keeps the window's place.

#include "thbx_closingdialog.h"

#include <QtWidgets/QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TMesRMDZ;
class THBX_RangeSlider;
class THBX_TitleBar;
class TMRP_ResultGrid;
class TMRP_SaveBar;

class TMRP_Pivot : public THBX_ClosingDialog {
public:
    explicit TMRP_Pivot(QWidget* parent = nullptr);
    ~TMRP_Pivot() override;

    // The window created, shown modally (or handed to modal) and freed.
    static void Show(const std::function<void(QDialog*)>& modal = {});

    THBX_TitleBar* title_bar = nullptr;
    TMesRMDZ* rmds = nullptr;
    QLabel* label_state = nullptr;
    QPushButton* XiButton10 = nullptr; // "Generuj"
    QLabel* Label_days = nullptr;
    // The day range, 1 to 31: the left thumb the first day, the right one the last.
    THBX_RangeSlider* AdvRangeSlider1 = nullptr;
    QComboBox* ComboBox_tf = nullptr;
    QCheckBox* CheckBox_noproduct = nullptr;
    QCheckBox* CheckBox_comma = nullptr;
    QPushButton* XiButton3 = nullptr; // "All"
    QListWidget* lp1 = nullptr;
    QListWidget* lp2 = nullptr;
    TMRP_ResultGrid* sg1 = nullptr;
    TMRP_SaveBar* save_bar = nullptr;
    bool running = false;

    void ResetDays();
    void AdvRangeSlider1Change();
    void lp2Click();
    void XiButton3Click();
    void XiButton10Click();
    // Every ending, once per showing: the run stops at its next shift, the title bar keeps
    // the window's place.
    void FormClose();

protected:
    void ClosingWork() override;
};
