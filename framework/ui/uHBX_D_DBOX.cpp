/*
 * Shows a message or a question and reports the answer as a tag and a string. The caller fills
 * dset and runs Build before showing the window, since Build derives the colours, sizes and
 * buttons from it. Buttons, keys, the close button and clicked anchors all end in Finish, which
 * sets resultStr and closes. Text measuring goes through the shared dialog_tool, whose results
 * have to be read straight after the measuring call.
 */
#include "uHBX_D_DBOX.h"

#include "thbx_htmlabel.h"
#include "uHBXL_ui.h"
#include "uHBX_D_Tools.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <algorithm>

THBX_D_DBOX::THBX_D_DBOX(QWidget* parent) : THBX_FrameDialog(parent) {
    dialog_tool.SetMouseDrag(this);
    // Enter gives the same outcome as the first button and Escape the same as the second, even
    // when a plain message hides the second one.
    OnEnterKey = [this] { Finish(1, QStringLiteral("OK")); };
    OnEscapeKey = [this] { Finish(0, QStringLiteral("ANULUJ")); };
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    XiButton1 = HBX_MakeButton(Panel1, QString(), THBX_ButtonScheme::NeoSky);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton2 = HBX_MakeButton(Panel1, QString(), THBX_ButtonScheme::NeoSky);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    connect(XiButton1, &QPushButton::clicked, this, [this] { Finish(1, QStringLiteral("OK")); });
    connect(XiButton2, &QPushButton::clicked, this,
            [this] { Finish(0, QStringLiteral("ANULUJ")); });
    // The base class's own connection is removed first. Otherwise the close button would also run
    // that handler, and resultStr should come from Finish alone.
    disconnect(closeButton_, nullptr, this, nullptr);
    connect(closeButton_, &QPushButton::clicked, this,
            [this] { Finish(0, QStringLiteral("ANULUJ")); });
    connect(HTMLabel1, &THBX_HTMLabel::AnchorClick, this,
            [this](const QString& a) { Finish(1, a.toUpper()); });
}

void THBX_D_DBOX::Finish(int tag, const QString& result) {
    // The string is stored before closing, so it is in place when the caller goes on.
    resultStr = result;
    CloseWith(tag);
}

void THBX_D_DBOX::Build() {
    // Styles outside 1..7 are pulled to the nearest end, 0 to 1 and 9 to 7, because st indexes the
    // table of looks below.
    const int st = std::clamp<int>(dset.styl, 1, 7);
    const TDALook& look = dialog_tool.DL[size_t(st)];
    innerFill = look.bgcolor;
    innerLine = look.bgcolor;
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, TColorToQColor(dialog_tool.StripColor(st)));
    Panel1->setPalette(pal);
    HTMLabel1->SetFontColor(TColorToQColor(look.fColor));

    // The left edge of the text. The picture ends at 18 + 64 = 82, so the text starts at 100;
    // style 7 has no picture and starts at 10.
    int zone = 100;
    if (st <= 6) {
        Image1->setPixmap(dialog_tool.GetGraphic(st));
        Image1->setGeometry(18, 30, 64, 64);
        Image1->show();
    } else {
        Image1->hide();
        zone = 10;
    }
    const int strip = dset.big_size ? 90 : 40;
    const int btnPt = dset.big_size ? 14 : 11;
    const QSize minSize = dset.big_size ? QSize(450, 260) : QSize(300, 150);
    const int msgPt = dset.big_size ? 15 : 9;

    // This has to come before the size is worked out, as HLabelW and HlabelH are read from it. A
    // text of 300 by 120 beside a picture in the small box gives a width of 100 + 300 + 10 = 410
    // and a height of 120 + 40 + 30 = 190.
    dialog_tool.SetHlabel(HTMLabel1, dset.tbody, msgPt);
    const int w = std::max(minSize.width(), zone + dialog_tool.HLabelW + 10);
    const int h = std::max(minSize.height(), dialog_tool.HlabelH + strip + 30);
    setFixedSize(w, h);
    HTMLabel1->move(zone, 26);
    Panel1->setGeometry(frameSide, h - frameSide - strip, w - 2 * frameSide, strip);

    HBX_StyleButton(XiButton1, THBX_ButtonScheme::NeoSky, btnPt);
    HBX_StyleButton(XiButton2, THBX_ButtonScheme::NeoSky, btnPt);
    const int bw = dset.big_size ? 140 : 90, bh = strip - 12;
    const bool question = st == 5 || st == 6;
    if (question) {
        dialog_tool.SetYesNoButton(XiButton1, XiButton2, false);
        XiButton2->show();
        // The two buttons stand 8 pixels either side of the middle. On a panel 300 wide with 90
        // pixel buttons they cover 52..142 and 158..248.
        XiButton1->setGeometry(Panel1->width() / 2 - bw - 8, 6, bw, bh);
        XiButton2->setGeometry(Panel1->width() / 2 + 8, 6, bw, bh);
    } else {
        XiButton1->setText(dialog_tool.glang(3));
        XiButton2->hide();
        XiButton1->setGeometry((Panel1->width() - bw) / 2, 6, bw, bh);
    }
    PlaceCloseButton();
    closeButton_->raise();
    if (question && !dset.big_size)
        dialog_tool.FormPosition(1, this);
    else
        dialog_tool.FormPosition(0, this);
}

void THBX_D_DBOX::showEvent(QShowEvent* e) {
    THBX_FrameDialog::showEvent(e);
    // A later show of the same window skips these steps.
    if (first_) {
        first_ = false;
        if (dset.position_mode == 0)
            dialog_tool.mouse_goto(this, 10, 10);
        dialog_tool.fakeEdit(this);
    }
}
