/*
 * Lists a machine's cycle records for a chosen period and explains the current record in a picture
 * below the list. ds1_getData runs the query, has MPI_ICCalc fill the calculated columns, installs
 * the formatter that turns their seconds into text, and moves to the newest record. Moving through
 * the list calls ds1_scroll, which works out the status shares and redraws the picture ch. nrsv
 * must be set before BuildForm, which takes the limits from the machine's model and declares the
 * columns once.
 */
#include "uMPI_IC.h"

#include "UQXDBGrid.h"
#include "hbx_program_face.h"
#include "tdtselector.h"
#include "thbx_titlebar.h"
#include "tmescanvas.h"
#include "uHBXC_dataView.h"
#include "uHBXL_FIB.h"
#include "uMGUI.h"

#include "platform/rounding.h"
#include "tanytool.h"
#include "tmestool.h"
#include "uHBXC_export.h"
#include "uHBXC_rows.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QDebug>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// What a calculated column holds: the sum of the raw columns named (seconds).
struct TICCalc {
    const char* field;
    // Names of one or two raw columns; nullptr marks an unused second place.
    std::array<const char*, 2> sources;
};

// CTC and CDELTA both hold plain TC. The reference is subtracted only when the formatter makes the
// text, so changing it needs neither a new query nor a new calculation.
constexpr std::array<TICCalc, 8> kCalc = {{
    {"CSUMA", {"TBC", nullptr}},
    {"CTC", {"TC", nullptr}},
    {"CDELTA", {"TC", nullptr}},
    {"CMP", {"S6", "S8"}},
    {"CPP", {"S0", "S1"}},
    {"CPNP", {"S2", nullptr}},
    {"CPU", {"S3", "S4"}},
    {"CAW", {"S5", nullptr}},
}};

// A whole-number column's value, read without the general conversion: a busy machine's month
// sums some million of them.
qlonglong Whole(const QVariant& v) {
    // The direct read is valid only because the type was checked first. Everything else goes
    // through toLongLong, which gives 0 for an empty value.
    return v.typeId() == QMetaType::Int ? *static_cast<const int*>(v.constData()) : v.toLongLong();
}

// Wide enough for the cycle mode's last line (at x 720) with a count of short cycles and a
// limit of several digits.
constexpr int kPictureWidth = 1100;
constexpr int kPictureHeight = 250;

QColor Color(TColor c) {
    // Red is in the lowest byte of a TColor: 0xF0E6DC becomes red 0xDC, green 0xE6, blue 0xF0.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The picture's texts are drawn in the canvas face the picture's places are laid out for; the
// answer is where the text ends.
int Text(QPainter& p, int x, int y, int pt, const QString& s, bool bold = false) {
    QFont f = HBX_Font(THBX_Face::Sans);
    f.setPointSize(pt);
    f.setBold(bold);
    p.setFont(f);
    QRect drawn;
    p.drawText(QRect(x, y, 2000, pt * 3), Qt::AlignLeft | Qt::AlignTop, s, &drawn);
    // right() is the last pixel inside the rectangle, hence the + 1. An empty text ends where it
    // began.
    return drawn.isEmpty() ? x : drawn.right() + 1;
}

// A caption and its value beside it: the value at its place, or further right when the
// caption reaches it, so the two never run together.
void CaptionAndValue(QPainter& p, int x, int y, const QString& caption, int vx, int vy,
                     const QString& value) {
    constexpr int kGap = 6;
    const int end = Text(p, x, y, 10, caption);
    // With the value's place at 305, a caption ending at 320 pushes the value to 326, while one
    // ending at 280 leaves it at 305.
    Text(p, std::max(vx, end + kGap), vy, 14, value, true);
}

// The explanatory picture: the previous record, the break and the record itself on a time
// line (cycle mode marks the record as one cycle).
void Explain(QPainter& p, bool package) {
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawLine(10, 70, 990, 70);
    p.fillRect(40, 40, 160, 28, package ? QColor(0x4C, 0xAF, 0x50) : QColor(0x21, 0x96, 0xF3));
    p.fillRect(220, 40, 480, 28, QColor(0xFF, 0xC1, 0x07));
    p.fillRect(715, 40, 270, 28, package ? QColor(0x4C, 0xAF, 0x50) : QColor(0x21, 0x96, 0xF3));
    // Nine lines, from x 715 to 955, cut the 270-pixel record into nine cycles of 30 pixels each.
    if (package)
        for (int x = 715; x < 985; x += 30)
            p.drawLine(x, 40, x, 68);
}

} // namespace

