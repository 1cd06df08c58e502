#pragma once
// The 72-hour trend store.

#include <QtCore/QString>

class TTRENDServer {
public:
    QString database_file;
    int stored_count = 0;

    void SetDatabase(const QString& fileName) { database_file = fileName; }
    void Load();
};

extern TTRENDServer TRENDServer;
