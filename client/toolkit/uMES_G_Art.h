#pragma once
// Our own artwork for every picture the client drawings look up by name: status, andon and
// no-power icons in three sizes, the 42 machine pictures, the OEE moods, the cycle, order,
// system-row, market and 24-hour-bar icons, the order chart's background, the two range
// image lists, the event-list pictures, the event card's camera and the trend's operator
// mark. Everything is drawn through the canvas layer, so it needs no files.

class TMES_G_Res;

void InstallMesArtwork(TMES_G_Res& res);
// The images of the clients' menus ("ImageList_wfm": the page and function menus and the
// pop-up menus that name it), where the picture holder has none yet. Part of the artwork.
void InstallMesMenuImages(TMES_G_Res& res);
// The name of that list, as the menus name it, and its number of images.
inline constexpr const char* kMesMenuImages = "ImageList_wfm";
inline constexpr int kMesMenuImageCount = 43;

// Side lengths of the three icon sizes (s, m, b).
inline constexpr int kIconSide[3] = {16, 24, 32};
