/*
 * Fills the shared year build with the summary's columns, month values and layout, and adds an
 * export. Most figures are stored twice per month: as a text field, which the report prints and
 * which may stay empty, and as a number field, which is set each month. The base class calls
 * AddFields once, then MonthValues for each month read, then Layout, and AfterBuild when no month
 * failed. Export works on the table the last build left.
 */
#include "uMRP_S_Year.h"

#include "thbx_vcl_ui.h"
#include "uHBXC_export.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMRP_HD.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace {

// The status classes 0..6 in the order of the layout's columns: text field, number field.
struct TClassCol {
    int cls;
    const char* text;
    const char* num;
    const char* caption;
};
// cls is the index into the engine's percentage arrays, while the order of the entries is the
// order of the columns from left to right. The "Status" caption in Layout is sized for exactly
// seven entries.
constexpr TClassCol kClasses[] = {{0, "ppp", "fppp", "PP"},   {1, "ptpm", "fptpm", "TPM"},
                                  {2, "pzp", "fpzp", "PZ"},   {3, "pup", "fpup", "US"},
                                  {4, "pnpp", "fpnpp", "PN"}, {5, "awp", "fawp", "AW"},
                                  {6, "runp", "frunp", "Ep"}};

} // namespace

TMRP_S_Year::TMRP_S_Year()
    : TMRP_S_YearBase(QStringLiteral("TMRP_S_Year"), QStringLiteral("r_year"), 813) {
    XiButton_export = new QPushButton(QStringLiteral("Export"), this);
    XiButton_export->setObjectName(QStringLiteral("XiButton_export"));
    THBX_VCLWidgets::XiButtonImgList(XiButton_export, 67);
    // Stays disabled until AfterBuild, as there is no table to export before the first build.
    XiButton_export->setEnabled(false);
    ToolLayout()->addWidget(XiButton_export);
    connect(XiButton_export, &QPushButton::clicked, this, [this] { XiButton_exportClick(); });
}

// Names the fields the other methods fill and print by the same strings; a column added to the
// report has to be declared here too. Text fields hold up to 100 characters.
void TMRP_S_Year::AddFields(THBX_VDSSimple& v) {
    v.AddInt(QStringLiteral("mc"));
    for (const char* f : {"mcname", "oee", "oeed", "oeew", "oeej", "teep", "cv", "ppp", "ptpm",
                          "pnpp", "pzp", "pup", "awp", "runp", "pb"})
        v.AddStr(QLatin1String(f), 100);
    for (const char* f : {"foee", "foeed", "foeew", "foeej", "fteep", "fcv", "fppp", "fptpm",
                          "fpnpp", "fpzp", "fpup", "fawp", "frunp", "fpb"})
        v.AddFloat(QLatin1String(f));
}

// Runs between the base's Append and Post, so it writes into the new row. A text field it does not
// set prints as an empty cell.
void TMRP_S_Year::MonthValues(THBX_VDSSimple& v, const TMRP_HD& hd) {
    const TMesOEE& o = hd.oee;
    // A month without ordered time (one to come, or one the plant did not work) has no OEE:
    // the core reads its empty availability and quality as 100%, which the row must not
    // print. Its OEE cells stay empty and its OEE numbers 0.
    const bool ordered = o.COP.czas_zamowiony != 0;
    // Writes a text and number pair. Without ordered time the text is skipped and the number is
    // stored as 0, so the export still has a value in the row.
    const auto figure = [&v, ordered](const char* text, const char* num, const QString& own,
                                      float value) {
        if (ordered)
            v.SStr(QLatin1String(text), own);
        v.Sfloat(QLatin1String(num), ordered ? value : 0.0f);
    };
    // Availability and performance print in the picture of the row's other percentages: their
    // own texts keep two whole digits, and a month without work would read "00.00%" beside
    // "0.00%".
    const auto percent = [](const QString& own, float value) {
        // An empty text of the engine stays empty; any other is replaced by the value in the
        // two-decimal picture.
        return own.isEmpty() ? own : myStr.MyFormatFloat(QStringLiteral("0.00%"), value);
    };
    figure("oee", "foee", o.OEEText().AsString, o.OEE.AsSingle);
    figure("oeed", "foeed", percent(o.DText().ProcentTXT, o.D.Procent), o.D.Procent);
    figure("oeew", "foeew", percent(o.WText().ProcentTXT, o.W.Procent), o.W.Procent);
    figure("oeej", "foeej", o.JText().ProcentTXT, o.J.Procent);
    figure("teep", "fteep", o.OEEText().TotalAsString, o.OEE.TotalAsSingle);
    // Cavity does not pass through figure(), so it is written for months without ordered time as
    // well.
    v.SStr(QStringLiteral("cv"), o.CAVText().asString);
    v.Sfloat(QStringLiteral("fcv"), o.CAV.cav);
    const TSVCountersSTText& st = hd.cc.STText();
    for (const TClassCol& c : kClasses) {
        const float p = hd.cc.ST.procent[size_t(c.cls)];
        // A class with no share leaves its cell blank instead of printing a zero; the number field
        // still gets the 0.
        if (p != 0)
            v.SStr(QLatin1String(c.text), st.procent_str[size_t(c.cls)]);
        v.Sfloat(QLatin1String(c.num), p);
    }
    // The scrap count decides whether the share is printed, while the numeric share is stored in
    // either case.
    if (hd.cc.PB.braki != 0)
        v.SStr(QStringLiteral("pb"), hd.cc.PBText().brakiPStr);
    v.Sfloat(QStringLiteral("fpb"), hd.cc.PB.brakiP);
}

