/*
 * Builds the week view's controls, runs the week's query when one of the two buttons is pressed
 * and turns the filled cells into the three pictures on the tabs. A press hands the date to the
 * week engine, lets the query fill the cells, then draws all three pictures and puts them on their
 * labels. The four switches redraw the histogram from the cells already filled. The axis and
 * legend pictures are painted here in code, and their pixel steps and colours must agree with the
 * positions and colours the week engine draws with. Printing takes the picture of the shown tab as
 * it stands.
 */
#include "uMRP_D_Week.h"

#include "platform/clock.h"
#include "thbx_vcl_ui.h"
#include "tmescanvas.h"
#include "uHBXC_FRX.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uMRP_S_Frame.h"
#include "uMRP_tool.h"

#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Gives an empty text when there is no language object, so the constructor can still build its
// labels and tabs.
QString Phrase(int nr) {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

constexpr TColor kGrey = MesRGB(0x80, 0x80, 0x80);
constexpr TColor kLightGrey = MesRGB(0xC0, 0xC0, 0xC0);

// Hands the new label back through the reference; the scroll area owns it after setWidget. Because
// the area does not resize its widget, the label keeps its own size and ShowImages has to set it
// to the picture's.
QScrollArea* Scrolled(QWidget* parent, QLabel*& label) {
    auto* sb = new QScrollArea(parent);
    label = new QLabel;
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sb->setWidget(label);
    sb->setWidgetResizable(false);
    return sb;
}

vrep::TMemo Text(const QString& name, QRectF r, const QString& text, double size, bool bold) {
    vrep::TMemo m;
    m.name = name;
    m.rect = r;
    m.text = text;
    m.font.height = size;
    m.font.bold = bold;
    return m;
}

// Leaves the memo without pixels: Print supplies them later through the report's OnBeforePrint
// hook.
vrep::TMemo Picture(const QString& name, QRectF r) {
    vrep::TMemo m;
    m.name = name;
    m.rect = r;
    m.isPicture = true;
    return m;
}

} // namespace

// The three columns start 215 pixels apart and the seven day rows 114 apart. DrawOEE and DrawState
// place their cells with the same two steps, so a change here must be made there too.
QImage TMRP_D_Week::AxisPicture() {
    QImage img = TMesCanvas::NewImage(703, 831);
    QPainter p(&img);
    TMesCanvas cv(p);
    cv.SetNoBrush();
    cv.SetPen(clBlack, 1);
    const int cols[3][2] = {{58, 270}, {273, 485}, {488, 700}};
    for (const auto& c : cols)
        cv.N_Frame(c[0], 0, c[1] - c[0], 30);
    for (int i = 0; i < 7; ++i) {
        // The first 32 pixels belong to the shift headings. Day index 2, for example, has its top
        // at 32 + 228 = 260, its separator at 259 and its frames from 261.
        const int top = 32 + 114 * i;
        if (i > 0)
            cv.N_HLine(0, 702, top - 1, clBlack, 2);
        cv.N_Frame(1, top + 1, 54, 110);
        for (const auto& c : cols)
            cv.N_Frame(c[0], top + 1, c[1] - c[0], 110);
    }
    // Closes the last row where an eighth day's separator would fall: 32 + 114 * 7 - 1 = 829.
    cv.N_HLine(0, 702, 829, clBlack, 2);
    return img;
}

// Seven panels stand 137 pixels apart, each split into shift columns 45 pixels wide.
// DrawOEEWeekHistogram steps by the same 137 and 45, which keeps its bars inside these lines.
QImage TMRP_D_Week::HistogramAxisPicture() {
    QImage img = TMesCanvas::NewImage(961, 300);
    QPainter p(&img);
    TMesCanvas cv(p);
    for (int i = 0; i < 7; ++i) {
        const int x = 1 + 137 * i;
        cv.SetNoBrush();
        cv.N_Frame(x, 0, 136, 297, kGrey);
        cv.N_Frame(x, 1, 136, 32, kGrey);
        cv.N_Frame(x, 33, 136, 22, kGrey);
        cv.N_VLine(x + 45, 33, 296, kGrey, 1);
        cv.N_VLine(x + 90, 33, 296, kGrey, 1);
        for (int y = 94; y <= 293; y += 20)
            cv.N_HLine(x + 1, x + 135, y, kLightGrey, 1);
        cv.N_HLine(x, x + 136, 296, kGrey, 1);
        cv.N_Transparent(true);
        cv.N_Font(9, clBlack, true);
        for (int s = 0; s < 3; ++s)
            cv.N_TextOut(x + 3 + 45 * s, 36, QString::number(s + 1));
    }
    return img;
}

