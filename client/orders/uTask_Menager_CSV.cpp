/*
 * Reads a CSV file of orders, shows it in a grid and turns the chosen line into a TMesTaskRec.
 * TASK_CsvRead loads the bytes, and TASK_CsvParse decodes them, guesses the delimiter from the
 * first two lines and splits the fields. Fields are known by position, so the header names are
 * only displayed. Numbers are converted by TASK_CsvRecord when the user accepts a line, which
 * means a file with bad numbers can still be opened. The window loads the file at its first
 * showing; nrsv must be set by then, because it decides the line colours.
 */
#include "uTask_Menager_CSV.h"

#include "uTASK_Forms.h"

#include "platform/codepage.h"
#include "platform/numtext.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <optional>

namespace {

// The closing zero of the string is counted by sizeof but is no delimiter.
constexpr int kCandidates = int(sizeof(kCsvDelimiters)) - 1;

// Each candidate's count outside quoted fields.
std::array<int, kCandidates> Count(const QString& line) {
    std::array<int, kCandidates> n{};
    bool quoted = false;
    for (const QChar c : line) {
        // A doubled quote inside a quoted field flips the state twice and so changes nothing.
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        for (int i = 0; i < kCandidates; ++i)
            if (c == QLatin1Char(kCsvDelimiters[i]))
                ++n[size_t(i)];
    }
    return n;
}

// A field without its surrounding blanks; empty and "-" read as empty.
QString NumberText(const QStringList& f, int i) {
    // A line shorter than the header is allowed: a field it lacks reads as empty.
    const QString t = i < f.size() ? f[i].trimmed() : QString();
    return t == QLatin1String("-") ? QString() : t;
}

} // namespace

// The first pass looks for a delimiter that occurs equally often in both lines, since columns
// should match; the highest count wins, and a tie goes to the earlier candidate. With semicolon
// and comma as candidates, "a;b;c" over "1;2,5;3" counts 2 and 2 semicolons but 0 and 1 commas, so
// the semicolon is taken.
QChar TASK_CsvDelimiter(const QString& line0, const QString& line1, bool hasSecond) {
    const auto a = Count(line0);
    // A single line is compared with itself, so its most frequent candidate wins.
    const auto b = hasSecond ? Count(line1) : a;
    int best = -1;
    for (int i = 0; i < kCandidates; ++i)
        if (a[size_t(i)] > 0 && a[size_t(i)] == b[size_t(i)] &&
            (best < 0 || a[size_t(i)] > a[size_t(best)]))
            best = i;
    // No candidate agrees between the lines, so the one with the highest count in either line is
    // taken. When none occurs at all, the result is a comma.
    if (best < 0) {
        int most = 0;
        for (int i = 0; i < kCandidates; ++i) {
            const int m = std::max(a[size_t(i)], b[size_t(i)]);
            if (m > most) {
                most = m;
                best = i;
            }
        }
    }
    return best < 0 ? QChar(u',') : QChar(QLatin1Char(kCsvDelimiters[best]));
}

// Splits like QString::split, but delimiters inside quotes belong to the field. The text "a
// ""b""";c gives the fields a "b" and c.
QStringList TASK_CsvSplit(const QString& line, QChar delimiter) {
    if (!line.contains(u'"'))
        return line.split(delimiter);
    QStringList out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        // Blanks before an opening quote are not part of a quoted field.
        qsizetype j = i;
        while (j < n && line[j] == u' ')
            ++j;
        QString field;
        if (j < n && line[j] == u'"') {
            i = j + 1;
            while (i < n) {
                const qsizetype q = line.indexOf(u'"', i);
                // A quote that is never closed takes the rest of the line, delimiters included.
                if (q < 0) {
                    field += QStringView(line).mid(i);
                    i = n;
                    break;
                }
                field += QStringView(line).mid(i, q - i);
                // Two quotes in a row stand for one quote character, and the field goes on; a
                // single one closes it.
                if (q + 1 < n && line[q + 1] == u'"') {
                    field += u'"';
                    i = q + 2;
                } else {
                    i = q + 1;
                    break;
                }
            }
            // Whatever follows the closing quote up to the delimiter stays with the field.
            qsizetype d = line.indexOf(delimiter, i);
            if (d < 0)
                d = n;
            field += QStringView(line).mid(i, d - i);
            i = d;
        } else {
            qsizetype d = line.indexOf(delimiter, i);
            if (d < 0)
                d = n;
            field = line.mid(i, d - i);
            i = d;
        }
        out << field;
        if (i >= n)
            break;
        ++i; // past the delimiter
        // A delimiter at the very end of the line is followed by one more, empty field, as in the
        // unquoted split above.
        if (i == n) {
            out << QString();
            break;
        }
    }
    return out;
}

