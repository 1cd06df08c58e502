#pragma once
// Where the export runs write their tables: the result grid of a window or a table in memory.
// Row 0 holds the captions, rows from 1 the values; each cell keeps its kind, so an export
// writes numbers as numbers and texts as texts. The progress report lets the window run its
// events, and a window that is closing stops the run at the next row.

#include "uHBXC_export.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

class IMRP_GridSink {
public:
    virtual ~IMRP_GridSink() = default;

    // Emptied and sized.
    virtual void Reset(int cols, int rows) = 0;
    virtual int RowCount() const = 0;
    virtual void SetRowCount(int rows) = 0;
    virtual void SetCell(int col, int row, const TExportCell& cell) = 0;
    virtual void AutoSize(int padding) = 0;
    // The column check list: these captions, every one checked.
    virtual void SetColumns(const QStringList& captions) = 0;
    // The progress label; the window runs its pending events.
    virtual void Progress(const QString& text) = 0;
    // True once the window closes: the run stops at the next row.
    virtual bool Stopped() const = 0;
};

// A text cell.
TExportCell MRP_Text(const QString& text);
// "0.##" with "." (with comma a ","), a number.
TExportCell MRP_Number(double v, bool comma = false);
// Plain decimal, an integer.
TExportCell MRP_Integer(int64_t v);

// The table in memory, for headless runs, tests and benchmarks.
class TMRP_MemGrid : public IMRP_GridSink {
public:
    std::vector<std::vector<TExportCell>> cells; // [row][col]
    int cols = 0;
    QStringList columns;
    QString progress;
    int progressCalls = 0;
    bool stopped = false;

    void Reset(int c, int rows) override;
    int RowCount() const override { return int(cells.size()); }
    void SetRowCount(int rows) override;
    void SetCell(int col, int row, const TExportCell& cell) override;
    void AutoSize(int) override {}
    void SetColumns(const QStringList& captions) override { columns = captions; }
    void Progress(const QString& text) override {
        progress = text;
        ++progressCalls;
    }
    bool Stopped() const override { return stopped; }

    QString Text(int col, int row) const;
};
