#pragma once
// What every file of the CSV console shares: the console's settings (csv_set.ini, section
// "set"), the in-memory table one output file is built in, its writers and the cell formats.
// Runs on the station's main thread.

#include "platform/inifile.h"
#include "platform/tdatetime.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Upper bounds of a file's table; rows and columns past them are ignored.
constexpr int kCsvMaxRow = 5000;
constexpr int kCsvMaxCol = 150;
// Lines a list file keeps, its header included.
constexpr int kCsvListLines = 120;

// The console's settings; one instance, Pi_csv_model_set.
class TPi_csv_model_set {
public:
    bool Enabled = false;
    QChar Delimiter = u';';
    QChar QuoteChar = u'"';
    QChar DecimalSeparator = u'.';
    // csv_set.ini, open for the whole run once load ran; the console's parts read their own
    // sections through it. Null before load.
    std::unique_ptr<TMemIniFile> ini;
    QString path_data;
    QString path_cmd;
    QString html_info;
    int32_t count_err_open = 0;
    int32_t count_save = 0;
    int32_t timerTime = 5;
    bool timerON = false;
    int32_t timerSlowTime = 10;
    bool timerSlowON = false;
    int32_t timer1count = 0;
    int32_t timer2count = 0;
    int32_t shift_count = 0;
    TDateTime shift_last = 0;
    int32_t task_count = 0;
    TDateTime task_last = 0;
    // The periods getTimerTime and getTimerSlowTime read last, in seconds.
    mutable int32_t periodFast = 5;
    mutable int32_t periodSlow = 600;

    // Reads csv_set.ini from the program folder (a missing file gives every default) and builds
    // the summary; always true.
    bool load();
    // The same from a file named here (tests, other program folders).
    bool load(const QString& iniFile, const QString& programFolder);
    // Periods in seconds, read again from csv_set.ini on disk each time, so that an edit of
    // `timer` or `timerSlow` acts when its period next restarts.
    int32_t getTimerTime() const;
    int32_t getTimerSlowTime() const;
    // The timer line of the window, with the periods as last read.
    QString getTimesStatus() const;
    // The folder test's text (the window shows it in an information box).
    QString path_test() const;
    static QString set_format_info(int format);
    // Back to the program-start state (between tests).
    void Reset();

    // A boolean key: a number, 0 off; text that is no number gives the default.
    bool ReadFlag(const QString& section, const QString& key, bool def) const;
    int ReadInt(const QString& section, const QString& key, int def) const;
    // A key of section set read from the file as it is now.
    int ReadIntNow(const QString& key, int def) const;
    QString ReadText(const QString& section, const QString& key, const QString& def) const;
};

extern TPi_csv_model_set Pi_csv_model_set;

// One output file: cells, headers and the writers.
class TPi_csv_model {
public:
    explicit TPi_csv_model(const QString& fileName);

    bool Enable = false;
    int32_t Group = 0;
    int32_t Nrc = 0;
    int32_t lrcount = 0;
    int32_t sec_format = 0;
    QString FileName;
    QString filefilename;
    QString trigger;
    bool triggerU = false;
    bool triggerS = false;
    bool triggerC = false;
    bool only_task = false;
    bool only_production = false;
    bool save_mc = false;
    int32_t mtype = 0;
    std::array<int32_t, kCsvMaxCol + 1> col_param{};
    std::array<QString, kCsvMaxCol + 1> headers;
    bool addHeader = false;
    int32_t ccount = 0;
    int32_t rcount = 0;
    QStringList cList;
    int32_t count_err_open = 0;
    int32_t count_save = 0;
    TDateTime time_last_save = 0;
    // The writes also count in the console's totals (Pi_csv_model_set); a copy written off the
    // main thread leaves that to the main thread.
    bool countsInSet = true;
    QChar Delimiter;
    QChar QuoteChar;

    // Cell access; rows 0..5000, columns 0..150 (others read empty and are not stored).
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    void clearCells() { cv_.clear(); }

    // Each returns an error text, empty when the file was written.
    QString SaveFile();
    QString InsertInFileLimit();
    QString InsertInFile();
    // The header line as a file holds it (the window puts it on the clipboard).
    QString headerLine() const;
    QString rowLine(int row) const;
    QString quote(const QString& text) const;
    QString html_config_info() const;
    bool delFile();

private:
    enum class TWriteMode { Overwrite, Append };
    QString write(TWriteMode mode, const QString& prefix);
    QString buildLine(const std::vector<QString>& cells) const;
    std::vector<std::vector<QString>> cv_;
};

// Cell formats shared by every file: numbers with at most two decimals and the configured
// decimal mark, durations in format 0..3, date-times as the framework writes them.
QString CsvNumber(double v);
QString CsvDuration(int64_t s, int format);
QString CsvDateTime(TDateTime dt);
// Seconds between two times, without sign.
int64_t CsvSecondsBetween(TDateTime a, TDateTime b);
// Database notes reach a cell with their line breaks as spaces.
QString CsvOneLine(const QString& text);
