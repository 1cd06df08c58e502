/*
 * One window serves as the start splash and as the about box. Configure fills the texts from the
 * program's version data and sets the width, 710 px for the start and 400 px for the about box,
 * and ShowLog widens it again to bring the log memo into view. The constructor sets the interval
 * of Timer1 but does not start it, so the splash closes by itself only if its user starts the
 * timer.
 */
#include "uHBX_D_SPLASH.h"

#include "thbx_dialog_frame.h"
#include "thbx_htmlabel.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

QString HBX_MakerSite() {
    return QStringLiteral("https://vintu.example");
}

namespace {
// Shared by both accessors below; it turns null by itself when the window is deleted, so neither
// can return a dangling pointer.
QPointer<THBX_D_SPLASH> g_splash;
}

THBX_D_SPLASH* HBX_D_SPLASH() {
    if (!g_splash)
        g_splash = new THBX_D_SPLASH();
    return g_splash;
}

// Lets a caller reach an existing splash without creating one as a side effect.
THBX_D_SPLASH* HBX_D_SPLASH_IfMade() {
    return g_splash;
}

THBX_D_SPLASH::THBX_D_SPLASH(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setFixedSize(710, 393);
    setWindowOpacity(240.0 / 255.0);
    Image1 = new QLabel(this);
    Image1->setGeometry(12, 85, 381, 129);
    Image1->setScaledContents(true);
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->setGeometry(12, 10, 410, 70);
    Label_sinfo = new QLabel(this);
    Label_sinfo->setGeometry(12, 222, 410, 20);
    HTMLabel_c = new THBX_HTMLabel(this);
    HTMLabel_c->setGeometry(12, 244, 410, 40);
    HTMLabel3 = new THBX_HTMLabel(this);
    HTMLabel3->setGeometry(12, 288, 410, 66);
    connect(HTMLabel3, &THBX_HTMLabel::AnchorClick, this,
            [](const QString& a) { HBX_OpenHelpAddress(a); });
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(436, 8, 260, 341);
    Memo1->setReadOnly(true);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #FFFFD2; }"));
    Label2 = HBX_MakeButton(this, QStringLiteral(">>"), THBX_ButtonScheme::NeoSilver, 8);
    // Inside the 400 px of the about window, its caption clear of the frame.
    Label2->setGeometry(366, 364, 30, 22);
    HBX_FitButtonCaption(Label2, THBX_ButtonScheme::NeoSilver, 8);
    Label1 = new QLabel(QStringLiteral("--"), this);
    Label1->setGeometry(12, 366, 40, 20);
    XiButton1 = HBX_MakeButton(this, QStringLiteral("OK"), THBX_ButtonScheme::NeoSky, 10);
    XiButton1->setGeometry(296, 364, 64, 24);
    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &THBX_D_SPLASH::Timer1Timer);
    connect(XiButton1, &QPushButton::clicked, this, &QWidget::close);
    // The log is read at the click, so lines added after construction are included. HBX.D may
    // still be null then, which gives an empty log.
    connect(Label2, &QPushButton::clicked, this,
            [this] { ShowLog(HBX.D ? HBX.D->splash_memo : QStringList()); });
}

// False until SetPicture has been given an image that is not null, since the label starts without
// a pixmap.
bool THBX_D_SPLASH::HasPicture() const {
    return !Image1->pixmap().isNull();
}

void THBX_D_SPLASH::SetPicture(const QImage& img) {
    Image1->setPixmap(QPixmap::fromImage(img));
}

// HBX.CFG must exist by now, as it is used unchecked; HBX.LANG may still be null, and then the
// title stays empty.
void THBX_D_SPLASH::Configure(bool about) {
    asInfo = about;
    const TappVersion& v = HBX.CFG->V;
    Label_sinfo->setText(v.S.splash_info);
    HTMLabel_c->SetHTML(v.S.spalsh_info_c);
    // Memo1 starts at x = 436, so a width of 400 cuts it off without hiding it, while Label2 ends
    // at 396 and stays reachable.
    setFixedWidth(about ? 400 : 710);
    XiButton1->setVisible(about);
    HTMLabel1->SetHTML(HBX.LANG ? HBX.LANG->fraza2Param(124, QString::fromLatin1(v.S.AppName),
                                                        v.ProgramIDhtml_full)
                                : QString());
    const QString site = HBX_MakerSite();
    QString links = QStringLiteral("www:<IND x=\"120\"><a href=\"%1\">%1</a>").arg(site);
    // The name is plain text going into markup, so it is escaped. Both values go into one arg
    // call, which replaces in a single pass, so a "%2" inside the name is left alone.
    if (!v.S.strona_produktu.isEmpty())
        links += QStringLiteral("<br>%1:<IND x=\"120\"><a href=\"%2\">%2</a>")
                     .arg(v.S.strona_produktu_name.toHtmlEscaped(), v.S.strona_produktu);
    if (!v.S.strona_doc.isEmpty())
        links += QStringLiteral("<br>%1:<IND x=\"120\"><a href=\"%2\">%2</a>")
                     .arg(v.S.strona_doc_name.toHtmlEscaped(), v.S.strona_doc);
    HTMLabel3->SetHTML(links);
}

void THBX_D_SPLASH::ShowLog(const QStringList& log) {
    setFixedWidth(710);
    Memo1->setPlainText(log.join(u'\n'));
}

void THBX_D_SPLASH::Timer1Timer() {
    // Counting from 0, ticks 1 to 3 only show the number, and the fourth stops the timer and
    // closes the window.
    ++tcount;
    Label1->setText(QString::number(tcount));
    // Only the tick that passes 3 closes: the count is never reset, so a splash shown again
    // later stays until it is closed.
    if (tcount > 3)
        Timer1.stop();
    if (tcount == 4)
        close();
}

void THBX_D_SPLASH::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // With a height of 393 the strip starts at y = 362, just above the buttons at 364.
    p.fillRect(QRect(0, height() - 31, width(), 31), QColor(0xC6, 0xDF, 0xFF));
    p.setPen(QColor(160, 160, 160));
    // A 1 px pen draws the right and bottom edges one pixel outside the given rectangle, so it is
    // shrunk by one to keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
