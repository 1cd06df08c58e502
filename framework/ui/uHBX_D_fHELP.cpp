/*
 * Shows numbered help pages in a single reusable tool window. ShowPage reads the page's settings,
 * text and optional picture from a folder, stacks them by their measured heights, then sizes,
 * centres and shows the window. Links in the text and the PDF button both go through the same
 * address opener. Showing goes through the modal loan, so the page can be used while a modal
 * dialog is open.
 */
#include "uHBX_D_fHELP.h"

#include "thbx_dialog_frame.h"
#include "thbx_htmlabel.h"
#include "thtmlhelp.h"
#include "uHBXL_ui.h"
#include "uHBX_D_Tools.h"

#include "platform/inifile.h"
#include "thbx_imagereader.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <algorithm>

THBX_D_fHELP* HBX_D_fHELP() {
    // The pointer clears itself if the window is deleted, which can happen while it is a child of
    // a modal window, and the next call then makes a new one.
    static QPointer<THBX_D_fHELP> w;
    if (!w)
        w = new THBX_D_fHELP();
    return w;
}

THBX_D_fHELP::THBX_D_fHELP(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    HTMLabel1 = new THBX_HTMLabel(this);
    connect(HTMLabel1, &THBX_HTMLabel::AnchorClick, this,
            [](const QString& a) { HBX_OpenHelpAddress(a); });
    Image1 = new QLabel(this);
    XiButton1 = HBX_MakeButton(this, QStringLiteral("OK"), THBX_ButtonScheme::NeoSky, 10);
    XiButton1->setFixedSize(80, 26);
    Panel_pdf = new QWidget(this);
    Panel_pdf->setAutoFillBackground(true);
    QPalette pp = Panel_pdf->palette();
    pp.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x82));
    Panel_pdf->setPalette(pp);
    auto* l1 = new QLabel(QStringLiteral("PDF online"), Panel_pdf);
    l1->setGeometry(8, 4, 80, 18);
    Label2 = new QLabel(Panel_pdf);
    Label2->setGeometry(90, 4, 200, 18);
    XiButton2 = HBX_MakeButton(Panel_pdf, QStringLiteral("Open"), THBX_ButtonScheme::NeoSun, 9);
    XiButton2->setGeometry(300, 2, 60, 22);
    Panel_pdf->setFixedSize(370, 26);
    connect(XiButton1, &QPushButton::clicked, this, &QWidget::close);
    // The address is read at the click, so the button opens the one belonging to the page loaded
    // last.
    connect(XiButton2, &QPushButton::clicked, this, [this] { HBX_OpenHelpAddress(pdf_adress); });
}

// The error pointer is written without a test, so it must not be null.
bool THBX_D_fHELP::ShowPage(const QString& folder, int nr, QString* error) {
    XiButton1->setToolTip(QString::number(nr));
    TMemIniFile ini(HBX_HelpFileCase(folder + QStringLiteral("_h.ini")));
    const QString sec = QStringLiteral("h%1").arg(nr);
    const bool it = ini.ReadBool(sec, QStringLiteral("it"), false);
    const bool pdf = ini.ReadBool(sec, QStringLiteral("pdf"), false);
    const QString textPath = HBX_HelpFileCase(folder + QStringLiteral("h%1.txt").arg(nr));
    QFile f(textPath);
    // The text is opened before the window's content is touched, so a failed call leaves the
    // previous page in place apart from the button's tooltip.
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Brak pliku ") + textPath;
        return false;
    }
    setWindowTitle(ini.ReadString(sec, QStringLiteral("c"), QString()));
    Panel_pdf->setVisible(pdf);
    Label2->setText(ini.ReadString(sec, QStringLiteral("pdfn"), QStringLiteral("??")));
    pdf_adress = ini.ReadString(sec, QStringLiteral("pdfa"), QString());
    HTMLabel1->SetHTML(QString::fromUtf8(f.readAll()));
    // The label must have its final size here, because the positions below are computed from its
    // height.
    HTMLabel1->AutoSize(600);

    // A picture that is missing or cannot be read shows no picture.
    const QImage pic =
        THBX_ImageReader::FromFile(HBX_HelpFileCase(folder + QStringLiteral("h%1.bmp").arg(nr)));
    int okTop = 0;
    if (!pic.isNull()) {
        Image1->setPixmap(QPixmap::fromImage(pic));
        Image1->setFixedSize(pic.size());
        Image1->show();
        // The flag puts the picture above the text. With a picture 200 high and text 100 high, the
        // text starts at 243 and okTop is 363; without the flag the picture starts at 133 and
        // okTop is 353. The common step below then takes 10 off.
        if (it) {
            Image1->move(10, 23);
            HTMLabel1->move(10, 23 + pic.height() + 20);
            okTop = HTMLabel1->y() + HTMLabel1->height() + 20;
        } else {
            HTMLabel1->move(10, 23);
            Image1->move(10, 23 + HTMLabel1->height() + 10);
            okTop = Image1->y() + pic.height() + 20;
        }
    } else {
        Image1->hide();
        HTMLabel1->move(10, 20);
        okTop = 20 + HTMLabel1->height() + 20;
    }
    okTop -= 10;
    XiButton1->move(10, okTop);
    Panel_pdf->move(100, okTop);
    // The minimum of 480 plus 20 gives 500, which holds the PDF strip that runs from 100 to 470.
    const int w = std::max({HTMLabel1->width(), pic.isNull() ? 0 : pic.width(), 480}) + 20;
    resize(w, okTop + 26 + 10);
    mySystemUI.FormCenter(this, 0);
    // Size and position are set first because lending the window to a modal one preserves its
    // geometry.
    tdialog_tool::ShowOverModal(this);
    return true;
}
