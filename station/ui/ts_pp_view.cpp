/*
 * Presents text in an editable box with a button that copies it and one that closes the dialog as
 * accepted.
 */
#include "ts_pp_view.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TS_PP_View::TS_PP_View(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("S_PP_View"));
    auto* root = new QVBoxLayout(this);
    memo = new QPlainTextEdit(this);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Tab key types a tab into the text instead of moving to the buttons.
    memo->setTabChangesFocus(false);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    root->addWidget(memo, 1);
    auto* bottom = new QHBoxLayout;
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    clip_button = new QPushButton(QStringLiteral("kopiuj do schowka"), this);
    bottom->addWidget(ok_button);
    bottom->addStretch(1);
    bottom->addWidget(clip_button);
    root->addLayout(bottom);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(clip_button, &QPushButton::clicked, this, [this] {
        // Copies the whole text as it stands at the click, edits included, whatever is selected.
        if (QClipboard* c = QGuiApplication::clipboard())
            c->setText(memo->toPlainText());
    });
    resize(881, 741);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
