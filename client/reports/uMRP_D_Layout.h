#pragma once
// Small pieces the report views build their layouts from.

#include "treport.h"

#include <QtCore/QString>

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
