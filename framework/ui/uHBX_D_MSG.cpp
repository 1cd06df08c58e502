/*
 * Shows a short message in a frameless window and hides it again after a number of ticks.
 * ShowMessage sets the text, look, place and count and starts Timer1; Timer1Timer counts down and
 * hides the window. The window is reused, so the look of one message stays until another valid
 * styl replaces it.
 */
#include "uHBX_D_MSG.h"

#include "thbx_dialog_frame.h"
#include "thbx_htmlabel.h"
#include "uHBXL_ui.h"
#include "uHBX_D_Tools.h"
#include "uHBX_RES_DM.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

THBX_D_MSG* HBX_D_MSG() {
    // QPointer becomes null when the window is deleted, so the next call makes a new one instead
    // of returning a dangling pointer.
    static QPointer<THBX_D_MSG> w;
    if (!w)
        w = new THBX_D_MSG();
    return w;
}

THBX_D_MSG::THBX_D_MSG(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(457, 80);
    dialog_tool.SetMouseDrag(this);
    Image1 = new QLabel(this);
    Image1->setGeometry(10, 18, 56, 56);
    Image1->setScaledContents(true);
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->setGeometry(74, 16, 457 - 74 - 8, 80 - 16 - 4);
    XiButton_close = HBX_MakeButton(this, QStringLiteral("X"), THBX_ButtonScheme::NeoRose, 8);
    XiButton_close->setGeometry(457 - 24 - 10, 0, 24, 13);
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &THBX_D_MSG::Timer1Timer);
    connect(XiButton_close, &QPushButton::clicked, this, [this] {
        Timer1.stop();
        hide();
    });
}

void THBX_D_MSG::ShowMessage(const QString& msg, int styl, int atime, QWidget* master) {
    struct Look {
        TColor fill;
        int picture;
    };
    static const Look looks[4] = {{TmyGraphColors::RGB(0xFF, 0xFF, 0xB3), 1},
                                  {TmyGraphColors::RGB(0xF3, 0xF3, 0xF3), 2},
                                  {TmyGraphColors::RGB(0xFF, 0xCE, 0xCE), 3},
                                  {TmyGraphColors::RGB(0x2F, 0xFF, 0x2F), 7}};
    HTMLabel1->SetHTML(msg);
    // The range check also guards the index into looks, which has exactly four entries.
    if (styl >= 0 && styl <= 3) {
        fill = looks[styl].fill;
        Image1->setPixmap(dialog_tool.GetGraphic(looks[styl].picture));
    }
    if (master)
        move(master->x() + 30, master->y() + 50);
    else
        mySystemUI.FormCenter(this, 0);
    show();
    raise();
    update();
    // With 500 ms ticks an atime of 6 lasts about 3 s; 0 or less hides on the first tick. A new
    // message overwrites the old count.
    count = atime;
    Timer1.start();
}

void THBX_D_MSG::Timer1Timer() {
    raise();
    --count;
    if (count <= 0) {
        Timer1.stop();
        hide();
    }
}

void THBX_D_MSG::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The coloured part is painted over the black, which leaves a 13 px bar on top and 2 px on the
    // other sides.
    p.fillRect(rect(), Qt::black);
    p.fillRect(QRect(2, 13, width() - 4, height() - 15), TColorToQColor(fill));
}
