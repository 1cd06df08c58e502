#pragma once
// The station's diagnostic views: rows of the configuration and information grids.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

using TGridRows = QList<QPair<QString, QString>>;

class TS_PPClass {
public:
    // The station configuration overview shown at the end of the start-up.
    TGridRows CfgGrid() const;
};

extern TS_PPClass stpp;
