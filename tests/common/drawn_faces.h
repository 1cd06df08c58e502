#pragma once
// Every face the window check found drawing a character, as the text layout picked it (the
// font's families, then the machine's fallbacks), with the file fontconfig gives for it and the
// Debian package that file belongs to. A face whose package scripts/install-deps does not
// install is one a machine set up by the install may lack: the check takes it for none of the
// program's faces, so a font asked for by a generic name ("Monospace") fails the check wherever
// fontconfig answers that name with a face of another package.

#include <QtCore/QString>
#include <QtGui/QFont>

#include <vector>

class QRawFont;

namespace wcheck {

struct TDrawnFace {
    QString family;
    int weight = QFont::Normal;
    QFont::Style style = QFont::StyleNormal;
    QString file;    // what fontconfig gives for family, weight and style; empty without fc-match
    QString package; // the Debian package of file; empty where it is of none or cannot be told
    bool judged = false; // fontconfig and the package database were there to tell the package
    bool named = false;  // judged, and package is one scripts/install-deps installs
};

// Records the face (family, weight and style: the file they come from) and gives the name the
// check knows it by: its family where the install names its package or that cannot be told,
// else the family with the package, which is no face the install names.
QString RecordFace(const QRawFont& face);

// Every face recorded in this process, each once, in the order first drawn.
std::vector<TDrawnFace> DrawnFaces();

} // namespace wcheck
