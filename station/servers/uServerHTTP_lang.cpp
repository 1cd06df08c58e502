/*
 * Loads the web translation tables from the slang folder and builds small HTML pieces that show a
 * machine's state, lamps, progress and names. create() resets and reads the tables, then
 * after_config() fills the state, reason and defect names still empty, so it has to run second.
 * Lookups go from machine number to model, from the model's slot to a catalogue id, and from there
 * to the web name. The HTML builders copy live values under a short TSVAReadLock or read single
 * values through SvLoad, then assemble the text without that lock.
 */
#include "uServerHTTP_lang.h"

#include "platform/inifile.h"
#include "tmestool.h"
#include "uHBXL_Server.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"
#include "uS_TOOL.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <algorithm>
#include <cmath>

TServerHTTP_lang sHTTP_Lang;
ThtmlTool htool;

namespace {

// Returns a reference into the configuration tables, so the configuration lock must last as long
// as the result is used. A machine outside 1..kMaxSlots, or one whose model number is outside
// 1..kMaxModels, gets the static empty model, which keeps callers free of null checks.
const TCFGModel& ModelOf(int nrsv) {
    MES_CFG_CheckRead();
    static const TCFGModel none;
    if (nrsv < 1 || nrsv > kMaxSlots)
        return none;
    const int m = cfg_sv[size_t(nrsv)].model;
    return m >= 1 && m <= kMaxModels ? cfg_model[size_t(m)] : none;
}

QString Esc(const QString& s) {
    return THBXServer_Tools::htmlEscape(s);
}

} // namespace

// Assigning a fresh object first drops every earlier text, including names filled by
// after_config(), which must therefore run again after each call. Without the folder the tables
// and json_params stay empty and translate stays false.
void TServerHTTP_lang::create(const QString& programFolder) {
    *this = TServerHTTP_lang();
    lang_path = QDir(programFolder).filePath(QStringLiteral("slang")) + QLatin1Char('/');
    use_lang = QFileInfo(lang_path).isDir();
    if (use_lang) {
        const TIniFile lcfg(lang_path + QStringLiteral("slang.ini"));
        use_translate = lcfg.ReadBool(QStringLiteral("lang"), QStringLiteral("use"), false);
        prefix =
            lcfg.ReadString(QStringLiteral("lang"), QStringLiteral("prefix"), QStringLiteral("??"));
        use_all = lcfg.ReadBool(QStringLiteral("lang"), QStringLiteral("all"), false);
        const QString file =
            lcfg.ReadString(QStringLiteral("lang"), QStringLiteral("lang_file"), QString());
        // Only a bare file name is accepted; one with a slash or backslash is not opened. The
        // tables then stay empty, while translate remains true and the configured prefix is kept.
        if (use_translate && !file.isEmpty() && !file.contains(QLatin1Char('/')) &&
            !file.contains(QLatin1Char('\\'))) {
            const TMemIniFile f(lang_path + file);
            // The short names of the base states 0..8 in the web language.
            for (int i = 0; i <= 8; ++i)
                glang[size_t(i)] =
                    f.ReadString(QStringLiteral("base"), QString::number(i), QString());
            for (int i = 0; i <= 300; ++i)
                nglang[size_t(i)] =
                    f.ReadString(QStringLiteral("txt"), QString::number(i), QString());
            for (int i = 1; i <= 200; ++i) {
                const QString key = QStringLiteral("id%1").arg(i);
                ext_state[size_t(i)] = f.ReadString(QStringLiteral("state"), key, QString());
                ext_defect[size_t(i)] = f.ReadString(QStringLiteral("defect"), key, QString());
            }
        } else if (!use_translate) {
            prefix = QStringLiteral("n.d.");
        }
        // Empty texts keep their place between the separators, so the position in the string is
        // the text number: 251 entries, 250 separators. Texts 251..300 are loaded but not included
        // here.
        QStringList parts;
        for (int i = 0; i <= 250; ++i)
            parts << nglang[size_t(i)];
        json_params = parts.join(QLatin1Char('^'));
    }
    translate = use_translate;
    info = translate ? prefix + (use_all ? QStringLiteral(" [All]") : QString())
                     : QStringLiteral("wyłączone");
}

