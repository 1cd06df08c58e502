/*
 * Records dialog calls in lists instead of waiting for a person, and answers them from values the
 * test sets beforehand. Stops, warnings and infos pass through Box, which keeps the html by kind,
 * and then Shown; questions go straight to Shown. The logged list is filled by the sink set in the
 * constructor.
 */
#include "test_dialog.h"

#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"

TTestDialog::TTestDialog() {
    SetLogSink([this](const QString& kind, const QString& text) {
        logged << kind + QStringLiteral(": ") + text;
    });
}

int TTestDialog::Count(const QString& kind) const {
    // The separator is part of the prefix, so a kind that merely begins with this one is not
    // counted.
    const QString prefix = kind + QStringLiteral(": ");
    int n = 0;
    for (const QString& s : logged)
        n += s.startsWith(prefix) ? 1 : 0;
    return n;
}

void TTestDialog::Box(QStringList& list, const QString& kind, const QString& html) {
    list << html;
    Shown(kind, html);
}

void TTestDialog::Shown(const QString& kind, const QString& html) {
    shown << kind + QStringLiteral(": ") + html;
    if (TFIBReportRead::Active())
        inReading << shown.back();
    Log(kind, html);
}

void TTestDialog::OK_Stop(const QString& html) {
    Box(stops, QStringLiteral("stop"), html);
}

void TTestDialog::OK_Warning(const QString& html) {
    Box(warnings, QStringLiteral("warning"), html);
}

void TTestDialog::OK_Info(const QString& html) {
    Box(infos, QStringLiteral("info"), html);
}

bool TTestDialog::YesNo(const QString& html, bool) {
    Shown(QStringLiteral("question"), html);
    return answer;
}

QString TTestDialog::InfoBox(const QString& html) {
    boxes << html;
    Log(QStringLiteral("box"), html);
    return {};
}

QString TTestDialog::GetPassword() {
    // Counted even when the script has run out and the prompt gets an empty text.
    ++asked;
    if (answers.empty())
        return QString();
    QString a = answers.front();
    answers.pop_front();
    return a;
}

QString TTestDialog::GetTouchKey(const QString&, bool) {
    touch_key_pass = false;
    return GetPassword();
}

TTestDialog* InstallTestDialog() {
    auto d = std::make_unique<TTestDialog>();
    // The pointer is taken before the move, which leaves d empty.
    TTestDialog* p = d.get();
    HBX.InstallDialog(std::move(d));
    return p;
}
