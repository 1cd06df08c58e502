#pragma once
// The cycle inspector of one machine: the cycle (or package) records the station's cycle
// recorder stored in sv_ic over a chosen range, with the cycle and break times in one of three
// time formats, the break split by status class and the deviation from a reference cycle
// time; under the list a picture explains the selected record. Reads the database only.
//
// The calculated columns hold seconds; the list's formatter turns them into text in the
// chosen format, so a format or reference change redraws without touching the rows.

#include "platform/tdatetime.h"
#include "thbx_closingdialog.h"
#include "tsvcountersclass.h"
#include "uHBXC_dataobject.h"
#include "uHBXC_export.h"
#include "uHBXL_FIB.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class THBXC_DSA;
class THBXC_DataViewSimple;
class THBXC_RowModel;
class THBX_TitleBar;
class TMesMultiTimeSelector;

// Time formats of the list.
enum TMPI_ICFormat : int {
    icfDuration = 0, // "xxD xx:xx:xx"
    icfSeconds = 1,
    icfMinutes = 2, // rounded, halves to even
};

// n seconds in format f; 0 gives the empty text.
QString MPI_ICTime(int64_t n, int f);
// The deviation of tc from the reference ref: "- " or "+ " and its size in format f; empty
// when ref is 0 or tc equals it.
QString MPI_ICDelta(int64_t tc, int32_t ref, int f);
// The arithmetic cycle time of a package: tc / cs, 0 when cs is below 1.
double MPI_ICMeanCycle(int64_t tc, int64_t cs);
// The list's select over machine sv between day and day2, with its bound values: the newest
// record first, or with oldestFirst the oldest first.
TFIBStatement MPI_ICListSql(int32_t sv, TDateTime day, TDateTime day2, bool oldestFirst = false);
// The list's rows as the export reads them.
TExportSource MPI_ICExportSource(const THBXC_DSA& dsa);
// The operators' names ("surname first name") by user id, as the list shows them.
using TICOperators = QHash<int32_t, QString>;
TICOperators MPI_ICOperators(TpFIBDatabase* db);
// Fills the calculated columns (seconds) of every row from its raw columns, and the operator's
// name from its id, without a signal per cell: the caller fills before the views look.
void MPI_ICCalc(THBXC_RowModel& rows, const TICOperators& operators);

class TMPI_IC : public THBX_ClosingDialog {
public:
    explicit TMPI_IC(QWidget* parent = nullptr);
    ~TMPI_IC() override;

    // Opens the inspector of machine nrsv modally (the information panels' entry). modal, when
    // given, runs the window instead of its own exec (a facade's modal run).
    static void Show(int nrsv, const std::function<void(QDialog*)>& modal = {});

    QString ini_key = QStringLiteral("ic_c");
    THBX_TitleBar* title_bar = nullptr;
    bool first = false;
    THBXC_DataObject TDO;
    std::unique_ptr<THBXC_DataViewSimple> DVS;
    TSVCountersClass cc;
    TSVCounters cx{};
    QString TName;
    int32_t ic_limit = 0;
    int32_t ic_min = 0;
    bool as_pakiet = false;
    TMesMultiTimeSelector* multiDT = nullptr;
    int32_t nrsv = 0;

    QWidget* Panel_titlebar = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel_baza_time = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* XiButton1 = nullptr; // reload
    QComboBox* ComboBox1 = nullptr;   // time format
    QSpinBox* MultiEdit1 = nullptr;   // reference (s)
    QPushButton* XiButton_export = nullptr;
    QLabel* Image_ch = nullptr;
    QImage ch; // the picture of the selected record

    // Mode and limits from the machine's model, and the list's columns.
    void BuildForm();
    // Reads the list over the chosen range; false when the read failed.
    bool ds1_getData();
    // The selected record's split and picture.
    void ds1_scroll();
    // Redraws the calculated columns in the current format and reference.
    void RefreshClientFields();
    void draw_m0();
    void draw_m1();
    void draw_ch(int x, int y);
    int RowCount() const;
    // The text a cell of the list shows.
    QString CellText(int row, const QString& field) const;
    // Every ending, once per showing: the title bar keeps the window's place.
    void FormClose();

protected:
    void showEvent(QShowEvent* e) override;
    void ClosingWork() override;

private:
    void InstallFormatter();
    void DrawCommon(const QString& mode, const QString& limit);
    std::function<QString(int, const QVariant&)> base_format_;
    bool loaded_ = false;
};
