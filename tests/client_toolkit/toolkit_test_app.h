#pragma once
// One QApplication for the toolkit's tests (offscreen), and pixel helpers.

#include "tmescanvas.h"

#include "hbx_program_face.h"
#include "hbx_program_icon.h"
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <QtWidgets/QApplication>

#include "mes_phrases.h"
#include "platform/inifile.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

inline QApplication& ToolkitApp() {
    static int argc = 1;
    static char name[] = "test_client_toolkit";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made on the heap and never freed: destroyed at exit it would run the clean-up of QtSql
    // and of pending input events after their registries are gone.
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        HBX_UseProgramFace(); // the face the programs draw in
        HBX_UseProgramIcon(THBX_Program::Client);
        return made;
    }();
    // The phrase table as the clients have it after start-up (status names, captions), before
    // anything reads it; no lang folder is read.
    static const bool phrases = [] {
        static QTemporaryDir home;
        nlang.Init(home.path());
        return MES_LoadPhrases(nullptr);
    }();
    Q_UNUSED(phrases);
    return *app;
}

// #RRGGBB as written in the documentation, as a TColor.
constexpr TColor Html(uint32_t rrggbb) {
    return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}
constexpr TColor Rgb(int r, int g, int b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// The pixel as a TColor.
inline TColor PixelAt(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return Rgb(qRed(p), qGreen(p), qBlue(p));
}

// A picture of w x h filled white with a painter and canvas on it.
struct TestSheet {
    QImage img;
    QPainter painter;
    TMesCanvas cv;
    TestSheet(int w, int h) : img(TMesCanvas::NewImage(w, h)), painter(&img), cv(painter) {}
    // Ends painting and gives the picture.
    const QImage& Done() {
        if (painter.isActive())
            painter.end();
        return img;
    }
};

inline QString ScreensDir() {
    return QStringLiteral(VINTU_SCREENS_DIR);
}

// A base that makes the application exist before a fixture's widgets.
struct ToolkitAppFirst {
    ToolkitAppFirst() { ToolkitApp(); }
};

// For one test: the user's settings file in a temporary folder and a scripted dialog facade of
// kind D behind HBX.D; both are put back afterwards.
template <class D> class ToolkitSession : private ToolkitAppFirst {
public:
    ToolkitSession() {
        HBX.CFG->A.AppLIniFile =
            std::make_unique<TIniFile>(dir_.path() + QStringLiteral("/user.ini"));
        auto d = std::make_unique<D>();
        dialog = d.get();
        HBX.InstallDialog(std::move(d));
    }
    ~ToolkitSession() {
        HBX.InstallDialog(std::make_unique<THBX_Dialog>());
        HBX.CFG->A.AppLIniFile.reset();
    }
    TIniFile& Ini() { return *HBX.CFG->A.AppLIniFile; }

    D* dialog = nullptr;

private:
    QTemporaryDir dir_;
};
