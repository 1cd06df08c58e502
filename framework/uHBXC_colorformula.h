#pragma once
// The colour formulas of a list view: up to ten rules that colour the cells of a named column
// from a fixed colour, a boolean field, a dictionary list or a small colour array. Colours are
// TColor (00BBGGRR).

#include "uHBXL.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <array>
#include <functional>

struct TColorFormulesRR {
    int32_t color = 0;
    int32_t bgcolor = 0xFFFFFF;
};

struct TColorFormulesR {
    bool use = false;
    QString col;
    QString field_control;
    uint8_t mode = 0; // 0 static, 1 boolean, 2 dictionary list, 3 colour array
    int32_t color_off = 0;
    int32_t color_on = 0;
    int32_t bgcolor_off = 0xFFFFFF;
    int32_t bgcolor_on = 0xFFFFFF;
    int32_t LDnr = 0;
    std::array<TColorFormulesRR, 21> carray{};
};

// Formulas 1..10 (entry 0 unused).
class THBXC_ColorFormulas {
public:
    std::array<TColorFormulesR, 11> F{};

    void AddCFStatic(int nr, const QString& column, int32_t color, int32_t background);
    void AddCFSBool(int nr, const QString& column, const QString& control, int32_t colorOn,
                    int32_t backgroundOn, int32_t colorOff, int32_t backgroundOff);
    void AddCFDL(int nr, int listNr, const QString& column, const QString& control);
    void AddCFCA(int nr, const QString& column, const QString& control);
    void AddCFArray(int nr, int entry, int32_t color, int32_t background);
    void AddCFCopy(int nr, int from, const QString& column);

    // Colours of a cell of field; value(name) reads a field of the row being drawn. Answers
    // false when no formula applies (the colours are left as they are).
    bool CellColors(const QString& field, const std::function<QVariant(const QString&)>& value,
                    int32_t& color, int32_t& background) const;
};
