#pragma once
// Temporary stub; replaced by the database layer.
#include <QtCore/QString>
class THBX_DBTool {
public:
    THBX_DBTool() = default;
};
class THBX_DBDB {
public:
    THBX_DBDB() = default;
    void CreateBaseDataBase() {}
};
inline bool HBX_PrepareFirebirdRoot(const QString&, QString*) { return true; }