// The numbers 1 to 4 are the ones the check boxes carry in their texts, and the three colours
// repeat the bar colours of the week engine. Change either and the legend no longer explains the
// histogram.
QImage TMRP_D_Week::LegendPicture() {
    QImage img = TMesCanvas::NewImage(79, 69);
    QPainter p(&img);
    TMesCanvas cv(p);
    const TColor colors[3] = {kGrey, MesRGB(0x00, 0x94, 0xD2), MesRGB(0x22, 0xB1, 0x4C)};
    cv.N_Transparent(true);
    cv.N_Font(8, clBlack, true);
    for (int i = 0; i < 3; ++i) {
        // Top and height change together so that the bars share a foot at 60: the first runs from
        // 36 for 24 pixels, the third from 20 for 40.
        cv.N_FillRect(6 + 16 * i, 20 + 8 * (2 - i), 10, 40 - 8 * (2 - i), colors[i], colors[i], 1);
        cv.N_TextOut(7 + 16 * i, 4, QString::number(i + 1));
    }
    cv.N_HLine(52, 74, 30, clRed, 3);
    cv.N_TextOut(60, 4, QStringLiteral("4"));
    return img;
}

TMRP_D_Week::TMRP_D_Week() : TMRP_D_Base(QStringLiteral("WK")) {
    // The callback for a new machine number only passes it to the week engine. No query starts
    // here; the cells change when a week button is pressed.
    SetCommands({NrsvCommand([this] { wpp.nrsv = nrsv; }),
                 {QStringLiteral("print"), [this](int32_t) { Print(); }}});
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    auto* th = new QHBoxLayout(top);
    th->setContentsMargins(4, 2, 4, 2);
    XiButton1 = new QPushButton(top);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setFixedSize(40, 28);
    XiButton2 = new QPushButton(QStringLiteral(".."), top);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setFixedSize(40, 28);
    Label1 = new QLabel(Phrase(727), top);
    Label1->setObjectName(QStringLiteral("Label1"));
    th->addWidget(XiButton1);
    th->addWidget(XiButton2);
    th->addWidget(Label1, 1);
    v->addWidget(top);
    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    v->addWidget(AdvPageControl1, 1);
    // Blank pictures of the final sizes, so that ShowImages at the end of the constructor has
    // something to show before the first query.
    Image_woee = TMesCanvas::NewImage(701, 834);
    Image_oee = TMesCanvas::NewImage(961, 449);
    Image_st = TMesCanvas::NewImage(701, 834);
    AdvPageControl1->addTab(Scrolled(AdvPageControl1, L_woee), Phrase(724));
    auto* tab1 = new QWidget(AdvPageControl1);
    auto* t1 = new QVBoxLayout(tab1);
    L_oee = new QLabel(tab1);
    L_oee->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* boxes = new QHBoxLayout;
    auto* legend = new QLabel(tab1);
    legend->setPixmap(QPixmap::fromImage(LegendPicture()));
    boxes->addWidget(legend);
    // Slot 0 is a filler: boxes, phrases and the numbers in the texts all count from 1, as does
    // the CheckBox array, whose element 0 stays null.
    const int phrases[5] = {0, 251, 252, 253, 250};
    for (int i = 1; i <= 4; ++i) {
        CheckBox[size_t(i)] =
            new QCheckBox(QString::number(i) + QStringLiteral(" - ") + Phrase(phrases[i]), tab1);
        CheckBox[size_t(i)]->setObjectName(QStringLiteral("CheckBox%1").arg(i));
        CheckBox[size_t(i)]->setChecked(true);
        // The clicked signal comes from the user, not from setChecked, so ticking a box in code
        // does not redraw the histogram.
        connect(CheckBox[size_t(i)], &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
        boxes->addWidget(CheckBox[size_t(i)]);
    }
    boxes->addStretch(1);
    t1->addWidget(L_oee, 1);
    t1->addLayout(boxes);
    AdvPageControl1->addTab(tab1, Phrase(725));
    AdvPageControl1->addTab(Scrolled(AdvPageControl1, L_st), Phrase(726));
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(0); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { XiButton1Click(1); });
    PreviewWindow = [this](const vrep::TPreparedReport& r) {
        TMRP_S_Preview::ShowModal(r, Phrase(724) + QStringLiteral("  ") + SubjectName());
    };
    // The engine calls this during its query, so a long week lets the guard's pump run between
    // requests and can be stopped by it.
    wpp.pump = [this] { return Guard().Pump(); };
    ShowImages();
}

TMRP_D_Week::~TMRP_D_Week() = default;

void TMRP_D_Week::FormBuild() {
    THBX_VCLWidgets::XiButtonImgList(XiButton1, 36);
    AdvPageControl1->setCurrentIndex(0);
}

void TMRP_D_Week::XiButton1Click(int tag) {
    const TDateTime today = plat::Clock().Now();
    TDateTime dt = today;
    if (tag == 1) {
        dt = HBX.D ? HBX.D->GetWeek(today) : today;
        if (dt == 0)
            dt = today;
    }
    // The week is already chosen when the guard is entered. If the first Pump refuses, the
    // caption, the cells and the pictures all stay as they were.
    Guard().Run([this, dt] {
        if (!Guard().Pump())
            return;
        QString caption;
        // Must come before GetDataSQL, which asks for the seven dates laid out here.
        wpp.SetDate(caption, dt);
        Label1->setText(caption);
        if (!wpp.GetDataSQL())
            return;
        DrawAll();
    });
}

