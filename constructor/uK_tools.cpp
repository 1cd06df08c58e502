/*
 * Moves settings between an editor's controls and one section of the configuration text, and
 * copies sections to the model clipboard. An editor first binds its controls with the Add methods,
 * then calls ConfigureObiects, then loads with SetObiectsFromMasterini, and finally saves. Between
 * these steps the table T holds each binding's value. Loading sets keepStored where the control
 * cannot stand for the stored text; a user's change clears it, and saving skips the bindings where
 * it is still set. The flags evunlock and loading_ keep values shown by the program from being
 * reported as edits.
 */
#include "uK_tools.h"

#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_DB_CFG.h"
#include "uk_wf.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QSaveFile>

#include <charconv>
#include <cmath>

Q_LOGGING_CATEGORY(lcKTools, "vintu.constructor.tools")

TKClipbrd KClipbrd;

// Each round of the loop reads one item, then the blanks and at most one comma after it. The text
// a, "b ""c""" d, gives four items: a, then b "c", then d, then an empty one for the trailing
// comma. Blanks separate bare items just as commas do, and an unclosed quote runs to the end of
// the text.
QStringList K_CommaTextItems(const QString& coma) {
    QStringList out;
    const qsizetype n = coma.size();
    qsizetype i = 0;
    // Answers false past the end, so the loops that skip blanks stop there without a test of their
    // own.
    auto blank = [&](qsizetype p) { return p < n && coma.at(p).unicode() <= 0x20; };
    while (i < n && blank(i))
        ++i;
    if (i >= n)
        return out;
    for (;;) {
        QString item;
        if (coma.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (coma.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && coma.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += coma.at(i++);
            }
        } else {
            // Stops at once when it stands on a comma, so "a,,b" yields an empty item in the
            // middle.
            while (i < n && coma.at(i) != QLatin1Char(',') && !blank(i))
                item += coma.at(i++);
        }
        out << item;
        while (blank(i))
            ++i;
        if (i >= n)
            break;
        if (coma.at(i) == QLatin1Char(',')) {
            ++i;
            while (blank(i))
                ++i;
            if (i >= n) { // a trailing comma ends with one empty item
                out << QString();
                break;
            }
        }
    }
    return out;
}

QString K_FloatText(double v) {
    // Infinity and NaN have no plain decimal form, so they are written as 0.
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // Fixed notation can be long: the largest double takes 309 digits and the tiniest ones need
    // over 320 characters. 400 is enough for these, which is why the result's error code is not
    // tested.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, r.ptr - buf);
}

// The folder is joined as it stands, so it has to end with a separator; the same holds for
// K_ClipboardPath.
QString K_LastMapPath() {
    return HBX_ProgramPlace().folder + QStringLiteral("cfg_map/last_map.txt");
}

QString K_ClipboardPath() {
    return HBX_ProgramPlace().folder + QStringLiteral("clp.txt");
}

// The header line is there even when the section does not exist, so a map made here is never
// empty. FromClipbrd relies on this: an empty map means that nothing has been copied yet.
QStringList K_ClipboardMap(const TMesIni& ini, const QString& section) {
    QStringList map{QStringLiteral("[TMP]")};
    static const QStringList kSkipped{QStringLiteral("name"), QStringLiteral("mode"),
                                      QStringLiteral("dsc"), QStringLiteral("use")};
    if (const TMesIni::Section* s = ini.FindSection(section)) {
        for (const TMesIni::Entry& e : s->Entries()) {
            // Lines that are not keys are dropped, as are the keys that describe the copied item
            // itself and not its settings.
            if (!e.isKey || kSkipped.contains(e.key, Qt::CaseInsensitive))
                continue;
            map << e.Line();
        }
    }
    return map;
}

// The clipboard in memory is filled before the file is written, and FromClipbrd reads only the
// memory. A failed write is therefore just logged and pasting still works; QSaveFile leaves the
// previous file in place unless the commit succeeds.
void K_ToClipboard(const TMesIni& ini, const QString& section, uint8_t typ) {
    KClipbrd.map = K_ClipboardMap(ini, section);
    KClipbrd.nazwa = ini.ReadString(section, QStringLiteral("name"), QString());
    KClipbrd.typ = typ;
    QSaveFile f(K_ClipboardPath());
    const QByteArray bytes = TMesIni::EncodeLines(KClipbrd.map);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        qCWarning(lcKTools).noquote() << "cannot write" << K_ClipboardPath();
}

// ---------------------------------------------------------------------------------------------

TSetsEditOB::TSetsEditOB(TQMES_CFG_Set* cfg) : cfg_(cfg ? cfg : &MES_CFG_Set) {}

