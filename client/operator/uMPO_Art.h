#pragma once
// The pictures of the operator panel's side buttons (Image_po_status, Image_po_op,
// Image_po_info, Image_po_task, Image_po_andon, Image_po_market): small line drawings of our
// own, kept as SVG text and rendered once into the picture holder. A picture the holder
// already has (the installation's own artwork) is kept.

#include <QtCore/QStringList>

class TMES_G_Res;

// Side length, in pixels, of the side-button pictures; the information mark is smaller, it
// sits beside the machine picture.
inline constexpr int kMpoPictureSize = 40;
inline constexpr int kMpoInfoSize = 26;

void MpoInstallArt(TMES_G_Res& res);
// The names of the pictures MpoInstallArt puts in.
QStringList MpoArtNames();
