#pragma once
// What the maintenance database knows of one machine ("CMMS Torvel"): its data and counter,
// the history of maintenance events, the schedule of planned maintenance with the days left,
// and the maintenance department's contacts; "Zgłoś awarię" opens the failure report form.
// The maintenance database's errors while loading are shown in the view.

#include "thbx_closingdialog.h"
#include "uHBXC_dataView.h"
#include "uHBXC_dataobject.h"

#include "platform/tdatetime.h"

#include <QtCore/QList>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDTSelector;
class THBX_HTMLabel;
class THBX_TitleBar;

// The schedule's "Dni" of a plan due at timeA, seen at now.
QString CMMS_sZa(TDateTime now, TDateTime timeA);
// The texts of the maintenance database's event kinds and plan states.
QString CMMS_ModeText(int mode);
QString CMMS_PlanStateText(int p_status);

class TMCMMS_View : public THBX_ClosingDialog {
public:
    explicit TMCMMS_View(QWidget* parent = nullptr);
    ~TMCMMS_View() override;

    int nrsv = 0;
    int32_t cmms_id = 0;
    THBXC_DataObject HDO;
    THBXC_DataViewSimple HVS;
    THBXC_DataObject HRDO;
    THBXC_DataViewSimple HRVS;
    TDTSelector* dtSelect1 = nullptr;
    int count = 0;

    QTabWidget* pgc = nullptr;
    THBX_HTMLabel* HTMLabel_sv = nullptr;
    QPlainTextEdit* Memo_kontakt = nullptr;
    QLabel* Label_error = nullptr;
    QPushButton* Button_za = nullptr;

    // Loads every page; false (the reason in Label_error) when the maintenance database
    // refused a read.
    bool Load();
    int HistoryRows() const;
    int ScheduleRows() const;

protected:
    void showEvent(QShowEvent* e) override;
    // The window's position.
    void ClosingWork() override;

private:
    void Report();
    THBX_TitleBar* title_ = nullptr;
    bool first_ = true;
    // The counted plan's pictures (the schedule's `p_cm`): 1 marks it, 0 has none.
    QList<QPixmap> countPictures_;
};
