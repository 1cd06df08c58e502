/*
 * Reads, shows, edits and saves the three text cards of a machine, held in one SV_KINFO row whose
 * id is the machine number. The dialog loads at its first showing and keeps for each card a text,
 * a time of last change and the id of the user who made it. Typing renews the time and user of
 * that card in memory; the database is written when OK calls Save. Time 0 stands for "no date"
 * throughout, and the helpers at the top translate it to and from a null column.
 */
#include "uMPO_KInfo.h"

#include "uMPO_Ui.h"

#include "thbx_usr.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_TUTable.h"

#include "platform/clock.h"

#include <QtCore/QDebug>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

TDateTime Stamp(const TFIBValue& v) {
    return v.IsNull() ? 0 : v.AsDateTime();
}

// The inverse of Stamp: 0 becomes an empty QVariant, so a card that was never stamped does not
// acquire a date by being saved.
QVariant StampParam(TDateTime dt) {
    return dt == 0 ? QVariant() : QVariant(FIB_ToTimestamp(dt));
}

} // namespace

// Resets r first, so after an error or a missing row it holds defaults. A missing row is not an
// error: the result is empty and r.found stays false, which is how a caller tells the cases apart.
TFIBError MPO_ReadKInfo(TpFIBDatabase* db, int32_t nrsv, TSVKInfoRec& r) {
    r = TSVKInfoRec{};
    TMPO_DbQuery dq(db);
    TpFIBQuery& q = dq.q;
    const TFIBError e =
        dq.Run({QStringLiteral("select K.* \nfrom SV_KINFO K\nwhere K.id = :id "), {nrsv}});
    if (!e.IsEmpty() || q.RecordCount() == 0)
        return e;
    q.First();
    r.found = true;
    r.description = q.FieldByName(QStringLiteral("DESCRIPTION")).AsString();
    r.regno = q.FieldByName(QStringLiteral("REGNO")).AsString();
    r.localization = q.FieldByName(QStringLiteral("LOCALIZATION")).AsString();
    r.foto1 = q.FieldByName(QStringLiteral("FOTO1")).AsInteger();
    r.foto2 = q.FieldByName(QStringLiteral("FOTO2")).AsInteger();
    // Column names are built from the card number: i = 0 reads K1, K1N, K1LE and K1EID into
    // element 0 of the arrays.
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        r.k[size_t(i)] = q.FieldByName("K" + n).AsString();
        r.kn[size_t(i)] = q.FieldByName("K" + n + "N").AsString();
        r.kle[size_t(i)] = Stamp(q.FieldByName("K" + n + "LE"));
        r.keid[size_t(i)] = q.FieldByName("K" + n + "EID").AsInteger();
    }
    return e;
}

// Writes the text, time and user of all three cards in one statement; the tab names and the other
// columns are left as they are. rows may be null; otherwise it is zeroed first, so it is defined
// after a failure too.
TFIBError MPO_SaveKInfo(TpFIBDatabase* db, int32_t nrsv, const std::array<QString, 3>& k,
                        const std::array<TDateTime, 3>& kle, const std::array<int32_t, 3>& keid,
                        int* rows) {
    if (rows)
        *rows = 0;
    TMPO_DbQuery dq(db);
    const TFIBError e = dq.Run(TFIBStatement::Named(
        QStringLiteral("update SV_KINFO    set \n"
                       "K1 = :K1, K2 = :K2, K3 = :K3 , K1LE = :K1LE, K2LE = :K2LE, "
                       "K3LE = :K3LE, K1EID = :K1EID, K2EID = :K2EID, K3EID = :K3EID \n"
                       "WHERE id = :id"),
        {{QStringLiteral("K1"), k[0]},
         {QStringLiteral("K2"), k[1]},
         {QStringLiteral("K3"), k[2]},
         {QStringLiteral("K1LE"), StampParam(kle[0])},
         {QStringLiteral("K2LE"), StampParam(kle[1])},
         {QStringLiteral("K3LE"), StampParam(kle[2])},
         {QStringLiteral("K1EID"), keid[0]},
         {QStringLiteral("K2EID"), keid[1]},
         {QStringLiteral("K3EID"), keid[2]},
         {QStringLiteral("id"), nrsv}},
        true));
    if (e.IsEmpty() && rows)
        *rows = dq.q.RowsAffected();
    return e;
}

// A name stored with the machine wins over the configured one. n counts from 1, unlike the array
// and tab indexes, and any other number without a stored name gives an empty string.
QString MPO_KInfoTabName(int n, const QString& stored) {
    if (!stored.isEmpty())
        return stored;
    switch (n) {
    case 1:
        return masterCFG.karta1;
    case 2:
        return masterCFG.karta2;
    case 3:
        return masterCFG.karta3;
    default:
        return QString();
    }
}