// Each picture starts from a new image, so nothing of the former week shows through. DrawHistogram
// goes last because its ShowImages call puts all three pictures on the labels.
void TMRP_D_Week::DrawAll() {
    Image_woee = TMesCanvas::NewImage(701, 834);
    wpp.DrawOEE(Image_woee, axis_);
    Image_st = TMesCanvas::NewImage(701, 834);
    wpp.DrawState(Image_st, axis_);
    DrawHistogram();
}

void TMRP_D_Week::DrawHistogram() {
    Image_oee = TMesCanvas::NewImage(961, 449);
    // The engine takes the switches in reverse order, OEE first and availability last, hence boxes
    // 4, 3, 2, 1.
    wpp.DrawOEEWeekHistogram(Image_oee, wrAxis_, CheckBox[4]->isChecked(), CheckBox[3]->isChecked(),
                             CheckBox[2]->isChecked(), CheckBox[1]->isChecked());
    ShowImages();
}

void TMRP_D_Week::CheckBox1Click() {
    DrawHistogram();
}

// The grid and status labels sit in scroll areas that do not size them, so they are resized to
// their pictures. The histogram label is sized by its tab's layout instead.
void TMRP_D_Week::ShowImages() {
    L_woee->setPixmap(QPixmap::fromImage(Image_woee));
    L_woee->resize(Image_woee.size());
    L_oee->setPixmap(QPixmap::fromImage(Image_oee));
    L_st->setPixmap(QPixmap::fromImage(Image_st));
    L_st->resize(Image_st.size());
}

void TMRP_D_Week::Print() {
    const int tab = AdvPageControl1->currentIndex();
    const QString header = Phrase(724) + QStringLiteral("  ") + SubjectName();
    vrep::TReport r;
    // Any index other than 1 or 2 prints the OEE grid.
    const QImage picture = tab == 1 ? Image_oee : tab == 2 ? Image_st : Image_woee;
    using vrep::TBand;
    using vrep::TBandKind;
    // The histogram is 961 wide and goes on a landscape page; the two grids share the other
    // layout.
    if (tab == 1) {
        r.page.widthMm = 297;
        r.page.heightMm = 210;
        r.bands.push_back(TBand(TBandKind::ReportTitle, 520,
                                {Text(QStringLiteral("Memo1"), QRectF(0, 0, 700, 22),
                                      QStringLiteral("[v_header]"), 16, true),
                                 Text(QStringLiteral("Memo2"), QRectF(0, 24, 700, 18),
                                      QStringLiteral("[v_header2]"), 12, false),
                                 Picture(QStringLiteral("Picture1"), QRectF(0, 48, 961, 449)),
                                 Picture(QStringLiteral("Picture2"), QRectF(0, 500, 10, 10))}));
    } else {
        // The band height must hold the picture: it starts at 48 and is 834 high, so it ends at
        // 882 of 884.
        r.bands.push_back(TBand(TBandKind::Header, 884,
                                {Text(QStringLiteral("Memo1"), QRectF(0, 0, 700, 22),
                                      QStringLiteral("[v_header]"), 16, true),
                                 Text(QStringLiteral("Memo2"), QRectF(0, 24, 700, 18),
                                      QStringLiteral("[v_header2]"), 12, false),
                                 Picture(QStringLiteral("Picture1"), QRectF(0, 48, 700, 834))}));
    }
    // The page number of the portrait pages stands first; the footer text follows it.
    const double text = tab != 1 ? 44 : 0;
    // The footer text ends at 500 in both layouts: from 0 with a width of 500, or from 44 with a
    // width of 456 when the page number stands before it.
    TBand footer(TBandKind::PageFooter, 20,
                 {Text(QStringLiteral("Memo3"), QRectF(text, 2, 500 - text, 16),
                       QStringLiteral("[v_stopka]"), 9, false),
                  Text(QStringLiteral("Memo4"), QRectF(560, 2, 140, 16),
                       QStringLiteral("[Page] z [TotalPages#]"), 9, false)});
    if (tab != 1)
        footer.memos.insert(footer.memos.begin(),
                            Text(QStringLiteral("Memo5"), QRectF(0, 2, 40, 16),
                                 QStringLiteral("[Page#]"), 9, false));
    r.bands.push_back(footer);
    // The preview receives only the result of Prepare, so the texts and the picture hook have to
    // be set on the report before that call. The hook holds its own copy of the picture.
    MRP_tool.SetHeaderFooter(r, header, Label1->text());
    r.OnBeforePrint = [picture](vrep::TMemo& m, int) { CopyPicture1(m, picture); };
    if (PreviewWindow)
        PreviewWindow(r.Prepare());
}
