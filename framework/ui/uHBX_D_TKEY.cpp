/*
 * Builds a keyboard of buttons that type into Edit1. Each click hands a caption to Press, which
 * inserts it, deletes, or switches the case of the letter keys. The captions themselves hold the
 * case: Press rewrites them, and a letter key sends whatever it shows at the moment of the click.
 * The dialog ends through CloseWith, and Cancel empties the edit first.
 */
#include "uHBX_D_TKEY.h"

#include "hbx_program_face.h"
#include "uHBX_D_PASS.h"
#include "uHBX_D_Tools.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

namespace {

const char* const kRows[] = {
    "1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM", "ĄĆĘŁŃÓŚŹŻ",
};

// These captions also identify the keys: Press compares against them, so a row key must not carry
// the same text.
const QString kSpace = QStringLiteral("Spacja");
const QString kBack = QString::fromUtf8("⌫");
const QString kShift = QString::fromUtf8("⇧");

} // namespace

THBX_D_TKEY::THBX_D_TKEY(QWidget* parent) : THBX_FrameDialog(parent, false) {
    setFixedSize(978, 508);
    OnEnterKey = [this] { CloseWith(1); };
    OnEscapeKey = [this] { Cancel(); };
    innerFill = 0xFFD7AE; // #AED7FF
    innerLineWidth = 0;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(20, 12, 938, 48);
    Edit1->setFont(HBX_Font(THBX_Face::Sans)); // what "Arial" stands for
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { font-size: 26px; }"));
    const int kw = 84, kh = 56, gap = 6;
    for (int r = 0; r < 5; ++r) {
        // The rows are UTF-8 and must be decoded before indexing, as a letter such as "Ą" takes
        // two bytes but one QChar.
        const QString row = QString::fromUtf8(kRows[r]);
        // Staggers the rows: the third and fifth start 42 px further right, the fourth 84 px. Its
        // first key, "Z", is thus at x = 104 and y = 72 + 3 * 62 = 258.
        const int x0 = 20 + (r == 2 || r == 4 ? kw / 2 : r == 3 ? kw : 0);
        for (int i = 0; i < row.size(); ++i) {
            QPushButton* b = HBX_MakeButton(this, row.mid(i, 1), THBX_ButtonScheme::NeoSilver, 18);
            b->setGeometry(x0 + i * (kw + gap), 72 + r * (kh + gap), kw, kh);
            const bool letter = row.at(i).isLetter();
            if (letter)
                letters_.append(b);
            // The caption is read at the click, not captured, so the key follows the shift state.
            connect(b, &QPushButton::clicked, this, [this, b] { Press(b->text()); });
        }
    }
    // 72 + 5 * 62 = 382, so the special keys end at 438, above the closing buttons at 452.
    const int y5 = 72 + 5 * (kh + gap);
    struct Special {
        QString caption;
        int x, w;
    };
    for (const Special& s :
         {Special{kShift, 20, 130}, Special{kSpace, 160, 560}, Special{kBack, 730, 228}}) {
        QPushButton* b = HBX_MakeButton(this, s.caption, THBX_ButtonScheme::NeoSilver, 16);
        b->setGeometry(s.x, y5, s.w, kh);
        const QString c = s.caption;
        connect(b, &QPushButton::clicked, this, [this, c] { Press(c); });
    }
    auto* ok = HBX_MakeButton(this, QStringLiteral("OK"), THBX_ButtonScheme::NeoSky, 16);
    ok->setObjectName(QStringLiteral("XiButton1"));
    ok->setGeometry(978 / 2 - 210, 508 - 10 - 46, 200, 46);
    auto* cancel = HBX_MakeButton(this, QStringLiteral("Anuluj"), THBX_ButtonScheme::NeoSky, 16);
    cancel->setObjectName(QStringLiteral("XiButton2"));
    cancel->setGeometry(978 / 2 + 10, 508 - 10 - 46, 200, 46);
    connect(ok, &QPushButton::clicked, this, [this] { CloseWith(10); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    dialog_tool.FormPosition(0, this);
}

void THBX_D_TKEY::SetMasked(bool masked) {
    HBX_MaskEdit(Edit1, masked);
}

// Ignoring case finds "Q" also while the key shows "q". It searches all buttons of the dialog,
// "OK" and "Anuluj" included, and returns nullptr when none matches.
QPushButton* THBX_D_TKEY::KeyButton(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text().compare(caption, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

void THBX_D_TKEY::Press(const QString& caption) {
    if (caption == kBack) {
        // backspace and insert act at the cursor, and a selection is removed or replaced.
        Edit1->backspace();
    } else if (caption == kSpace) {
        Edit1->insert(QStringLiteral(" "));
    } else if (caption == kShift) {
        // Shift is a lock that holds until pressed again. It starts true to match the upper-case
        // captions of the rows.
        shift_ = !shift_;
        for (QPushButton* b : letters_)
            b->setText(shift_ ? b->text().toUpper() : b->text().toLower());
    } else {
        Edit1->insert(caption);
    }
    // Returns the focus from the clicked button to the edit, so a real keyboard can go on typing
    // there.
    Edit1->setFocus();
}

void THBX_D_TKEY::Cancel() {
    Edit1->clear();
    CloseWith(0);
}
