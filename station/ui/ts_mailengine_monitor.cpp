/*
 * Shows the mail engine's lines in a read-only box, polling them once a second through Refresh.
 */
#include "ts_mailengine_monitor.h"

#include "uS_MailEngine.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

Ts_MailEngine_Monitor::Ts_MailEngine_Monitor(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("s_MailEngine_Monitor"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    root->addWidget(memo);
    resize(712, 435);
    // Runs after resize, because rect() must already have the final size to centre the window.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &Ts_MailEngine_Monitor::Refresh);
    timer_.start();
    // Fills the box at once instead of after the first second.
    Refresh();
}

void Ts_MailEngine_Monitor::Refresh() {
    const QString text = MailEngine.MonitorLines().join(QLatin1Char('\n'));
    // Setting the text resets scroll position and selection, so it is done only when something
    // changed.
    if (memo->toPlainText() != text)
        memo->setPlainText(text);
}
