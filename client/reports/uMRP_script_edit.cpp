/*
 * Lays out three columns side by side: the script memo with its buttons, a read-only help text and
 * a list of data codes. Text goes in through SetText and comes out through Text as a list of
 * lines; nothing here parses or stores it. The help, the skeleton and the code list are built by
 * static functions, and the code list takes its captions from SCEXP_CodeCaption, so it follows the
 * table used by the export itself.
 */
#include "uMRP_script_edit.h"

#include "uHBX_RES_DM.h"
#include "uMRP_ResultGrid.h"
#include "uMRP_script_pp.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

TMRP_script_edit::TMRP_script_edit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMRP_script_edit"));
    setWindowTitle(QStringLiteral("edycja skryptu"));
    resize(1100, 760);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    AdvMemo1 = new QPlainTextEdit(this);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    // The resource module may be absent; the memo then works with its default look.
    if (HBX_RES_DM)
        HBX_RES_DM->AdvMemoSetOnlyStyle(AdvMemo1, false);
    XiButton_skeleton = new QPushButton(QStringLiteral("Wpisz szkielet skryptu"), this);
    XiButton_skeleton->setObjectName(QStringLiteral("XiButton_skeleton"));
    left->addWidget(AdvMemo1, 1);
    left->addWidget(XiButton_skeleton);
    left->addLayout(MRP_OkCancel(this, Button_ok, Button_anuluj));
    // Stretch factors 3, 2 and 2 share the width: of 1100 pixels the script side gets about 3/7,
    // some 470 before margins.
    root->addLayout(left, 3);
    auto* help = new QVBoxLayout;
    help->addWidget(new QLabel(QStringLiteral("<b>POMOC</b>"), this));
    help->addWidget(new QLabel(QStringLiteral("opis skryptu"), this));
    Memo_help = new QPlainTextEdit(this);
    Memo_help->setObjectName(QStringLiteral("Memo_help"));
    Memo_help->setReadOnly(true);
    Memo_help->setPlainText(HelpLines().join(u'\n'));
    if (HBX_RES_DM)
        HBX_RES_DM->AdvMemoSetOnlyStyle(Memo_help, false);
    help->addWidget(Memo_help, 1);
    root->addLayout(help, 2);
    auto* codes = new QVBoxLayout;
    codes->addWidget(new QLabel(QStringLiteral("numery parametu data"), this));
    HTMLabel_codes = new QTextBrowser(this);
    HTMLabel_codes->setObjectName(QStringLiteral("HTMLabel_codes"));
    HTMLabel_codes->setHtml(CodesHtml());
    codes->addWidget(HTMLabel_codes, 1);
    root->addLayout(codes, 2);
    connect(XiButton_skeleton, &QPushButton::clicked, this, [this] { Skeleton(); });
    // Tag is set before the dialog closes, so it is ready when the call that showed the dialog
    // returns. Esc goes straight to reject and leaves Tag alone, which on a new dialog is 0, the
    // same as "Anuluj".
    connect(Button_ok, &QPushButton::clicked, this, [this] {
        Tag = 10;
        accept();
    });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

// setPlainText also resets the undo history, so a text replaced here, by Skeleton too, cannot be
// brought back with undo.
void TMRP_script_edit::SetText(const QStringList& lines) {
    AdvMemo1->setPlainText(lines.join(u'\n'));
}

// An empty memo gives a list holding one empty line, not an empty list, because split returns at
// least one part.
QStringList TMRP_script_edit::Text() const {
    return AdvMemo1->toPlainText().split(u'\n');
}

void TMRP_script_edit::Skeleton() {
    SetText(SkeletonLines());
}

// A group report with two columns. The sv key is parsed in this mode too, but it picks the machine
// only in modes 1 and 2.
QStringList TMRP_script_edit::SkeletonLines() {
    return {QStringLiteral("[config]"),
            QStringLiteral("mode=0"),
            QStringLiteral("group=1"),
            QStringLiteral("sv=1"),
            QString(),
            QStringLiteral("[C1]"),
            QStringLiteral("name=maszyna"),
            QStringLiteral("data=1"),
            QString(),
            QStringLiteral("[C2]"),
            QStringLiteral("name=OEE"),
            QStringLiteral("data=50")};
}

QStringList TMRP_script_edit::HelpLines() {
    const char* const lines[] = {"Główny klucz konfiguracyjny",
                                 "[config]",
                                 "mode=0",
                                 "// rodzaj raportu",
                                 "// 0 - dla wybranej grupy",
                                 "// 1 - miesięczny (dni)",
                                 "// 2 - miesięczny (dni/zmiany)",
                                 "",
                                 "group=1",
                                 "",
                                 "sv=1",
                                 "",
                                 "",
                                 "Konfiguracja kolumn",
                                 "[Cx]",
                                 "gdzie x jest numerem kolumny",
                                 "name=",
                                 "// nazwa kolumny",
                                 "",
                                 "data=1",
                                 "// typ danej",
                                 "",
                                 "unit=",
                                 "// jednostka",
                                 "",
                                 "tf=",
                                 "// format czasu",
                                 "// 0 - xxD xx:xx:xx",
                                 "// 1 - czas w sekundach",
                                 "// 2 - czas w minutach",
                                 "// 3 - czas w godzinach"};
    // The literals are UTF-8 bytes, so they are decoded with fromUtf8; a Latin-1 conversion would
    // break the Polish letters.
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

QString TMRP_script_edit::CodesHtml() {
    // A table whose first column is as wide as the indent: every caption starts at the same
    // place of its line, whatever its number's width.
    QString s;
    // Appends one table row to s, which is captured by reference. The caption is escaped because
    // it lands inside markup.
    const auto line = [&s](int n, int indent) {
        s += QStringLiteral("<tr><td width=\"") + QString::number(indent) + QStringLiteral("\">") +
             QString::number(n) + QStringLiteral("</td><td>") +
             SCEXP_CodeCaption(n).toHtmlEscaped() + QStringLiteral("</td></tr>");
    };
    const QString table = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">");
    const QString gap = QStringLiteral("<tr><td colspan=\"2\">&nbsp;</td></tr>");
    s += table;
    for (int n = 0; n <= 94; ++n) {
        // Codes 61 to 69 have no caption and would show as bare numbers.
        if (n > 60 && n < 70)
            continue;
        line(n, 20);
        // These are the last codes of their blocks, so a blank row follows each. A block added or
        // extended in the caption table needs this list adjusted.
        if (n == 15 || n == 30 || n == 39 || n == 49 || n == 60)
            s += gap;
    }
    s += QStringLiteral("</table><br><b>parametry dla trybu produkt/zlecenie</b>") + table;
    // The order codes have three digits, so their number column is 30 wide instead of 20.
    for (int n = 100; n <= 104; ++n)
        line(n, 30);
    s += QStringLiteral("</table>");
    return s;
}
