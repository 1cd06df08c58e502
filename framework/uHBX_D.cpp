/*
 * Gives the dialog facade its behaviour without windows: messages are reduced to plain text and
 * logged, and questions and value dialogs return at once with the answer of a cancelled box.
 * Message methods meet in Log, which hands the text to the installed sink or prints it to stderr.
 * Some answers also travel through members such as DT_Return and check_list_set, so the defaults
 * set these as well as the return value. The non-virtual helpers call the virtual methods and
 * therefore work unchanged with an installed windowed facade.
 */
#include "uHBX_D.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"

#include "platform/clock.h"
#include "platform/codepage.h"
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <cstdio>

THBX_Dialog::THBX_Dialog() = default;
THBX_Dialog::~THBX_Dialog() = default;

QString HBX_HtmlToPlain(const QString& html) {
    QString s = html;
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // Breaks are replaced before the tags are removed; otherwise "a<br>b" would run together as
    // "ab" instead of giving "a | b".
    s.replace(br, QStringLiteral(" | "));
    s.remove(tag);
    // Entities are decoded after the tag removal, so an escaped "&lt;x&gt;" survives as the text
    // "<x>".
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // Decoded last: "&amp;lt;" must end as the literal "&lt;" and not be decoded a second time to
    // "<".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // Line feeds and runs of blanks shrink to single blanks, which keeps a log entry on one line.
    return s.simplified();
}

