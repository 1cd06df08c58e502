#pragma once
// Up to ten numbered data-set slots of one list window on one database: each slot reads its
// select into a row model (its read transaction ends after reading), keeps a local filter and
// sort over it, a current row, a command query for marks and deletes, and the scroll
// bookkeeping with a delayed-scroll callback. Main thread only.

#include "uHBXC_rows.h"
#include "uHBXL_FIB.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <array>
#include <functional>
#include <memory>

class THBXC_DataObject;

// A date-time in a Delphi-style picture ("yyyy-mm-dd  hh:mm:ss"; mm after hh is minutes).
QString HBXC_FormatDateTime(const QString& format, TDateTime dt);

struct TDSARRAYREC {
    bool use = false;
    std::unique_ptr<TpFIBTransaction> T;
    std::unique_ptr<TpFIBDataSet> DS;
    std::unique_ptr<TpFIBTransaction> TQ;
    std::unique_ptr<TpFIBQuery> Q;
    std::unique_ptr<THBXC_RowModel> rows;
    std::unique_ptr<THBXC_RowProxy> view; // what the grid shows
    int current = -1;                     // row of view, -1 when none
    bool disabled = false;
    int32_t LockId = 0;
    bool SelectDisable = false;
    int32_t IDx = 0;
    int32_t OldID = -1;
    int32_t Scroll_Count = 0;
    QString table;
    bool ScrollTimerFlag = false;
    int32_t ScrollTimerSet = 0;
    int32_t ScrollTimerCount = 0;
    std::function<void()> OnScrollTimer;
    std::vector<THBXCOrderPart> order;
    int64_t tick_start = 0;
    int64_t tick_stop = 0;
    // Fills the calculated columns of one row of the model.
    std::function<void(THBXC_RowModel& rows, int row)> OnCalcFields;
};

// The row count label of a list: its HTML text, background (00BBGGRR) and hint.
struct THBXCCountLabel {
    QString html;
    uint32_t color = 0;
    QString hint;
};

class THBXC_DSA : public QObject {
    Q_OBJECT
public:
    static constexpr int kSlots = 10;
    using TScroll = std::function<void(TpFIBDataSet& ds)>;

    THBXC_DSA();
    ~THBXC_DSA() override;

    std::array<TDSARRAYREC, kSlots + 1> A; // 1..10
    TpFIBDataSet* FDS = nullptr;
    TpFIBDatabase* DB = nullptr;
    std::function<void(const QString&)> onScrollName;
    std::array<TScroll, kSlots + 1> sa;
    QTimer Timer1;

    // Creates slot nr on DB for table (the table of deletes and mark updates).
    void CreateDS(int nr, TScroll scroll, const QString& table);
    void CloseAll();
    void BindCalcEvent(int nr, std::function<void(THBXC_RowModel&, int)> handler);
    void Disable(int nr);
    void Enable(int nr, bool scrollAfter);
    void ScrollEvent(int nr);
    void ScrollTimerSet(int nr, int delay, std::function<void()> callback);
    void ScrollTimerStop();
    void tpomiar_start(int nr);
    void TimerTick(); // one tick of Timer1

    // Reads the slot's select (the data set's SelectSQL) through the column model, then puts
    // the rows, the model's display formats and the last local sort into the slot. The filter
    // stays. False when the read failed (rows emptied, the data set's error kept).
    bool Load(int nr, THBXC_DataObject& model);

    // The current row (a row of the slot's view); moving it runs the scroll handling.
    void SetCurrent(int nr, int row);
    int Current(int nr) const { return A[nr].current; }
    THBXC_RowProxy* View(int nr) const { return A[nr].view.get(); }
    THBXC_RowModel* Rows(int nr) const { return A[nr].rows.get(); }

    // Values of the current row; an inactive slot or no current row gives the defaults.
    QString FBN(int nr, const QString& field) const;
    int32_t FBNI(int nr, const QString& field) const;
    QString FBNIasS(int nr, const QString& field) const;
    bool FBNL(int nr, const QString& field) const;
    QString FBNDate(int nr, const QString& field) const;
    TDateTime FBNDateD(int nr, const QString& field) const;
    QString FBNDateTime(int nr, const QString& field) const;
    QString FBNFloat(int nr, const QString& field, const QString& format) const;
    float FBNFloatS(int nr, const QString& field) const;
    // The same for any row of the view (cell drawing reads the row being drawn).
    QVariant ValueAt(int nr, int row, const QString& field) const;
    int32_t GetID(int nr, const QString& field) const { return FBNI(nr, field); }
    int32_t ID(int nr) const { return FBNI(nr, QStringLiteral("ID")); }
    int RecNo(int nr) const { return A[nr].current; }
    bool NoRecord(int nr) const;
    bool NoVisibleRecord(int nr) const;

    bool LocateId(int nr, int32_t id);
    bool LocateIdEx(int nr, int32_t id);
    void LockId(int nr);
    bool LocateLockId(int nr);
    bool IsIdInTable(int nr, int32_t id, const QString& table);

    // Marks: integer 0/1 columns of the slot's table. A field name that is not an identifier
    // is refused.
    bool MarkerChange_before(int nr, const QString& field);
    bool MarkerReset_before(int nr, const QString& field);
    bool MarkerReset(int nr, const QString& field);
    void MarkerChange_end(int nr);

    // Confirmed deletes of the current row; true when the row is gone. A refused delete tells
    // the user why (phrase 126 for a row still in use).
    bool RecordDelete(int nr, const QString& labelField);
    bool RecordDeleteProcedure(int nr, const QString& procedure, const QString& labelField);

    // Next or prior row whose field holds text (mode 0 anywhere, 1 at the start, 2 the whole
    // value; case-insensitive); the slot stands on it when found.
    bool ExtFind(int nr, bool forward, const QString& text, const QString& field, int mode);
    // Hides the rows none of whose fields contain text literally; empty text shows all.
    void ExtFiltr(int nr, const QString& text, const QStringList& fields);
    // Sorts the rows by an order string; only names of known (the column model's) are used.
    void LocalSort(int nr, const QString& order, const QStringList& known);
    THBXCCountLabel LabelCount(int nr);

signals:
    // The current row of slot nr moved to row (a locate, find, sort or load).
    void CurrentMoved(int nr, int row);

private:
    void ScrollHandling(int nr);
    int Row(int nr) const; // source row of the current row, -1 when none
    QVariant Cur(int nr, const QString& field) const;
    bool Active(int nr) const { return nr >= 1 && nr <= kSlots && A[nr].use; }
    void MoveTo(int nr, int row);
};