// The common end of the Add methods. The record takes the current add_reload, so an editor sets
// that flag before it binds the controls whose captions should carry the [R] mark. The index
// advances only when a slot was free, and a null control is accepted: the value then lives in the
// record.
int TSetsEditOB::Add(TSEditOBRec r, std::shared_ptr<TSEditControl> c) {
    if (idx < 0 || idx >= kSlots) {
        qCWarning(lcKTools).noquote() << "binding table full, key" << r.key << "not bound";
        return -1;
    }
    r.use = true;
    r.reload = add_reload;
    r.control = std::move(c);
    const int slot = idx++;
    T[size_t(slot)] = std::move(r);
    return slot;
}

int TSetsEditOB::AddCB(std::shared_ptr<TSEditControl> c, const QString& aCaption,
                       const QString& key, bool bdefault) {
    TSEditOBRec r;
    r.mode = uint8_t(TSEditKind::Check);
    r.cb_default = bdefault;
    r.aCaption = aCaption;
    r.key = key;
    // The record starts with the default, so a binding has a meaningful value before the first
    // load.
    r.value.checked = bdefault;
    const int slot = Add(std::move(r), std::move(c));
    // A check box reports its clicks from the start; the others from ConfigureObiects on.
    if (slot >= 0 && T[size_t(slot)].control)
        T[size_t(slot)].control->changed = [this, slot] { Changed(slot); };
    return slot;
}

int TSetsEditOB::AddSpin(std::shared_ptr<TSEditControl> s, const QString& aCaption,
                         const QString& aCaptionV, const QString& key, int32_t d, int32_t min,
                         int32_t max) {
    TSEditOBRec r;
    r.mode = uint8_t(TSEditKind::Spin);
    r.se_default = d;
    r.se_min = min;
    r.se_max = max;
    r.aCaption = aCaption;
    r.acaptionv = aCaptionV;
    r.key = key;
    r.value.number = d;
    return Add(std::move(r), std::move(s));
}

int TSetsEditOB::AddMultiEditTXT(std::shared_ptr<TSEditControl> me, const QString& aCaption,
                                 const QString& aCaptionV, const QString& key, const QString& df,
                                 bool btn) {
    TSEditOBRec r;
    r.mode = uint8_t(TSEditKind::Text);
    r.me_default = df;
    r.me_button = btn;
    r.aCaption = aCaption;
    r.acaptionv = aCaptionV;
    r.key = key;
    return Add(std::move(r), std::move(me));
}

int TSetsEditOB::AddComboBox(std::shared_ptr<TSEditControl> cb, const QString& coma,
                             const QString& aCaption, const QString& key, int32_t df) {
    TSEditOBRec r;
    r.mode = uint8_t(TSEditKind::Combo);
    r.combo_coma = coma;
    r.items = K_CommaTextItems(coma);
    r.combo_default = df;
    r.aCaption = aCaption;
    r.key = key;
    r.value.index = df;
    return Add(std::move(r), std::move(cb));
}

int TSetsEditOB::AddFSpin(std::shared_ptr<TSEditControl> s, const QString& aCaption,
                          const QString& aCaptionV, const QString& key, int32_t d, int32_t min,
                          int32_t max) {
    TSEditOBRec r;
    r.mode = uint8_t(TSEditKind::FSpin);
    // The default is kept as a float, so loading and saving convert the value to float before they
    // compare it with the default.
    r.fse_default = float(d);
    r.fse_min = min;
    r.fse_max = max;
    r.aCaption = aCaption;
    r.acaptionv = aCaptionV;
    r.key = key;
    r.value.real = d;
    return Add(std::move(r), std::move(s));
}

QString TSetsEditOB::CaptionText(const TSEditOBRec& r) {
    // Both endings are five characters long.
    return r.aCaption + (r.reload ? QStringLiteral(" [R] ") : QStringLiteral("     "));
}

void TSetsEditOB::ConfigureObiects() {
    for (int i = 0; i < kSlots; ++i) {
        TSEditOBRec& r = T[size_t(i)];
        if (!r.use || !r.control)
            continue;
        r.control->Configure(r, CaptionText(r));
        // The handler holds the address of this engine, so the engine must not be moved or copied
        // once its controls are hooked, and it must outlive the callbacks.
        r.control->changed = [this, i] { Changed(i); };
    }
}

void TSetsEditOB::Show(int slot) {
    const TSEditOBRec& r = T[size_t(slot)];
    if (r.control)
        r.control->Show(r.value);
}

