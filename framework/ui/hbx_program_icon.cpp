#include "hbx_program_icon.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtSvg/QSvgRenderer>

namespace {

QString Picture(THBX_Program program) {
    switch (program) {
    case THBX_Program::Client:
        return QStringLiteral(":/program/program_icons/client.svg");
    case THBX_Program::ClientHD:
        return QStringLiteral(":/program/program_icons/client_fhd.svg");
    case THBX_Program::Constructor:
        return QStringLiteral(":/program/program_icons/constructor.svg");
    case THBX_Program::Station:
        return QStringLiteral(":/program/program_icons/station.svg");
    }
    return {};
}

} // namespace

QIcon HBX_ProgramIcon(THBX_Program program) {
    Q_INIT_RESOURCE(program_icons); // the pictures live in this static library
    // Drawn here at each size rather than left to an icon-engine plug-in, so the icon does not
    // depend on one being installed.
    QSvgRenderer svg(Picture(program));
    QIcon icon;
    if (!svg.isValid())
        return icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p, QRectF(0, 0, side, side));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

void HBX_UseProgramIcon(THBX_Program program) {
    QGuiApplication::setWindowIcon(HBX_ProgramIcon(program));
}
