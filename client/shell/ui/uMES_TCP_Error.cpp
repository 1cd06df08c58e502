/*
 * Shows and hides a single parentless window with a fixed message and a changeable text under it.
 * ShowError has Instance make the window if there is none, then fills the second label; HideError
 * asks without creating, so hiding before the first error makes nothing.
 */
#include "uMES_TCP_Error.h"

#include "thbx_htmlabel.h"
#include "uMES_G_Res.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMES_TCP_Error::TMES_TCP_Error() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TMES_TCP_Error"));
    setWindowTitle(QStringLiteral("TCP/IP ERROR"));
    auto* lay = new QHBoxLayout(this);
    auto* pic = new QLabel(this);
    pic->setPixmap(QPixmap::fromImage(MES_G_Res.Picture(QStringLiteral("Image_s2"))));
    lay->addWidget(pic, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout();
    lay->addLayout(col, 1);
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->SetHTML(QStringLiteral(
        "<b>Brak połaczenia ze stacją zbierania danych</b><br>sprawdź czy stacja pracuje "
        "<br>sprawdź stan połączeń sieciowych. "));
    HTMLabel2 = new THBX_HTMLabel(this);
    HTMLabel2->setObjectName(QStringLiteral("HTMLabel2"));
    HTMLabel2->SetHTML(QStringLiteral("---"));
    auto* close = new QPushButton(QStringLiteral("Zamknij program"), this);
    // This button ends the whole application's event loop, not just this window.
    QObject::connect(close, &QPushButton::clicked, qApp, &QApplication::quit);
    col->addWidget(HTMLabel1);
    col->addWidget(HTMLabel2);
    col->addWidget(close, 0, Qt::AlignRight);
    resize(520, 220);
}

TMES_TCP_Error* TMES_TCP_Error::Instance(bool create) {
    // The QPointer turns null if the window is destroyed, so the next call with create makes a new
    // one instead of returning a dangling pointer. Without create the result may be null.
    static QPointer<TMES_TCP_Error> w;
    if (!w && create)
        w = new TMES_TCP_Error();
    return w;
}

void TMesTcpErrorWindow::ShowError(const QString& html) {
    TMES_TCP_Error* w = TMES_TCP_Error::Instance(true);
    // The text is replaced on each call, also while the window is already showing.
    w->HTMLabel2->SetHTML(html);
    if (!w->isVisible())
        w->show();
}

void TMesTcpErrorWindow::HideError() {
    if (TMES_TCP_Error* w = TMES_TCP_Error::Instance(false))
        w->hide();
}
