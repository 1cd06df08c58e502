/*
 * Lays out a keypad in two sizes over one TKalkulator, which holds the running state of the
 * calculation. Clicks, and typed keys in the large size, call the calculator and then Refresh
 * copies its entry to the display. The caller sets value and then calls Build, which loads it into
 * the calculator. Accepting stores the result of EndCalc in value and closes with 10; cancelling
 * closes with 0 and leaves value alone.
 */
#include "uHBX_D_CALC.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>

namespace {

// The caption is both the text on the key and the command the click handler compares, so changing
// one means changing the other. Columns and rows count from 0.
struct KeyDef {
    const char* caption;
    const char* name;
    int col, row;
};

// Four columns, five rows of keys under the display.
const KeyDef kKeys[] = {
    {"AC", "XiButton13", 0, 0},    {"-1", "XiButton14", 1, 0}, {"+1", "XiButton15", 2, 0},
    {"/", "XiButton19", 3, 0},     {"7", "XiButton7", 0, 1},   {"8", "XiButton8", 1, 1},
    {"9", "XiButton9", 2, 1},      {"x", "XiButton18", 3, 1},  {"4", "XiButton4", 0, 2},
    {"5", "XiButton5", 1, 2},      {"6", "XiButton6", 2, 2},   {"-", "XiButton20", 3, 2},
    {"1", "XiButton31", 0, 3},     {"2", "XiButton32", 1, 3},  {"3", "XiButton33", 2, 3},
    {"+", "XiButton16", 3, 3},     {"0", "XiButton10", 0, 4},  {".", "XiButton21", 1, 4},
    {"- / +", "XiButton22", 2, 4}, {"=", "XiButton17", 3, 4},
};

} // namespace

THBX_D_CALC::THBX_D_CALC(QWidget* parent, bool big) : THBX_FrameDialog(parent), big_(big) {
    blackFrameAlways = true;
    innerFill = 0xF0F0F0;
    innerLine = 0xF0F0F0;
    innerLineWidth = 0;
    frameTop = 2;
    dialog_tool.SetMouseDrag(this);
    if (closeButton_)
        closeButton_->hide();
    const QSize client = big ? QSize(364, 475) : QSize(160, 224);
    setFixedSize(client);
    const QSize disp = big ? QSize(345, 49) : QSize(144, 25);
    const QSize key = big ? QSize(81, 58) : QSize(33, 25);
    // Four keys and three gaps fill the display width exactly: 4 * 81 + 3 * 7 = 345 in the large
    // size, 4 * 33 + 3 * 4 = 144 in the small one. Changing a key width or the gap breaks that
    // alignment.
    const int gap = big ? 7 : 4, x0 = (client.width() - disp.width()) / 2, y0 = 8;
    Entry = new QLabel(this);
    Entry->setObjectName(QStringLiteral("Entry"));
    Entry->setGeometry(x0, y0, disp.width(), disp.height());
    Entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Entry->setStyleSheet(QStringLiteral("QLabel { background: #FFFFE8; border: 1px solid #808080;"
                                        " padding-right: 4px; font-size: %1pt; }")
                             .arg(big ? 22 : 11));
    const int fontPt = big ? 16 : 9;
    for (const KeyDef& k : kKeys) {
        QPushButton* b = HBX_MakeButton(this, QString::fromLatin1(k.caption),
                                        THBX_ButtonScheme::NeoSilver, fontPt);
        b->setObjectName(QString::fromLatin1(k.name));
        // In the large size "7" (column 0, row 1) lands at x = 9 and y = 8 + 49 + 7 + 65 = 129.
        b->setGeometry(x0 + k.col * (key.width() + gap),
                       y0 + disp.height() + gap + k.row * (key.height() + gap), key.width(),
                       key.height());
        // "- / +" in a 33 px key leaves no room for the usual padding.
        HBX_FitButtonCaption(b, THBX_ButtonScheme::NeoSilver, fontPt);
        const QString c = b->text();
        // The caption is captured by value because the handler runs long after this loop pass has
        // ended. OpKey takes 0 for plus, 1 for minus, 2 for times and 3 for divide; keyPressEvent
        // relies on the same codes.
        connect(b, &QPushButton::clicked, this, [this, c] {
            if (c == QLatin1String("AC"))
                calc.reset();
            else if (c == QLatin1String("-1"))
                calc.DecKey();
            else if (c == QLatin1String("+1"))
                calc.IncKey();
            else if (c.size() == 1 && c.at(0).isDigit())
                calc.Digit(c.toInt());
            else if (c == QLatin1String("+"))
                calc.OpKey(0);
            else if (c == QLatin1String("-"))
                calc.OpKey(1);
            else if (c == QLatin1String("x"))
                calc.OpKey(2);
            else if (c == QLatin1String("/"))
                calc.OpKey(3);
            else if (c == QLatin1String("="))
                calc.OKKey();
            else if (c == QLatin1String("- / +"))
                calc.SignKey();
            else if (c == QLatin1String("."))
                calc.DotKey();
            Refresh();
        });
    }
    // The strip takes the height left under the five key rows. Large: it starts at 8 + 49 + 7 + 5
    // * 65 = 389 and is 475 - 389 - 8 = 78 high; small: 182 and 34.
    const int stripTop = y0 + disp.height() + gap + 5 * (key.height() + gap);
    auto* ok = HBX_MakeButton(this, QString(), THBX_ButtonScheme::NeoSky, big ? 14 : 9);
    ok->setObjectName(QStringLiteral("XiButton1"));
    auto* cancel = HBX_MakeButton(this, QString(), THBX_ButtonScheme::NeoSky, big ? 14 : 9);
    cancel->setObjectName(QStringLiteral("XiButton2"));
    const int bw = (disp.width() - gap) / 2, bh = client.height() - stripTop - 8;
    ok->setGeometry(x0, stripTop, bw, bh);
    cancel->setGeometry(x0 + bw + gap, stripTop, bw, bh);
    dialog_tool.SetYesNoButton(ok, cancel, true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The result is stored before closing, so it is ready when the caller sees 10.
        value = calc.EndCalc();
        CloseWith(10);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { CloseWith(0); });
}

