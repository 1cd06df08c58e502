/*
 * Prints a one-page style analysis of an OEE calculation: a heading, one block of texts per step
 * of the calculation, and a closing part with a chart, a legend and explanations. The constructor
 * lays out the bands once, with placeholders and field names instead of values. SetField takes in
 * the calculation object, and CreateReport then computes on a copy, fills the report variables,
 * the picture and the step rows in vds, and shows the result. The layout reads vds through
 * callbacks when the report asks for data, so the rows can be filled long after the bands are
 * built.
 */
#include "uMRP_S_AnalizaOEE.h"

#include "uHBXC_FRX.h"
#include "uMES_CFG_Rec.h"

namespace {

constexpr double kRowH = 16;

// Shared defaults for the texts of this report. Coordinates are relative to the band, and the full
// width used here is 718.
vrep::TMemo Memo(const QString& text, double x, double y, double w, double h, bool bold = false) {
    vrep::TMemo m;
    m.text = text;
    m.rect = QRectF(x, y, w, h);
    m.font.bold = bold;
    m.font.height = 10;
    m.stretch = true;
    return m;
}

// The text stays empty, as the content comes from the data source under the name in field. That
// name must be one the callback in Layout knows, or the memo prints empty.
vrep::TMemo Data(const QString& field, double x, double y, double w, bool bold = false) {
    vrep::TMemo m = Memo(QString(), x, y, w, kRowH, bold);
    m.dataField = field;
    return m;
}

} // namespace

// basis gets its "podstawa: " prefix in every case, while title can stay empty: for a value
// outside 0..7, or when nazwa is empty in cases 6 and 7. The caller has to supply a name then.
void MRP_OEEBasis(const TMesOEE_DA& da, QString& basis, QString& title) {
    basis.clear();
    title.clear();
    switch (da.podstawa) {
    case 0:
        basis = QStringLiteral("czas od początku bieżącego miesiąca");
        title = QStringLiteral("Analiza OEE dla bieżącego miesiąca");
        break;
    case 1:
        basis = QStringLiteral("czas od początku bieżącej zmiany roboczej");
        title = QStringLiteral("Analiza OEE dla bieżącej zmiany roboczej");
        break;
    case 2:
        basis = QStringLiteral("czas od początku bieżącego zlecenia produkcyjnego");
        title = QStringLiteral("Analiza OEE dla bieżącego zlecenia produkcyjnego");
        break;
    case 3:
    case 4:
    case 5:
        // The three values share one text with a running number: 3 gives "-1", 4 gives "-2" and 5
        // gives "-3".
        basis = QStringLiteral("czas zmiany roboczej -") + QString::number(da.podstawa - 2);
        title =
            QStringLiteral("Analiza OEE dlazmiany roboczej -") + QString::number(da.podstawa - 2);
        break;
    case 6:
        basis = QStringLiteral("czas realizacji zlecenia produkcyjnego");
        title = da.nazwa;
        break;
    case 7:
        basis = da.podstawaStr;
        title = da.nazwa;
        break;
    default:
        break;
    }
    basis = QStringLiteral("podstawa: ") + basis;
}

// Layout runs here, before any data exists. That works because it puts in just names that are
// resolved later.
TMRP_S_AnalizaOEE::TMRP_S_AnalizaOEE()
    : TMRP_S_Frame(QStringLiteral("r_analizaoee"), QStringLiteral("Analiza OEE"), WithoutLabel()) {
    setObjectName(QStringLiteral("TMRP_S_AnalizaOEE"));
    Layout();
}

// Other names, and values that don't hold a TMesOEE, are ignored and leave oee unchanged. Set it
// before CreateReport, which starts from this object.
void TMRP_S_AnalizaOEE::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("oee") && value.canConvert<TMesOEE>())
        oee = value.value<TMesOEE>();
}

