#pragma once
// The result grid of the export windows (row 0 the captions, rows from 1 the values, each cell
// with its kind) with the column check list that shows and hides its columns, and the "Zapisz
// do" bar that writes the shown columns as an Excel, CSV or HTML file or to the clipboard. A
// file is written whole or not at all.

#include "uMRP_grid.h"

#include <QtWidgets/QTableWidget>
#include <QtWidgets/QWidget>
#include <functional>

class QCheckBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class THBX_TitleBar;

class TMRP_ResultGrid : public QTableWidget, public IMRP_GridSink {
public:
    explicit TMRP_ResultGrid(QWidget* parent = nullptr);

    // The column check list and the progress label the grid drives; either may be null.
    QListWidget* lp1 = nullptr;
    QLabel* label_state = nullptr;
    bool stopped = false;

    void Reset(int cols, int rows) override;
    int RowCount() const override { return rowCount(); }
    void SetRowCount(int rows) override { setRowCount(rows); }
    void SetCell(int col, int row, const TExportCell& cell) override;
    void AutoSize(int padding) override;
    void SetColumns(const QStringList& captions) override;
    void Progress(const QString& text) override;
    bool Stopped() const override { return stopped; }

    // Shows the columns whose entry is checked, hides the others.
    void ApplyChecks();
    // The shown columns: captions from row 0, values from the rows after it that hold any.
    TExportTable Table() const;
};

class TMRP_SaveBar : public QWidget {
public:
    TMRP_SaveBar(QWidget* parent, TMRP_ResultGrid* grid, QString title);

    TMRP_ResultGrid* grid = nullptr;
    QString title;
    QCheckBox* cbHeader = nullptr;
    std::array<QPushButton*, 6> buttons{}; // by tag 1..5
    // The file name for a suffix and filter; empty: cancelled. The save dialog unless set.
    std::function<QString(const QString& suffix, const QString& filter)> AskFile;

    // The handler of the five buttons.
    void Save(int tag);
    void SetBusy(bool busy);
};

// The table written as xlsx through a temporary file renamed over path when complete.
bool MRP_WriteXlsx(const TExportTable& t, const QString& path, bool withHeader, QString* error);
// Bytes written through a save file: the old file stays until the new one is complete.
bool MRP_WriteFile(const QString& path, const QByteArray& bytes, QString* error);

// Phrase nr, or the text given when the phrase table lacks it.
QString MRP_Phrase(int nr, const char* fallback);
// The framework's title bar on top of a borderless export window (no tray icon, no menu),
// its placement kept under key; lay is the window's layout.
THBX_TitleBar* MRP_TitleBar(QDialog* w, QVBoxLayout* lay, const QString& title, const QString& key);
// "OK" and "Anuluj" on the right of a bar.
QHBoxLayout* MRP_OkCancel(QWidget* parent, QPushButton*& ok, QPushButton*& cancel);
