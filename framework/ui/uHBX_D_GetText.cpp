/*
 * Asks for one line of text under an HTML prompt. The caller sets aCaption before Build, which
 * passes it to the label. Every way out set up here goes through Accept or Cancel, so sOut is
 * filled in both cases: with the typed text and tag 10, or with aStart and tag 0. While noSymbol
 * is set, an event filter on Edit1 holds back the refused characters.
 */
#include "uHBX_D_GetText.h"

#include "hbx_program_face.h"
#include "thbx_htmlabel.h"
#include "uHBXL_ui.h"
#include "uHBX_D_Tools.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

bool THBX_D_GetText::IsRefusedSymbol(QChar c) {
    // The string is created once and kept for later calls. A hyphen is refused, for example, while
    // an underscore or a space passes.
    static const QString refused = QStringLiteral(".,/\\@#$%&()[]<>?*\"^{}-:;");
    return refused.contains(c);
}

THBX_D_GetText::THBX_D_GetText(QWidget* parent) : THBX_FrameDialog(parent) {
    dialog_tool.SetMouseDrag(this);
    OnEnterKey = [this] { Accept(); };
    OnEscapeKey = [this] { Cancel(); };
    setFixedSize(406, 108);
    auto* img = new QLabel(this);
    img->setScaledContents(true);
    img->setPixmap(dialog_tool.GetGraphic(2));
    img->setGeometry(12, 26, 36, 36);
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->setGeometry(58, 22, 330, 24);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(HBX_Font(THBX_Face::Sans)); // what "Arial" stands for
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFC4; font-size: 13px; }"));
    Edit1->setGeometry(58, 46, 330, 22);
    // The filter sees each key press before the edit field does, so a refused character never
    // reaches the text.
    Edit1->installEventFilter(this);
    auto* strip = new QWidget(this);
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, TColorToQColor(dialog_tool.StripColor(2)));
    strip->setPalette(pal);
    // The strip is 34 high and starts at 72, which leaves 2 pixels below it. The buttons on it
    // cover 110..195 and 207..292 of 402, so both side margins are 110.
    strip->setGeometry(2, 108 - 2 - 34, 402, 34);
    auto* ok = HBX_MakeButton(strip, QString(), THBX_ButtonScheme::NeoSky, 10);
    ok->setObjectName(QStringLiteral("XiButton1"));
    auto* cancel = HBX_MakeButton(strip, QString(), THBX_ButtonScheme::NeoSky, 10);
    cancel->setObjectName(QStringLiteral("XiButton2"));
    ok->setGeometry(110, 5, 85, 24);
    cancel->setGeometry(207, 5, 85, 24);
    dialog_tool.SetYesNoButton(ok, cancel, true);
    connect(ok, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    // The inherited connection is replaced so that closing from the corner also puts aStart into
    // sOut.
    disconnect(closeButton_, nullptr, this, nullptr);
    connect(closeButton_, &QPushButton::clicked, this, [this] { Cancel(); });
}

void THBX_D_GetText::Build() {
    HTMLabel1->SetHTML(aCaption);
    PlaceCloseButton();
    closeButton_->raise();
    dialog_tool.FormPosition(0, this);
}

void THBX_D_GetText::Accept() {
    sOut = Edit1->text();
    CloseWith(10);
}

void THBX_D_GetText::Cancel() {
    sOut = aStart;
    CloseWith(0);
}

void THBX_D_GetText::showEvent(QShowEvent* e) {
    THBX_FrameDialog::showEvent(e);
    dialog_tool.mouse_goto(this, 10, 10);
    Edit1->setFocus();
}

bool THBX_D_GetText::eventFilter(QObject* o, QEvent* e) {
    if (o == Edit1 && e->type() == QEvent::KeyPress && noSymbol) {
        // Keys that give no text, such as the arrows, have an empty string here and go on to the
        // field.
        const QString t = static_cast<QKeyEvent*>(e)->text();
        if (t.size() == 1 && IsRefusedSymbol(t.at(0))) {
            QApplication::beep();
            // Returning true ends the handling of the key; all other events go on to the base
            // class.
            return true;
        }
    }
    return THBX_FrameDialog::eventFilter(o, e);
}
