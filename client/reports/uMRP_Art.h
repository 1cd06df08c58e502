#pragma once
// The report framework's own pictures of the resource form: the report glyph of the order
// lists' buttons (Image_brp_rap_l), the cycle-time picture of the boards and of the report
// hosts' busy box (Image_act) and the failure picture of the group maintenance summary
// (Image_act3). They are line drawings of ours kept as SVG text and drawn once. A picture the
// holder already has under the same name (an installation's own artwork) is used in their place.

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

// The sizes the layouts give the pictures: the glyph of a 28 x 33 button picture, the
// cycle-time picture in the 200-px band left of the board's tables (above the order's table
// at y 199), the failure picture left of the maintenance figures at x 1090.
inline constexpr QSize kMrpReportGlyph{28, 33};
inline constexpr QSize kMrpActPicture{190, 170};
inline constexpr QSize kMrpFailurePicture{220, 190};

// The picture of that name: the holder's, else ours; null for a name neither has.
QImage MRP_Picture(const QString& name);