// Bands are copied into the report by push_back, so each one has to be complete before it is
// added; later changes to the local band have no effect. The names in square brackets are report
// variables that CreateReport fills.
void TMRP_S_AnalizaOEE::Layout() {
    vrep::TReport& r = frxReport1;
    r.bands.clear();
    vrep::TBand title(vrep::TBandKind::ReportTitle, 46);
    title.memos.push_back(Memo(QStringLiteral("[v_header]"), 0, 0, 718, 22, true));
    // Goes to the memo just added, so it must stay directly behind that push_back.
    title.memos.back().font.height = 15;
    title.memos.push_back(Memo(QStringLiteral("[v_header2]"), 0, 24, 718, kRowH));
    title.name = QStringLiteral("ReportTitle1");
    r.bands.push_back(title);

    // Three text lines of 16 plus 8 of spacing give a height of 56. The lines start at 2, 18 and
    // 34.
    vrep::TBand row(vrep::TBandKind::MasterData, 3 * kRowH + 8);
    row.name = QStringLiteral("MasterData1");
    row.dataSource = QStringLiteral("vds");
    // Three columns side by side: 0 to 170, 180 to 380 and 390 to 718. The last one holds a single
    // long explanation and starts on the first line.
    row.memos.push_back(Data(QStringLiteral("lab1"), 0, 2, 170, true));
    row.memos.push_back(Data(QStringLiteral("v1"), 0, 2 + kRowH, 170));
    row.memos.push_back(Data(QStringLiteral("lc1"), 0, 2 + 2 * kRowH, 170));
    row.memos.push_back(Data(QStringLiteral("lab2"), 180, 2, 200, true));
    row.memos.push_back(Data(QStringLiteral("v2"), 180, 2 + kRowH, 200));
    row.memos.push_back(Data(QStringLiteral("v3"), 180, 2 + 2 * kRowH, 200));
    row.memos.push_back(Data(QStringLiteral("lc2"), 390, 2, 328));
    r.bands.push_back(row);

    // After the last step: a footer of the steps' one group.
    vrep::TBand child(vrep::TBandKind::GroupFooter, 420);
    vrep::TMemo pic = Memo(QString(), 0, 4, 718, 162);
    // CreateReport finds the picture by this name when it draws the chart, so the two must be
    // changed together.
    pic.name = QStringLiteral("Picture_oee");
    pic.isPicture = true;
    pic.stretch = false;
    child.memos.push_back(pic);
    child.memos.push_back(
        Memo(QStringLiteral("Klasyfikacja czasu przezbrajania i czasu ustawiania"), 0, 172, 718, 18,
             true));
    child.memos.push_back(Memo(
        QStringLiteral("Czas przezbrajania i ustawiania w systemie może być traktowany neutralnie "
                       "(wchodzi w skład czasu operacyjnego), jako strata albo jako strata powyżej "
                       "normatywnego czasu przezbrajania / ustawiania"),
        0, 192, 718, 32));
    // Filled with the changeover and setup classification texts of the machine in the calculation.
    child.memos.push_back(Memo(QStringLiteral("[oee_kp]"), 0, 226, 718, kRowH));
    child.memos.push_back(Memo(QStringLiteral("[oee_ku]"), 0, 244, 718, kRowH));
    child.memos.push_back(Memo(QStringLiteral("Legenda"), 0, 266, 718, 18, true));
    const char* legend[][2] = {{"TZ", "czas zamówiony"},
                               {"TPp", "czas postojów planowanych"},
                               {"Tpm", "czas konserwacji"},
                               {"TPn", "czas postojów nieplanowanych"},
                               {"TAw", "czas awarii"},
                               {"TP", "czas przezbrajania"},
                               {"TNPz", "normatywny czas przezbrajania"},
                               {"TpNPz", "ponad normatywny czas przezbrajania"},
                               {"TUs", "czas ustawiania"},
                               {"TNUs", "normatywny czas ustawiania"},
                               {"TpNUs", "ponad normatywny czas ustawiania"},
                               {"TOp", "czas operacyjny"},
                               {"TD", "czas dostępny"},
                               {"TW", "czas wykorzystany"}};
    // The legend runs in two columns, and y moves down after every second entry. 14 entries fill 7
    // lines of 14, which takes y from 286 to 384. Keep the number of entries even: after an odd
    // one y would stay on its line and the texts below would overlap it.
    double y = 286;
    int i = 0;
    for (const auto& l : legend) {
        // Even entries start at 0, odd ones at 360.
        const double x = (i % 2) * 360.0;
        child.memos.push_back(Memo(QString::fromUtf8(l[0]), x, y, 50, 14, true));
        child.memos.push_back(Memo(QString::fromUtf8(l[1]), x + 52, y, 300, 14));
        if (++i % 2 == 0)
            y += 14;
    }
    // From here y is the top of the two closing columns, 390 with the present legend.
    y += 6;
    child.memos.push_back(Memo(QStringLiteral("TotalOEE"), 0, y, 350, 14, true));
    child.memos.push_back(
        Memo(QStringLiteral("Wskaźnik TotalOEE zakłada że wszystko "), 0, y + 14, 350, 14));
    child.memos.push_back(
        Memo(QStringLiteral("co nie jest efektywną pracą jest stratą."), 0, y + 28, 350, 14));
    child.memos.push_back(Memo(QStringLiteral("wskaźniki UR"), 360, y, 358, 14, true));
    child.memos.push_back(
        Memo(QStringLiteral("MTTR określa średni czas trwania awarii"), 360, y + 14, 358, 14));
    child.memos.push_back(
        Memo(QStringLiteral("MTTR= czas trwania awarii / ilość awarii"), 360, y + 28, 358, 14));
    child.memos.push_back(
        Memo(QStringLiteral("MTBF określa średni czas między awariami"), 360, y + 42, 358, 14));
    child.memos.push_back(Memo(QStringLiteral("MTBF=  TZ / ilość awarii"), 360, y + 56, 358, 14));
    // The lowest text starts at y + 56 and is 14 high, so 6 remain below it. With y at 390 the
    // band is 466 high.
    child.height = y + 76;
    r.bands.push_back(child);

    r.bands.push_back(PageFooterBand());

    // The first callback gives the row count and the second a field's text. Both look at vds at
    // the time of the call, so they follow what CreateReport last put there. They capture this, so
    // the report may ask for data only while this object exists.
    r.AddUserData(
        QStringLiteral("vds"), [this] { return int(vds.size()); },
        [this](const QString& field, int n) -> QString {
            // A row number outside the list gives an empty text instead of an access past its end.
            if (n < 0 || n >= int(vds.size()))
                return {};
            const TRow& w = vds[size_t(n)];
            // Picks the member by field name; an unknown name ends in a null pointer and so in an
            // empty text. A new field in TRow needs a branch here before a memo can show it.
            const QString* f = field == QLatin1String("lab1")   ? &w.lab1
                               : field == QLatin1String("lab2") ? &w.lab2
                               : field == QLatin1String("v1")   ? &w.v1
                               : field == QLatin1String("v2")   ? &w.v2
                               : field == QLatin1String("v3")   ? &w.v3
                               : field == QLatin1String("lc1")  ? &w.lc1
                               : field == QLatin1String("lc2")  ? &w.lc2
                                                                : nullptr;
            return f ? *f : QString();
        });
}

