/*
 * Builds panels with a docked grid on the left and command buttons beside it. Fire lays out the
 * panel, binds the grid to slot 1 of the DSA and wires the buttons, so the settings it reads must
 * be filled in before. In THBX_index_controller, GetData then lists the dictionary phrases linked
 * to one master record and keeps its id, which EditClick needs to add or delete links.
 * THBX_Panel_Index uses the same layout helpers but hands its clicks to OnBClick.
 */
#include "uHBXC_Index.h"

#include "UMultiFiltr.h"
#include "UQXDBGrid.h"
#include "thbx_dic.h"
#include "thbx_vcl_ui.h"
#include "uHBXC_dataView.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtCore/QEvent>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

namespace {

constexpr int kControllerGridWidth = 250;

QString Phrase(int nr) {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

// Keeps a left-docked grid as high as its panel.
class TLeftDock : public QObject {
public:
    // The panel becomes the parent and so deletes this filter; the grid is only watched, as it may
    // go first.
    TLeftDock(QWidget* panel, QWidget* grid) : QObject(panel), grid_(grid) {
        panel->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize && grid_)
            grid_->setGeometry(0, 0, grid_->width(), static_cast<QWidget*>(o)->height());
        // The event is not consumed, so the panel still handles its own resize.
        return false;
    }

private:
    QPointer<QWidget> grid_;
};

TQXDBGrid* MakeGrid(QWidget* panel, int width) {
    auto* grid = new TQXDBGrid(panel);
    grid->setGeometry(0, 0, width, panel->height());
    grid->SetStyl(1, true);
    new TLeftDock(panel, grid);
    return grid;
}

QPushButton* Button(QWidget* panel, THBX_ButtonScheme scheme, int width, int icon, int tag,
                    const QString& caption, int left, int top) {
    QPushButton* b = THBX_VCLWidgets::CreateXIButton(panel, scheme, width, icon, tag, 0, caption);
    b->move(left, top);
    // The captions of the panel's buttons start at their left edge, beside the icon.
    b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton { text-align: left; }"));
    // The rule is appended, because setStyleSheet replaces the whole sheet and would lose the
    // scheme's look.
    return b;
}

// Slot 1 bound to the grid: the grid's current row is the slot's.
void BindSlot(THBXC_DSA& dsa, TQXDBGrid* grid, const QString& table) {
    // The slot has to exist before its view and rows are bound. The handler below keeps a
    // reference to dsa, which must therefore live as long as the grid can report row changes; -1
    // stands for no current row.
    dsa.CreateDS(1, nullptr, table);
    grid->Bind(dsa.View(1), dsa.Rows(1));
    QObject::connect(
        grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
        [&dsa](const QModelIndex& now) { dsa.SetCurrent(1, now.isValid() ? now.row() : -1); });
}

} // namespace

THBX_index_controller::THBX_index_controller() = default;
THBX_index_controller::~THBX_index_controller() = default;

// Table and field names cannot be bound as SQL parameters and are joined into the statement text,
// so all three must pass the identifier check. The methods that use them in SQL give up when one
// fails.
bool THBX_index_controller::NamesSafe() const {
    return FIB_IsSafeIdentifier(i_table) && FIB_IsSafeIdentifier(i_table_field) &&
           FIB_IsSafeIdentifier(i_table_field_dic);
}

void THBX_index_controller::Fire() {
    if (!panel_baza)
        return;
    QWidget* panel = panel_baza;
    panel->setAutoFillBackground(true);
    // Set only once there is a panel. The other methods test it before they touch DSA, which is
    // created just below.
    buildOK = true;
    DSA = std::make_unique<THBXC_DSA>();
    // The controller's own database goes first, then the program's base database; with neither the
    // slot has none.
    DSA->DB = db ? db : (HBX.DB ? HBX.DB->BaseDataBase : nullptr);
    XDBGrid_indeks = MakeGrid(panel, kControllerGridWidth);
    const int left = XDBGrid_indeks->width() + 10;
    f_button_edit = Button(panel, THBX_ButtonScheme::NeoDesert, 150, 12, 0, Phrase(164), left, 1);
    f_button_slownik =
        Button(panel, THBX_ButtonScheme::NeoDesert, 80, 27, 1, Phrase(112), left, 30);
    QObject::connect(f_button_edit, &QPushButton::clicked, [this] { EditClick(); });
    QObject::connect(f_button_slownik, &QPushButton::clicked, [this] { DictionaryClick(); });
    if (multifiltr) {
        f_button_mf = Button(panel, THBX_ButtonScheme::NeoSky, 150, 18, 2, Phrase(115), left, 80);
        QObject::connect(f_button_mf, &QPushButton::clicked, [this] { FilterClick(); });
        // A pick with id 0 leaves the chip's filter as it was, but OnFilter is called all the
        // same.
        multifiltr->OnB1Click = [this](TMultiFiltr* chip) {
            if (HBX.DIC) {
                const THBX_DicPick p = HBX.DIC->Pick(i_table_dic);
                if (p.id != 0)
                    chip->set_filtr(p.fraza, p.id);
            }
            if (OnFilter)
                OnFilter();
        };
        multifiltr->OnB2Click = [this](TMultiFiltr*) {
            if (OnFilter)
                OnFilter();
        };
    }
    BindSlot(*DSA, XDBGrid_indeks, i_table);
    model_.AddString(QStringLiteral("FRAZA"),
                     i_table_caption.isEmpty() ? QStringLiteral("Indeks") : i_table_caption,
                     QString(), kControllerGridWidth - 4, 0, 0);
    model_.AddInteger(QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("H"), 40);
    HBXC_MakeGrid(model_, *XDBGrid_indeks);
    XDBGrid_indeks->SetStretch(true);
}

