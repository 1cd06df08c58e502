/*
 * Asks for a password in one masked edit, or in two when a new one is set. The caller fills dset,
 * calls Build to lay the dialog out for that mode, and shows it. Accept lets RetPass compare the
 * edits and fill pass before it closes with 10, while Cancel empties everything and closes with 0.
 * A click on a link in the label closes with 1 and an empty pass.
 */
#include "uHBX_D_PASS.h"

#include "hbx_program_face.h"
#include "thbx_htmlabel.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_D_Tools.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

// The rule is appended, so style rules set earlier on the edit survive. It is added for an
// unmasked edit too, where it has no visible effect until the echo mode becomes Password.
void HBX_MaskEdit(QLineEdit* e, bool masked) {
    if (!e)
        return;
    // 35 is "#": the style's own bullet would not match the rest of the suite.
    e->setStyleSheet(e->styleSheet() +
                     QStringLiteral(" QLineEdit { lineedit-password-character: 35; }"));
    e->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

namespace {

QLineEdit* PassEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFont(HBX_Font(THBX_Face::Sans)); // what "Arial" stands for
    e->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFC4; font-size: 19px; }"));
    // Has to follow setStyleSheet above, which replaces the whole sheet and would drop the "#"
    // rule.
    HBX_MaskEdit(e, true);
    // Passwords are compared upper-cased, so the edit shows what will be compared.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString up = t.toUpper();
        if (up != t) {
            // setText moves the cursor to the end, so the position is kept. Typing b between A and
            // C gives "AbC" with the cursor at 2; without the restore it would jump to 3. setText
            // does not emit textEdited, so this handler does not call itself.
            const int pos = e->cursorPosition();
            e->setText(up);
            e->setCursorPosition(pos);
        }
    });
    return e;
}

} // namespace

THBX_D_PASS::THBX_D_PASS(QWidget* parent) : THBX_FrameDialog(parent) {
    dialog_tool.SetMouseDrag(this);
    OnEnterKey = [this] { Accept(); };
    OnEscapeKey = [this] { Cancel(); };
    Image1 = new QLabel(this);
    Image1->setScaledContents(true);
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    Edit1 = PassEdit(this, "Edit1");
    Edit2 = PassEdit(this, "Edit2");
    Panel1 = new QWidget(this);
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, TColorToQColor(dialog_tool.StripColor(5)));
    Panel1->setPalette(pal);
    XiButton1 = HBX_MakeButton(Panel1, QString(), THBX_ButtonScheme::NeoSky);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton2 = HBX_MakeButton(Panel1, QString(), THBX_ButtonScheme::NeoSky);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    connect(XiButton1, &QPushButton::clicked, this, [this] { Accept(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { Cancel(); });
    // Drops the frame's own click handler first, so that the close button runs only Cancel and the
    // typed text is emptied on that way out too.
    disconnect(closeButton_, nullptr, this, nullptr);
    connect(closeButton_, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(HTMLabel1, &THBX_HTMLabel::AnchorClick, this, [this](const QString&) {
        pass.clear();
        CloseWith(1);
    });
}

// Reads dset, so it must be filled before the call. One password gives a height of 150, two give
// 160. The large button strip (height 190, strip 90, 14 pt) applies only with one password; its
// buttons are then 90 - 12 = 78 px high.
void THBX_D_PASS::Build() {
    Image1->setPixmap(dialog_tool.GetGraphic(7));
    dialog_tool.SetYesNoButton(XiButton1, XiButton2, false);
    Edit2->setVisible(dset.asGetPass);
    int h = 150, strip = 40, pt = 11;
    if (dset.asGetPass) {
        HTMLabel1->SetHTML(dialog_tool.glang(81));
        h = 160;
    } else {
        HTMLabel1->SetHTML(dialog_tool.glang(83));
        if (dset.big_size) {
            h = 190;
            strip = 90;
            pt = 14;
        }
    }
    const int w = 358;
    setFixedSize(w, h);
    Image1->setGeometry(14, 28, 48, 48);
    HTMLabel1->SetFontSize(dset.big_size ? 14 : 10);
    HTMLabel1->setGeometry(80, 24, w - 90, 26);
    const int editTop = 52;
    Edit1->setGeometry(80, editTop, w - 100, 28);
    Edit2->setGeometry(80, editTop + 32, w - 100, 28);
    Panel1->setGeometry(frameSide, h - frameSide - strip, w - 2 * frameSide, strip);
    HBX_StyleButton(XiButton1, THBX_ButtonScheme::NeoSky, pt);
    HBX_StyleButton(XiButton2, THBX_ButtonScheme::NeoSky, pt);
    XiButton1->setGeometry(Panel1->width() / 2 - 98, 6, 90, strip - 12);
    XiButton2->setGeometry(Panel1->width() / 2 + 8, 6, 90, strip - 12);
    PlaceCloseButton();
    closeButton_->raise();
    dialog_tool.FormPosition(0, this);
}

// On a mismatch pass keeps its former value and the dialog stays open, so the user can correct the
// text. With asGetPass off the hidden Edit2 is not looked at.
bool THBX_D_PASS::RetPass() {
    if (dset.asGetPass && Edit1->text() != Edit2->text()) {
        HBX.D->OK_Warning(dialog_tool.glang(96));
        return false;
    }
    pass = Edit1->text();
    return true;
}

void THBX_D_PASS::Accept() {
    Tag = 10;
    if (RetPass())
        CloseWith(10);
}

void THBX_D_PASS::Cancel() {
    pass.clear();
    Edit1->clear();
    Edit2->clear();
    CloseWith(0);
}

void THBX_D_PASS::showEvent(QShowEvent* e) {
    THBX_FrameDialog::showEvent(e);
    if (first) {
        first = false;
        if (dset.position_mode == 0)
            dialog_tool.mouse_goto(this, 10, 10);
        Edit1->setFocus();
    }
}