QString MPI_ICTime(int64_t n, int f) {
    // Zero gives an empty text, so a record without such a time shows a blank cell. Otherwise 120
    // seconds reads "120" as seconds and "2" as minutes; a format other than these two takes the
    // form with days.
    if (n == 0)
        return QString();
    switch (f) {
    case icfSeconds:
        return QString::number(n);
    case icfMinutes:
        return QString::number(plat::Round32(double(n) / 60.0));
    default:
        return myTime.SecTcDGM(n);
    }
}

QString MPI_ICDelta(int64_t tc, int32_t ref, int f) {
    // A reference of 0 switches the deviation off, and a cycle exactly on the reference stays
    // blank. Against a reference of 85, in seconds, 100 gives "+ 15" and 70 gives "- 15"; the sign
    // is written separately, so MPI_ICTime always gets a positive amount here.
    if (ref == 0 || tc == ref)
        return QString();
    const int64_t d = tc - ref;
    return QString(d < 0 ? QStringLiteral("-") : QStringLiteral("+")) + u' ' +
           MPI_ICTime(d < 0 ? -d : d, f);
}

double MPI_ICMeanCycle(int64_t tc, int64_t cs) {
    // A count below 1 gives 0 instead of a division by zero. 600 seconds over 8 cycles give 75.0.
    return cs < 1 ? 0.0 : double(tc) / double(cs);
}

// Both ends of a record must lie in the period: one that starts before day or stops after day2 is
// left out, even if it overlaps the period.
TFIBStatement MPI_ICListSql(int32_t sv, TDateTime day, TDateTime day2, bool oldestFirst) {
    // A busy machine's month is some 100,000 rows: only the columns the list and the picture
    // use are read, the start and stop come as TDateTime values, and the operator's name comes
    // from MPI_ICOperators instead of being joined, sorted and sent with every row. The rows
    // come in the list's order when it is by id, so the list need not sort them; "+ 0" keeps
    // the server sorting the range it found rather than walking the primary-key index over
    // every machine's records of all time.
    return TFIBStatement::Named(
        QStringLiteral("select I.id, ") + FIB_DateTimeSql(QStringLiteral("I.cstart")) +
            QStringLiteral(" as cstart, ") + FIB_DateTimeSql(QStringLiteral("I.cstop")) +
            QStringLiteral(" as cstop, I.tc, I.tbc, I.s0, I.s1, I.s2, I.s3, I.s4, I.s5, I.s6, "
                           "I.s8, I.cs, I.id_o from sv_ic I\n"
                           "where I.sv=:sv\n"
                           "and I.cstart>= :day  and I.cstop <= :day2\n") +
            (oldestFirst ? QStringLiteral("order by I.id + 0")
                         : QStringLiteral("order by id desc")),
        {{QStringLiteral("sv"), sv},
         {QStringLiteral("day"), FIB_ToTimestamp(day)},
         {QStringLiteral("day2"), FIB_ToTimestamp(day2)}});
}

