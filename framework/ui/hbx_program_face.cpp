#include "hbx_program_face.h"

#include <QtGui/QFont>
#include <QtWidgets/QApplication>

void HBX_UseProgramFace() {
    QFont face(QStringLiteral("Liberation Sans"), 9);
    // The symbols come from the installed DejaVu Sans, not from whatever face the machine
    // falls back to.
    face.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    face.setStyleHint(QFont::SansSerif);
    QApplication::setFont(face);
}

const QStringList& HBX_ProgramFaces() {
    static const QStringList faces = {
        QStringLiteral("Liberation Sans"),  QStringLiteral("Liberation Serif"),
        QStringLiteral("Liberation Mono"),  QStringLiteral("DejaVu Sans"),
        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Serif")};
    return faces;
}