void TASK_CsvParse(const QByteArray& bytes, TTaskCsvFile& out) {
    out = TTaskCsvFile{};
    QByteArray raw = bytes;
    const bool bom = raw.startsWith("\xEF\xBB\xBF");
    if (bom)
        raw.remove(0, 3);
    // One pass decodes and checks: bytes that are not UTF-8 are read as Windows-1250.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(raw);
    // A byte order mark settles the encoding, so such a file stays UTF-8 even when some bytes do
    // not decode.
    if (utf8.hasError() && !bom)
        text = plat::FromCp1250(raw);
    QStringList lines;
    // Lines are cut without regard to quotes, so a quoted field cannot run over a line end.
    for (QString& l : text.split(u'\n')) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        bool blank = true;
        for (const QChar c : l)
            if (!c.isSpace()) {
                blank = false;
                break;
            }
        // Blank lines are dropped wherever they stand, so the header is the first line with
        // content and grid rows need not match line positions in the file.
        if (!blank)
            lines << std::move(l);
    }
    // An empty header is how LoadFile recognises a file without content.
    if (lines.isEmpty())
        return;
    out.delimiter =
        TASK_CsvDelimiter(lines[0], lines.size() > 1 ? lines[1] : QString(), lines.size() > 1);
    out.header = TASK_CsvSplit(lines[0], out.delimiter);
    out.lines.reserve(size_t(lines.size() - 1));
    for (qsizetype i = 1; i < lines.size(); ++i)
        out.lines.push_back(TASK_CsvSplit(lines[i], out.delimiter));
}

bool TASK_CsvRead(const QString& path, TTaskCsvFile& out, QString* error) {
    // Cleared before any check, so a failed read does not leave the lines of an earlier file
    // behind.
    out = TTaskCsvFile{};
    const QString shown = QStringLiteral("<b>") + path.toHtmlEscaped() + QStringLiteral("</b>");
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists() || !fi.isFile()) {
        if (error)
            *error = QStringLiteral("Brak pliku ") + shown;
        return false;
    }
    if (fi.size() > kCsvMaxBytes) {
        if (error)
            *error = QStringLiteral("Plik za duży (ponad 10 MB) ") + shown;
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Nie można odczytać pliku ") + shown;
        return false;
    }
    // Read at most one byte past the limit: the file may have grown since it was looked at.
    const QByteArray bytes = f.read(kCsvMaxBytes + 1);
    if (bytes.size() > kCsvMaxBytes) {
        if (error)
            *error = QStringLiteral("Plik za duży (ponad 10 MB) ") + shown;
        return false;
    }
    TASK_CsvParse(bytes, out);
    return true;
}

// Returns 0 for no machine, 1 for this machine and 2 for another. For nrsv 7 a field 14 of "7"
// gives 1, "3" gives 2 and "-" gives 0. An unreadable number also gives 0 here and is refused only
// by TASK_CsvRecord.
int TASK_CsvLineKind(const QStringList& fields, int nrsv) {
    const QString t = NumberText(fields, 14);
    const std::optional<int32_t> sv = plat::ReadInt32(t);
    if (!sv || *sv == 0)
        return 0;
    return *sv == nrsv ? 1 : 2;
}

