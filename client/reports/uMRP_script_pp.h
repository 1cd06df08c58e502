#pragma once
// The export-script engine of the client programs (one SCEXP per program): loads a stored
// export script (an INI text: [config] with the kind of rows, [c1]..[c40] the columns, each
// naming a figure of the report data engine by its data code), runs it row by row into a grid
// and saves its text back. A script is data: nothing in it reaches SQL, a path or a command.
// Main thread only.

#include "uMRP_grid.h"

#include "platform/inifile.h"
#include "platform/tdatetime.h"

#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <memory>

class TMRP_HD;
class TMesMultiTimeSelector;
class TpFIBQuery;

// One column of a script.
struct TfdefRec {
    QString fname;
    QString funit;
    int32_t ftype = 0;
    uint8_t time_format = 0;
};

// A loaded script.
struct TDSDef {
    static constexpr int kColumns = 40;
    std::array<TfdefRec, kColumns + 1> fd{}; // slots 1..fcount
    QString nazwa_skryptu;
    bool dec_sep = false;
    uint8_t tryb = 0;
    int32_t grupa = 1;
    int32_t nrsv = 1;
    int32_t fcount = 0;
};

// The row a cell is computed for.
struct TSCEXP_Row {
    int32_t nrsv = 0;
    uint32_t sDay = 0;
    uint32_t sShift = 0;
};

// The text of one cell: data code fd.ftype of the engine's figures, then " " and the unit.
TExportCell SCEXP_Cell(const TfdefRec& fd, const TMRP_HD& hd, const TSCEXP_Row& row,
                       bool comma = false);
// A count of seconds by time format tf: 0 days and clock time, 1 seconds, 2 minutes (halves
// to even), 3 hours; any other an empty text.
TExportCell SCEXP_Time(int64_t seconds, int tf, bool comma = false);
// The caption of data code n in the editor's list; empty for a code with no figure.
QString SCEXP_CodeCaption(int n);

// The script text of a blob: one leading BOM dropped, UTF-8, one entry per line.
QStringList SCEXP_TextToLines(const QByteArray& blob);
// The blob of a script text: one BOM, UTF-8, every line ended by CR LF.
QByteArray SCEXP_LinesToBlob(const QStringList& lines);
// Tells the person that an export run ended on a database error (the export wizard's and the
// pivot's), with the database's words, once the run's reading has ended.
void MRP_ExportFailed(const QString& dbText);

class TSCEXP {
public:
    static constexpr const char* kTable = "MRP_KE_SCRIPT";
    static constexpr int kMaxGroup = 100;
    static constexpr int kMaxSv = 500;

    TSCEXP();

    TDSDef dsf;
    std::unique_ptr<TMemIniFile> scriptini;
    QStringList mastermap;
    QString sinfo;
    // Bound by the wizard while it is open.
    IMRP_GridSink* sg1 = nullptr;
    const TMesMultiTimeSelector* multiDT = nullptr;
    // The range modes 0 and 3 use when no selector is bound (headless runs).
    TDateTime range_start = 0;
    TDateTime range_stop = 0;
    int16_t miesiac = 0;
    uint16_t rok = 0;
    uint32_t id_product = 0;
    uint32_t sDay = 0;
    uint32_t sShift = 0;
    bool use_sr = false;

    // Loads script id; false (and an empty script) when the row could not be read.
    bool LoadIniFromBase(int32_t id);
    // Parses mastermap into dsf and sinfo, fills the column check list.
    void Parse();
    // Writes mastermap into the script of row id; false when the row is gone or the write failed.
    bool SaveIniToBase(int32_t id);
    // Runs the loaded script into sg1. False when refused (a group or machine outside the
    // configuration, with a warning) or a query failed; the grid keeps what was written.
    bool Fire();
    // The captions of the loaded script's columns, in order.
    QStringList Captions() const;
    // The grid emptied for a run of the loaded script: rows, fcount columns, captions in row 0.
    void PrepareGrid(int rows = 1000);

private:
    bool MachineInRange() const;
    bool RunGroup();
    bool RunDays();
    bool RunShifts();
    bool RunProduct();
    // The request of one row: machine, model flags, range and shift.
    void Request(TMRP_HD& hd, int nrsv, TDateTime start, TDateTime stop, uint8_t shift) const;
    void PutRow(int row, TMRP_HD& hd, int nrsv);
    void PutCell(int col, int row, const TMRP_HD& hd, int nrsv, int fdIndex);
    void Finish(int lastRow);
    // Shows a row's progress, which lets messages run; false when the window ended meanwhile
    // (the row is not computed then).
    bool Step(const QString& progress);
    void Range(TDateTime& start, TDateTime& stop, uint8_t& shift) const;
};

extern TSCEXP SCEXP;