void THBX_index_controller::GetData(int32_t idx) {
    // Kept even when the load is skipped, so a later EditClick works on this record.
    master_id = idx;
    if (!buildOK || !NamesSafe())
        return;
    TpFIBDataSet* ds = DSA->A[1].DS.get();
    ds->Close();
    // L.id is the id of the link row, not of the dictionary entry; FilterClick relies on this when
    // it looks the entry up.
    ds->SelectSQL = {QStringLiteral("select S.fraza, L.id from zq_dict S"),
                     QStringLiteral("inner join  ") + i_table + QStringLiteral(" L on L.") +
                         i_table_field + QStringLiteral(" =:idx and L.") + i_table_field_dic +
                         QStringLiteral(" = S.id")};
    ds->SQL = ds->SelectSQL;
    ds->ParamByName(QStringLiteral("idx")).SetInteger(idx);
    DSA->Load(1, model_);
    // Filtering needs a row to take the phrase from, so an empty list disables the button.
    if (f_button_mf)
        f_button_mf->setEnabled(!DSA->NoRecord(1));
}

// Builds a condition to append to a caller's where clause, with the dictionary id left as a
// parameter for the caller to set. For alias T, parameter p, table LNK and fields ID_M and ID_D it
// gives: and T.id in( select ID_M from LNK L  where L.ID_D=:p). A name that fails the check gives
// an empty string, so no condition at all.
QString THBX_index_controller::fSQL(const QString& A, const QString& parname) const {
    if (!NamesSafe() || !FIB_IsSafeIdentifier(A) || !FIB_IsSafeIdentifier(parname))
        return QString();
    return QStringLiteral("and ") + A + QStringLiteral(".id in( select ") + i_table_field +
           QStringLiteral(" from ") + i_table + QStringLiteral(" L  where L.") + i_table_field_dic +
           QStringLiteral("=:") + parname + QStringLiteral(")");
}

// Locks editing and the dictionary only; the filter button is left as GetData set it.
void THBX_index_controller::login_change(bool b_enabled) {
    if (f_button_edit)
        f_button_edit->setEnabled(b_enabled);
    if (f_button_slownik)
        f_button_slownik->setEnabled(b_enabled);
}

void THBX_index_controller::edit_caption(const QString& nc) {
    if (f_button_edit)
        f_button_edit->setText(nc);
}

// Fills the check list with the entries of this dictionary, ticks those already linked to
// master_id, and after the dialog writes only the differences. Without a master record there is
// nothing to link to.
void THBX_index_controller::EditClick() {
    if (master_id == 0 || !buildOK || !NamesSafe() || !HBX.D)
        return;
    // A reference to the list object that CheckList shows: the user's ticks come back in its ch
    // array.
    Tcheck_list_set& cl = HBX.D->check_list_set;
    cl.windowname = QStringLiteral("Indeks");
    cl.htmltxt = i_edit_caption;
    TpFIBQuery* q = DSA->A[1].Q.get();
    int n = 0;
    cut_entries = 0;
    const TFIBError e = FIB_Execute(
        q, TFIBStatement::Named(
               QStringLiteral("select * from zq_dict where typ = :typ order by upper(fraza)"),
               {{QStringLiteral("typ"), i_table_dic}}));
    if (e.IsEmpty()) {
        for (q->First(); !q->Eof(); q->Next()) {
            // The check list holds a fixed number of entries: the rest are left out and the
            // user is told, so nothing is written past the list.
            if (n > Tcheck_list_set::kMax) {
                ++cut_entries;
                continue;
            }
            const QString uwagi = q->FieldByName(QStringLiteral("UWAGI")).AsString();
            cl.tags[size_t(n)] = q->FieldByName(QStringLiteral("ID")).AsInteger();
            cl.names[size_t(n)] =
                QStringLiteral("<b>") + q->FieldByName(QStringLiteral("FRAZA")).AsString() +
                QStringLiteral("</b> ") +
                (uwagi.isEmpty() ? QString()
                                 : QStringLiteral("<i>") + uwagi + QStringLiteral("</i>"));
            ++n;
        }
        // Closed because the link checks and the changes below run on the same query object.
        q->Close();
    }
    // count holds the last index, not the number of entries: three entries give 2 and none gives
    // -1. kMax is likewise the highest index, so kMax + 1 entries fit.
    cl.count = n - 1;
    // The state before the dialog, kept apart because ch is overwritten by the user's choice.
    std::vector<bool> before(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        before[size_t(k)] = myFib.IsIdAndIdInTable(q, cl.tags[size_t(k)], master_id, i_table,
                                                   i_table_field_dic, i_table_field);
        cl.ch[size_t(k)] = before[size_t(k)];
    }
    if (cut_entries > 0)
        HBX.D->MSG_Warning(QStringLiteral("Słownik ma więcej pozycji niż mieści lista; "
                                          "pominięto: %1")
                               .arg(cut_entries),
                           5);
    // A false result ends here, with no link row changed.
    if (!HBX.D->CheckList(400, 500))
        return;
    bool changed = false;
    for (int k = 0; k < n; ++k) {
        // Ticks 1,0,1 that come back as 1,1,0 skip the first entry, insert a link for the second
        // and delete that of the third.
        if (cl.ch[size_t(k)] == before[size_t(k)])
            continue;
        changed = true;
        const QString sql = cl.ch[size_t(k)]
                                ? QStringLiteral("Insert into ") + i_table + QStringLiteral(" (") +
                                      i_table_field_dic + QLatin1Char(',') + i_table_field +
                                      QStringLiteral(") values(:") + i_table_field_dic +
                                      QStringLiteral(",:") + i_table_field + QLatin1Char(')')
                                : QStringLiteral("delete from ") + i_table +
                                      QStringLiteral(" where ") + i_table_field_dic +
                                      QStringLiteral(" = :") + i_table_field_dic +
                                      QStringLiteral(" and ") + i_table_field +
                                      QStringLiteral("=:") + i_table_field;
        // One link row failing (a row another client changed) does not stop the others.
        FIB_Execute(
            q,
            TFIBStatement::Named(
                sql, {{i_table_field_dic, cl.tags[size_t(k)]}, {i_table_field, master_id}}, true));
    }
    // Read again from the database instead of patched, so the grid shows what is really stored
    // even if a statement failed.
    if (changed)
        GetData(master_id);
}