TExportSource MPI_ICExportSource(const THBXC_DSA& dsa) {
    TExportSource s = HBXC_ExportSource(dsa, 1);
    // The start and stop are exported as the timestamps they are in the database.
    s.value = [base = s.value](int row, const QString& field) {
        // base is the value function taken before it was replaced, so this call does not come back
        // into the wrapper.
        const QVariant v = base(row, field);
        const bool time = field.compare(QLatin1String("CSTART"), Qt::CaseInsensitive) == 0 ||
                          field.compare(QLatin1String("CSTOP"), Qt::CaseInsensitive) == 0;
        // Only a start or stop held as a double is converted; other types and other fields pass
        // through unchanged.
        return time && v.typeId() == QMetaType::Double ? QVariant(FIB_ToTimestamp(v.toDouble()))
                                                       : v;
    };
    return s;
}

// Reads all users' names in one query, so that MPI_ICCalc can look each one up by id. With no
// database or after a failed query the map is empty and the operator cells come out blank, but the
// list itself still works.
TICOperators MPI_ICOperators(TpFIBDatabase* db) {
    TICOperators names;
    if (!db)
        return names;
    // The query is declared after the transaction it uses, so it is destroyed first, while the
    // transaction still exists.
    TpFIBTransaction tr(db);
    TpFIBQuery q;
    q.Database = db;
    q.SetTransaction(&tr);
    const TFIBError e = FIB_Execute(
        &q, {QStringLiteral("select id, nazwisko ||' '||  imie  as operator from zq_users"), {}});
    if (!e.IsEmpty()) {
        qWarning().noquote() << "operators' names not read:" << e.text;
        return names;
    }
    for (q.First(); !q.Eof(); q.Next())
        names.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    q.Close();
    return names;
}

// Column positions are looked up by name once, before the loop, because the loop may run over some
// 100,000 rows. A target the model lacks is skipped, and a missing source adds nothing to the sum.
void MPI_ICCalc(THBXC_RowModel& rows, const TICOperators& operators) {
    struct Col {
        int target = -1;
        std::array<int, 2> src{-1, -1};
    };
    std::array<Col, kCalc.size()> cols;
    for (size_t i = 0; i < kCalc.size(); ++i) {
        cols[i].target = rows.FieldIndex(QLatin1String(kCalc[i].field));
        for (size_t k = 0; k < 2; ++k)
            if (kCalc[i].sources[k])
                cols[i].src[k] = rows.FieldIndex(QLatin1String(kCalc[i].sources[k]));
    }
    const int op = rows.FieldIndex(QStringLiteral("OPERATOR"));
    const int id_o = rows.FieldIndex(QStringLiteral("ID_O"));
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (op >= 0 && id_o >= 0)
            rows.SetValueSilent(r, op, operators.value(int32_t(Whole(rows.Cell(r, id_o)))));
        for (const Col& c : cols) {
            if (c.target < 0)
                continue;
            // For example, S6 = 30 and S8 = 12 give CMP = 42. A sum of 0 is stored as well; the
            // formatter shows it as blank.
            qlonglong sum = 0;
            for (int s : c.src)
                if (s >= 0)
                    sum += Whole(rows.Cell(r, s));
            rows.SetValueSilent(r, c.target, sum);
        }
    }
}

