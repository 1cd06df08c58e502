#pragma once

#include <QtCore/QStringList>

// The face every window of the suite draws its texts in: Liberation Sans, which has the metrics
// of Arial, the face the windows' pixel widths were laid out for, at 9 points; what it has no
// character for (the symbols of the buttons' captions, "⌨ ↻ ✓ ▦ ◷ ⌫ ⇧ ▾") DejaVu Sans draws. The
// windowed start (HBX_InstallWindowedToolkit) takes this step; a test that opens windows without
// that start takes it too, so its pictures show what a person sees.
void HBX_UseProgramFace();

// The faces the programs draw with, all of the packages the install names (scripts/install-deps):
// Liberation Sans, Serif and Mono (Debian fonts-liberation2; "Arial" and "Courier New" stand for
// them) and DejaVu Sans, Sans Mono and Serif (Debian fonts-dejavu-core; the symbols, and
// "Monospace").
const QStringList& HBX_ProgramFaces();
