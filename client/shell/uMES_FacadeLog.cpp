/*
 * Appends each call to an in-memory list, writes it to the Qt log as text, and formats the newest
 * entry on request.
 */
#include "uMES_FacadeLog.h"

#include <QtCore/QStringList>

namespace {

QString AsText(const TMesFacadeCall& c) {
    QStringList a;
    for (int32_t v : c.args)
        a << QString::number(v);
    return c.name + u'(' + a.join(QStringLiteral(", ")) + u')';
}

} // namespace

// At 1000 entries the oldest 500 are dropped before the new one is added, leaving 501.
void TMesFacadeLog::Record(const QString& name, const QList<int32_t>& args) {
    // Bounded: a menu clicked all day must not grow the process.
    if (calls_.size() >= 1000)
        calls_.erase(calls_.begin(), calls_.begin() + 500);
    calls_.push_back({name, args});
    qInfo("client: %s is not part of this program yet", qPrintable(AsText(calls_.back())));
}

QString TMesFacadeLog::Last() const {
    return calls_.empty() ? QString() : AsText(calls_.back());
}

TMesFacadeLog& TMesFacadeLog::Instance() {
    static TMesFacadeLog log;
    return log;
}
