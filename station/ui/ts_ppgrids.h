#pragma once
// The station window's two diagnostic grids: the configuration and run-time grid (its value
// cells hold HTML with the anchors the window handles) and the concentrator grid.

#include "platform/tdatetime.h"

#include <QtCore/QString>
#include <QtGui/QColor>
#include <array>
#include <vector>

struct TPPGridRow {
    QString name;
    QString value;
    bool spacer = false; // an empty 5-pixel row
};

struct TRSGridRow {
    std::array<QString, 8> cells;
    QColor com_colour; // of the COM cell
};

class TS_PPGrids {
public:
    static constexpr int kCfgRows = 23;

    // The grid at the end of the start-up.
    static std::vector<TPPGridRow> CfgRows();
    // The values that change, every 200 ms: start and running time, TCP and HTTP counters,
    // the CSV console's status.
    static void InfoRows(std::vector<TPPGridRow>& rows, TDateTime start);
    // Ports 1..8 in rows 1..8.
    static std::array<TRSGridRow, 9> RSRows();
    static QStringList RSHeaders();
};
