#pragma once
// The station's diagnostic views: rows of the configuration grid, the plain-text configuration
// report (secrets masked) and the two HTML fragments the HTTP server serves, the station log
// page (/st_log) and the diagnostic page of one machine (/st_sv). Every text from the
// configuration, the log or the machines is escaped in the fragments.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

using TGridRows = QList<QPair<QString, QString>>;

class TS_PPClass {
public:
    // The station configuration overview shown at the end of the start-up.
    TGridRows CfgGrid() const;

    // The configuration report: the grid's rows, the start and log memos, the links, serwer.ini
    // with every secret masked and, with withSv, each machine's configuration and the control
    // script. Empty with *error when serwer.ini cannot be read.
    QStringList CfgReport(const TGridRows& cfg, const QStringList& startMemo,
                          const QStringList& logMemo, bool withSv, QString* error) const;

    // The /st_log fragment: start, errors, the concentrator links and the station log.
    QString httpstreport() const;
    // The /st_sv fragment of machine m (1..512; another number gives an empty text).
    QString httpsv(int m) const;

    // A key whose name holds pass, pwd, pin, key or secret (any case) holds a secret.
    static bool IsSecretKey(const QString& key);
    // Ini lines with the value of every secret key replaced by asterisks.
    static QStringList MaskSecrets(const QStringList& lines);
    // Name of a concentrator port mode 0..4.
    static QString PortModeName(int mode);
};

extern TS_PPClass stpp;
