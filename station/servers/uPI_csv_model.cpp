/*
 * Holds the settings of the CSV console, the formats its cells share and the model that turns a
 * grid of texts into a file on disk. load fills the one shared settings object, and a file model
 * made afterwards takes its folder and delimiter from it. Callers then fill cells, set ccount and
 * rcount, and call a saver: SaveFile rewrites the file, InsertInFileLimit puts new rows on top and
 * InsertInFile adds one row at the end. These build their lines in cList and pass through write,
 * which returns an error text, or an empty one on success.
 */
#include "uPI_csv_model.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <cmath>
#include <cstdlib>

// File models copy the folder, delimiter and quote when they are created, so a later load does not
// reach them. DecimalSeparator is read afresh for each number and takes effect at once.
TPi_csv_model_set Pi_csv_model_set;

namespace {

const QString kSet = QStringLiteral("set");
const QString kBr = QStringLiteral("<br>");

// An empty folder stays empty; adding the slash would turn it into the root folder.
QString WithSeparator(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString YesNo(bool b, const char* yes, const char* no) {
    return QString::fromUtf8(b ? yes : no);
}

bool FolderReachable(const QString& folder) {
    const QFileInfo fi(folder);
    return fi.isDir() && fi.isReadable();
}

// The line ending and the mark every file of the console starts with.
const QByteArray kBom("\xEF\xBB\xBF");
const QByteArray kCrLf("\r\n");

} // namespace

// ---------------------------------------------------------------------------------------------
// Settings

bool TPi_csv_model_set::ReadFlag(const QString& section, const QString& key, bool def) const {
    return ReadInt(section, key, def ? 1 : 0) != 0;
}

int TPi_csv_model_set::ReadInt(const QString& section, const QString& key, int def) const {
    // Until load has run there is no ini object, and every setting reads as its default.
    return ini ? ini->ReadInteger(section, key, def) : def;
}

QString TPi_csv_model_set::ReadText(const QString& section, const QString& key,
                                    const QString& def) const {
    return ini ? ini->ReadString(section, key, def) : def;
}

bool TPi_csv_model_set::load() {
    const QString folder = HBX.CFG->A.path_exe;
    return load(folder + QStringLiteral("csv_set.ini"), folder);
}

bool TPi_csv_model_set::load(const QString& iniFile, const QString& programFolder) {
    ini = std::make_unique<TMemIniFile>(iniFile);
    // Only the first character of the setting counts; a blank setting gives the default.
    const auto firstChar = [this](const QString& key, QChar def) {
        const QString v = ReadText(kSet, key, QString());
        return v.isEmpty() ? def : v.at(0);
    };
    Enabled = ReadFlag(kSet, QStringLiteral("enable"), false);
    Delimiter = firstChar(QStringLiteral("Delimiter"), u';');
    QuoteChar = firstChar(QStringLiteral("QuoteChar"), u'"');
    DecimalSeparator = firstChar(QStringLiteral("decimal"), u'.');
    const QString folder = WithSeparator(programFolder);
    path_data = WithSeparator(
        ReadText(kSet, QStringLiteral("path_data"), folder + QStringLiteral("CSV_DATA/")));
    path_cmd = WithSeparator(
        ReadText(kSet, QStringLiteral("path_cmd"), folder + QStringLiteral("CSV_CMD/")));
    timerTime = getTimerTime();
    timerON = ReadFlag(kSet, QStringLiteral("timeron"), false);
    // getTimerSlowTime answers in seconds while this field holds minutes: a setting of 10 gives
    // 600 and is stored as 10.
    timerSlowTime = getTimerSlowTime() / 60;
    timerSlowON = ReadFlag(kSet, QStringLiteral("timerslowon"), false);

    const QString ind = QStringLiteral("<ind=\"140\">");
    QString h;
    h += QStringLiteral("path_data") + ind + path_data + kBr;
    h += QStringLiteral("path_cms") + ind + path_cmd;
    if (!QFileInfo(path_cmd).isDir())
        h += QStringLiteral("    !!!folder nie istnieje");
    h += kBr + kBr;
    h += QStringLiteral("System załączony (triggery)") + ind + YesNo(Enabled, "TAK", "NIE") + kBr;
    h += QStringLiteral("Timer załączony") + ind + YesNo(timerON, "TAK", "NIE") + kBr;
    h += QStringLiteral("Timer czas") + ind + QString::number(getTimerTime()) +
         QStringLiteral(" sec. <br>");
    h += QStringLiteral("Timer Slow załączony") + ind + YesNo(timerSlowON, "TAK", "NIE") + kBr;
    h += QStringLiteral("Timer Slow czas") + ind + QString::number(getTimerSlowTime()) +
         QStringLiteral(" sec. <br>");
    html_info = h;
    return true;
}

// One key of section set as the file holds it now (the file may have been edited since load).
int TPi_csv_model_set::ReadIntNow(const QString& key, int def) const {
    if (!ini)
        return def;
    // A second ini object reads the file from disk again, and the one held since load keeps its
    // values, so just the timer periods follow an edit made while the program runs.
    const TMemIniFile now(ini->FileName());
    return now.ReadInteger(kSet, key, def);
}

int32_t TPi_csv_model_set::getTimerTime() const {
    // At least five seconds, so a setting of 3 gives 5. The result is also kept in periodFast,
    // from which getTimesStatus shows it without opening the file.
    periodFast = std::max(5, ReadIntNow(QStringLiteral("timer"), 5));
    return periodFast;
}

int32_t TPi_csv_model_set::getTimerSlowTime() const {
    // The setting is in minutes, at least 2, and the result in seconds: 1 becomes 2 and gives 120.
    periodSlow = std::max(2, ReadIntNow(QStringLiteral("timerSlow"), 10)) * 60;
    return periodSlow;
}

QString TPi_csv_model_set::getTimesStatus() const {
    QString s = QStringLiteral("Timer ");
    if (timerON)
        s += myTime.SecToMS(timer1count) + QStringLiteral("s.  [") +
             myTime.SecToMS(periodFast) + QStringLiteral("s.] ");
    else
        s += QStringLiteral("Wyłączony");
    s += QStringLiteral("<ind=\"180\">Timer slow ");
    if (timerSlowON)
        s += myTime.SecToMS(timer2count) + QStringLiteral("s.  [") +
             myTime.SecToMS(periodSlow) + QStringLiteral("min.] ");
    else
        s += QStringLiteral("Wyłączony");
    s += QStringLiteral("<ind=\"450\">");
    // A trigger is listed only once it has fired, so its last time is not shown before there is
    // one.
    if (shift_count > 0)
        s += QStringLiteral("triger shift: [") + QString::number(shift_count) +
             QStringLiteral("] ") + CsvDateTime(shift_last) + QStringLiteral("       ");
    if (task_count > 0)
        s += QStringLiteral("triger task: [") + QString::number(task_count) + QStringLiteral("] ") +
             CsvDateTime(task_last) + QStringLiteral("       ");
    return s;
}

QString TPi_csv_model_set::path_test() const {
    const auto line = [](const char* label, const QString& folder) {
        if (FolderReachable(folder))
            return QString::fromUtf8(label) + u':' + folder + QStringLiteral("  <b>OK</b>");
        return QString::fromUtf8(label) + QStringLiteral(": ") + folder +
               QStringLiteral("  <b>nie istnieje lub brak dostępu</b>");
    };
    return line("folder data", path_data) + QStringLiteral("<br><br>") +
           line("folder CMD", path_cmd);
}

// The numbers match the cases of CsvDuration; any other number gives an empty text in both.
QString TPi_csv_model_set::set_format_info(int format) {
    switch (format) {
    case 0:
        return QStringLiteral("xxD xx:xx:xx");
    case 1:
        return QStringLiteral("czas w sekundach");
    case 2:
        return QStringLiteral("czas w minutach");
    case 3:
        return QStringLiteral("czas w godzinach");
    default:
        return QString();
    }
}

// Assigning a new object also drops the ini object and the counters, so settings read as defaults
// until the next load.
void TPi_csv_model_set::Reset() {
    *this = TPi_csv_model_set();
}

// ---------------------------------------------------------------------------------------------
// Cell formats

QString CsvNumber(double v) {
    // At most two decimals and no trailing zeros: 2.50 gives 2.5 and 3 stays 3. With a comma set
    // as decimal sign, 2.5 then becomes 2,5.
    QString s = myStr.FormatFloat(QStringLiteral("0.##"), v);
    if (Pi_csv_model_set.DecimalSeparator != u'.')
        s.replace(u'.', Pi_csv_model_set.DecimalSeparator);
    return s;
}

// Format 2 rounds to whole minutes, so 100 seconds give 2; format 3 keeps up to two decimals of an
// hour, so 5400 seconds give 1.5.
QString CsvDuration(int64_t s, int format) {
    switch (format) {
    case 0:
        return myTime.SecTcDGM(s);
    case 1:
        return QString::number(s);
    case 2:
        return QString::number(plat::Round(double(s) / 60.0));
    case 3:
        return CsvNumber(double(s) / 3600.0);
    default:
        return QString();
    }
}

QString CsvDateTime(TDateTime dt) {
    return myTime.DateStr(dt) + u' ' + myTime.TimeStr(dt);
}

// The distance has no sign, so the order of the two times does not matter and a time ahead of now
// does not give a negative duration.
int64_t CsvSecondsBetween(TDateTime a, TDateTime b) {
    return std::llabs(plat::SecondsBetween(a, b));
}

QString CsvOneLine(const QString& text) {
    QString s = text;
    // Each character is replaced by itself, so a CR LF pair leaves two blanks.
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s;
}

// ---------------------------------------------------------------------------------------------
// File model

TPi_csv_model::TPi_csv_model(const QString& fileName)
    : FileName(Pi_csv_model_set.path_data + fileName), filefilename(fileName),
      Delimiter(Pi_csv_model_set.Delimiter), QuoteChar(Pi_csv_model_set.QuoteChar) {
    // Default titles c0, c1 and so on, which stay for columns that are given no header of their
    // own.
    for (int i = 0; i <= kCsvMaxCol; ++i)
        headers[size_t(i)] = QStringLiteral("c") + QString::number(i);
}

// Rows differ in length, because setCell widens only the row it writes to; a place not yet filled
// reads as an empty text.
QString TPi_csv_model::cell(int row, int col) const {
    if (row < 0 || size_t(row) >= cv_.size() || col < 0 || size_t(col) >= cv_[size_t(row)].size())
        return QString();
    return cv_[size_t(row)][size_t(col)];
}

// Grows the grid on demand: writing row 3, column 2 into an empty model makes four rows, of which
// the last has three cells and the others none. A place beyond the limits is dropped without a
// sign to the caller.
void TPi_csv_model::setCell(int row, int col, const QString& text) {
    if (row < 0 || row > kCsvMaxRow || col < 0 || col > kCsvMaxCol)
        return;
    if (size_t(row) >= cv_.size())
        cv_.resize(size_t(row) + 1);
    auto& r = cv_[size_t(row)];
    if (size_t(col) >= r.size())
        r.resize(size_t(col) + 1);
    r[size_t(col)] = text;
}

// A cell that holds the delimiter in force, a semicolon (files are read as semicolon files
// whatever the delimiter), the quote or a line or tab break is quoted, so that no reader
// splits it.
QString TPi_csv_model::quote(const QString& text) const {
    const bool needs = text.contains(Delimiter) || text.contains(QuoteChar) ||
                       text.contains(u';') || text.contains(u'\r') || text.contains(u'\n') ||
                       text.contains(u'\t');
    if (!needs)
        return text;
    QString q = text;
    // Quotes inside the text are doubled before the outer pair is added, otherwise the outer pair
    // would be doubled too: a"b becomes "a""b".
    q.replace(QString(QuoteChar), QString(QuoteChar) + QuoteChar);
    return QuoteChar + q + QuoteChar;
}

QString TPi_csv_model::buildLine(const std::vector<QString>& cells) const {
    QString line;
    for (const QString& c : cells) {
        const QString q = quote(c);
        if (!line.isEmpty())
            line += Delimiter;
        line += q;
    }
    return line;
}

QString TPi_csv_model::headerLine() const {
    std::vector<QString> cells;
    // The second bound keeps a ccount that is too large from reading past the end of headers.
    for (int i = 0; i < ccount && i <= kCsvMaxCol; ++i)
        cells.push_back(headers[size_t(i)]);
    return buildLine(cells);
}

QString TPi_csv_model::rowLine(int row) const {
    std::vector<QString> cells;
    for (int i = 0; i < ccount && i <= kCsvMaxCol; ++i)
        cells.push_back(cell(row, i));
    return buildLine(cells);
}

// The whole file is written to a temporary name and renamed over the old one, so a reader
// never meets half a file.
QString TPi_csv_model::write(TWriteMode mode, const QString& prefix) {
    QByteArray bytes;
    if (mode == TWriteMode::Append) {
        QFile old(FileName);
        if (old.exists() && old.open(QIODevice::ReadOnly))
            bytes = old.readAll();
    }
    // Old content read for an append already starts with the mark, so it is added only when there
    // is nothing to keep.
    if (bytes.isEmpty())
        bytes = kBom;
    // The last line gets its line end as well, so that a later append starts on a new line.
    for (const QString& line : std::as_const(cList))
        bytes += line.toUtf8() + kCrLf;
    QSaveFile f(FileName);
    // Until commit succeeds the old file stays as it was, so a failed open, a short write or a
    // failed rename costs only the new content. The failure is counted here and, where countsInSet
    // is true, also in the shared settings.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        ++count_err_open;
        if (countsInSet)
            ++Pi_csv_model_set.count_err_open;
        return prefix + u' ' + FileName;
    }
    ++count_save;
    if (countsInSet)
        ++Pi_csv_model_set.count_save;
    time_last_save = plat::Clock().Now();
    return QString();
}

