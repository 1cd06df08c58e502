/*
 * Maps each program to an SVG path in the Qt resources and builds an icon in seven sizes from it,
 * for direct use or as the application's window icon.
 */
#include "hbx_program_icon.h"

#include "uHBX_RES_DM.h"

#include <QtGui/QGuiApplication>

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
    // Resources in a static library do not register themselves, so this precedes the path's use.
    Q_INIT_RESOURCE(program_icons); // the pictures live in this static library
    return HBX_SvgIcon(Picture(program), {16, 24, 32, 48, 64, 128, 256});
}

void HBX_UseProgramIcon(THBX_Program program) {
    QGuiApplication::setWindowIcon(HBX_ProgramIcon(program));
}