// Fills each bound record from the section, decides whether its stored text must be kept, and
// shows the value. The earlier state of loading_ is put back at the end, so a load started inside
// another one does not lift the outer guard.
void TSetsEditOB::LoadFrom(const TMesIni& ini, const QString& sec) {
    // A control shown the loaded value reports it as a change; that is no edit of the user's.
    const bool was = loading_;
    loading_ = true;
    for (int i = 0; i < kSlots; ++i) {
        TSEditOBRec& r = T[size_t(i)];
        if (!r.use)
            continue;
        r.keepStored = false;
        r.value.empty = false;
        switch (TSEditKind(r.mode)) {
        case TSEditKind::Check: {
            TMesIniRead how = TMesIniRead::Absent;
            const int32_t v = ini.ReadInteger(sec, r.key, 0, &how);
            // The 0 passed to ReadInteger does not matter, because any outcome but a good read
            // takes cb_default. A stored 5 shows as checked, and the 5 stays in the text until the
            // box is clicked.
            r.value.checked = how == TMesIniRead::Ok ? v != 0 : r.cb_default;
            // A text that is no number, or a number other than 0 and 1, stays as it was
            // stored unless the person clicks the box.
            r.keepStored =
                how == TMesIniRead::Malformed || (how == TMesIniRead::Ok && v != 0 && v != 1);
            break;
        }
        case TSEditKind::Spin: {
            TMesIniRead how = TMesIniRead::Absent;
            const int32_t v = ini.ReadInteger(sec, r.key, r.se_default, &how);
            // With a range of 1..10, a stored 25 is shown as 10, but a save leaves 25 in the text
            // unless the user edits the box.
            r.keepStored = how == TMesIniRead::Malformed || v < r.se_min || v > r.se_max;
            // std::clamp requires its low bound not to exceed its high bound; with a reversed
            // range such as 5..0 the inner max makes it 5..5.
            r.value.number = std::clamp(v, r.se_min, std::max(r.se_min, r.se_max));
            break;
        }
        case TSEditKind::Text:
            r.value.text = ini.ReadString(sec, r.key, QString());
            break;
        case TSEditKind::Combo: {
            TMesIniRead how = TMesIniRead::Absent;
            const int32_t v = ini.ReadInteger(sec, r.key, r.combo_default, &how);
            // Indexes count from 0, so with three items a stored 3 is already out of range. The
            // combo then gets -1, no item, instead of a wrong one.
            r.keepStored = how == TMesIniRead::Malformed || v < 0 || v >= r.items.size();
            r.value.index = r.keepStored ? -1 : v;
            break;
        }
        case TSEditKind::FSpin: {
            TMesIniRead how = TMesIniRead::Absent;
            const double v = ini.ReadFloat(sec, r.key, r.fse_default, &how);
            // A float written back would come out in the writer's own digits; a key the user
            // leaves alone keeps the text it was stored with.
            r.keepStored = how == TMesIniRead::Malformed ||
                           (ini.ValueExists(sec, r.key) && float(v) != r.fse_default) ||
                           v < r.fse_min || v > r.fse_max;
            r.value.real = std::clamp(v, double(r.fse_min), double(std::max(r.fse_min, r.fse_max)));
            break;
        }
        case TSEditKind::None:
            break;
        }
        Show(i);
    }
    loading_ = was;
}

// The section must be set before this call. From here on changes are reported to change_event;
// until the first load they only update the records.
void TSetsEditOB::SetObiectsFromMasterini() {
    LoadFrom(cfg_->masterini, section);
    evunlock = true;
}

// Expects lini to be filled already, as FromClipbrd does. The values only reach the controls and
// records; the master text changes with the next write.
void TSetsEditOB::SetObjectsFromLini(const QString&) {
    const bool was = evunlock;
    evunlock = false; // loading is no change of the user's
    LoadFrom(lini, QStringLiteral("tmp"));
    // A template sets every binding, so each is written by its value on the next save.
    for (TSEditOBRec& r : T)
        r.keepStored = false;
    evunlock = was;
}

// Asks the control without updating the record, so the two can differ until Changed or a save
// pulls the value.
TSEditValue TSetsEditOB::Value(int slot) const {
    const TSEditOBRec& r = T[size_t(slot)];
    return r.control ? r.control->Take() : r.value;
}

// The slot is used as an index unchecked, so a -1 from SlotOf must not be passed on. Changed reads
// the control back, so the record ends up with what the control accepted, which may differ from v.
void TSetsEditOB::SetValue(int slot, const TSEditValue& v) {
    TSEditOBRec& r = T[size_t(slot)];
    r.value = v;
    Show(slot);
    Changed(slot);
}