// Only empty entries are filled, so a name from the translation file wins over the configured one.
// Without MesTool nothing is changed.
void TServerHTTP_lang::after_config() {
    if (!MesTool)
        return;
    // Held over both loops, so that all names come from one state of the configuration.
    TMesCfgReadLock cfg;
    for (int nr = 0; nr <= 8; ++nr)
        if (glang[size_t(nr)].isEmpty())
            glang[size_t(nr)] = MesTool->Status.GetName(nr, true);
    for (int id = 1; id <= 200; ++id) {
        if (ext_state[size_t(id)].isEmpty())
            ext_state[size_t(id)] = MesTool->Status.getSRnameById(id, false);
        if (ext_defect[size_t(id)].isEmpty())
            ext_defect[size_t(id)] = MesTool->AnyTool.getKBNameById(id);
    }
}

namespace {

// Slot nr of a model's catalogue: the configured name, or with ulang the web name of the
// slot's catalogue id (ids above the web table keep the configured name).
template <size_t N>
QString SlotName(const std::array<QString, N>& names, const std::array<int32_t, N>& ids,
                 const std::array<QString, 201>& web, int nr, bool ulang) {
    // Slot numbers start at 0, and one outside the array gives an empty text instead of an access
    // past its end.
    if (nr < 0 || nr >= int(N))
        return QString();
    const int id = ids[size_t(nr)];
    // With ulang, a slot with id 7 gives web[7], while id 0 or 250 lies outside 1..200 and gives
    // the configured name. An empty web entry is returned as it is.
    if (!ulang || id < 1 || id > 200)
        return names[size_t(nr)];
    return web[size_t(id)];
}

} // namespace

QString TServerHTTP_lang::GetSRNAme(int nrsv, int nr, bool ulang) const {
    const TCFGModel& m = ModelOf(nrsv);
    return SlotName(m.status.sr_name, m.status.sr_id, ext_state, nr, ulang);
}

QString TServerHTTP_lang::GetSRNAmeSV(int nrsv, bool ulang) const {
    int nr = 0;
    {
        // The block releases this lock before the name lookup; only the reason number is carried
        // out of it.
        TSVAReadLock l;
        nr = SVA[nrsv].State.Status.nrR;
    }
    return GetSRNAme(nrsv, nr, ulang);
}

QString TServerHTTP_lang::GetKBNName(int nrsv, int nr, bool ulang) const {
    const TCFGModel& m = ModelOf(nrsv);
    return SlotName(m.braki.kb_name, m.braki.kb_id, ext_defect, nr, ulang);
}

QString TServerHTTP_lang::getStName(int nr) const {
    if (nr < 0 || nr > 8)
        return QStringLiteral("??");
    return glang[size_t(nr)];
}

QString TServerHTTP_lang::getSTNameSV(int nrsv) const {
    int nr = 0;
    {
        TSVAReadLock l;
        nr = SVA[nrsv].State.Status.nr;
    }
    return getStName(nr);
}

QString TServerHTTP_lang::getStFullName(int nrsv, int nr) const {
    const TCFGModel& m = ModelOf(nrsv);
    const int t = m.status.tryb;
    if ((t == 2 || t == 6 || t == 7 || t == 8 || t == 10) && nr >= 0 && nr < kSRSlots)
        return getStName(m.status.sr_base[size_t(nr)]).toUpper() + QStringLiteral(" : ") +
               GetSRNAme(nrsv, nr, true);
    return getStName(nr);
}

QString TServerHTTP_lang::get_info() const {
    QString s =
        use_lang ? QStringLiteral("On [ ") + prefix + QStringLiteral(" ]") : QStringLiteral("off");
    if (use_all)
        s += QStringLiteral(" All");
    return s;
}

// ---------------------------------------------------------------------------------------------

QString ThtmlTool::SafeClass(const QString& cls) {
    // Other characters are dropped, not replaced: "bar;1" becomes "bar1". The result can be empty
    // even if the input was not.
    QString out;
    for (const QChar c : cls)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
            c == QLatin1Char('-') || c == QLatin1Char(' '))
            out += c;
    return out;
}

QString ThtmlTool::StateImg(int nrsv) const {
    // Clamping keeps the index inside the array: machine -3 reads entry 0, and a number that is
    // too high reads entry kMaxSlots. The other SvLoad readers below do the same.
    return QStringLiteral("<img src=\"../mes_lib/status_%1.png\">")
        .arg(SvLoad(SVData[size_t(std::clamp(nrsv, 0, kMaxSlots))].NrStatus));
}

