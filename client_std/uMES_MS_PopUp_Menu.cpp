/*
 * Runs a frameless menu whose result code is the tag of the pressed button, or 0 when the user
 * leaves it. Show builds and executes it; the constructor wires the tagged buttons to TagClick,
 * one to SettingsClick and one to a plain close. Two flags decide whether a lost activation or an
 * outside click may close the menu: blokada, raised once a tag is chosen, and own_window_, up
 * while the login or settings window is open. The application-wide mouse filter is in place just
 * between the Show and Hide events.
 */
#include "uMES_MS_PopUp_Menu.h"

#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "uHBX_CORE.h"
#include "uMES_ClientHD_Setup_Form.h"

#include <QtCore/QEvent>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMES_MS_PopUp_Menu::TMES_MS_PopUp_Menu(bool pop, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMES_MS_PopUp_Menu"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Modal to no window of its own (it has no owner): the program's other windows still get
    // their clicks, so a click on the main window reaches the filter below and closes the menu
    // instead of being swallowed by the modality.
    setWindowModality(Qt::WindowModal);
    setFixedWidth(280);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    auto button = [this](QWidget* owner, QVBoxLayout* to, const char* name, const QString& text) {
        auto* b = new QPushButton(text, owner);
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(32);
        to->addWidget(b);
        return b;
    };
    auto* kartoteki = new QGroupBox(slang(666), this);
    kartoteki->setObjectName(QStringLiteral("kartoteki"));
    auto* k = new QVBoxLayout(kartoteki);
    XiButton2 = button(kartoteki, k, "XiButton2", slang(658));
    XiButton3 = button(kartoteki, k, "XiButton3", slang(662));
    XiButton8 = button(kartoteki, k, "XiButton8", slang(659));
    XiButton9 = button(kartoteki, k, "XiButton9", QStringLiteral("Grupa"));
    XiButton10 = button(kartoteki, k, "XiButton10", slang(660));
    XiButton11 = button(kartoteki, k, "XiButton11", slang(661));
    lay->addWidget(kartoteki);
    XiButton4 = button(this, lay, "XiButton4", slang(335));
    XiButton7 = button(this, lay, "XiButton7", slang(657));
    XiButton1 = button(this, lay, "XiButton1", slang(805));
    XiButton14 = button(this, lay, "XiButton14", slang(669));
    XiButton6 = button(this, lay, "XiButton6", slang(664));
    XiButton5 = button(this, lay, "XiButton5", QStringLiteral("X"));
    const std::pair<QPushButton*, int> tags[] = {
        {XiButton2, 3},  {XiButton3, 4},   {XiButton4, 5},   {XiButton7, 8},  {XiButton8, 2},
        {XiButton9, 20}, {XiButton10, 22}, {XiButton11, 23}, {XiButton1, 26}, {XiButton14, 30},
    };
    for (const auto& [b, t] : tags) {
        b->setProperty("Tag", t);
        // The init-capture copies t, since a structured binding cannot be captured by its plain
        // name in C++17.
        connect(b, &QPushButton::clicked, this, [this, t = t] { TagClick(t); });
        // POP mode leaves only the settings.
        b->setEnabled(!pop || t == 30);
    }
    connect(XiButton6, &QPushButton::clicked, this, [this] { SettingsClick(); });
    // tag starts at 0 and TagClick closes the menu as soon as it sets one, so this answers 0.
    connect(XiButton5, &QPushButton::clicked, this, [this] { done(tag); });
    settingsWindow = [](QWidget* owner) { TMES_Client_Setup_Form::Open(owner); };
    Timer1 = new QTimer(this);
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        blokada = false;
    });
}

int TMES_MS_PopUp_Menu::Show(THBX_TitleBar* bar, bool pop) {
    TMES_MS_PopUp_Menu m(pop);
    // The final size has to be settled before the title bar places the menu.
    m.adjustSize();
    if (bar)
        bar->MenuFormPosition(&m);
    return m.exec();
}

void TMES_MS_PopUp_Menu::TagClick(int t) {
    // Raised before done, so that a deactivation arriving while the menu closes cannot turn the
    // chosen tag back into 0.
    blokada = true;
    tag = t;
    done(tag);
}

void TMES_MS_PopUp_Menu::SettingsClick() {
    if (!HBX.USR)
        return;
    // Raised before the login window appears: that window takes the activation, and Deactivated
    // would otherwise close the menu under it.
    own_window_ = true;
    // Runs on every way out of the method from here on, so the logout comes after settingsWindow
    // has returned. The null check above must stay ahead of it, as the guard dereferences HBX.USR.
    const auto back = qScopeGuard([this] {
        // Nobody stays logged in, whatever the login or the permission gave.
        HBX.USR->wyloguj();
        own_window_ = false;
        activateWindow();
    });
    if (HBX.USR->logowanie_z_timerem() && HBX.USR->PTU(QStringLiteral("cklient"), true) &&
        settingsWindow)
        settingsWindow(this);
}

void TMES_MS_PopUp_Menu::Deactivated() {
    if (blokada || own_window_ || !isVisible())
        return;
    tag = 0;
    done(0);
}

bool TMES_MS_PopUp_Menu::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowDeactivate:
        Deactivated();
        break;
    case QEvent::Show:
        // A filter on the application object sees events bound for other windows, which the
        // dialog's own event never receives.
        qApp->installEventFilter(this);
        break;
    case QEvent::Hide:
        qApp->removeEventFilter(this);
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

bool TMES_MS_PopUp_Menu::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
        return false;
    // Qt hands a press to the native window object before the widget; that one is no QWidget and
    // passes through, and the widget's own event is judged next.
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->window() == this || blokada || own_window_ || !isVisible())
        return false;
    // The click closes the menu and does nothing where it landed.
    tag = 0;
    done(0);
    return true;
}

void TMES_MS_PopUp_Menu::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    p.setPen(Qt::black);
    // A one-pixel pen draws one pixel beyond the rectangle's size: at 280 wide the rectangle is
    // cut to 279, so the right edge lands on pixel 279, still inside.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
