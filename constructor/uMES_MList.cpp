/*
 * Edits four mailing lists, each a name and a memo of addresses, that live together in row 1 of
 * CFG_ML. Execute runs the dialog; its first showing calls Load to fill the fields, and OkClick
 * calls Save and closes only when the write succeeded. LooksLikeAddress serves the colour marks in
 * the memos alone and does not hold up a save. Load and Save both go through Db and give up when
 * it returns null.
 */
#include "uMES_MList.h"

#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QSyntaxHighlighter>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Marks the lines of an address memo that are not an address, so a typing error shows before
// the engine meets it; the text itself is never changed.
class TAddressMarker final : public QSyntaxHighlighter {
public:
    explicit TAddressMarker(QTextDocument* doc) : QSyntaxHighlighter(doc) {
        bad_.setForeground(QColor(192, 0, 0));
        bad_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        bad_.setUnderlineColor(QColor(192, 0, 0));
    }

protected:
    // Qt calls this again for a block whenever the block changes, and one block is one line of the
    // memo. A failing line is marked whole, a blank one not at all.
    void highlightBlock(const QString& text) override {
        if (!text.trimmed().isEmpty() && !TMES_MList::LooksLikeAddress(text))
            setFormat(0, int(text.size()), bad_);
    }

private:
    QTextCharFormat bad_;
};

// A stem of MLIST and a k of 2 give MLIST2; Load appends N to that for the name column, MLIST2N.
QString Column(const char* stem, int k) {
    return QLatin1String(stem) + QString::number(k);
}

} // namespace

TMES_MList::TMES_MList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMES_MList"));
    setWindowTitle(QStringLiteral("Listy mailowe"));
    resize(560, 460);
    auto* root = new QVBoxLayout(this);
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    for (int k = 0; k < kLists; ++k) {
        auto* page = new QWidget(pgc);
        auto* l = new QFormLayout(page);
        names[size_t(k)] = new QLineEdit(page);
        names[size_t(k)]->setObjectName(QStringLiteral("Edit_name%1").arg(k + 1));
        memos[size_t(k)] = new QPlainTextEdit(page);
        memos[size_t(k)]->setObjectName(QStringLiteral("Memo_list%1").arg(k + 1));
        // The document owns its highlighter, so no pointer is kept.
        new TAddressMarker(memos[size_t(k)]->document());
        l->addRow(QStringLiteral("nazwa"), names[size_t(k)]);
        l->addRow(QStringLiteral("Adresy"), memos[size_t(k)]);
        pgc->addTab(page, QStringLiteral("Lista %1").arg(k + 1));
    }
    root->addWidget(pgc, 1);
    auto* bar = new QHBoxLayout;
    Button_ok = new QPushButton(QStringLiteral("OK"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    Button_anuluj->setObjectName(QStringLiteral("Button_anuluj"));
    bar->addStretch(1);
    bar->addWidget(Button_ok);
    bar->addWidget(Button_anuluj);
    root->addLayout(bar);
    connect(Button_ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

int TMES_MList::Execute(QWidget* parent) {
    // The result is that of exec: 1 after a stored OK, 0 after a cancel. Tag ends with the window
    // and does not reach the caller.
    TMES_MList w(parent);
    return w.exec();
}

void TMES_MList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!loaded_) {
        // Set before the read, so a later showing neither repeats a failed read nor overwrites
        // what was typed.
        loaded_ = true;
        Load();
    }
}

TpFIBDatabase* TMES_MList::Db() const {
    return db ? db : (HBX.DB ? HBX.DB->BaseDataBase : nullptr);
}

bool TMES_MList::LooksLikeAddress(const QString& line) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*[^@\\s<>,;]+@[^@\\s<>,;.]+(\\.[^@\\s<>,;.]+)+\\s*$"));
    return re.match(line).hasMatch();
}

bool TMES_MList::Load() {
    TpFIBDatabase* d = Db();
    if (!d)
        return false;
    TpFIBTransaction tr;
    tr.SetDefaultDatabase(d);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    const TFIBError e =
        FIB_Execute(&q, {QStringLiteral("select M.* \nfrom CFG_ML M\nwhere M.id = 1 ")});
    // An error and a missing row 1 both leave before any field is touched.
    if (!e.IsEmpty() || q.RecordCount() == 0)
        return false;
    q.First();
    for (int k = 1; k <= kLists; ++k) {
        memos[size_t(k - 1)]->setPlainText(q.FieldByName(Column("MLIST", k)).AsString());
        names[size_t(k - 1)]->setText(q.FieldByName(Column("MLIST", k) + u'N').AsString());
    }
    return true;
}

bool TMES_MList::Save() {
    TpFIBDatabase* d = Db();
    if (!d)
        return false;
    QVariantList values{1};
    // The values are positional: the id, four address texts, then four names, nine for the nine
    // placeholders. One mixed loop would put the first name into MLIST2.
    for (int k = 0; k < kLists; ++k)
        values << memos[size_t(k)]->toPlainText();
    for (int k = 0; k < kLists; ++k)
        values << names[size_t(k)]->text();
    TpFIBTransaction tr;
    tr.SetDefaultDatabase(d);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    // One statement in one transaction, and row 1 is made when it is missing.
    const TFIBError e = FIB_Execute(
        &q,
        {QStringLiteral("update or insert into CFG_ML (ID, MLIST1, MLIST2, MLIST3, MLIST4, "
                        "MLIST1N, MLIST2N, MLIST3N, MLIST4N) values (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                        "matching (ID)"),
         values, true});
    if (e.IsEmpty())
        return true;
    if (HBX.D)
        HBX.D->OK_Stop(QStringLiteral("Listy mailowe nie zostały zapisane<br>") +
                       e.text.toHtmlEscaped());
    return false;
}

void TMES_MList::OkClick() {
    if (!Save())
        return;
    Tag = 10;
    accept();
}
