#pragma once
// What the constructor's supervisor and assistant windows show, as plain functions of the loaded
// configuration tables (cfg_sv, cfg_model, cfg_as, cfg_grupa) and the master configuration text:
// the pickers' rows, the series plan, the list cells, warnings and totals, the inputs taken on a
// concentrator, the rows of the input-function printout and the pulse calculator. The windows
// only show them, so every rule is tested without a window.
//
// Numbers read from the text are bounded before they index a table: a number outside its table
// is treated as none.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <vector>

class TMesIni;

// One row of the supervisor picker.
struct TKSVPickRow {
    int32_t nr = 0;
    QString name;
    QString model;     // HTML: bold model number, an indent and the (escaped) model name
    QString kategoria; // short HTML of the category
};

// The picker's caption: mode 0 the members of group grupa, mode 1 every supervisor in use.
QString K_SVPickCaption(int32_t mode, int32_t grupa);
// Mode 0: the occupied member positions 1..100 of group grupa, in position order (a supervisor
// listed twice is listed twice); mode 1: the supervisors in use 1..max_sv in number order.
std::vector<TKSVPickRow> K_SVPickRows(int32_t mode, int32_t grupa);
// The model column of a supervisor on model m (m outside 1..100: none).
QString K_SVModelHtml(int32_t m);
