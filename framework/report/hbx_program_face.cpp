/*
 * Turns a face into a fixed, ordered family list and builds fonts from it. HBX_Font and
 * HBX_UseProgramFace both go through HBX_SetFace, so a changed list reaches new fonts and restyled
 * ones alike.
 */
#include "hbx_program_face.h"

#include <QtGui/QGuiApplication>

const QStringList& HBX_Families(THBX_Face face) {
    static const QStringList sans = {QStringLiteral("Liberation Sans"),
                                     QStringLiteral("DejaVu Sans")};
    static const QStringList mono = {QStringLiteral("Liberation Mono"),
                                     QStringLiteral("DejaVu Sans Mono")};
    static const QStringList code = {QStringLiteral("DejaVu Sans Mono"),
                                     QStringLiteral("DejaVu Sans")};
    switch (face) {
    case THBX_Face::Mono:
        return mono;
    case THBX_Face::Code:
        return code;
    case THBX_Face::Sans:
        break;
    }
    return sans;
}

void HBX_SetFace(QFont& f, THBX_Face face) {
    f.setFamilies(HBX_Families(face));
    // The hint counts only when none of the listed families is found.
    f.setStyleHint(face == THBX_Face::Sans ? QFont::SansSerif : QFont::TypeWriter);
}

QFont HBX_Font(THBX_Face face, int pointSize) {
    // The constructor takes one family, so the list must not be empty; HBX_SetFace then adds the
    // second.
    QFont f(HBX_Families(face).first(), pointSize);
    HBX_SetFace(f, face);
    return f;
}

void HBX_UseProgramFace() {
    QGuiApplication::setFont(HBX_Font(THBX_Face::Sans, 9));
}

const QStringList& HBX_ProgramFaces() {
    static const QStringList faces = [] {
        QStringList all;
        // DejaVu Sans and DejaVu Sans Mono each stand in two lists, so the result holds four
        // families, not six.
        for (const THBX_Face face : {THBX_Face::Sans, THBX_Face::Mono, THBX_Face::Code})
            for (const QString& family : HBX_Families(face))
                if (!all.contains(family))
                    all << family;
        return all;
    }();
    return faces;
}