// Creates the controls but not the list: its captions depend on the machine's model, which is
// known only once nrsv is set and BuildForm runs.
TMPI_IC::TMPI_IC(QWidget* parent) : THBX_ClosingDialog(parent) {
    setObjectName(QStringLiteral("TMPI_IC"));
    resize(1400, 900);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Panel_titlebar = new QWidget(this);
    Panel_titlebar->setObjectName(QStringLiteral("Panel_titlebar"));
    Panel_titlebar->setFixedHeight(THBX_TitleBar::kHeight);
    lay->addWidget(Panel_titlebar);
    title_bar = new THBX_TitleBar(this, Panel_titlebar, slang(837), ini_key);
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    title_bar->Make();
    // The bar's first activation restores the placement and drops the frame; done before the
    // window shows, since changing the frame of a shown modal window would end its loop.
    title_bar->AfterActive();

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    const TColor barColor = 0xF0E6DC;
    QPalette pal = Panel2->palette();
    pal.setColor(QPalette::Window, Color(barColor));
    Panel2->setPalette(pal);
    auto* bar = new QHBoxLayout(Panel2);
    XiButton1 = new QPushButton(QStringLiteral("Odśwież"), Panel2);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    Panel_baza_time = new QWidget(Panel2);
    Panel_baza_time->setObjectName(QStringLiteral("Panel_baza_time"));
    multiDT = new TMesMultiTimeSelector(Panel_baza_time, 1, 2, barColor);
    multiDT->dtSelect1->SetBM();
    multiDT->updateDT();
    // Assigned after SetBM and updateDT, so neither of them can start a read while the rest of the
    // form does not exist yet.
    multiDT->onChange = [this] { ds1_getData(); };
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The index of the chosen item is passed to MPI_ICTime as the format, so the items must stay
    // in the order of the icf values.
    ComboBox1->addItems(
        {QStringLiteral("xxD xx:xx:xx"), QStringLiteral("Sekundy"), QStringLiteral("Minuty")});
    ComboBox1->setCurrentIndex(0);
    MultiEdit1 = new QSpinBox(Panel2);
    MultiEdit1->setObjectName(QStringLiteral("MultiEdit1"));
    // The lower end, 0, is a valid choice: it blanks the deviation column.
    MultiEdit1->setRange(0, 1000000);
    MultiEdit1->setValue(85);
    XiButton_export = new QPushButton(QStringLiteral("Export"), Panel2);
    XiButton_export->setObjectName(QStringLiteral("XiButton_export"));
    bar->addWidget(XiButton1);
    bar->addWidget(Panel_baza_time);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(slangf(QStringLiteral("Format czasu^L123")), Panel2));
    bar->addWidget(ComboBox1);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(slangf(QStringLiteral("Podstawa dla odchylki  (sec)^L831")), Panel2));
    bar->addWidget(MultiEdit1);
    bar->addStretch(1);
    bar->addWidget(XiButton_export);
    lay->addWidget(Panel2);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    lay->addWidget(Panel3, 1);
    Image_ch = new QLabel(this);
    Image_ch->setObjectName(QStringLiteral("Image_ch"));
    Image_ch->setFixedHeight(kPictureHeight);
    lay->addWidget(Image_ch);
    ch = TMesCanvas::NewImage(kPictureWidth, kPictureHeight);

    connect(XiButton1, &QPushButton::clicked, this, [this] { ds1_getData(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { RefreshClientFields(); });
    connect(MultiEdit1, &QSpinBox::valueChanged, this, [this] { RefreshClientFields(); });
    connect(XiButton_export, &QPushButton::clicked, this, [this] {
        // There is nothing to export until BuildForm has created the view.
        if (DVS)
            TDO.CreateExport(MPI_ICExportSource(DVS->DSA));
    });
}

TMPI_IC::~TMPI_IC() = default;

// The machine number has to be in place before BuildForm; the records are read later, at the first
// show event. A modal callback replaces exec, so records load only if it shows the window or calls
// for them. The window is destroyed on return, so the callback must not keep the pointer.
void TMPI_IC::Show(int nrsv, const std::function<void(QDialog*)>& modal) {
    auto w = std::make_unique<TMPI_IC>();
    w->nrsv = nrsv;
    w->BuildForm();
    if (modal)
        modal(w.get());
    else
        w->exec();
}

void TMPI_IC::BuildForm() {
    const bool valid = nrsv >= 1 && nrsv <= kMaxSlots;
    const int m = valid ? cfg_sv[size_t(nrsv)].model : 0;
    // An invalid machine gives model 0, and a model number out of range is replaced by 0 too, so
    // the index stays within the table and the limits come from its entry 0.
    const TCFGModel& model = cfg_model[size_t(m >= 0 && m <= kMaxModels ? m : 0)];
    // Chooses between package and cycle mode: the captions below depend on it, and ds1_scroll uses
    // it to pick draw_m0 or draw_m1.
    as_pakiet = model.Time_mp.ic_as_pakiet;
    ic_min = model.Time_mp.ic_min;
    ic_limit = model.Time_mp.ic_limit;
    // A repeated call refreshes the three settings above but keeps the existing list; going on
    // would declare every column in TDO a second time.
    if (DVS)
        return;
    TDO.Q_table = QStringLiteral("sv_ic");
    TDO.Q_alias = QStringLiteral("I");
    TDO.DefaultSortField = QStringLiteral("id");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 50);
    TDO.AddDateTime(QStringLiteral("cstart"), QStringLiteral("Start"), QStringLiteral("X"), 128);
    TDO.AddDateTime(QStringLiteral("cstop"), QStringLiteral("Stop"), QStringLiteral("X"), 128);
    // Declares a column of seconds as a whole number, which keeps sorting numeric; the readable
    // text is added by InstallFormatter.
    const auto secs = [this](const char* field, const QString& caption, const char* key,
                             int width) {
        TDO.AddCalc(QLatin1String(field), caption, QLatin1String(key), nfInteger, width, 0);
    };
    secs("cSuma", slangf(QStringLiteral("Czas przerwy^L834")), "RX", 90);
    secs("cTc", as_pakiet ? slang(835) : slang(423), "RX", 80);
    secs("cDelta", slangf(QStringLiteral("Odchyłka^L832")), "R", 100);
    TDO.AddInteger(QStringLiteral("cs"),
                   as_pakiet ? QStringLiteral("cykli w pakiecie") : QStringLiteral("CB"),
                   QStringLiteral("RX"), 40);
    TDO.AddCalcString(QStringLiteral("xxx"), slangf(QStringLiteral("Podział czasu przerwy^L833")),
                      QString(), 300, 0, 0);
    secs("cMP", slangf(QStringLiteral("Czas nieoznaczony^L218")), "RX", 90);
    secs("cPP", QStringLiteral("PP+PM"), "RX", 90);
    secs("cPNP", QStringLiteral("PNP"), "RX", 90);
    secs("cPU", QStringLiteral("PU+US"), "RX", 90);
    secs("cAW", QStringLiteral("Awarie"), "RX", 90);
    TDO.AddCalcString(QStringLiteral("operator"), QStringLiteral("Operator"), QStringLiteral("X"),
                      190, 40, 400);
    DVS = std::make_unique<THBXC_DataViewSimple>();
    DVS->base_panel = Panel3;
    DVS->DataO = &TDO;
    DVS->OnDSAfterScroll = [this](TpFIBDataSet&) { ds1_scroll(); };
    DVS->MakeView();
}

