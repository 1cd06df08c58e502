/*
 * Shows a text in a read-only memo, with a copy button and one or two closing buttons. The caller
 * fills AdvMemo1 and sets view_only before the first show, because the constructor only builds and
 * wires the widgets. The first showEvent then picks captions and hides the second button where it
 * is not needed. A caller that wants the text edited has to lift the read-only state itself.
 */
#include "uHBX_D_MEMO.h"

#include "hbx_program_face.h"
#include "uHBX_D_Tools.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

THBX_D_MEMO::THBX_D_MEMO(QWidget* parent) : THBX_FrameDialog(parent, false) {
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    innerLineWidth = 0;
    resize(759, 487);
    AdvMemo1 = new QPlainTextEdit(this);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setReadOnly(true);
    auto* strip = new QWidget(this);
    strip->setFixedHeight(44);
    XiButton1 = HBX_MakeButton(strip, QString(), THBX_ButtonScheme::NeoSky, 11);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton2 = HBX_MakeButton(strip, QString(), THBX_ButtonScheme::NeoSky, 11);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton3 = HBX_MakeButton(strip, QString(), THBX_ButtonScheme::NeoSilver, 11);
    XiButton3->setObjectName(QStringLiteral("XiButton3"));
    for (QPushButton* b : {XiButton1, XiButton2, XiButton3})
        b->setFixedSize(120, 32);
    auto* row = new QHBoxLayout(strip);
    row->addWidget(XiButton3);
    row->addStretch();
    row->addWidget(XiButton1);
    row->addWidget(XiButton2);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 0);
    lay->addWidget(AdvMemo1);
    lay->addWidget(strip);
    // XiButton1 ends with 10 in both modes, so in view mode the single button left also ends with
    // 10, not 0.
    connect(XiButton1, &QPushButton::clicked, this, [this] { CloseWith(10); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { CloseWith(0); });
    connect(XiButton3, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(AdvMemo1->toPlainText()); });
}

void THBX_D_MEMO::showEvent(QShowEvent* e) {
    THBX_FrameDialog::showEvent(e);
    // Captions, font and focus are set on the first show only; changing view_only after that has
    // no effect.
    if (!first)
        return;
    first = false;
    XiButton3->setText(dialog_tool.glang(141));
    if (view_only) {
        XiButton2->hide();
        XiButton1->setText(dialog_tool.glang(3));
    } else {
        dialog_tool.SetYesNoButton(XiButton1, XiButton2, false);
    }
    QFont f = HBX_Font(THBX_Face::Sans);
    f.setPixelSize(19);
    AdvMemo1->setFont(f);
    AdvMemo1->setFocus();
}
