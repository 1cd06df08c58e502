#pragma once

#include <QtCore/QStringList>
#include <QtGui/QFont>

// The one place that names the faces the programs draw with, each of a package the install
// names (scripts/install-deps). A font is asked for by these faces, never by a generic name
// ("Monospace", "Sans") nor by a face only a machine's own aliases stand in for ("Arial",
// "Courier New"): fontconfig answers those with whatever face a machine has first.
//   Sans: Liberation Sans (Debian fonts-liberation2), which has the metrics of Arial, the face
//         the windows' pixel widths and the canvases were laid out for;
//   Mono: Liberation Mono of the same package, which has the metrics of Courier New;
//   Code: DejaVu Sans Mono (Debian fonts-dejavu-core), the script editor's.
// What the face has no character for (the symbols of the buttons' captions, "⌨ ↻ ✓ ▦ ◷ ⌫ ⇧ ▾")
// the DejaVu face asked behind it draws, not whatever face the machine falls back to.
enum class THBX_Face { Sans, Mono, Code };

// The families a font of the face asks for, in order.
const QStringList& HBX_Families(THBX_Face face);

// A font of the face at pointSize points, as QFont(family, pointSize) makes it (-1: a size the
// widget or painter it is set on gives).
QFont HBX_Font(THBX_Face face, int pointSize = -1);

// f in the face, its size and style kept.
void HBX_SetFace(QFont& f, THBX_Face face);

// The face every window of the suite draws its texts in: Sans at 9 points. The windowed start
// (HBX_InstallWindowedToolkit) takes this step; a test that opens windows without that start
// takes it too, so its pictures show what a person sees.
void HBX_UseProgramFace();

// Every family the faces above ask for: the faces the programs draw with.
const QStringList& HBX_ProgramFaces();