void TMPI_IC::showEvent(QShowEvent* e) {
    THBX_ClosingDialog::showEvent(e);
    if (!loaded_) {
        // Show events can come more than once. The flag is set before events are processed and
        // records are read, so a show event arriving in between does not start a second load.
        loaded_ = true;
        TName = QStringLiteral("Inspektor cykli dla ") +
                (nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString());
        title_bar->Caption(TName);
        TFIBReportRead::ProcessEvents();
        ds1_getData();
    }
}

void TMPI_IC::ClosingWork() {
    FormClose();
}

void TMPI_IC::FormClose() {
    title_bar->BeforeClose();
}

bool TMPI_IC::ds1_getData() {
    // Covers a window that was shown without a call to BuildForm.
    if (!DVS)
        BuildForm();
    DVS->DSA.tpomiar_start(1);
    multiDT->updateDT();
    const std::vector<THBXCOrderPart> listOrder =
        DVS->dbgrid ? HBXC_ParseOrder(DVS->dbgrid->OrderFields(), TDO.KnownFields())
                    : std::vector<THBXCOrderPart>();
    // Only a list sorted by ID alone, ascending, gets its rows oldest first. Any other order, and
    // a view without a grid, gets them by descending id.
    const bool oldestFirst =
        listOrder.size() == 1 && !listOrder[0].desc &&
        listOrder[0].field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
    const TFIBStatement st = MPI_ICListSql(nrsv, multiDT->dtStart, multiDT->dtStop, oldestFirst);
    const bool ok = DVS->Reload(st.sql, st.named);
    if (!ok)
        qWarning().noquote() << "cycle records not read:" << DVS->DSA.A[1].DS->LastError().text;
    // This part also runs after a failed read, on whatever rows the set then holds; the caller
    // still learns of the failure from the returned ok.
    if (THBXC_RowModel* rows = DVS->DSA.Rows(1)) {
        MPI_ICCalc(*rows, MPI_ICOperators(DVS->DSA.DB));
        InstallFormatter();
        // A sort over a calculated column is made again: its values are in place only now.
        const QString order = DVS->dbgrid ? DVS->dbgrid->OrderFields().toUpper() : QString();
        // This looks for the name anywhere in the order text, so it may match more than the exact
        // field. An unneeded match costs one extra sort, whereas a missed one would leave the rows
        // ordered by values from before the calculation.
        if (order.contains(QLatin1String("OPERATOR")) ||
            std::any_of(kCalc.begin(), kCalc.end(), [&order](const TICCalc& c) {
                return order.contains(QLatin1String(c.field));
            }))
            DVS->LSort();
        // The list opens on the newest record, wherever the order puts it.
        const int id = rows->FieldIndex(QStringLiteral("ID"));
        int32_t newest = 0;
        // Tells "no id found yet" apart from an id of 0, so the first id that is not null is taken
        // whatever its value. If there is none, the cursor is left alone.
        bool any = false;
        for (int r = 0; r < rows->rowCount(); ++r)
            if (const QVariant& v = rows->Cell(r, id);
                !v.isNull() && (!any || v.toInt() > newest)) {
                newest = v.toInt();
                any = true;
            }
        if (any)
            DVS->DSA.LocateId(1, newest);
    }
    // Called directly because an empty list, or a cursor already on the newest record, may cause
    // no scroll, and the picture must still match the new data.
    ds1_scroll();
    return ok;
}

