/*
 * Supplies the screen-bound half of the utilities: colour conversion, the desktop shell,
 * thumbnails and window placement. InstallGuiUtilities hands the core a palette resolver and the
 * one shell object, so core code can ask for system colours, open documents and show the busy
 * cursor without knowing about widgets. Both thumbnail families end in the single miniaturka that
 * paints on a QImage, which takes its geometry from ThumbnailRect. The window helpers look up a
 * screen by number and do nothing when the widget or the screen is absent.
 */
#include "uHBXL_ui.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <cmath>
#include <mutex>

TmyGraph myGraph;
TmySystemUI mySystemUI;

// ColorToRGB comes first because a TColor may be a system colour number instead of a colour. Red
// is in the low byte: an rgb of 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
QColor TColorToQColor(TColor c) {
    const TColor rgb = ColorToRGB(c);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor QColorToTColor(const QColor& c) {
    return TmyGraphColors::RGB(c.red(), c.green(), c.blue());
}

// Only the low byte selects the role; numbers without a case get the window background. The Active
// group is read, so the answer does not change when a window loses focus. Without an application
// object a default palette stands in.
TColor ResolveSystemColor(TColor c) {
    const QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    QPalette::ColorRole role = QPalette::Window;
    switch (c & 0xFF) {
    case 1:  // desktop
    case 12: // application work space
        role = QPalette::Dark;
        break;
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot light
    case 27:
    case 29: // menu highlight
        role = QPalette::Highlight;
        break;
    case 3: // inactive caption
    case 28:
        role = QPalette::Mid;
        break;
    case 5: // window
        role = QPalette::Base;
        break;
    case 6:  // window frame
    case 21: // 3D dark shadow
        role = QPalette::Shadow;
        break;
    case 7:  // menu text
    case 8:  // window text
    case 9:  // caption text
    case 19: // inactive caption text
        role = QPalette::WindowText;
        break;
    case 14: // highlight text
        role = QPalette::HighlightedText;
        break;
    case 16: // button shadow
        role = QPalette::Dark;
        break;
    case 17: // grey text
        role = QPalette::PlaceholderText;
        break;
    case 18: // button text
        role = QPalette::ButtonText;
        break;
    case 20: // button highlight
    case 22: // 3D light
        role = QPalette::Light;
        break;
    case 23: // info text
        role = QPalette::ToolTipText;
        break;
    case 24: // info background
        role = QPalette::ToolTipBase;
        break;
    case 15: // button face
        role = QPalette::Button;
        break;
    default:
        role = QPalette::Window;
        break;
    }
    return QColorToTColor(pal.color(QPalette::Active, role));
}

namespace {

// Opening through the desktop's handler; programs through QProcess with an argument list.
class TDesktopShell final : public ISystemShell {
public:
    // An existing path becomes a file URL with its absolute path; anything else is read as typed
    // input, so a web address works here too.
    bool OpenDocument(const QString& fileName) override {
        const QFileInfo fi(fileName);
        return QDesktopServices::openUrl(fi.exists() ? QUrl::fromLocalFile(fi.absoluteFilePath())
                                                     : QUrl::fromUserInput(fileName));
    }
    bool OpenUrl(const QString& address) override {
        // "www..." has no scheme; the desktop needs one to pick the browser.
        return QDesktopServices::openUrl(QUrl::fromUserInput(address));
    }
    bool StartProgram(const QString& program, const QStringList& args,
                      const QString& workDir) override {
        return QProcess::startDetached(program, args, workDir);
    }
    // Qt stacks override cursors, so each call with true needs one with false to bring the former
    // cursor back.
    void SetBusyCursor(bool on) override {
        if (!QGuiApplication::instance())
            return;
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }
};

// Lives as long as the program, because SetSystemShell is given its address.
TDesktopShell g_desktopShell;

} // namespace

void InstallGuiUtilities() {
    static std::once_flag once;
    std::call_once(once, [] {
        SetSystemColorResolver(&ResolveSystemColor);
        SetSystemShell(&g_desktopShell);
    });
}

// ---------------------------------------------------------------------------------------------
// TmyGraph

void TmyGraph::GrayScale(QImage& Bitmap) const {
    if (Bitmap.isNull())
        return;
    // RGB888 guarantees three bytes per pixel in the order red, green, blue, which the indexing
    // below relies on.
    Bitmap = Bitmap.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < Bitmap.height(); ++y) {
        uchar* line = Bitmap.scanLine(y);
        for (int x = 0; x < Bitmap.width(); ++x) {
            uchar* px = line + 3 * x;
            // The weights add up to 256, so white stays 255 and the result cannot overflow a byte;
            // pure red gives 77 * 255 / 256 = 76.
            const int g = (77 * px[0] + 150 * px[1] + 29 * px[2]) / 256;
            px[0] = px[1] = px[2] = uchar(g);
        }
    }
}

