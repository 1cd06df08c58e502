#pragma once
// The main window's own pictures: the three station pictures, the logo and the images of its
// menus, put into the picture holder where the artwork does not already have them.

#include <QtCore/QList>
#include <QtGui/QIcon>

class TMES_G_Res;

void MshdInstallArt(TMES_G_Res& res);
// The images of the view and function menus ("ImageList_wfm"), by index.
QList<QIcon> MshdMenuImages();
