#pragma once
// The passwords file of the demo plant's accounts, as vintu_mkdb --demo-accounts writes it: the
// password of each account by the name its line starts with ("administrator", "operator").

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QString>

namespace demoaccounts {

inline const QString kFile = QStringLiteral("demo-accounts.txt");

inline QMap<QString, QString> Read(const QString& path) {
    QMap<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(": ");
        if (!line.startsWith('#') && colon > 0)
            out.insert(QString::fromUtf8(line.left(colon)), QString::fromUtf8(line.mid(colon + 2)));
    }
    return out;
}

} // namespace demoaccounts
