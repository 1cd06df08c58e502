#pragma once
// Small pieces the report views build their layouts from.

#include "treport.h"

#include <QtCore/QString>
#include <vector>

// The phrase of that number; empty while no phrase table is loaded.
QString MRP_Phrase(int nr);
// A text object of the layout.
vrep::TMemo MRP_Memo(const QString& name, QRectF r, const QString& text, double size = 9,
                     bool bold = false);
// The page footer "[Page#]" (when pageNr), "[v_stopka]", "[Page] z [TotalPages#]" over width w.
vrep::TBand MRP_PageFooter(double w, bool pageNr);

class TMRP_HD;
// The engine's request for machine sv alone over the host's time range, its timing started.
void MRP_MachineRequest(TMRP_HD& hd, int sv, bool use_sr);

// A statement's column: its caption, the field of the data set it shows and its width.
struct TMRP_Column {
    const char* caption;
    const char* field;
    double width;
};
// The report title of the statements over width w: header, page, subject (with "[v_id]"
// when withId) and range.
vrep::TBand MRP_TitleBand(double w, bool withId);
// The caption header and the master band of data set ds, one framed cell per column; the
// cells of field leftField align left, the others right.
void MRP_AddTable(vrep::TReport& r, const QString& ds, const std::vector<TMRP_Column>& columns,
                  const QString& leftField);

struct TMRP_Tool_Head;
class TMRP_D_Base;
// The request's subject and the header's subject line of view v: a group (machine 0, the
// group's key; the line names the client's current group) or v's machine.
void MRP_SubjectRequest(TMRP_HD& hd, TMRP_Tool_Head& h, const TMRP_D_Base& v, const QString& gkey);