// Captions and fields are placed in two separate passes that must use the same widths: 88 for the
// month, 5 x 50 to 338, 40 for CV to 378, 7 x 42 to 672 and 44 for scrap to 716. Changing a width
// in one pass only would shift the values away from their captions.
void TMRP_S_Year::Layout(vrep::TReport& r) {
    const TExportSource src = vds.Source();
    vrep::TDataSource& pr = r.DataSource(QStringLiteral("pr"));
    pr.rowCount = src.rowCount;
    pr.value = src.value;
    std::vector<vrep::TMemo> caps = {Memo(QStringLiteral("[Miesiąc^L24]"), 0, 88)};
    double x = 88;
    for (int ph : {250, 247, 248, 249, 246}) {
        caps.push_back(Memo(slang(ph), x, 50));
        x += 50;
    }
    caps.push_back(Memo(QStringLiteral("CV"), x, 40));
    x += 40;
    // Spans all seven class columns, 294 wide, in the upper half of the header. x is not advanced,
    // because the class captions start at the same place, moved down to 16.
    vrep::TMemo status = Memo(QStringLiteral("Status"), x, 7 * 42);
    caps.push_back(status);
    for (const TClassCol& c : kClasses) {
        vrep::TMemo m = Memo(QLatin1String(c.caption), x, 42);
        m.rect.moveTop(16);
        caps.push_back(m);
        x += 42;
    }
    caps.push_back(Memo(QStringLiteral("[Braki^L315]"), x, 44));
    // The remaining captions have no second line below them and are stretched over the full header
    // height of 32. "Status" is left out, or it would cover the class captions.
    for (vrep::TMemo& m : caps)
        if (m.rect.top() == 0 && m.text != QLatin1String("Status"))
            m.rect.setHeight(32);
    // Number and name of the month, 18 + 70, together fill the width of the one month caption.
    std::vector<vrep::TMemo> fields = {Memo({}, 0, 18, QStringLiteral("mc")),
                                       Memo({}, 18, 70, QStringLiteral("mcname"))};
    x = 88;
    for (const char* f : {"oee", "oeed", "oeew", "oeej", "teep"}) {
        fields.push_back(Memo({}, x, 50, QLatin1String(f)));
        x += 50;
    }
    fields.push_back(Memo({}, x, 40, QStringLiteral("cv")));
    x += 40;
    for (const TClassCol& c : kClasses) {
        fields.push_back(Memo({}, x, 42, QLatin1String(c.text)));
        x += 42;
    }
    fields.push_back(Memo({}, x, 44, QStringLiteral("pb")));
    Frame(r, 32, std::move(caps), QStringLiteral("pr"), std::move(fields));
}

// Reached only when all months were read without a database error.
void TMRP_S_Year::AfterBuild() {
    XiButton_export->setEnabled(true);
}

// Each pair is the table field and the column title in the export. The rows come from the table as
// it stands, so nothing is computed again here.
void TMRP_S_Year::MakeExporter(THBX_Exporter& e) const {
    e.DS = vds.Source();
    e.show_time_selector = true;
    e.AddInt(QStringLiteral("mc"), QStringLiteral("mc"));
    e.AddStr(QStringLiteral("mcname"), QString::fromUtf8("Miesiąc"));
    const char* const floats[][2] = {{"fOEE", "OEE"},    {"fOEED", "OEE D"}, {"fOEEW", "OEE W"},
                                     {"fOEEJ", "OEE J"}, {"fTEEP", "TEEP"},  {"fCV", "CV"},
                                     {"fppp", "PP"},     {"fptpm", "TPM"},   {"fpzp", "PZ"},
                                     {"fpup", "US"},     {"fpnpp", "PN"},    {"fawp", "AW"},
                                     {"frunp", "Ep"}};
    for (const auto& f : floats)
        e.AddFloat(QLatin1String(f[0]), QLatin1String(f[1]));
}

void TMRP_S_Year::XiButton_exportClick() {
    THBX_Exporter e;
    MakeExporter(e);
    e.Fire();
}
