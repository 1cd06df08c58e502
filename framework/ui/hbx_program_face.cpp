#include "hbx_program_face.h"

#include <QtGui/QFont>
#include <QtWidgets/QApplication>

void HBX_UseProgramFace() {
    QFont face(QStringLiteral("Liberation Sans"), 9);
    face.setStyleHint(QFont::SansSerif);
    QApplication::setFont(face);
}