QString ThtmlTool::AndonImg(int nrsv, bool big) const {
    const int a = SvLoad(SVData[size_t(std::clamp(nrsv, 0, kMaxSlots))].Andon_status);
    return big ? QStringLiteral("<img src=\"../mes_lib/ab%1.png\">").arg(a)
               : QStringLiteral("<img src=\"../mes_lib/a%1.png\">").arg(a);
}

QString ThtmlTool::zcimage(int nr) const {
    return QStringLiteral("<img src=\"../mes_lib/zc%1.png\" >").arg(nr);
}

// Joins a fixed prefix and the current status number into a class name, for example "bcr_s_3" for
// status 3 with right set and "bc_s_3" without.
QString ThtmlTool::StateBC(int nrsv, bool right) const {
    return (right ? QStringLiteral("bcr_s_") : QStringLiteral("bc_s_")) +
           QString::number(SvLoad(SVData[size_t(std::clamp(nrsv, 0, kMaxSlots))].NrStatus));
}

QString ThtmlTool::StateCC(int nrsv) const {
    return QStringLiteral("color_s_") +
           QString::number(SvLoad(SVData[size_t(std::clamp(nrsv, 0, kMaxSlots))].NrStatus));
}

QString ThtmlTool::svName(int nrsv, bool andon) const {
    TMesCfgReadLock cfg;
    const QString n = cfg_sv[size_t(std::clamp(nrsv, 0, kMaxSlots))].nazwa;
    // The name is cut to 20 characters before escaping, so the cut can't fall inside an escape
    // sequence.
    return Esc(andon ? n : n.left(20));
}

QString ThtmlTool::MatrixStateName(int nrsv, const QString& cls, bool lang) const {
    QString st, sr;
    if (lang) {
        // The web names read the configuration tables, so this lock is taken here, and the calls
        // take TSVAReadLock inside it. Keep that order wherever both are needed.
        TMesCfgReadLock cfg;
        st = sHTTP_Lang.getSTNameSV(nrsv);
        sr = sHTTP_Lang.GetSRNAmeSV(nrsv, true);
    } else {
        // Both texts are taken under one lock and so belong to the same moment.
        TSVAReadLock l;
        st = SVA[nrsv].State.Status.nazwa;
        sr = SVA[nrsv].State.Status.nazwaR;
    }
    // An empty reason becomes a dot, so the second line of the cell is never blank.
    if (sr.isEmpty())
        sr = QStringLiteral(".");
    // One arg() call with all three texts replaces them in a single pass, so a "%3" inside a name
    // is not taken for a placeholder.
    return QStringLiteral("<div class=\"%1\">%2<br>%3</div>").arg(SafeClass(cls), Esc(st), Esc(sr));
}

// The content is inserted unescaped because it may be HTML itself; callers must escape plain text
// beforehand. Empty class and id arguments leave out their attributes.
QString ThtmlTool::OuterDiv(const QString& content, const QString& cls, const QString& id) const {
    QString s = QStringLiteral("<div");
    if (!cls.isEmpty())
        s += QStringLiteral(" class=\"") + SafeClass(cls) + QLatin1Char('"');
    if (!id.isEmpty())
        s += QStringLiteral(" ID=\"") + SafeClass(id) + QLatin1Char('"');
    return s + QLatin1Char('>') + content + QStringLiteral("</div>");
}

QString ThtmlTool::OuterDivS(const QString& content, const QString& style,
                             const QString& id) const {
    // The style is escaped rather than passed through SafeClass(), which would drop the colons and
    // semicolons that CSS needs.
    QString s = QStringLiteral("<div style=\"") + Esc(style) + QLatin1Char('"');
    if (!id.isEmpty())
        s += QStringLiteral(" ID=\"") + SafeClass(id) + QLatin1Char('"');
    return s + QLatin1Char('>') + content + QStringLiteral("</div>");
}

QString ThtmlTool::Progress(const QString& cls, double percent) const {
    // Only the bar width is rounded and limited to 0..100; the label keeps the real value. With
    // 104.256 the bar is 100% wide and the text reads 104.26%.
    const double w = std::clamp(std::nearbyint(percent), 0.0, 100.0);
    const QString c = SafeClass(cls);
    return QStringLiteral("<div class=\"nk-container nk-cell\"><div class=\"%1\"><div "
                          "class=\"%1_i\" style=\"width:%2%\">%3%</div></div></div>")
        .arg(c)
        .arg(int(w))
        .arg(QString::number(percent, 'f', 2));
}

