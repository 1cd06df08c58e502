/*
 * Builds the buttons, rows, spins, filter lines and grids that the panel's dialogs share, and
 * holds a few helpers for typed text, the wait cursor and database statements. The widgets are
 * made as children of the parent passed in, so Qt deletes them with it, while the grid view of
 * MPO_ListView belongs to the caller. The filter line and the button pair come back as loose
 * layouts that the caller has to add; MPO_OkCancelRow adds its row itself.
 */
#include "uMPO_Ui.h"

#include "thbx_vcl_ui.h"
#include "thbxspin.h"
#include "uHBXC_dataView.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"

#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>

// The check runs after each change of the text. The setPlainText below raises textChanged again,
// but the text then has exactly `limit` characters and the nested call returns at once. bypass is
// kept as a pointer and read on every change, so the flag must live as long as the memo.
void MPO_LimitMemo(QPlainTextEdit* memo, int limit, const bool* bypass) {
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, limit, bypass] {
        if (bypass && *bypass)
            return;
        const QString t = memo->toPlainText();
        if (t.size() <= limit)
            return;
        const qsizetype excess = t.size() - limit;
        // Cuts the excess just before the cursor. With limit 5 and "abcde", typing X after "ab"
        // gives "abXcde": excess 1, at 3, so "ab" + "cde" remains and the cursor goes to 2. The
        // max covers a cursor nearer the start than the excess, where at - excess would be
        // negative.
        const qsizetype at = std::max<qsizetype>(memo->textCursor().position(), excess);
        memo->setPlainText(t.left(at - excess) + t.mid(at));
        // setPlainText moves the cursor to the start, so it is put back where the typing was.
        QTextCursor c = memo->textCursor();
        c.setPosition(int(at - excess));
        memo->setTextCursor(c);
    });
}

QPushButton* MPO_Button(QWidget* parent, const char* name, const QString& caption, int tag,
                        int height) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("Tag", tag);
    b->setMinimumHeight(height);
    // Push buttons in a QDialog are auto-default, so Enter in an edit could click one; this turns
    // that off.
    b->setAutoDefault(false);
    // Room on both sides: a button sized to its caption must not end at the caption's last
    // letter.
    b->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding-left:10px;"
                                    "padding-right:10px;font-size:13pt}"));
    return b;
}

QPushButton* MPO_PictureButton(QWidget* parent, const char* name, int idx, int height) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(height);
    b->setAutoDefault(false);
    THBX_VCLWidgets::XiButtonImgList(b, idx);
    return b;
}

void MPO_Apply(QWidget* w, const TMPO_Btn& s) {
    w->setVisible(s.visible);
    w->setEnabled(s.enabled);
}

int32_t MPO_CalcInt(const QString& caption, int32_t start) {
    return HBX.D ? HBX.D->bigCalcInt(caption, start) : start;
}

