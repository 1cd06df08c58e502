#include "uHBX_D.h"
#include "uHBX_CORE.h"

#include <QtCore/QRegularExpression>
#include <cstdio>

THBX_Dialog::THBX_Dialog() = default;
THBX_Dialog::~THBX_Dialog() = default;

QString HBX_HtmlToPlain(const QString& html) {
    QString s = html;
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    s.replace(br, QStringLiteral(" | "));
    s.remove(tag);
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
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
void THBX_Dialog::RegisterDialogForComponents() {}