QString TPi_csv_model::SaveFile() {
    cList.clear();
    if (addHeader)
        cList << headerLine();
    // Only rcount decides how many rows go out; rows left in the grid from a longer earlier save
    // are not written.
    for (int r = 0; r < rcount; ++r)
        cList << rowLine(r);
    return write(TWriteMode::Overwrite, QStringLiteral("err open Upd"));
}

namespace {

// The lines of a file the console wrote, without its mark and line ends.
QStringList ReadLines(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (bytes.startsWith(kBom))
        bytes.remove(0, kBom.size());
    // The line end after the last line leaves one empty piece, which is dropped: a CR LF b CR LF
    // splits into three pieces and gives the two lines a and b.
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

} // namespace

// Newest rows come first: the order is header, the model's rows, then the lines already in the
// file. The old header is taken off before that, or it would end up among the data.
QString TPi_csv_model::InsertInFileLimit() {
    QStringList old;
    if (QFileInfo::exists(FileName)) {
        old = ReadLines(FileName);
        if (addHeader && !old.isEmpty())
            old.removeFirst();
    }
    cList.clear();
    if (addHeader)
        cList << headerLine();
    for (int r = 0; r < rcount; ++r)
        cList << rowLine(r);
    cList << old;
    // Lines are dropped from the end, where the oldest are. The header counts towards the limit,
    // so with a header one data row fewer is kept.
    while (cList.size() > kCsvListLines)
        cList.removeLast();
    return write(TWriteMode::Overwrite, QStringLiteral("err open L add"));
}

// Writes row 0 only and ignores rcount. The header goes out just when the file is new; after that,
// rows are added at the end.
QString TPi_csv_model::InsertInFile() {
    cList.clear();
    if (QFileInfo::exists(FileName)) {
        cList << rowLine(0);
        return write(TWriteMode::Append, QStringLiteral("err open L insert"));
    }
    if (addHeader)
        cList << headerLine();
    cList << rowLine(0);
    return write(TWriteMode::Overwrite, QStringLiteral("err open L add"));
}

bool TPi_csv_model::delFile() {
    const QFileInfo fi(FileName);
    // isDir follows a link, so a link to a folder has to be caught first and removed as a link. A
    // real folder goes only if it is empty, as rmdir refuses any other.
    if (fi.isDir() && fi.isSymLink())
        return QFile::remove(FileName);
    if (fi.isDir())
        return QDir().rmdir(FileName);
    return QFile::remove(FileName);
}

QString TPi_csv_model::html_config_info() const {
    const QString ind = QStringLiteral("<ind=\"100\">");
    const auto line = [&](const QString& label, const QString& value) {
        return label + ind + value + kBr;
    };
    const QString trig = line(QStringLiteral("trigger"), trigger);
    // The lambda limits the configuration lock to copying the group's name.
    const QString groupName = [this] {
        TMesCfgReadLock lock;
        return Group >= 0 && Group <= kMaxGroupSlots ? cfg_grupa[size_t(Group)].nazwa : QString();
    }();
    const QString grp = line(QStringLiteral("grupa"),
                             u'[' + QString::number(Group) + QStringLiteral("]   ") + groupName);
    const QString fmt = line(QStringLiteral("format czasu"),
                             u'[' + QString::number(sec_format) + QStringLiteral("] ") +
                                 TPi_csv_model_set::set_format_info(sec_format));
    const QString rows = line(QStringLiteral("rows"), QString::number(lrcount));
    const QString monthly = line(QStringLiteral("Zapis rrrr_mm"), YesNo(save_mc, "TAK", "nie"));
    QString letters;
    if (triggerU)
        letters += QStringLiteral("U-Update  ");
    if (triggerS)
        letters += QStringLiteral("S-Slow Timer  ");
    if (triggerC)
        letters += QStringLiteral("C-csv command  ");
    const QString trigLetters = line(QStringLiteral("trigger"), letters);

    QString s =
        line(QStringLiteral("lokalizacja"), FileName) +
        line(QStringLiteral("plik istnieje"), YesNo(QFileInfo::exists(FileName), "tak", "NIE"));
    // The type decides which settings are worth showing: 0 are the timer files and 1 the list
    // files that initd creates. A type without a case shows only the path and whether the file
    // exists.
    switch (mtype) {
    case 0: {
        static const char* const kRange[] = {"b. miesiąc", "b. zmiana robocza", "b. zlecenie"};
        // Only ranges 0 to 2 have a name here; the previous shifts, 3 to 5, appear as a bare
        // number.
        const QString range = Nrc >= 0 && Nrc <= 2 ? QString::fromUtf8(kRange[Nrc]) : QString();
        s += trig + grp +
             line(QStringLiteral("podstawa"),
                  u'[' + QString::number(Nrc) + QStringLiteral("] ") + range) +
             fmt + line(QStringLiteral("Tylko act. task"), YesNo(only_task, "TAK", "nie"));
        break;
    }
    case 1:
        s += trig + grp + rows + fmt;
        break;
    case 2:
        s += trig + grp;
        break;
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
        s += trigLetters;
        break;
    case 4:
        s += trigLetters + rows;
        break;
    case 9:
        s += trig + grp + fmt +
             line(QStringLiteral("Tylko z produkcją"), YesNo(only_production, "TAK", "nie")) +
             monthly;
        break;
    case 10:
        s += trig + grp + fmt + monthly;
        break;
    case 11:
        s += trig + grp + monthly;
        break;
    default:
        break;
    }
    return s;
}