void TMPI_IC::InstallFormatter() {
    THBXC_RowModel* rows = DVS->DSA.Rows(1);
    // The base formats the raw columns; a reload installs a fresh one, so it is taken anew.
    base_format_ = rows->Formatter();
    // Indexed by column, so that drawing a cell costs one array access instead of a search by
    // field name.
    std::vector<int> kind(size_t(rows->columnCount()), 0); // 1 seconds, 2 deviation
    for (const TICCalc& c : kCalc)
        if (const int i = rows->FieldIndex(QLatin1String(c.field)); i >= 0)
            kind[size_t(i)] = QLatin1String(c.field) == QLatin1String("CDELTA") ? 2 : 1;
    // The format and the reference are read from the controls at each call, not captured, which is
    // why RefreshClientFields only has to announce a change. The lambda holds this, so the model
    // must not ask for texts after the window is gone.
    rows->SetFormatter([this, kind](int column, const QVariant& v) -> QString {
        const int k = column >= 0 && column < int(kind.size()) ? kind[size_t(column)] : 0;
        if (k == 1)
            return MPI_ICTime(v.toLongLong(), ComboBox1->currentIndex());
        if (k == 2)
            return MPI_ICDelta(v.toLongLong(), MultiEdit1->value(), ComboBox1->currentIndex());
        // Raw columns, text columns and a column number out of range keep the base formatting.
        return base_format_ ? base_format_(column, v) : v.toString();
    });
}

void TMPI_IC::RefreshClientFields() {
    THBXC_RowModel* rows = DVS ? DVS->DSA.Rows(1) : nullptr;
    // With no rows the last index would be row -1, which is not a valid cell for the notice below.
    if (!rows || rows->rowCount() == 0)
        return;
    // The texts come from the formatter: one change notice redraws every cell.
    emit rows->dataChanged(rows->index(0, 0),
                           rows->index(rows->rowCount() - 1, rows->columnCount() - 1),
                           {Qt::DisplayRole});
}

