/*
 * Describes the global settings as a table of keys and builds the dialog that edits them from it.
 * MakeGlobal defines the keys, PageRows places them on the pages, and BuildForm joins the two by
 * key name and binds each control to section GBL of the configuration. OK writes the controls
 * back; if that was refused and the dialog is then left without saving, done puts the earlier
 * configuration back. BuildForm creates the binder, so it has to run before OK can be used.
 */
#include "uGlobalSet.h"

#include "thbx_htmlabel.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_DialogParts.h"
#include "uK_tools_ui.h"
#include "uMES_DB_CFG.h"
#include "uk_wf.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <map>

namespace {

using K = TSEditKind;

// def, min and max stay 0 for kinds that need no range. The port shows them in use: 7500 by
// default, from 3000 to 65533.
TModelKey Key(int nr, int page, K kind, const char* key, const char* caption, double def = 0,
              int32_t min = 0, int32_t max = 0, QStringList items = {}) {
    return {nr,  page, kind, QString::fromUtf8(key), QString::fromUtf8(caption),
            def, min,  max,  std::move(items),       {}};
}

QStringList Items(std::initializer_list<const char*> l) {
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out;
}

// The numbers run from 1 without gaps, because BuildForm binds the range 1 to the table's size.
// BuildForm places the rows by PageRows and does not read the page number given here, so a key
// that moves to another page needs both changed.
std::vector<TModelKey> MakeGlobal() {
    // The station uses three ports from the base one, so the base stays below 65534.
    return {
        Key(1, 5, K::Text, "p_dev", "Integrator"),
        Key(2, 5, K::Text, "p_desc", "Opis projektu"),
        Key(3, 1, K::Text, "fma", "Firma"),
        Key(4, 1, K::Text, "stopka", "Stopka"),
        Key(5, 1, K::Text, "ki1", "Karta 1"),
        Key(6, 1, K::Text, "ki2", "Karta 2"),
        Key(7, 1, K::Text, "ki3", "Karta 3"),
        Key(8, 2, K::Combo, "shift", "Schemat zmiany roboczej", 0, 0, 0,
            Items({"1 zmiana: 6..14,    2 zmiana: 14..22,    3 zmiana:  22..6",
                   "1 zmiana: 7..15,    2 zmiana: 15..23,    3 zmiana:  23..7",
                   "1 zmiana 6..18,     2 zmiana   18..6,      3 zmiana pusta"})),
        Key(9, 2, K::Combo, "zsort", "Sortowanie w kolejce zleceń ( pole sort )", 0, 0, 0,
            Items({"od największego numeru", "od najmniejszego numeru"})),
        Key(10, 3, K::Spin, "tcp", "Port bazowy TCP", 7500, 3000, 65533),
        Key(11, 4, K::Combo, "oeep", "Klasyfikacja czasu przezbrojenia", 0, 0, 0,
            Items({"Przezbrojenie nie jest stratą", "Przezbrojenie jest stratą"})),
        Key(12, 4, K::Combo, "oeeu", "Klasyfikacja czasu ustawianie", 0, 0, 0,
            Items({"Ustawianie nie jest stratą", "Ustawianie jest stratą"})),
        Key(13, 3, K::Check, "cmmsu", "Współpraca z programem CMMS Torvel"),
        Key(14, 3, K::Check, "cmmskelda", "CMMS Torvel Kelda"),
        Key(15, 3, K::Text, "cmmsp", "Baza CMMS"),
        Key(16, 4, K::Check, "spec_cpk", "CPK (spec)"),
    };
}

// The rows of each page top to bottom; a key name starting with '#' is a note.
const std::vector<std::vector<QString>>& PageRows() {
    // Each key must stand here exactly once. A name missing from the table makes byKey.at throw, a
    // key without a row makes rows.at throw, and a repeated name would leave its second row
    // unbound, since emplace keeps the first.
    static const std::vector<std::vector<QString>> rows = {
        {"fma", "stopka",
         QStringLiteral("#Domyślne nazwy dla kart uzytkownika w karcie informacyjnej maszyny"),
         "ki1", "ki2", "ki3"},
        {"shift", "zsort"},
        {"tcp", "cmmsu", "cmmsp", "cmmskelda",
         QStringLiteral("#ścieżka identyczna jak w pliku serwer.ini, w kluczu baza=  programu "
                        "cmms torvel")},
        {"oeep", "oeeu", "spec_cpk"},
        {"p_dev", "p_desc"},
    };
    return rows;
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::vector<TModelKey>& K_GlobalKeys() {
    static const std::vector<TModelKey> keys = MakeGlobal();
    return keys;
}

// One title for each list in PageRows, in the same order.
const QStringList& K_GlobalPages() {
    static const QStringList pages = {
        QStringLiteral("Firma, stopka"), QStringLiteral("Schemat zmian, inne "),
        QStringLiteral("Komunikacja, CMMS"), QStringLiteral("OEE dla raportów zbiorczych"),
        QStringLiteral("Developer")};
    return pages;
}

TGlobalSet::TGlobalSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGlobalSet"));
    setWindowTitle(QStringLiteral("Ustawienia globalne"));
    resize(900, 460);
}

TGlobalSet::~TGlobalSet() = default;

void TGlobalSet::BuildForm() {
    // Taken before any control can write, so it holds the configuration in force when the dialog
    // was built; done restores from it.
    before_ = MES_CFG_Set.mastermap;
    auto* root = new QVBoxLayout(this);
    auto* mid = new QHBoxLayout;
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(230);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    mid->addWidget(ListBox1);
    mid->addWidget(PageControl1, 1);
    root->addLayout(mid, 1);

    std::map<QString, TKBoundRow*> rows;
    std::map<QString, TModelKey> byKey;
    for (const TModelKey& k : K_GlobalKeys())
        byKey.emplace(k.key, k);
    for (const auto& page : PageRows()) {
        auto* w = new QWidget(PageControl1);
        auto* lay = new QVBoxLayout(w);
        for (const QString& name : page) {
            if (name.startsWith(QLatin1Char('#'))) {
                auto* note = new THBX_HTMLabel(w);
                // mid(1) drops the '#' that marks a note.
                K_SetNote(note, name.mid(1));
                lay->addWidget(note);
                continue;
            }
            TKBoundRow* row = K_MakeRow(byKey.at(name), w);
            if (row->kind == K::Text) {
                // Names, footers and paths are long: the edit takes the row's width.
                row->caption->setMinimumWidth(130);
                // The cast is unchecked and relies on K_MakeRow giving the row a QHBoxLayout.
                auto* hl = static_cast<QHBoxLayout*>(row->layout());
                hl->setStretchFactor(row->control, 1);
                // The last item of the row gives up its stretch, so the free width goes to the
                // edit.
                hl->setStretch(hl->count() - 1, 0);
            }
            rows.emplace(name, row);
            lay->addWidget(row);
        }
        lay->addStretch(1);
        PageControl1->addWidget(w);
    }
    K_SetPageControl(ListBox1, PageControl1, K_GlobalPages());
    K_OKCancel(this, root, [this] { XiButton1Click(); });

    // The binder comes after all rows exist, since binding looks up each key's adapter. The values
    // are read last, once there are controls to receive them.
    sOB = std::make_unique<TSetsEditOB>();
    sOB->section = QStringLiteral("GBL");
    K_BindKeys(*sOB, K_GlobalKeys(), 1, int(K_GlobalKeys().size()),
               [&](const TModelKey& k) { return rows.at(k.key)->adapter; });
    sOB->ConfigureObiects();
    sOB->SetObiectsFromMasterini();
}

// A refused save shows the error and leaves the dialog open for another try. saveFailed_ is not
// cleared by a later success, which does no harm because done skips the restore for an accepted
// result.
bool TGlobalSet::XiButton1Click() {
    if (!sOB->SaveObiectsToMasterini()) {
        saveFailed_ = true;
        K_SaveFailed(sOB->LastError());
        return false;
    }
    done(THBX_Dialog::kAccepted);
    return true;
}

void TGlobalSet::XiButton2Click() {
    done(0);
}

// Escape and closing the window reach done through QDialog's reject, so they undo a refused save
// just as the cancel button does. If no save was refused there is nothing to put back.
void TGlobalSet::done(int r) {
    // After a refused save the text in memory holds the edit: put the one in force back.
    if (r != THBX_Dialog::kAccepted && saveFailed_)
        TK_WF_Class::RestoreConfig(MES_CFG_Set, before_);
    QDialog::done(r);
}
