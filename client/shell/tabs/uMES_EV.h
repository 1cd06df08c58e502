#pragma once
// The one list of machine events (table sv_ev, written by the station) that the client's
// windows embed: a grid on a panel of its owner, filled by one of its queries, with the
// computed display columns, pictures and cell colours; optionally a memo with the selected
// event's comment and a small figure card beside it.
//
// The queries are built by pure functions (the SQL text and the values bound to it), so what
// each mode asks is the same in the list and in its tests. A group's member key is made only
// from configured machine numbers 1..512; a group without members gives no query.

#include "uHBXC_dataobject.h"
#include "uHBXL_FIB.h"

#include "platform/tdatetime.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <cstdint>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QWidget;
class THBXC_DataViewSimple;
class THBXC_RowModel;
class TMultiFiltr;
class TpFIBDatabase;

// One query of the list: its text and the values bound to it; run false when there is
// nothing to ask (a group without members).
struct TEVQuery {
    QString sql;
    TFIBStatement::TNamedValues params;
    bool run = true;
};

class TMES_EV {
public:
    // List modes.
    static constexpr uint8_t kOneMachine = 0;
    static constexpr uint8_t kMachines = 1;
    static constexpr uint8_t kOneOrder = 2;
    static constexpr uint8_t kOrderHistory = 3;

    // Builds the column model and the grid on basep. db: the main database (the program's
    // when null).
    TMES_EV(uint8_t mode, QWidget* basep, TpFIBDatabase* db = nullptr);
    ~TMES_EV();
    TMES_EV(const TMES_EV&) = delete;
    TMES_EV& operator=(const TMES_EV&) = delete;

    QWidget* base_panel = nullptr;
    uint8_t mymode = 0;
    bool use_mi = false;
    bool hd = false; // the full-HD layout widens four columns
    THBXC_DataObject EVPDO;
    std::unique_ptr<THBXC_DataViewSimple> EVPView;
    QPlainTextEdit* cmt_advmemo = nullptr;
    QLabel* cmt_image = nullptr;
    QImage card; // the figure card of the current row

    // The queries; each returns the rows read (0 without a query).
    int Get_Mode0(int nrsv, int gmode, bool oznaczone, bool all);
    int Get_Mode1(int grupa, int gmode, bool all, bool only_cmt);
    int Get_Mode2(int tid, int gmode, bool all);
    int GetMode_rev(bool asgr, int nr, int ido, int idu, int idt, int gmode, bool all,
                    TDateTime dstart, TDateTime dstop, const QString& fstr, bool no_time);
    int GetMode_op(int ido, int gmode, bool all, TDateTime dstart, TDateTime dstop,
                   const QString& fstr);
    int Get_Mode_andon();

    // What each query asks.
    static TEVQuery Q_Mode0(int nrsv, int gmode, bool oznaczone, bool all);
    static TEVQuery Q_Mode1(int grupa, int gmode, bool all, bool only_cmt);
    static TEVQuery Q_Mode2(int tid, int gmode, bool all);
    static TEVQuery Q_Mode_rev(bool asgr, int nr, int ido, int idu, int idt, int gmode, bool all,
                               TDateTime dstart, TDateTime dstop, bool no_time);
    static TEVQuery Q_Mode_op(int ido, int gmode, bool all, TDateTime dstart, TDateTime dstop);
    static TEVQuery Q_Mode_andon();

    // The event groups of a filter number, "(1,6,...)"; empty for 0 and unknown numbers.
    static QString GroupKey(int gmode);
    // Machine numbers 1..512 of the group's members (TSVGrupa::GetGkeyByNr: slots 1..200),
    // joined by commas; empty for a group without members or outside the group table.
    static QString MemberKey(int grupa);

    // Picture numbers of ImageList_ev and cell colours.
    static int EventPicture(int mode);
    static int MarkPicture(int mark);
    static TColor MarkColor(int mark);
    static TColor ShiftColor(int shift);
    static TColor PictureColor(int mode, int sv, int new_st);

    int GetId() const;
    bool FindId(int id);
    int GetNrSv() const;
    int GetTaskId() const;
    int Count() const;

    // Links a memo (made read-only) and a picture: every row change shows that row's comment
    // and figure card.
    void linkMI(QPlainTextEdit* memo, QLabel* img);
    void ev_export();
    // The simple print; preview replaces the preview window (tests).
    void ev_simple_print();
    int TaskToMultiFiltr(TMultiFiltr& MF);

    // The figure card's size: its texts and figures stand at fixed places within it, so a
    // linked picture shows it whole at this size.
    static constexpr QSize kCardSize{400, 165};
    // The figure card of view row row (what the linked picture shows).
    QImage EventCard(int row) const;
    // A value of view row row.
    QVariant Value(int row, const QString& field) const;

private:
    int Run(const TEVQuery& q);
    void CalcFields(THBXC_RowModel& rows, int row) const;
    void AfterScroll();
    QList<QPixmap> icons_;
};