void THBX_index_controller::DictionaryClick() {
    if (HBX.DIC)
        HBX.DIC->GetFraza(i_table_dic);
}

void THBX_index_controller::FilterClick() {
    if (!buildOK || !NamesSafe() || DSA->NoRecord(1) || !multifiltr)
        return;
    const QString fraza = DSA->FBN(1, QStringLiteral("FRAZA"));
    const int32_t link = DSA->FBNI(1, QStringLiteral("ID"));
    // The grid row carries the link row's id, while the filter needs the dictionary's: link row 57
    // pointing to entry 12 must give 12.
    const int32_t id = myFib.GetInteger(DSA->A[1].Q.get(), link, i_table, i_table_field_dic);
    multifiltr->set_filtr(fraza, id);
    if (OnFilter)
        OnFilter();
}

// DSA exists from construction here, not from Fire as in the controller, and the base database is
// taken at that moment: one set later is not picked up.
THBX_Panel_Index::THBX_Panel_Index() {
    DSA = std::make_unique<THBXC_DSA>();
    DSA->DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
}

THBX_Panel_Index::~THBX_Panel_Index() = default;

void THBX_Panel_Index::Fire() {
    if (!panel_baza)
        return;
    QWidget* panel = panel_baza;
    XDBGrid_indeks = MakeGrid(panel, grid_width);
    const int left = grid_width + 10;
    // One handler serves the buttons: the tag is read from the button at click time and tells
    // OnBClick which was pressed, 0 for edit, 1 for the second button, 2 for the filter.
    auto click = [this](QPushButton* b) {
        QObject::connect(b, &QPushButton::clicked, [this, b] {
            if (OnBClick)
                OnBClick(b->property("Tag").toInt());
        });
    };
    f_button_edit =
        Button(panel, THBX_ButtonScheme::NeoDesert, 150, b_edit_ico, 0, b_edit_caption, left, 1);
    click(f_button_edit);
    // Delete and dictionary share one place, one pointer and tag 1. With both flags set delete
    // wins, so the receiver of tag 1 must know which was configured.
    if (b_delete)
        f_button_slownik =
            Button(panel, THBX_ButtonScheme::NeoRose, 80, 0, 1, QStringLiteral("usuń"), left, 30);
    else if (b_slownik)
        f_button_slownik =
            Button(panel, THBX_ButtonScheme::NeoDesert, 90, 27, 1, Phrase(112), left, 30);
    if (f_button_slownik)
        click(f_button_slownik);
    if (b_filtr) {
        f_button_mf = Button(panel, THBX_ButtonScheme::NeoSky, 150, 18, 2, Phrase(115), left, 80);
        click(f_button_mf);
    }
    BindSlot(*DSA, XDBGrid_indeks, QString());
    // The columns come from TDO, which has to be filled before Fire.
    HBXC_MakeGrid(TDO, *XDBGrid_indeks);
}

// The second button is locked too, whether it deletes or opens the dictionary; the filter button
// stays usable.
void THBX_Panel_Index::Loginchange(bool b) {
    if (f_button_edit)
        f_button_edit->setEnabled(b);
    if (f_button_slownik)
        f_button_slownik->setEnabled(b);
}
