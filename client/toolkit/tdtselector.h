#pragma once
// The date-time range field of the report windows (TDTSelector): an HTML label with a button
// whose range is picked from a pop-up list of 19 range kinds (this year, this month, today, a
// month 1..12, a free range, last or next year, no time filter), and that pop-up list
// (THBX_D_DTSForm). The chosen range is read from DTStart / DTStop; dtChange tells of a change
// made by the user.

#include "platform/tdatetime.h"
#include "uHBXL.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>
#include <functional>

class QListWidget;
class QMouseEvent;
class QPushButton;
class QWidget;
class THBX_HTMLabel;

class TDTSelector : public QObject {
public:
    static constexpr int kFree = 15;     // a range given in the range dialog
    static constexpr int kNoFilter = 18; // no time filter at all
    static constexpr int kCount = 19;

    TDTSelector(QWidget* panel, std::function<void()> dChange, bool dateOnly, bool hideRes);

    TDateTime DTStart = 0;
    TDateTime DTStop = 0;
    bool fActive = false; // a time filter is set
    TQDoubleDateTime DDT;
    QString time_dilog_caption;
    QString ini_section; // empty: DTLoad and DTSave do nothing
    bool hide_Res = false;
    bool Date_Only = false;
    QWidget* p_baza = nullptr;
    std::function<void()> dtChange;
    THBX_HTMLabel* hlabel = nullptr;
    QPushButton* fbutton = nullptr;
    int c_idx = 0; // the current range kind

    void SetBR() { Apply(0); }
    void SetBM() { Apply(1); }
    void DTSave();
    bool DTLoad();
    // Applies range kind a (see the kinds above); kind 15 asks the range dialog. A whole year
    // or month runs from midnight of its first day to the end of its last day.
    void Apply(int a);
    // The button's pop-up: the list under (or above) the panel, the chosen kind applied.
    void Popup();
    // Where the pop-up of that height opens for a panel at panelRect (screen coordinates)
    // within a work area of that height.
    static QPoint PopupPlace(const QRect& panelRect, int popupHeight, int workAreaHeight);
};

// The borderless pop-up list of the range kinds. Tag: the chosen kind + 1, 0 when closed by a
// press outside it or by another window taking the keyboard (only after its first 400 ms). Its
// rows and width follow the laid-out texts of the entries, never less than the designed size.
class THBX_D_DTSForm : public QDialog {
public:
    static constexpr int kWidth = 556;
    static constexpr int kHeight = 339;

    explicit THBX_D_DTSForm(QWidget* parent = nullptr);

    QListWidget* lb1 = nullptr;
    QTimer Timer1;        // 400 ms, once
    bool blokada = false; // outside presses do not close the list yet
    int idx = 0;
    int Tag = 0;

    void Build(int fwidth, bool dateonly, bool hideRes, TDateTime dtStart, TDateTime dtStop);
    // The box the text of entry i takes in the list's font (its row must hold it).
    QSize EntryTextSize(int i) const;
    // The click on item i (from 0).
    void Choose(int i);

protected:
    // A press outside the list (the pop-up takes every press while it shows) closes it.
    void mousePressEvent(QMouseEvent* e) override;

private:
    // The person turned away from the list: closed with Tag 0 once its first moment is over.
    void LeftBy();
    void CloseWith(int tag);
    QList<QPixmap> icons_;
};