// The order matters: the engine gets the object and the machine settings first, OEE_Podstawa then
// works on them, and the chart and texts are taken after that. ShowReport comes last, when the
// variables, the picture and vds are all filled.
void TMRP_S_AnalizaOEE::CreateReport() {
    // The engine works on its own copy of the caller's object: the caller's stays untouched.
    hd->oee = oee;
    // The machine number comes from the calculation itself and is used for the engine's request
    // and for both classification texts.
    const int nrsv = oee.DA.nrsv;
    hd->RQ.nrsv = nrsv;
    hd->RQ.use_cv = TMRP_tool::use_cv(nrsv);
    hd->RQ.use_cv_w = TMRP_tool::use_cv_w(nrsv);
    hd->OEE_Podstawa();
    HDDG.Panel_OEE(frxReport1, QStringLiteral("Picture_oee"));
    // A reference to the engine's object and not to oee, so the texts below come from the same
    // object the engine has worked on.
    const TMesOEE& o = hd->oee;
    FR_TOOL.VAdd(frxReport1, QStringLiteral("oee_kp"), o.p_klasyfikacja(nrsv));
    FR_TOOL.VAdd(frxReport1, QStringLiteral("oee_ku"), o.u_klasyfikacja(nrsv));
    QString basis, title;
    MRP_OEEBasis(o.DA, basis, title);
    // An unknown basis leaves the title empty, and the report still gets a name.
    ReportName = title.isEmpty() ? QStringLiteral("Analiza OEE") : title;
    MRP_tool.SetHeaderFooter(frxReport1, title, basis);

    const TMesOEE_COPText& cop = o.COPText();
    const TMesOEE_DText& d = o.DText();
    const TMesOEE_WText& w = o.WText();
    const TMesOEE_JText& j = o.JText();
    // Needed for a repeated run, which would otherwise print the steps of the previous one again.
    vds.clear();
    // The labels print bold by their memo: the band engine prints texts as they are, so they
    // carry no markup.
    vds.push_back({QStringLiteral("Czas zamówiony Tz"), QStringLiteral("100%"),
                   QStringLiteral("Tz=") + cop.CzasZamowionyAsTxt, QString(), basis,
                   QStringLiteral("Czas zamówiony Tz jest całkowitym czasem produkcji i zawsze "
                                  "wynosi 100%, jest sumą wszystkich zarejesrowanych czasów")});
    // The values go into TRow by position, so each text must keep its place. Where a step has
    // nothing to say, an empty QString holds the place, as in the first and last rows.
    vds.push_back({QStringLiteral("Czas operacyjny Top"),
                   cop.ProcentTXT + QStringLiteral(" Czasu zamówionego"),
                   QStringLiteral("Top=") + cop.SecTXT,
                   QStringLiteral("rezerwa czasu: ") + cop.RezerwaSecTxt, cop.legenda,
                   QStringLiteral("Czas operacyjny to czas zamówiony pomniejszony o planowane "
                                  "przestoje i normatywny czas przezbrajania / ustawiania")});
    vds.push_back({QStringLiteral("Dostępność"),
                   d.ProcentTXT + QStringLiteral(" Czasu operacyjnego"),
                   QStringLiteral("TD=") + d.SecTXT,
                   QStringLiteral("strata czasu: Tz-Top=") + d.StrataTXT, d.legenda,
                   QStringLiteral("Dostępność to czas w którym maszyna jest w gotowości do pracy. "
                                  "Dostępność ograniczają awarie, postoje nieplanowane i "
                                  "ponadnormatywne przezbrajanie/ ustawianie")});
    vds.push_back({QStringLiteral("Wykorzystanie"),
                   w.ProcentTXT + QStringLiteral(" Czasu dostępnego"),
                   QStringLiteral("TW=") + w.SecTXT,
                   QStringLiteral("strata czasu: Td-Tw=") + w.StrataTXT, w.legenda,
                   QStringLiteral("Wykorzystanie w systemie Vintu MES jest tożsame z efektywnym "
                                  "czasem pracy. Czas dostępny zaniżają mikropostoje i czas "
                                  "nieoznaczony")});
    // Quality has no time or loss texts of its own: its legend takes the place where the other
    // steps show their time.
    vds.push_back({QStringLiteral("Jakość"), j.ProcentTXT + QStringLiteral(" dobrych produktów"),
                   j.legenda, QString(), QString(),
                   QStringLiteral("Jakość zaniża wskaźnik OEE ponieważ braki to czas konieczny "
                                  "na ich odtworzenie")});
    ShowReport();
}
