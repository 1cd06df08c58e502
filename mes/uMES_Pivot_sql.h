#pragma once
// The pivot tables' grouped query of one shift: the production bars of a list of machines
// summed per machine, order and operator, and the counters and OEE of one result row, shared
// by the station's CSV console and the clients' pivot export.

#include <QtCore/QString>
#include <cstdint>

class TpFIBQuery;
class TSVCountersClass;
class TMesOEE;

// True for a machine list as TSVGrupa::JoinKey makes it: numbers joined by ",", nothing else.
bool MES_IsSvKey(const QString& svKey);

// The sums a row's figures are built from (status times and counts, the counters), each
// followed by ", ", and one last column.
QString MES_PivotSums();

// The query over shift ":sht" of the range ":day" .. ":day2" (bars wholly inside) of the
// machines of svKey, grouped by machine, order and operator; bars with neither an order nor
// an operator stay out, with onlyProduction so do bars without product. Empty when svKey is
// not a list of numbers.
QString MES_PivotShiftSql(bool onlyProduction, const QString& svKey);

// The same rows of many shifts in one statement, each shift's rows under its day "dd" and
// shift "sh", in the order of day, shift and then as MES_PivotShiftSql gives them. Takes four
// bound values a shift, in turn: its day, its number and its range's start and end. Empty when
// svKey is not a list of numbers or there is no shift.
QString MES_PivotShiftsSql(bool onlyProduction, const QString& svKey, int shifts);

// A summed column saturated to the 32-bit range of the station's record.
int32_t MES_PivotSum32(const TpFIBQuery& q, const QString& field);

// The counters of one result row loaded and recalculated, and its OEE with the default
// settings (no machine model applies to a row).
void MES_PivotRowFigures(const TpFIBQuery& q, TSVCountersClass& ct, TMesOEE& oee);
