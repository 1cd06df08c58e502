/*
 * Keeps the definition lists of status reasons and scrap categories as numbered keys in the
 * configuration text. Sec, IdSec and MaxRows turn the kind into section names and a row limit, so
 * one pair of functions reads and writes both lists. K_ReadDefs gives an editor its rows,
 * K_WriteDefs replaces the section with them, and K_StoreStatusRTable copies reasons to the
 * database as a separate step. The functions that write the text change only the TMesIni they are
 * given; storing it is up to the caller.
 */
#include "uK_defs.h"

#include "uHBXL_FIB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_info.h"

namespace {

QString Sec(TDefKind kind) {
    return kind == TDefKind::Reason ? QStringLiteral("dsr") : QStringLiteral("dkb");
}
QString IdSec(TDefKind kind) {
    return kind == TDefKind::Reason ? QStringLiteral("dsrID") : QStringLiteral("dkbID");
}
int MaxRows(TDefKind kind) {
    return kind == TDefKind::Reason ? kDefReasonsMax : kDefCategoriesMax;
}
// Builds a numbered key: K("id", 3) is "id3".
QString K(const char* prefix, int n) {
    return QLatin1String(prefix) + QString::number(n);
}
QString ModelSec(int m) {
    return QStringLiteral("M") + QString::number(m);
}

} // namespace

const QStringList& K_BaseStatusNames() {
    static const QStringList names{
        QStringLiteral("Postój planowany"),    QStringLiteral("Konserwacja"),
        QStringLiteral("Przezbrajanie"),       QStringLiteral("Ustawianie"),
        QStringLiteral("Postój nieplanowany"), QStringLiteral("Awaria"),
        QStringLiteral("Efektywna praca")};
    return names;
}

// A number outside the list answers an empty name instead of reading past the end.
QString K_BaseStatusName(int32_t base) {
    const QStringList& n = K_BaseStatusNames();
    return base >= 0 && base < n.size() ? n.at(base) : QString();
}

// Gaps close up in the result: if only n = 1 and n = 3 are filled, two rows come back, and the
// next K_WriteDefs numbers them 1 and 2. The row number may change in this way because other
// sections refer to a definition by its id.
std::vector<TDefRow> K_ReadDefs(const TMesIni& ini, TDefKind kind) {
    std::vector<TDefRow> rows;
    const QString sec = Sec(kind);
    for (int n = 1; n <= MaxRows(kind); ++n) {
        // A row the loader reads (a non-zero id) is listed even without its nr mark, so that a
        // save does not drop a definition the plant uses.
        const int32_t id = ini.ReadInteger(sec, K("id", n), 0);
        if (ini.ReadInteger(sec, K("nr", n), 0) <= 0 && id == 0)
            continue;
        TDefRow r;
        r.id = id;
        r.name = ini.ReadString(sec, K("n", n), QString());
        if (kind == TDefKind::Reason)
            r.base = std::clamp(ini.ReadInteger(sec, K("sb", n), 0), 0, 6);
        rows.push_back(r);
    }
    return rows;
}

int32_t K_ReadDefMaxId(const TMesIni& ini, TDefKind kind) {
    return ini.ReadInteger(IdSec(kind), QStringLiteral("id"), 1);
}

// The section is erased first because a shorter list would otherwise leave its old tail behind:
// after going from five rows to three, nr4 and nr5 would still be read. The row count is not
// limited here, while K_ReadDefs stops at MaxRows, so a longer list would not be read back whole.
void K_WriteDefs(TMesIni& ini, TDefKind kind, const std::vector<TDefRow>& rows) {
    const QString sec = Sec(kind);
    ini.EraseSection(sec);
    int32_t highest = 0;
    int n = 0;
    for (const TDefRow& r : rows) {
        ++n;
        ini.WriteInteger(sec, K("nr", n), n);
        ini.WriteInteger(sec, K("id", n), r.id);
        ini.WriteString(sec, K("n", n), r.name);
        if (kind == TDefKind::Reason)
            ini.WriteInteger(sec, K("sb", n), r.base);
        // Rows with ids 4, 9 and 2 store 9.
        highest = std::max(highest, r.id);
    }
    ini.WriteInteger(IdSec(kind), QStringLiteral("id"), highest);
}

