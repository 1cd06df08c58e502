#pragma once
// Draws prepared report pages: on any painter (screen preview, printer) and into a PDF file.

#include "treport.h"

class QPainter;
class QPicture;
class QPrinter;

namespace vrep {

// Draws picture scaled into box (painter coordinates), the same size on every device whatever
// its resolution.
void DrawPictureInto(QPainter& p, const QPicture& picture, const QRectF& box);
// Draws page nr of the report into target (the page's rectangle on the painter's device).
void RenderPage(const TPreparedReport& r, int nr, QPainter& p, const QRectF& target);
// Writes every page into a PDF file (A4 or the report's size); false when it cannot be written.
bool SavePdf(const TPreparedReport& r, const QString& path, const QString& title = QString());
// Puts the report's own paper on the printer, turned as its page is: what the print and page
// set-up dialogs start from, so a printer nobody chose paper for prints on the report's.
void UseReportPaper(const TPreparedReport& r, QPrinter& printer);
// Prints every page on the printer's paper as it is set, each page scaled to fit it.
bool PrintReport(const TPreparedReport& r, QPrinter& printer);

} // namespace vrep