QString MPO_KInfoDateText(TDateTime dt) {
    return dt == 0 ? QString() : myTime.DateStr(dt) + u' ' + myTime.TimeStr(dt);
}

// The user name is escaped because the result goes into a rich-text label, where markup characters
// in a name would be interpreted.
QString MPO_KInfoStampHtml(TDateTime le, int32_t eid) {
    return slang(132) + ' ' + MPO_KInfoDateText(le) + "  " + slang(133) + ' ' +
           MES_DB_TUTable.FindUserAsString(eid).toHtmlEscaped();
}

TMPO_KInfo::TMPO_KInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_KInfo"));
    setWindowTitle(QStringLiteral("Karta maszyny"));
    resize(1000, 700);
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab{min-height:36px;padding:0 16px;"
                                               "font-size:12pt}"));
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(PageControl1);
        auto* pl = new QVBoxLayout(page);
        HTMLabel[size_t(i)] = new QLabel(page);
        HTMLabel[size_t(i)]->setObjectName(QStringLiteral("HTMLabel%1").arg(i + 1));
        HTMLabel[size_t(i)]->setTextFormat(Qt::RichText);
        Memo[size_t(i)] = new QPlainTextEdit(page);
        Memo[size_t(i)]->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        QFont f = Memo[size_t(i)]->font();
        f.setPointSize(12);
        Memo[size_t(i)]->setFont(f);
        pl->addWidget(HTMLabel[size_t(i)]);
        pl->addWidget(Memo[size_t(i)], 1);
        // No record has been read yet, so the configured name is shown until Load puts in the
        // stored one.
        PageControl1->addTab(page, MPO_KInfoTabName(i + 1, QString()));
        // textChanged also fires when the program fills the memo, hence the loading_ test. A real
        // edit stamps just its own card, at each change, so the last keystroke counts; without a
        // user the id is 0. The label above keeps showing the stamp that was loaded.
        connect(Memo[size_t(i)], &QPlainTextEdit::textChanged, this, [this, i] {
            if (loading_)
                return;
            d[size_t(i)] = plat::Clock().Now();
            ido[size_t(i)] = HBX.USR ? HBX.USR->CU.id : 0;
        });
    }
    PageControl1->setCurrentIndex(0);
    lay->addWidget(PageControl1, 1);
    const TMPO_OkCancel b =
        MPO_OkCancelRow(this, lay, slangf(QStringLiteral("OK^L3")),
                        slangf(QStringLiteral("Anuluj^L4")), &Tag, [this] { Save(); });
    XiButton1 = b.ok;
    XiButton2 = b.cancel;
}

// Loads once only: showing the dialog again must not overwrite text being edited. nrsv has to be
// set before the first showing, as Load reads the row by it.
void TMPO_KInfo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first)
        Load();
}

bool TMPO_KInfo::Load() {
    first = false;
    TSVKInfoRec r;
    const TFIBError e = MPO_ReadKInfo(MPO_MainDb(), nrsv, r);
    if (!e.IsEmpty())
        qWarning().noquote() << "machine card" << nrsv << "not read:" << e.text;
    // Marks the fills below as not being edits, since setPlainText raises textChanged at once,
    // inside the call.
    loading_ = true;
    for (size_t i = 0; i < 3; ++i) {
        Memo[i]->setPlainText(r.k[i]);
        PageControl1->setTabText(int(i), MPO_KInfoTabName(int(i) + 1, r.kn[i]));
        d[i] = r.kle[i];
        ido[i] = r.keid[i];
        HTMLabel[i]->setText(MPO_KInfoStampHtml(d[i], ido[i]));
    }
    loading_ = false;
    setWindowTitle(QStringLiteral("Karta maszyny"));
    return e.IsEmpty();
}

// Saves the three cards together. An untouched card goes back with the time and user it was loaded
// with: after an edit to card 2 alone, K2, K2LE and K2EID change while the values of cards 1 and 3
// stay the same.
void TMPO_KInfo::Save() {
    std::array<QString, 3> k;
    for (size_t i = 0; i < 3; ++i)
        k[i] = Memo[i]->toPlainText();
    int rows = 0;
    const TFIBError e = MPO_SaveKInfo(MPO_MainDb(), nrsv, k, d, ido, &rows);
    if (!e.IsEmpty()) {
        qWarning().noquote() << "machine card" << nrsv << "not saved:" << e.text;
        if (HBX.D)
            HBX.D->OK_Stop(e.text.toHtmlEscaped());
        // Leaves without accept(), so the dialog stays open with the typed text and saving can be
        // tried again.
        return;
    }
    // An update that matches no row raises no error, so the count is the only sign here that the
    // machine has no card.
    if (rows == 0)
        qWarning().noquote() << "machine card" << nrsv << "has no row: nothing was saved";
    // Set before accept(), so code that resumes when the dialog ends already finds the new Tag.
    Tag = 10;
    accept();
}
