#pragma once
// The CSV order file: a delimited text file another system writes with one production order
// a line. TTask_Menager_CSV shows the file for one machine (lines meant for it green, lines
// meant for another machine red) and hands the chosen line to the order editor in ts. The
// file is outside input: its size is limited, its text read as UTF-8 or Windows-1250, and
// every field is data. The reading and parsing below are plain code the window uses.

#include "tmestaskrec.h"
#include "uHBXL.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <vector>

class QPushButton;
class QTableWidget;

// The delimiters looked for, in the order ties are broken.
inline constexpr char kCsvDelimiters[] = ",;#\t|@*-+&";
// Larger files are refused before they are read.
inline constexpr int64_t kCsvMaxBytes = 10 * 1024 * 1024;
inline constexpr int kCsvFields = 15;

// The delimiter of a file from its first two lines (hasSecond false: a one-line file). The
// character counted equally often in both lines wins (the highest such count, then the list
// order); when none is, the one counted most often in either line. Characters inside quoted
// fields are not counted. ',' when no candidate occurs.
QChar TASK_CsvDelimiter(const QString& line0, const QString& line1, bool hasSecond);
// The fields of a line: a field that starts with a double quote runs to its closing quote, a
// doubled quote inside it standing for one quote; the quotes are not part of the value.
QStringList TASK_CsvSplit(const QString& line, QChar delimiter);

struct TTaskCsvFile {
    QChar delimiter = u',';
    QStringList header;
    std::vector<QStringList> lines; // data lines, line 1 of the file first
};
// Reads the file: false with the reason in *error for a missing or unreadable file or one
// over kCsvMaxBytes. UTF-8 (with or without BOM), else Windows-1250; CRLF or LF; blank lines
// are skipped.
bool TASK_CsvRead(const QString& path, TTaskCsvFile& out, QString* error);
// The same from the file's bytes.
void TASK_CsvParse(const QByteArray& bytes, TTaskCsvFile& out);

// How a data line is coloured for machine nrsv: 0 none (field 14 is 0 or unreadable), 1 the
// line is meant for nrsv, 2 for another machine.
int TASK_CsvLineKind(const QStringList& fields, int nrsv);
inline constexpr TColor kCsvLineOwn = 0xB3FFB3;   // RGB B3 FF B3
inline constexpr TColor kCsvLineOther = 0xCCCCFF; // RGB FF CC CC

// The order of a data line (fields 1..13 as the file's table says; fields not in the line read
// as empty). False with the field and its text in *error when a numeric field holds text that
// is not a number. Blanks around numbers are ignored, an empty field or "-" reads 0; decimals
// take a point, or a comma when the file's delimiter is not a comma.
bool TASK_CsvRecord(const QStringList& fields, QChar delimiter, TMesTaskRec& ts, QString* error);

class TTask_Menager_CSV : public QDialog {
public:
    explicit TTask_Menager_CSV(QWidget* parent = nullptr);

    int nrsv = 0;
    int Tag = 0;
    TMesTaskRec ts;
    TTaskCsvFile file;
    QTableWidget* sg = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // Loads the file of masterCFG.csv_path into the grid; false (after the stop message) when
    // there is none to show.
    bool LoadFile();
    // The selected line into ts; false (after the message) when it cannot be taken.
    bool OK();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first_ = true;
};