// Width is fitted first, then height if it is still too large. A 200 x 400 picture in 100 x 100
// becomes 100 x 200, then 50 x 100, placed at (25, 0).
QRect TmyGraph::ThumbnailRect(int w0, int h0, int cw, int ch) {
    if (w0 <= 0 || h0 <= 0)
        return {};
    double w = w0, h = h0;
    const double aspect = w / h;
    if (w > cw) {
        w = cw;
        h = w / aspect;
    }
    if (h > ch) {
        h = ch;
        w = h * aspect;
    }
    // Truncation can bring a very flat picture to zero height, 1000 x 1 in 100 x 100 for instance;
    // the rectangle is then empty and miniaturka draws only the background.
    const int wi = int(std::trunc(w)), hi = int(std::trunc(h));
    return QRect((cw - wi) / 2, (ch - hi) / 2, wi, hi);
}

void TmyGraph::miniaturka(const QImage& Zjpg, QImage& DoImage, TColor bg) const {
    if (DoImage.isNull())
        return;
    QPainter p(&DoImage);
    p.fillRect(DoImage.rect(), TColorToQColor(bg));
    const QRect r = ThumbnailRect(Zjpg.width(), Zjpg.height(), DoImage.width(), DoImage.height());
    if (!r.isEmpty()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(r, Zjpg);
    }
}

void TmyGraph::miniaturkaBmp(const QImage& Zbmp, QImage& DoImage, TColor bg) const {
    miniaturka(Zbmp, DoImage, bg);
}

void TmyGraph::miniaturka(const QImage& Zjpg, QLabel* DoImage, TColor bg) const {
    if (!DoImage || DoImage->width() <= 0 || DoImage->height() <= 0)
        return;
    // A new QImage has undefined pixels; the background fill in the other overload covers them
    // all.
    QImage canvas(DoImage->size(), QImage::Format_RGB32);
    miniaturka(Zjpg, canvas, bg);
    DoImage->setPixmap(QPixmap::fromImage(canvas));
}

void TmyGraph::miniaturkaBmp(const QImage& Zbmp, QLabel* DoImage, TColor bg) const {
    miniaturka(Zbmp, DoImage, bg);
}

// ---------------------------------------------------------------------------------------------
// TmySystemUI

namespace {

QScreen* Monitor(int nr) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return (nr >= 0 && nr < screens.size()) ? screens.at(nr) : nullptr;
}

} // namespace

void TmySystemUI::FormCenter(QWidget* f, int nrMonitor) const {
    QScreen* s = Monitor(nrMonitor);
    if (!f || !s)
        return;
    const QRect g = s->geometry();
    const QRect fr = f->frameGeometry();
    f->move((g.width() - fr.width()) / 2, (g.height() - fr.height()) / 2);
}

void TmySystemUI::FormMaxi(QWidget* f, int nrMonitor) const {
    QScreen* s = Monitor(nrMonitor);
    if (!f || !s)
        return;
    f->setGeometry(s->availableGeometry());
}

void TmySystemUI::PanelCenterForm(QWidget* f, QWidget* p) const {
    if (!f || !p)
        return;
    // move() counts from the parent's corner, so p has to be a direct child of f.
    p->move((f->width() - p->width()) / 2, (f->height() - p->height()) / 2);
}

// A bar at the top pushes the work area down, and its top is the height. Otherwise the rest below
// counts: a 1080 high desktop with a work area of 1040 from 0 gives 40. A bar at the side gives 0.
int TmySystemUI::TaskBarHeightOf(const QRect& desktop, const QRect& workArea) {
    if (workArea.top() > 0)
        return workArea.top();
    return desktop.height() - (workArea.y() + workArea.height());
}

int TmySystemUI::GetTaskBarHeight() const {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return 0;
    return TaskBarHeightOf(s->geometry(), s->availableGeometry());
}

void TmySystemUI::GoPopup(QMenu* pp) const {
    // popup() returns at once, so the menu must outlive this call.
    if (pp)
        pp->popup(QCursor::pos());
}

void TmySystemUI::WaitWithProcess(int dsec, bool cur) const {
    // Puts the desktop shell in place before the base class waits, even if nobody installed it
    // earlier.
    InstallGuiUtilities();
    TmySystem::WaitWithProcess(dsec, cur);
}