int TMPI_IC::RowCount() const {
    return DVS && DVS->DSA.Rows(1) ? DVS->DSA.Rows(1)->rowCount() : 0;
}

QString TMPI_IC::CellText(int row, const QString& field) const {
    THBXC_RowProxy* view = DVS ? DVS->DSA.View(1) : nullptr;
    THBXC_RowModel* rows = DVS ? DVS->DSA.Rows(1) : nullptr;
    if (!view || !rows)
        return QString();
    // The row counts in the order the list shows, while the column comes from the model beneath
    // it; this relies on the view keeping the model's column order.
    const int c = rows->FieldIndex(field);
    if (c < 0 || row < 0 || row >= view->rowCount())
        return QString();
    return view->index(row, c).data(Qt::DisplayRole).toString();
}

void TMPI_IC::ds1_scroll() {
    // Starting from empty counters means that without a view the picture is drawn with zero times
    // instead of those of the previous record.
    cx = TSVCounters{};
    if (DVS) {
        for (int i = 0; i < 7; ++i)
            cx.status_times[i] = DVS->DSA.FBNI(1, QStringLiteral("S%1").arg(i));
    }
    // The shares must be computed before either drawing method runs, since draw_ch reads them from
    // cc. Reset comes first so that nothing of the previous record is left in the sums.
    cc.Reset();
    cc.LoadFromTC(cx);
    cc.Recalc(false);
    if (as_pakiet)
        draw_m0();
    else
        draw_m1();
}

// Wipes the picture and draws what both modes share. draw_m0 and draw_m1 therefore call it first
// and add their own texts after it; anything drawn earlier would be lost.
void TMPI_IC::DrawCommon(const QString& mode, const QString& limit) {
    ch.fill(Qt::white);
    QPainter p(&ch);
    p.setRenderHint(QPainter::Antialiasing);
    Explain(p, as_pakiet);
    p.setPen(Qt::black);
    // The range check comes before the index, so a window without a valid machine shows the OFF
    // text.
    const bool use_ic = nrsv >= 1 && nrsv <= kMaxSlots && LocalSVCFG[size_t(nrsv)].use_ic;
    Text(p, 1, 160, 11, mode, true);
    Text(p, 1, 180, 10, limit);
    Text(p, 1, 225, 14, slang(838) + (use_ic ? QStringLiteral(" On") : QStringLiteral(" OFF")),
         true);
    const int64_t tbc = DVS ? DVS->DSA.FBNI(1, QStringLiteral("TBC")) : 0;
    const int64_t tc = DVS ? DVS->DSA.FBNI(1, QStringLiteral("TC")) : 0;
    Text(p, 225, 90, 9, slang(843));
    CaptionAndValue(p, 225, 115, as_pakiet ? slang(834) : QStringLiteral("czas przerwy"), 305, 108,
                    myTime.SecTcDGM(tbc));
    Text(p, 720, 90, 9, as_pakiet ? slang(844) : QStringLiteral("cykl"));
    CaptionAndValue(p, 720, 115, as_pakiet ? slang(835) : QStringLiteral("czas cyklu"), 800, 108,
                    myTime.SecTcDGM(tc));
    TanyTool any;
    Text(p, 720, 140, 9, QStringLiteral("Start"));
    Text(p, 760, 140, 9, DVS ? any.DT(false, DVS->DSA.FBNDateD(1, QStringLiteral("CSTART"))) : "");
    Text(p, 720, 160, 9, QStringLiteral("Stop"));
    Text(p, 760, 160, 9, DVS ? any.DT(false, DVS->DSA.FBNDateD(1, QStringLiteral("CSTOP"))) : "");
    // Qt allows one active painter on an image at a time, so this one has to end before draw_ch
    // opens its own.
    p.end();
    draw_ch(225, 140);
}

