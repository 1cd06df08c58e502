/*
 * Shows the state of a TS_Script in a window and passes two actions back to it: switching the
 * console on or off and clearing it. The constructor builds the controls and hooks itself into the
 * script's OnChange and OnShow. From then on changes arrive through OnChange, which queues one
 * Refresh for the next turn of the event loop. The script is held by reference and has to outlive
 * the window, whose destructor takes the hooks out again.
 */
#include "tsscriptform.h"

#include "uS_Script.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

// The Qt::Window flag makes this a window of its own even with a parent, which still deletes it.
TS_ScriptForm::TS_ScriptForm(TS_Script& script, QWidget* parent)
    : QWidget(parent, Qt::Window), script_(script) {
    setWindowTitle(QStringLiteral("Skrypt"));
    auto* root = new QVBoxLayout(this);
    status_panel = new QLabel(this);
    // Without this the label would not paint its palette's background, and the red error colour
    // set by Refresh would not show.
    status_panel->setAutoFillBackground(true);
    root->addWidget(status_panel);

    tabs = new QTabWidget(this);
    auto* scriptTab = new QWidget(tabs);
    auto* scriptLayout = new QVBoxLayout(scriptTab);
    script_memo = new QPlainTextEdit(scriptTab);
    script_memo->setReadOnly(true);
    compile_label = new QLabel(scriptTab);
    scriptLayout->addWidget(script_memo, 1);
    scriptLayout->addWidget(compile_label);
    tabs->addTab(scriptTab, QStringLiteral("Skrypt"));

    auto* consoleTab = new QWidget(tabs);
    auto* consoleLayout = new QHBoxLayout(consoleTab);
    auto* left = new QVBoxLayout;
    auto* bar = new QHBoxLayout;
    console_check = new QCheckBox(QStringLiteral("koncola aktywna"), consoleTab);
    clear_button = new QPushButton(QStringLiteral("kasuj"), consoleTab);
    bar->addWidget(console_check);
    bar->addWidget(clear_button);
    bar->addStretch(1);
    console_memo = new QPlainTextEdit(consoleTab);
    console_memo->setReadOnly(true);
    left->addLayout(bar);
    left->addWidget(console_memo, 1);
    watch_label = new QLabel(consoleTab);
    watch_label->setTextFormat(Qt::RichText);
    watch_label->setMinimumWidth(160);
    watch_label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    consoleLayout->addLayout(left, 1);
    consoleLayout->addWidget(watch_label);
    tabs->addTab(consoleTab, QStringLiteral("Konsola"));
    root->addWidget(tabs, 1);
    resize(800, 600);

    connect(console_check, &QCheckBox::toggled, this,
            [this](bool on) { script_.SetConsoleOn(on); });
    connect(clear_button, &QPushButton::clicked, this, [this] { script_.ConsoleClear(); });
    // The script runs on the main thread, as this window does; a call of "task" may change the
    // console many times, the window follows once afterwards.
    script_.OnChange = [this] {
        if (refresh_pending_)
            return;
        refresh_pending_ = true;
        // With this window as the context, a queued refresh is dropped if the window is deleted
        // first.
        QTimer::singleShot(0, this, [this] {
            // The flag is cleared before Refresh, so a change reported during the refresh queues
            // another one instead of being lost.
            refresh_pending_ = false;
            Refresh();
        });
    };
    script_.OnShow = [this] {
        show();
        raise();
    };
    // Shows the state the script already has, since OnChange reports only later changes.
    Refresh();
}

TS_ScriptForm::~TS_ScriptForm() {
    // The script outlives the window: it must not call into it afterwards.
    script_.OnChange = nullptr;
    script_.OnShow = nullptr;
}

// Reads everything anew from the script, so it can be called at any time on the main thread. The
// normal background colour comes from the window's own palette, which lets the panel lose its red
// once the error is gone.
void TS_ScriptForm::Refresh() {
    status_panel->setText(script_.StatusText());
    QPalette p = status_panel->palette();
    p.setColor(QPalette::Window,
               script_.StatusError() ? QColor(Qt::red) : palette().color(QPalette::Window));
    status_panel->setPalette(p);
    // Setting the text again would reset the scroll position and selection, so an unchanged script
    // text is left alone.
    if (script_memo->toPlainText() != script_.script_text)
        script_memo->setPlainText(script_.script_text);
    compile_label->setText(script_.compile_message);
    // Setting the check box would otherwise emit toggled and send the state straight back to the
    // script through SetConsoleOn.
    const QSignalBlocker block(console_check);
    console_check->setChecked(script_.ConsoleOn());
    console_memo->setPlainText(script_.Console().join(u'\n'));
    // the panel's own indent markup becomes a fixed-width cell for the label
    QString html = script_.dbg_label();
    html.replace(QStringLiteral("<ind=\"60\">"), QStringLiteral("&nbsp;&nbsp;&nbsp;"));
    watch_label->setText(html);
}

// Unchecking the box emits toggled, which switches the script's console off while nobody is
// watching it. After the window is shown again, the console stays off until it is switched on.
void TS_ScriptForm::closeEvent(QCloseEvent* e) {
    console_check->setChecked(false);
    QWidget::closeEvent(e);
}