// Converts into a local record and copies it to ts only when all numbers were readable, so a
// refused line leaves ts as it was.
bool TASK_CsvRecord(const QStringList& f, QChar delimiter, TMesTaskRec& ts, QString* error) {
    bool good = true;
    auto fail = [&](int i) {
        // Only the first bad field is reported; later ones find good already false and keep its
        // message. The field text is escaped because the message contains markup.
        if (good && error)
            *error = QStringLiteral("Błędna liczba w polu ") + QString::number(i) +
                     QStringLiteral(": <b>") + (i < f.size() ? f[i] : QString()).toHtmlEscaped() +
                     QStringLiteral("</b>");
        good = false;
    };
    auto I = [&](int i) -> int32_t {
        const QString t = NumberText(f, i);
        if (t.isEmpty())
            return 0;
        const std::optional<int32_t> v = plat::ReadInt32(t);
        if (!v)
            fail(i);
        return v.value_or(0);
    };
    auto F = [&](int i) -> float {
        QString t = NumberText(f, i);
        if (t.isEmpty())
            return 0;
        // A decimal comma is accepted when the comma does not separate fields: in a semicolon file
        // "2,5" is read as 2.5.
        if (delimiter != u',')
            t.replace(u',', u'.');
        const std::optional<float> v = plat::ReadSingle(t);
        if (!v)
            fail(i);
        return v.value_or(0);
    };
    auto S = [&](int i) { return i < f.size() ? f[i] : QString(); };
    TMesTaskRec r;
    r.product_name = S(1);
    r.product_id = I(2);
    r.nazwa = S(3);
    r.tool_id = I(4);
    r.target = I(5);
    r.krotnosc = F(6);
    r.occ = F(7);
    r.pakiet = F(8);
    r.gramatura = F(9);
    r.operacje = I(10);
    r.opt_kr = I(11);
    r.opt_p = I(12);
    r.opt_u = I(13);
    I(14); // only colours the line, but must be a number too
    if (good)
        ts = r;
    return good;
}

// ---- window

TTask_Menager_CSV::TTask_Menager_CSV(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTask_Menager_CSV"));
    resize(1200, 600);
    auto* root = new QVBoxLayout(this);
    sg = new QTableWidget(this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->verticalHeader()->setVisible(false); // the file's own header names the columns
    root->addWidget(sg, 1);
    root->addLayout(TASK_Foot(this, Button_ok, &Button_anuluj));
    TASK_ConnectOkCancel(this, Button_ok, Button_anuluj, Tag, [this] { return OK(); });
    // A double click presses the button, so it takes the same path as OK, with the same checks.
    connect(sg, &QTableWidget::cellDoubleClicked, Button_ok, &QPushButton::click);
}

// Returns false only when the file could not be read. An empty file counts as loaded and shows a
// notice in place of the header.
bool TTask_Menager_CSV::LoadFile() {
    const QString path = masterCFG.csv_path;
    QString error;
    if (!TASK_CsvRead(path, file, &error)) {
        if (HBX.D)
            HBX.D->OK_Stop(error);
        return false;
    }
    setWindowTitle(path);
    sg->clear();
    if (file.header.isEmpty()) {
        sg->setColumnCount(1);
        sg->setRowCount(0);
        sg->setHorizontalHeaderLabels({QStringLiteral("plik jest pusty")});
        return true;
    }
    // The widest line sets the number of columns, so fields beyond the header stay visible.
    int columns = int(file.header.size());
    for (const QStringList& l : file.lines)
        columns = std::max(columns, int(l.size()));
    sg->setColumnCount(columns);
    sg->setRowCount(int(file.lines.size()));
    sg->setHorizontalHeaderLabels(file.header);
    for (int r = 0; r < int(file.lines.size()); ++r) {
        const QStringList& l = file.lines[size_t(r)];
        const int kind = TASK_CsvLineKind(l, nrsv);
        for (int c = 0; c < int(l.size()); ++c) {
            auto* it = new QTableWidgetItem(l[c]);
            if (kind != 0)
                it->setBackground(TColorToQColor(kind == 1 ? kCsvLineOwn : kCsvLineOther));
            sg->setItem(r, c, it);
        }
    }
    sg->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c)
        sg->setColumnWidth(c, sg->columnWidth(c) + 4);
    // Preselects a line, so OK has something to take without a click.
    if (!file.lines.empty())
        sg->selectRow(0);
    return true;
}

bool TTask_Menager_CSV::OK() {
    // The grid row is used as the index into file.lines, so the grid must keep the file's order;
    // sorting it would pick the wrong line. A row of -1 means nothing is chosen.
    const int r = sg->currentRow();
    if (r < 0 || r >= int(file.lines.size()))
        return false;
    QString error;
    if (!TASK_CsvRecord(file.lines[size_t(r)], file.delimiter, ts, &error)) {
        if (HBX.D)
            HBX.D->OK_Stop(error);
        return false;
    }
    return true;
}

void TTask_Menager_CSV::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first_)
        return;
    first_ = false;
    if (!LoadFile()) {
        Tag = 0;
        // The rejection is queued so that the dialog closes from the event loop and not from
        // within its own show event.
        QMetaObject::invokeMethod(
            this, [this] { reject(); }, Qt::QueuedConnection);
    }
}