void THBX_Dialog::Log(const QString& kind, const QString& html) const {
    const QString text = HBX_HtmlToPlain(html);
    if (sink_) {
        sink_(kind, text);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", kind.toUtf8().constData(), text.toUtf8().constData());
}

void THBX_Dialog::OK_Stop(const QString& html) {
    Log(QStringLiteral("stop"), html);
}
void THBX_Dialog::OK_Warning(const QString& html) {
    Log(QStringLiteral("warning"), html);
}
void THBX_Dialog::OK_Info(const QString& html) {
    Log(QStringLiteral("info"), html);
}
void THBX_Dialog::OK_Note(const QString& html) {
    Log(QStringLiteral("note"), html);
}
bool THBX_Dialog::YesNo(const QString& html, bool) {
    // The kind records the answer too, so the log shows how the program went on.
    Log(QStringLiteral("question, answered no"), html);
    return false;
}
QString THBX_Dialog::InfoBox(const QString& html) {
    Log(QStringLiteral("info"), html);
    return {};
}
QString THBX_Dialog::GetPassword() {
    return {};
}
QString THBX_Dialog::GetNewPassword() {
    return {};
}
QString THBX_Dialog::GetTouchKey(const QString&, bool) {
    // The one-shot flag is used up even though no keyboard appears; left set, it would mask the
    // next, unrelated input.
    touch_key_pass = false;
    return {};
}
QString THBX_Dialog::GetFolder(const QString&, const QString&, const QString&) {
    return {};
}
void THBX_Dialog::TextFileView(const QString&, const QString&) {}
void THBX_Dialog::StringListView(const QString&, const QStringList&) {}
void THBX_Dialog::MSG_Show(const QString& html, int, int) {
    Log(QStringLiteral("message"), html);
}

// Passes the size through dialog_touch, which an overriding YesNo can read. The earlier value is
// put back rather than false, so a program running in touch size stays there.
bool THBX_Dialog::YesNoB(const QString& html, bool red) {
    const bool was = dialog_touch;
    dialog_touch = true;
    const bool r = YesNo(html, red);
    dialog_touch = was;
    return r;
}

void THBX_Dialog::Balon(const QString& aName, const QString& aBody, int) {
    Log(QStringLiteral("balloon"), aName + QStringLiteral(": ") + aBody);
}

int THBX_Dialog::TagPopUp(const QStringList&) {
    return -1;
}
int THBX_Dialog::TagPopUpEx(const TTagPUPTable&, const QString&) {
    return -1;
}

void THBX_Dialog::TagPUAdd(TTagPUPTable& itable, const QString& aname, int ico,
                           bool ienable) const {
    // idx is both the next free slot and the number of slots filled: after slot 100 it is 101 and
    // further items are dropped.
    if (itable.idx < 0 || itable.idx >= TTagPUPTable::kSlots)
        return;
    const auto i = size_t(itable.idx);
    itable.ItemNames[i] = slangf(aname);
    itable.ItemIcon[i] = ico;
    itable.ItemEnabled[i] = ienable;
    ++itable.idx;
}

QString THBX_Dialog::SListToHtml(const QStringList& sl) {
    QString s;
    // Starts at the second line: {"a","b","c"} gives "b<br>c<br>", and a list of one line or none
    // gives an empty text.
    for (qsizetype i = 1; i < sl.size(); ++i)
        s += sl.at(i) + QStringLiteral("<br>");
    return s;
}

double THBX_Dialog::MiniCalc(const QString&, double aStartValue) {
    return aStartValue;
}
double THBX_Dialog::bigCalcFloat(const QString&, double aStartValue) {
    return aStartValue;
}
int32_t THBX_Dialog::bigCalcInt(const QString&, int32_t aStartValue) {
    return aStartValue;
}
QString THBX_Dialog::GetBarCode(const QString&) {
    return {};
}
QString THBX_Dialog::GetText(const QString& StartValue, const QString&, int, bool) {
    return StartValue;
}
bool THBX_Dialog::CheckList(int, int) {
    // Cleared as well, so that an acceptance left from an earlier call cannot be taken for this
    // one.
    check_list_set.accept = false;
    return false;
}
QString THBX_Dialog::StringListEdit(const QString&, const QString&, bool, int, int) {
    return {};
}
void THBX_Dialog::BigStringView(const QString&, const QString&, bool) {}
double THBX_Dialog::GetDate(const QString&, double sdate) {
    return sdate;
}
double THBX_Dialog::GetDateTime(const QString&, double sdate) {
    return sdate;
}
bool THBX_Dialog::GetDateZ(const QString&, double, double) {
    // Only the abort flag changes; startdt and stopdt keep their former values, so callers must
    // check the result first.
    DT_Return.abort = true;
    return false;
}
bool THBX_Dialog::GetDateTimeZ(const QString&, double, double) {
    DT_Return.abort = true;
    return false;
}
bool THBX_Dialog::GetFromYear(int, bool) {
    DT_Return.abort = true;
    DT_Return.startdt = 0;
    DT_Return.stopdt = 0;
    return false;
}
double THBX_Dialog::GetDateFromYear(const QString&) {
    return 0;
}
// A cancel and a choice of the start day give the same date: DT_Return.abort tells them
// apart (here nothing is chosen).
double THBX_Dialog::GetWeek(double dt) {
    DT_Return.abort = true;
    return dt;
}
int32_t THBX_Dialog::DGMToSec(const QString&, int32_t StartSec) {
    return StartSec;
}
void THBX_Dialog::SplashShow(bool) {}
void THBX_Dialog::SplashStartHide() {}
void THBX_Dialog::SplashMemo(const QString& txt) {
    splash_memo.append(myTime.TimeStr(plat::Clock().Now()) + u' ' + txt);
}
void THBX_Dialog::FHelpShow(int) {}

void THBX_Dialog::FastHelpZQ(int nr, const QString&) {
    // Without a configuration the path stays empty and takes the same way as a missing file.
    const QString path = HBX.CFG ? HBX.CFG->S.FastHelpFileZQ : QString();
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        OK_Stop(QStringLiteral("Brak pliku ") + path.toHtmlEscaped());
        return;
    }
    const QByteArray b = f.readAll();
    // UTF-8 is tested first because its validity can be checked, while CP1250 text with accented
    // letters rarely passes as UTF-8.
    const QString text = plat::IsValidUtf8(b) ? QString::fromUtf8(b) : plat::FromCp1250(b);
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    const QString out = HBX_FastHelpSection(lines, nr);
    // An empty section shows no box at all.
    if (!out.isEmpty())
        OK_Info(out);
}

bool THBX_Dialog::StructureUpdateBox(const QString&, const QString&) {
    return false;
}
bool THBX_Dialog::IniEditor(const QString&, const QString&) {
    return false;
}
void THBX_Dialog::RegisterDialogForComponents() {}
