/*
 * Shows local help pages in one shared window and passes web addresses on. Navigate chooses
 * between the two for a caller's address, and the anchor handler does so for links clicked within
 * a page. The window's placement is loaded at its first show and saved at each close.
 */
#include "uHBX_D_HtmlHelpView.h"

#include "thtmlhelp.h"
#include "uHBXC_SForm.h"
#include "uHBX_D_Tools.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

THBX_D_HtmlHelpView* HBX_D_HtmlHelpView() {
    // The QPointer turns null when the window is deleted, so the next call creates a new one
    // instead of using a dead pointer.
    static QPointer<THBX_D_HtmlHelpView> w;
    if (!w)
        w = new THBX_D_HtmlHelpView();
    return w;
}

THBX_D_HtmlHelpView::THBX_D_HtmlHelpView(QWidget* parent) : QWidget(parent, Qt::Window) {
    resize(876, 548);
    Panel1 = new QLabel(this);
    Panel1->setFixedHeight(21);
    WebBrowser1 = new QTextBrowser(this);
    // The browser must not follow links by itself, or the choice in the handler below would be
    // bypassed.
    WebBrowser1->setOpenLinks(false);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl& u) {
        // Local pages stay in the viewer; anything else goes through the desktop service.
        const QUrl target = WebBrowser1->source().resolved(u);
        if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile())
            WebBrowser1->setSource(target);
        else
            HBX_OpenHelpAddress(target.toString());
    });
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Panel1);
    lay->addWidget(WebBrowser1);
}

void THBX_D_HtmlHelpView::Navigate(const QString& address, const QString& strip) {
    setWindowTitle(address);
    Panel1->setText(strip);
    if (address.startsWith(QLatin1String("http://")) ||
        address.startsWith(QLatin1String("https://"))) {
        // A web address returns here, before the viewer is brought up; only its title and strip
        // text have changed.
        HBX_OpenHelpAddress(address);
        return;
    }
    if (QFileInfo(address).isFile())
        WebBrowser1->setSource(QUrl::fromLocalFile(address));
    else
        WebBrowser1->setPlainText(QStringLiteral("Brak pliku ") + address);
    tdialog_tool::ShowOverModal(this);
}

void THBX_D_HtmlHelpView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Loading the placement just once keeps a window the user has moved where it is on later
    // shows.
    if (first) {
        first = false;
        TsForm::LoadPosition(this, QStringLiteral("htmlhelp"));
    }
}

void THBX_D_HtmlHelpView::closeEvent(QCloseEvent* e) {
    TsForm::SavePosition(this, QStringLiteral("htmlhelp"));
    QWidget::closeEvent(e);
}