QString ThtmlTool::TaskProgress(const QString& cls, int nrsv) const {
    double p = 0;
    {
        TSVAReadLock l;
        p = SVA[nrsv].Task.produktPr;
    }
    return Progress(cls, p);
}

QString ThtmlTool::OEEProgress(const QString& cls, int nrsv, int range) const {
    double p = 0;
    // A range outside the table leaves p at 0 and shows an empty bar with "0.00%".
    if (range >= 0 && range < kRanges) {
        TSVAReadLock l;
        p = SVA[nrsv].OEE[size_t(range)].OEE.AsSingle;
    }
    return Progress(cls, p);
}

namespace {

// A div of a class and a width holding one text of the machine's model.
template <typename F> QString ModelDiv(const char* cls, int nrsv, int width, F&& text) {
    // The callback runs under the lock and its result is kept in t, so escaping and formatting
    // happen after the release. The text is the last arg() inserted, so percent signs in it are
    // not expanded.
    QString t;
    {
        TSVAReadLock l;
        t = text(SVA[nrsv]);
    }
    return QStringLiteral("<div class=\"%1\" style=\"width:%2px\">%3</div>")
        .arg(QLatin1String(cls))
        .arg(width)
        .arg(Esc(t));
}

} // namespace

QString ThtmlTool::dsp_dfc(int nrsv, int width) const {
    return ModelDiv("dsp_tfc", nrsv, width,
                    [](const TSVARRAYClass& a) { return a.State.SecFromLastStr; });
}

QString ThtmlTool::dsp_op(int nrsv, int width) const {
    return ModelDiv("dsp_op", nrsv, width, [](const TSVARRAYClass& a) {
        // Operator id 0 gives an empty div, whatever text operatorStr still holds.
        return a.User.operatorID != 0 ? a.User.operatorStr : QString();
    });
}

QString ThtmlTool::dsp_pf(int nrsv, int width) const {
    return ModelDiv("dsp_pf", nrsv, width,
                    [](const TSVARRAYClass& a) { return a.State.CyklText().performanceStrEx; });
}

QString ThtmlTool::dsp_cc(int nrsv, int width) const {
    return ModelDiv("dsp_cc", nrsv, width, [](const TSVARRAYClass& a) {
        return QLatin1Char(' ') + a.State.CyklText().CycleTimeStr;
    });
}

// Each lamp's class ends in _1 when lit and _0 when dark, for example "imglr_1" for red. The
// heights 36, 31 and 43 add up to 110 pixels, and the caller's style follows the fixed rules, so
// it can override them.
QString ThtmlTool::lampB(int nrsv, const QString& positionStyle) const {
    const TStacjaFlag& f = stacja.SFlag[size_t(std::clamp(nrsv, 0, kMaxSlots))];
    auto img = [](const char* cls, bool on, int h) {
        return QStringLiteral("<img src=\"\" class=\"%1_%2\" height=\"%3\">")
            .arg(QLatin1String(cls))
            .arg(on ? 1 : 0)
            .arg(h);
    };
    return QStringLiteral("<div style=\"width:43px;font-size:0;position:absolute;%1\">")
               .arg(Esc(positionStyle)) +
           img("imglr", SvLoad(f.lred), 36) + img("imgly", SvLoad(f.lyellow), 31) +
           img("imglg", SvLoad(f.lgreen), 43) + QStringLiteral("</div>");
}

// Draws red, yellow and green in that order as coloured divs at x, y in pixels; an unlit lamp is
// grey. The flags are read one by one through SvLoad, without TSVAReadLock.
QString ThtmlTool::lamp(int nrsv, int x, int y) const {
    const TStacjaFlag& f = stacja.SFlag[size_t(std::clamp(nrsv, 0, kMaxSlots))];
    auto one = [](bool on, const char* colour) {
        return QStringLiteral("<div class=\"panel_lamp_s\" style=\"background-color:%1\"></div>")
            .arg(on ? QLatin1String(colour) : QLatin1String("#616161"));
    };
    return QStringLiteral("<div class=\"panel_lamp\" style=\"left:%1px;top:%2px\">").arg(x).arg(y) +
           one(SvLoad(f.lred), "red") + one(SvLoad(f.lyellow), "yellow") +
           one(SvLoad(f.lgreen), "lime") + QStringLiteral("</div>");
}