// Qt stacks override cursors: each call with true adds one and each call with false removes one,
// so the calls must come in pairs.
void MPO_WaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// "12,5" gives 12.5. A thousands separator is not understood: "1.234,5" becomes "1.234.5", which
// is no number and gives 0. A caller cannot tell a typed 0 from bad text.
double MPO_ParseNumber(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

TMPO_DbQuery::TMPO_DbQuery(TpFIBDatabase* d) : db(d), tr(d) {
    q.Database = d;
    q.SetTransaction(&tr);
}

TFIBError TMPO_DbQuery::Run(const TFIBStatement& st) {
    // A missing database comes back as an ordinary error, so callers check one result for both
    // cases.
    if (!db) {
        TFIBError e;
        e.text = QStringLiteral("no database");
        return e;
    }
    return FIB_Execute(&q, st);
}

TpFIBDatabase* MPO_MainDb() {
    return HBX.DB ? HBX.DB->BaseDataBase : nullptr;
}

// The ok handler has to set the tag and close the dialog itself; nothing here does so on OK. tag
// is written at the click, so it must still exist then, as a member of the dialog does.
TMPO_OkCancel MPO_OkCancelRow(QDialog* d, QBoxLayout* lay, const QString& okCaption,
                              const QString& cancelCaption, int* tag,
                              const std::function<void()>& ok) {
    TMPO_OkCancel b;
    auto* row = new QHBoxLayout;
    b.ok = MPO_Button(d, "XiButton1", okCaption, 0, 50);
    b.cancel = MPO_Button(d, "XiButton2", cancelCaption, 0, 50);
    row->addStretch(1);
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    lay->addLayout(row);
    QObject::connect(b.ok, &QPushButton::clicked, d, ok);
    QObject::connect(b.cancel, &QPushButton::clicked, d, [d, tag] {
        *tag = 0;
        d->reject();
    });
    return b;
}

TMPO_SpinPanel MPO_Spin(QWidget* parent, const char* name, const QString& caption, int size,
                        bool asFloat, int prec, double start, const QString& units, float vMin) {
    TMPO_SpinPanel sp;
    sp.panel = new QWidget(parent);
    sp.panel->setObjectName(QString::fromLatin1(name));
    auto* lay = new QHBoxLayout(sp.panel);
    lay->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(caption, sp.panel);
    label->setMinimumWidth(200);
    lay->addWidget(label);
    auto* box = new QWidget(sp.panel);
    sp.spin = new THBXSpin(box, uint8_t(size), asFloat, prec);
    // The settings are filled in before make(), and the start value is given to the spin once it
    // is made.
    sp.spin->aCaption = caption;
    sp.spin->Units = units;
    sp.spin->vMin = vMin;
    sp.spin->make();
    sp.spin->setValueFloat(start);
    lay->addWidget(box);
    lay->addStretch(1);
    return sp;
}

void MPO_FilterColour(QLineEdit* edit, int rows) {
    // The colour carries red in its lowest byte, then green, then blue, the reverse of the usual
    // RGB order: 0x0080FF is red 255, green 128, blue 0, so the style gets #ff8000.
    const uint32_t c = TmyFibDataBase::FiltrEditColor(rows, edit->text());
    edit->setStyleSheet(
        QStringLiteral("QLineEdit{background:%1}")
            .arg(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)).name()));
}

TMPO_FilterLine MPO_FilterLine(QWidget* parent) {
    TMPO_FilterLine f;
    f.row = new QHBoxLayout;
    f.edit = new QLineEdit(parent);
    f.edit->setObjectName(QStringLiteral("Edit1"));
    f.edit->setMinimumHeight(40);
    f.clear = MPO_Button(parent, "XiButton_x", QStringLiteral("X"), 0, 40);
    f.clear->setFixedWidth(60);
    f.row->addWidget(f.edit, 1);
    f.row->addWidget(f.clear);
    // The handler captures the edit itself, because f is a local that is gone by the click.
    // Clearing a filled edit raises textChanged, so a list connected to that signal reloads
    // without code for the X.
    QLineEdit* e = f.edit;
    QObject::connect(f.clear, &QPushButton::clicked, e, [e] { e->clear(); });
    return f;
}

// Hands both buttons back through the references and connects nothing; the caller attaches the
// clicks.
QHBoxLayout* MPO_ButtonPair(QWidget* parent, QPushButton*& first, const char* firstName,
                            const QString& firstCaption, QPushButton*& second,
                            const char* secondName, const QString& secondCaption) {
    auto* row = new QHBoxLayout;
    first = MPO_Button(parent, firstName, firstCaption, 0, 50);
    second = MPO_Button(parent, secondName, secondCaption, 0, 50);
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

// The view keeps the address of the model, so the model must outlive it. The caller sets its
// handlers on the result and then calls MakeView.
std::unique_ptr<THBXC_DataViewSimple> MPO_ListView(QWidget* panel, THBXC_DataObject& model) {
    auto dv = std::make_unique<THBXC_DataViewSimple>();
    dv->base_panel = panel;
    dv->DataO = &model;
    dv->lines_count = 2;
    dv->font_size = 12;
    return dv;
}