bool K_ReasonInUse(const TMesIni& ini, int32_t id) {
    // An absent key reads as 0 below, so without this test id 0 would match the first unfilled
    // slot and count as in use.
    if (id <= 0)
        return false;
    for (int m = 1; m <= kMaxModels; ++m) {
        for (int i = 0; i < kSRSlots; ++i) {
            if (ini.ReadInteger(ModelSec(m), K("sri", i), 0) == id)
                return true;
        }
    }
    return false;
}

// Looks through the models first, then the assistants, and stops at the first match. As in
// K_ReasonInUse, an id of 0 or less stands for no definition and is never in use.
bool K_CategoryInUse(const TMesIni& ini, int32_t id) {
    if (id <= 0)
        return false;
    for (int m = 1; m <= kMaxModels; ++m) {
        const QString sec = ModelSec(m);
        if (ini.ReadInteger(sec, QStringLiteral("brakonr"), 0) == id)
            return true;
        for (int j = 0; j < kKBSlotsLoaded; ++j) {
            if (ini.ReadInteger(sec, K("kbid", j), 0) == id)
                return true;
        }
    }
    for (int a = 1; a <= kMaxAS; ++a) {
        if (ini.ReadInteger(QStringLiteral("AS") + QString::number(a), QStringLiteral("bknr"), 0) ==
            id)
            return true;
    }
    return false;
}

// Needs a valid error pointer, since each failure writes through it; on success *error is left as
// it was.
bool K_StoreStatusRTable(TpFIBQuery* q, const std::vector<TDefRow>& rows, QString* error) {
    if (!q || !q->Transaction()) {
        *error = QStringLiteral("brak połączenia z bazą danych");
        return false;
    }
    TpFIBTransaction* tr = q->Transaction();
    // Work left open on this transaction is rolled back, so the commit below covers only the
    // delete and the inserts.
    if (tr->Active())
        tr->Rollback();
    // The text is copied into *error before the rollback, so the message describes the failure
    // itself and not the state after it.
    auto fail = [&](const QString& what) {
        *error = QStringLiteral("cfgv_statusr: ") + what;
        if (tr->Active())
            tr->Rollback();
        return false;
    };
    if (!tr->StartTransaction())
        return fail(tr->LastError().text);
    // Values are bound by position, so their order must follow the order of the parameters in the
    // SQL text.
    auto run = [&](const QString& sql, const QVariantList& values) {
        q->Close();
        q->SQL = QStringList{sql};
        for (int i = 0; i < values.size(); ++i)
            q->Params(i).SetValue(values.at(i));
        return q->ExecQuery();
    };
    // The delete belongs to the same transaction as the inserts, so a failed insert brings the old
    // rows back.
    if (!run(QStringLiteral("delete  from cfgv_statusr"), {}))
        return fail(q->LastError().text);
    for (const TDefRow& r : rows) {
        if (!run(QStringLiteral("Insert into cfgv_statusr (sr_id,base,name, b_name  ) Values ( "
                                ":sr_id, :base, :name, :b_name)"),
                 {r.id, r.base, r.name, K_BaseStatusName(r.base)}))
            return fail(q->LastError().text);
    }
    q->Close();
    if (!tr->Commit())
        return fail(tr->LastError().text);
    return true;
}

QString K_ModelModeText(int32_t mode) {
    return MES_info.model_mode_name(mode, true);
}

QString K_ModelModeName(int32_t mode) {
    return MES_info.model_mode_name(mode, false);
}

bool K_ModelNameModeOK(TMesIni& ini, const QString& section, const QString& name,
                       const QString& dsc, int32_t mode, int32_t old_mode) {
    // A name of blanks alone counts as emptied. With the same mode and a real name, only the three
    // keys below are overwritten and the model's other settings stay.
    const bool wipe = mode != old_mode || name.trimmed().isEmpty();
    if (wipe)
        ini.EraseSection(section);
    ini.WriteString(section, QStringLiteral("name"), name);
    ini.WriteString(section, QStringLiteral("dsc"), dsc);
    ini.WriteInteger(section, QStringLiteral("mode"), mode);
    return wipe;
}