QPushButton* THBX_D_CALC::KeyButton(const QString& caption) const {
    // The match is exact, and the frame's close button is passed over by name whatever its
    // caption. A caption that no button carries gives nullptr.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption && b->objectName() != QLatin1String("XiButton_close"))
            return b;
    return nullptr;
}

void THBX_D_CALC::Build() {
    dialog_tool.FormPosition(1, this);
    calc.entry = TKalkulator::Format4(value);
    // The small one starts its total at the value; the large one at 0, so its +1 and -1
    // start from 0 while an operator takes the shown value as its first operand.
    if (!big_)
        calc.Total = value;
    Refresh();
}

void THBX_D_CALC::Refresh() {
    Entry->setText(calc.entry);
}

void THBX_D_CALC::keyPressEvent(QKeyEvent* e) {
    // The small window leaves its keyboard handling to the frame.
    if (!big_) {
        THBX_FrameDialog::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    if (t.size() == 1 && t.at(0).isDigit()) {
        calc.Digit(t.toInt());
    } else if (e->key() == Qt::Key_Backspace) {
        // Backspace clears the calculator just as "AC" does; it does not remove a single digit.
        calc.reset();
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        value = calc.EndCalc();
        CloseWith(10);
        return;
    } else if (e->key() == Qt::Key_Escape) {
        CloseWith(0);
        return;
    } else if (t == QLatin1String("+")) {
        calc.OpKey(0);
    } else if (t == QLatin1String("-")) {
        calc.OpKey(1);
    } else {
        // Keys not handled above, "*" and "/" among them, go to the frame and leave the calculator
        // and the display unchanged.
        THBX_FrameDialog::keyPressEvent(e);
        return;
    }
    e->accept();
    Refresh();
}
