#pragma once
// Client-side tables that are not in the database. THBX_VDSSimple is an in-memory table whose
// columns report code declares, filled row by row and handed to a report, a grid or the
// exporter; its Nz writers leave a cell empty for a zero value. THBXC_Import is the import
// grid of the import windows: declared columns, a header template for the clipboard, a paste
// of a tab-separated block cut to the declared columns and 200 data rows, and the count of the
// rows to import. User-interface thread only.

#include "uHBXC_export.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QPointer>
#include <array>
#include <cstdint>
#include <vector>

class QTableWidget;

namespace vrep {
class TReport;
}

// The in-memory client data set: typed columns, rows appended and posted by the caller.
class THBX_MemTable : public QAbstractTableModel {
public:
    enum class TKind { Integer, Float, WideString };
    struct TField {
        QString name;
        TKind kind = TKind::Integer;
        int size = 0;
    };

    void AddField(const QString& name, TKind kind, int size);
    const std::vector<TField>& Fields() const { return fields_; }
    // Makes the table from the declared fields; the rows are gone.
    void CreateDataSet();
    void Close() { active_ = false; }
    void Open() { active_ = created_; }
    bool Active() const { return active_; }
    void EmptyDataSet();
    // A new row becomes the current one; Post keeps it (an unposted row is dropped by the
    // next Append).
    void Append();
    void Post();
    int RecordCount() const { return int(rows_.size()); }
    int FieldIndex(const QString& name) const; // -1 when absent
    // Sets a column of the current row; false for an unknown field or no current row.
    bool SetValue(const QString& field, const QVariant& v);
    QVariant Value(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    std::vector<TField> fields_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<QVariant> pending_;
    bool editing_ = false;
    bool created_ = false;
    bool active_ = false;
};

class THBX_VDSSimple {
public:
    THBX_VDSSimple();
    ~THBX_VDSSimple();
    THBX_VDSSimple(const THBX_VDSSimple&) = delete;
    THBX_VDSSimple& operator=(const THBX_VDSSimple&) = delete;

    std::unique_ptr<THBX_MemTable> VDS;

    void AddInt(const QString& aField);
    void AddFloat(const QString& aField);
    void AddStr(const QString& aField, int aSize);
    void CreateDS();
    void ResetDS();
    void SInt(const QString& aField, int32_t aValue);
    void Sfloat(const QString& aField, double aValue);
    void SStr(const QString& aField, const QString& aValue);
    void VDfFloatNz(const QString& aField, double aValue, const QString& aFormat);
    void VDfIntNz(const QString& aField, int64_t aValue);
    void VDfTimeNz(const QString& aField, int64_t aTime);

    // The rows for the exporter and the reports.
    TExportSource Source() const;
    void LinkReport(vrep::TReport& r) const;
};

// One declared import column.
struct THBXC_Import_Rec {
    bool use = false;
    QString colName;
    int32_t colWidth = 0;
    QString field; // empty: shown and pasted, not imported
    QString mode;  // the caller's type mark ("S", "F")
};

class THBXC_Import {
public:
    static constexpr int kColumns = 31;
    static constexpr int kMaxRows = 200;

    THBXC_Import();

    int32_t idx = 0;
    std::array<THBXC_Import_Rec, kColumns> cl;
    QPointer<QTableWidget> sg;
    // The data rows to import: grid rows 1..rows (see FromClipboard).
    int32_t rows = 0;
    QString info2;

    // Declares the next column; false past the 31st.
    bool Add(const QString& field, const QString& nazwa, const QString& mode, int cwidth);
    void SetGrid();
    void ColsToClipboard() const;
    // Pastes the clipboard's block and answers the count text ("rekordów do dodania: " and
    // the count; empty when no row is to be imported).
    QString FromClipboard();
    // The same from a text (what FromClipboard pastes).
    QString Paste(const QString& text);
    // The grid rows the window imports, in order: 1..rows.
    std::vector<int> ImportRows() const;
    QString info();
    QString Info() const;
    QString postep(int sn) const;
    float asFloat(int col, int row) const;
    int32_t asInt(int col, int row) const;

private:
    QString Cell(int col, int row) const;
};