// The picture for package mode, where CS is the number of cycles in the record and the mean cycle
// is TC divided by it.
void TMPI_IC::draw_m0() {
    DrawCommon(slang(840), slang(841) + ' ' + QString::number(ic_limit) + QStringLiteral(" sec"));
    QPainter p(&ch);
    Text(p, 48, 90, 9, slang(839));
    Text(p, 1, 196, 10, slang(842));
    const int64_t tc = DVS ? DVS->DSA.FBNI(1, QStringLiteral("TC")) : 0;
    const int64_t cs = DVS ? DVS->DSA.FBNI(1, QStringLiteral("CS")) : 0;
    Text(p, 720, 190, 9, QStringLiteral("Cykli w pakiecie"));
    Text(p, 880, 190, 9, QString::number(cs));
    Text(p, 720, 210, 9, QStringLiteral("Arytmetyczny czas cyklu"));
    Text(p, 880, 210, 9,
         myStr.MyFormatFloat(QStringLiteral("##0.0"), MPI_ICMeanCycle(tc, cs)) +
             QStringLiteral(" sec."));
    p.end();
    // The label holds a pixmap made from ch, not ch itself, so new drawing becomes visible only
    // through this call.
    Image_ch->setPixmap(QPixmap::fromImage(ch));
}

// The picture for cycle mode. Here CS counts the cycles shorter than ic_min that came before this
// record, and the mark and sentence about them appear only when there were some.
void TMPI_IC::draw_m1() {
    DrawCommon(QStringLiteral("Tryb kontroli  cyklu"), QStringLiteral("pomijane cykle poniżej ") +
                                                           QString::number(ic_min) +
                                                           QStringLiteral(" sec"));
    QPainter p(&ch);
    Text(p, 48, 90, 9, QStringLiteral("poprzedni cykl"));
    const int64_t cs = DVS ? DVS->DSA.FBNI(1, QStringLiteral("CS")) : 0;
    if (cs > 0) {
        // The short cycles before this one, under the time line.
        p.fillRect(360, 14, 30, 20, QColor(0x9E, 0x9E, 0x9E));
        Text(p, 400, 1, 10, QStringLiteral("CB"), true);
        Text(p, 720, 190, 10,
             QStringLiteral("[CB] Cykl poprzedziły ") + QString::number(cs) +
                 QStringLiteral(" cykli o czasie poniżej ") + QString::number(ic_min) +
                 QStringLiteral(" sec"));
    }
    p.end();
    Image_ch->setPixmap(QPixmap::fromImage(ch));
}

// Draws one row for each of the seven statuses: name, bar and percentage. It needs the shares
// ds1_scroll has just calculated and a moment when no other painter is open on ch.
void TMPI_IC::draw_ch(int x, int y) {
    QPainter p(&ch);
    const TStatusClassTool& st = MesToolRef().Status;
    for (int i = 0; i < 7; ++i) {
        // From y 140 the seventh row starts at 236 and its bar's outline ends at 249, the last
        // line of the 250-pixel picture. Another row would need a taller picture.
        const int yy = y + i * 16;
        p.setPen(Qt::black);
        // Row 6 takes its caption from the language table and a white bar; the other rows take
        // name and colour from the status tool.
        Text(p, x, yy, 9, i == 6 ? slang(218) : st.GetName(i, false));
        const float share = cc.ST.procent_w[size_t(i)];
        const int len = TMesCanvas::N_Percent(200, share) + 1;
        p.setPen(Qt::gray);
        p.setBrush(i == 6 ? QColor(Qt::white) : Color(st.getColor(i)));
        p.drawRect(x + 150, yy + 1, len, 12);
        if (share != 0) {
            p.setPen(Qt::black);
            // The bar runs from x + 150 to x + 150 + len, so the percentage starts 5 pixels after
            // its end whatever its length. A zero share gets no text.
            Text(p, x + len + 155, yy, 9, cc.STText().procent_w_str[size_t(i)]);
        }
    }
}