int TSetsEditOB::SlotOf(const QString& key) const {
    for (int i = 0; i < idx && i < kSlots; ++i) {
        // Keys are compared without regard to case, and the first match wins when a key was bound
        // twice.
        if (T[size_t(i)].use && T[size_t(i)].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The record takes the control's value before any test, so it follows the control even when the
// change is not reported. Only a real edit goes further: it gives up the stored text and calls
// change_event.
void TSetsEditOB::Changed(int slot) {
    TSEditOBRec& r = T[size_t(slot)];
    if (r.control)
        r.value = r.control->Take();
    if (!evunlock || loading_)
        return;
    // A spin edit emptied by the user is still being typed into.
    if ((r.mode == uint8_t(TSEditKind::Spin) || r.mode == uint8_t(TSEditKind::FSpin)) &&
        r.value.empty)
        return;
    r.keepStored = false;
    if (change_event)
        change_event();
}

// Sets number and real together, since the integer and the float spin edit share this method and
// each uses only its own field.
void TSetsEditOB::TakeDefaultWhenEmpty(int slot) {
    TSEditOBRec& r = T[size_t(slot)];
    if (!r.value.empty)
        return;
    // An emptied spin edit is saved as its default, and shows it.
    r.value.empty = false;
    r.value.number = r.se_default;
    r.value.real = r.fse_default;
    Show(slot);
}

// Changes only the text in memory. A value equal to its default is stored by deleting the key,
// because an absent key loads as that default: with a default of 10, a box showing 10 leaves no
// key, while 12 is written.
void TSetsEditOB::WriteObiectsToMasterini() {
    TMesIni& ini = cfg_->masterini;
    for (int i = 0; i < kSlots; ++i) {
        TSEditOBRec& r = T[size_t(i)];
        if (!r.use)
            continue;
        // Pulls the controls once more, since an emptied spin edit has not reported itself as a
        // change.
        if (r.control)
            r.value = r.control->Take();
        // An emptied spin edit is the user's change: it is saved as its default.
        if (r.keepStored && !r.value.empty)
            continue;
        switch (TSEditKind(r.mode)) {
        case TSEditKind::Check:
            if (r.value.checked == r.cb_default)
                ini.DeleteKey(section, r.key);
            else
                ini.WriteBool(section, r.key, r.value.checked);
            break;
        case TSEditKind::Spin:
            TakeDefaultWhenEmpty(i);
            if (r.value.number == r.se_default)
                ini.DeleteKey(section, r.key);
            else
                ini.WriteInteger(section, r.key, r.value.number);
            break;
        case TSEditKind::Text:
            if (r.value.text.isEmpty())
                ini.DeleteKey(section, r.key);
            else
                ini.WriteString(section, r.key, r.value.text);
            break;
        case TSEditKind::Combo:
            if (r.value.index == r.combo_default)
                ini.DeleteKey(section, r.key);
            else
                ini.WriteInteger(section, r.key, r.value.index);
            break;
        case TSEditKind::FSpin:
            TakeDefaultWhenEmpty(i);
            // Compared as float because the default is one: with a default of 2, a value of
            // 2.0000000001 rounds to 2 and its key is deleted. Other values are written from the
            // full double, so 0.25 is stored as "0.25".
            if (float(r.value.real) != r.fse_default)
                ini.WriteString(section, r.key, K_FloatText(r.value.real));
            else
                ini.DeleteKey(section, r.key);
            break;
        case TSEditKind::None:
            break;
        }
    }
}

bool TSetsEditOB::SaveObiectsToMasterini() {
    // Cleared first so that LastError speaks only of this save.
    error_.clear();
    WriteObiectsToMasterini();
    return TK_WF.SaveConfig(*cfg_, &error_);
}

// Like AddName, this changes the text in memory only, so it has to run before the save that should
// store it.
void TSetsEditOB::AddActiveKey() {
    cfg_->masterini.WriteBool(section, QStringLiteral("use"), true);
}

void TSetsEditOB::AddName(const QString& aName) {
    cfg_->masterini.WriteString(section, QStringLiteral("name"), aName);
}

// Goes through the command object, whose opener K_InstallWindows fills, so the engine does not
// depend on the picker's window.
int32_t TSetsEditOB::GetStatusRId() {
    return TK_WF.StatusR_Get();
}

int32_t TSetsEditOB::GetKBId() {
    return TK_WF.KB_Get();
}

void TSetsEditOB::ToKclipbrd() {
    K_ToClipboard(cfg_->masterini, section, uint8_t(data_edit_typ));
}

// Only data of this editor's own kind is taken, and only after the user agrees. True means that
// lmap and lini are filled, not that the controls have changed: SetObjectsFromLini has to follow.
// A refusal answers false without a message, while unsuitable data is reported.
bool TSetsEditOB::FromClipbrd() {
    if (KClipbrd.typ == data_edit_typ && !KClipbrd.map.isEmpty()) {
        if (!HBX.D->YesNo(
                QStringLiteral("zastąpić aktualne ustawienia ustawieniami ze schowka:<br>") +
                KClipbrd.nazwa.toHtmlEscaped()))
            return false;
        lmap = KClipbrd.map;
        lini.SetLines(lmap);
        return true;
    }
    HBX.D->MSG_Show(QStringLiteral("w schowku nie ma danych lub dane nie są kompatybilne"), 0, 10);
    return false;
}
