/*
 * Runs a modal help window: tabbed pages of illustrated legends, an OEE formula that follows two
 * combo boxes, and a bottom line that opens or copies the online help address. The constructor
 * makes the legend labels and pictures without a parent and hands them to Page, which gives them
 * one and adds the tab. A choice in either combo goes through Rebuild to Formula, which takes the
 * text of FormulaMarks and puts language phrases in place of its $ marks. Clicks on the help line
 * come back through HelpAnchor, which asks HelpAddress again instead of keeping the address.
 */
#include "uMES_MS_FastHelp.h"

#include "uMES_MS_FastHelp_Art.h"

#include "platform/inifile.h"
#include "thbx_htmlabel.h"
#include "thbx_vcl_ui.h"
#include "tmesoee.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"

#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <utility>

namespace {

const QString kHelpPage = QStringLiteral("/mes-help/r1.html");
const QString kHelpServer = QStringLiteral("https://www.vintu.pl");

// Without a loaded language the text is empty, so the page still opens with its picture alone.
QString LongText(int n) {
    return HBX.LANG ? HBX.LANG->text(n) : QString();
}

// With a null parent the label has no owner until Page adopts it.
THBX_HTMLabel* Html(QWidget* parent, const char* name, const QString& html) {
    auto* l = new THBX_HTMLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->SetHTML(html);
    return l;
}

// The illustration of a legend, at its size, top-aligned beside the legend.
QLabel* Picture(const char* name, TFastHelpPicture which) {
    auto* l = new QLabel();
    l->setObjectName(QString::fromLatin1(name));
    // Only the image is used here; the list of marks that comes with it is dropped, as the marks
    // are already painted in.
    const QImage img = FastHelpPicture(which).image;
    l->setPixmap(QPixmap::fromImage(img));
    l->setFixedSize(img.size());
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// One legend of a page: its illustration (if any) on the left, its texts right of it.
struct TLegendRow {
    // Null for a row without an illustration, such as the one with the combos. The texts list only
    // refers to a temporary array that lasts for the Page call, so a row must not be kept after
    // it.
    QLabel* picture;
    std::initializer_list<QWidget*> texts;
};

// A page of legends stacked from the top.
QWidget* Page(QTabWidget* pc, const char* name, const QString& caption,
              std::initializer_list<TLegendRow> rows) {
    auto* w = new QWidget();
    w->setObjectName(QString::fromLatin1(name));
    auto* lay = new QVBoxLayout(w);
    for (const TLegendRow& r : rows) {
        auto* row = new QHBoxLayout;
        if (r.picture) {
            r.picture->setParent(w);
            row->addWidget(r.picture, 0, Qt::AlignTop);
        }
        auto* texts = new QVBoxLayout;
        for (QWidget* l : r.texts) {
            // The texts layout is not attached to the page yet, so addWidget cannot give the
            // widget its parent; it is set here.
            l->setParent(w);
            // As tall as its text, so that the legends follow one another.
            if (auto* html = qobject_cast<THBX_HTMLabel*>(l))
                html->SetFitHeight(true);
            texts->addWidget(l);
        }
        row->addLayout(texts, 1);
        lay->addLayout(row);
    }
    // Takes up the spare height, which would otherwise be shared out between the rows.
    lay->addStretch(1);
    // Tabs stand in the order of the Page calls, not in that of the numbers in the sheet names.
    // The tab widget takes over the page and everything on it.
    pc->addTab(w, caption);
    return w;
}

} // namespace

// Each treatment decides where its time is subtracted: 0 takes it from $TOP, 1 from $TW, and 2
// splits it, one mark in each line. Expects p and u from 0 to 2, the indexes of the three-item
// combos.
QString TMES_MS_FastHelp::FormulaMarks(int p, int u) {
    QString s = QStringLiteral("$TZ = $CCP <br><br>");
    switch (p) {
    case 0:
        s += QStringLiteral("$TOP = $TZ - $TPP - $TPM - $TPZ");
        break;
    case 1:
        s += QStringLiteral("$TOP = $TZ - $TPP - $TPM ");
        break;
    default:
        s += QStringLiteral("$TOP = $TZ - $TPP - $TPM - $TPZN");
        break;
    }
    // u == 1 adds nothing here; its $TUS is subtracted from $TW below.
    if (u == 0)
        s += QStringLiteral(" - $TUS");
    else if (u == 2)
        s += QStringLiteral(" - $TUSN");
    // For p = 1, u = 2 the $TOP line ends in $TPM - $TUSN, and this one goes on with - $TPZ -
    // $TUSPN.
    s += QStringLiteral("<br><br>") + QStringLiteral("$TW = $TOP - $TPNP - $TAW");
    if (p == 1)
        s += QStringLiteral(" - $TPZ ");
    else if (p == 2)
        s += QStringLiteral(" - $TPZPN");
    if (u == 1)
        s += QStringLiteral(" - $TUS");
    else if (u == 2)
        s += QStringLiteral(" - $TUSPN");
    s += QStringLiteral("<br>") + QStringLiteral("$DST = 100 - ( ( $TD * 100) / $TOP ) %") +
         QStringLiteral("<br><br>") + QStringLiteral("$TW = $TEP") + QStringLiteral("<br>") +
         QStringLiteral("$WK = ( ( $TW * 100) / $TD ) %") + QStringLiteral("<br><br>") +
         QStringLiteral("$J = 100-  ( ( $JB * 100) / $JPB ) %") + QStringLiteral("<br><br>") +
         QStringLiteral("OEE = $DST * $WK * $J");
    return s;
}

QString TMES_MS_FastHelp::Formula(int p, int u) {
    // A longer mark goes before a shorter one that begins it.
    static const std::array<std::pair<const char*, int>, 21> kMarks{{
        {"$TZ", 260},   {"$CCP", 259},   {"$TOP", 282},  {"$TPP", 262},  {"$TPM", 264},
        {"$TPZN", 272}, {"$TPZPN", 274}, {"$TPZ", 270},  {"$TUSN", 278}, {"$TUSPN", 280},
        {"$TUS", 276},  {"$TW", 286},    {"$TPNP", 266}, {"$TAW", 268},  {"$TEP", 288},
        {"$TD", 284},   {"$DST", 251},   {"$WK", 252},   {"$JB", 315},   {"$JPB", 292},
        {"$J", 290},
    }};
    QString s = FormulaMarks(p, u);
    // Replacements run one after another on the same string, so the array order matters: were $TPZ
    // replaced before $TPZN, the latter would turn into the phrase of $TPZ with a stray N. A
    // phrase must not contain a mark that comes later in the array.
    for (const auto& [mark, phrase] : kMarks)
        s = myStr.MyStringReplace(s, QString::fromLatin1(mark), slang(phrase));
    return s;
}

QString TMES_MS_FastHelp::HelpAddress() {
    QString server = kHelpServer;
    if (HBX.CFG && HBX.CFG->A.AppIniFile)
        server = HBX.CFG->A.AppIniFile->ReadString(QStringLiteral("cls"),
                                                   QStringLiteral("help_server"), kHelpServer);
    // kHelpPage begins with a slash, so a server ending in one or more would give a doubled slash.
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server + kHelpPage;
}

bool TMES_MS_FastHelp::OpenHelp(const QString& address) {
    // The server part can come from the ini file, so the address is checked before it reaches the
    // desktop. A server set without its scheme fails here, and so does an address with no host.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        qWarning("help address refused: %s", qPrintable(address));
        return false;
    }
    return SystemShell().OpenUrl(url.toString());
}

QString TMES_MS_FastHelp::HelpLine(const QString& address) {
    // Escaped so that an & or < in the address shows as text and does not become markup. The href
    // values must match the strings HelpAnchor compares.
    return QStringLiteral("help online  <b>") + address.toHtmlEscaped() +
           QStringLiteral("</b>  <a href=\"open\">open</a>  <a href=\"copy\">to clipboard</a>");
}

TMES_MS_FastHelp::TMES_MS_FastHelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMES_MS_FastHelp"));
    setWindowTitle(QStringLiteral("Fast Help"));
    resize(1000, 680);
    auto* lay = new QVBoxLayout(this);
    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    THBX_VCLWidgets::ADVTabStyl(AdvPageControl1, 0, false);
    lay->addWidget(AdvPageControl1, 1);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* bottom = new QHBoxLayout(Panel2);
    HTMLabel1 = Html(Panel2, "HTMLabel1", HelpLine(HelpAddress()));
    HTMLabel1->setFixedHeight(30);
    XiButton1 = new QPushButton(QStringLiteral("OK"), Panel2);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    bottom->addWidget(HTMLabel1, 1);
    bottom->addWidget(XiButton1);
    lay->addWidget(Panel2);
    connect(XiButton1, &QPushButton::clicked, this, [this] { accept(); });
    connect(HTMLabel1, &THBX_HTMLabel::AnchorClick, this,
            [this](const QString& a) { HelpAnchor(a); });

    cb_pmode = new QComboBox();
    cb_pmode->setObjectName(QStringLiteral("cb_pmode"));
    cb_umode = new QComboBox();
    cb_umode->setObjectName(QStringLiteral("cb_umode"));
    THBX_VCLWidgets::AdvComboBoxStyle(cb_pmode);
    THBX_VCLWidgets::AdvComboBoxStyle(cb_umode);
    // The item order is the meaning: the index goes straight to Formula as p, and that of cb_umode
    // as u. New or moved items need matching branches in FormulaMarks.
    cb_pmode->addItems({slang(300), slang(301), slang(302)});
    cb_umode->addItems({slang(303), slang(304), slang(305)});
    cb_pmode->setCurrentIndex(0);
    cb_umode->setCurrentIndex(0);

    HTMLabel_status = Html(nullptr, "HTMLabel_status", LongText(1));
    Image_status = Picture("Image_status", TFastHelpPicture::Status);
    Page(AdvPageControl1, "AdvTabSheet1", QStringLiteral("status"),
         {{Image_status, {HTMLabel_status}}});

    HTMLabel_oee_legenda = Html(nullptr, "HTMLabel_oee_legenda", TMesOEE().legenda(false));
    HTMLabel_oee_al = Html(nullptr, "HTMLabel_oee_al", QString());
    Image_oee = Picture("Image_oee", TFastHelpPicture::Oee);
    // Holds both combos side by side as a single entry of the row's texts; not being a
    // THBX_HTMLabel, it is passed over by the height fitting in Page.
    auto* combos = new QWidget();
    auto* cl = new QHBoxLayout(combos);
    cl->addWidget(cb_pmode);
    cl->addWidget(cb_umode);
    Page(AdvPageControl1, "AdvTabSheet3", QStringLiteral("OEE"),
         {{Image_oee, {HTMLabel_oee_legenda}}, {nullptr, {combos, HTMLabel_oee_al}}});

    HTMLabel_kpi = Html(nullptr, "HTMLabel_kpi", LongText(9));
    Image_kpi = Picture("Image_kpi", TFastHelpPicture::Kpi);
    Page(AdvPageControl1, "AdvTabSheet5", slangf(QStringLiteral("kpi^L569")),
         {{Image_kpi, {HTMLabel_kpi}}});
    HTMLabel_lampa = Html(nullptr, "HTMLabel_lampa", LongText(2));
    HTMLabel_si = Html(nullptr, "HTMLabel_si", LongText(3));
    Image_lampa = Picture("Image_lampa", TFastHelpPicture::Lamp);
    Image_si = Picture("Image_si", TFastHelpPicture::Icons);
    Page(AdvPageControl1, "AdvTabSheet2", slangf(QStringLiteral("lampa^L378")),
         {{Image_lampa, {HTMLabel_lampa}}, {Image_si, {HTMLabel_si}}});
    HTMLabel_range = Html(nullptr, "HTMLabel_range", LongText(5));
    HTMLabel_ev = Html(nullptr, "HTMLabel_ev", LongText(4));
    HTMLabel_stime = Html(nullptr, "HTMLabel_stime", LongText(6));
    Image_range = Picture("Image_range", TFastHelpPicture::Range);
    Image_ev = Picture("Image_ev", TFastHelpPicture::Filter);
    Image_stime = Picture("Image_stime", TFastHelpPicture::Selector);
    Page(AdvPageControl1, "AdvTabSheet4", slangf(QStringLiteral("Zakres , filtr powiadomień^L377")),
         {{Image_range, {HTMLabel_range}},
          {Image_ev, {HTMLabel_ev}},
          {Image_stime, {HTMLabel_stime}}});
    HTMLabel_t24 = Html(nullptr, "HTMLabel_t24", LongText(7));
    Image_t24 = Picture("Image_t24", TFastHelpPicture::Hours24);
    Page(AdvPageControl1, "AdvTabSheet6", slangf(QStringLiteral("Trend 24h^L632")),
         {{Image_t24, {HTMLabel_t24}}});
    HTMLabel_trend = Html(nullptr, "HTMLabel_trend", LongText(8));
    Image_trend = Picture("Image_trend", TFastHelpPicture::Trend72);
    Page(AdvPageControl1, "AdvTabSheet7", slangf(QStringLiteral("Trend 72h^L641")),
         {{Image_trend, {HTMLabel_trend}}});

    // Connected only after the combos are filled and HTMLabel_oee_al exists, because filling them
    // changes the index and Rebuild uses that label unchecked. The direct call below then sets the
    // first formula.
    connect(cb_pmode, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
    connect(cb_umode, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
    Rebuild();
    // Runs once the pages and the bottom bar are built, so that it is given the complete window.
    if (HBX.LANG)
        HBX.LANG->FormCaptions(this);
    AdvPageControl1->setCurrentIndex(0);
}

void TMES_MS_FastHelp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The constructor has already built the formula; doing it again on showing takes the phrases
    // and choices as they are at that moment.
    Rebuild();
}

void TMES_MS_FastHelp::Rebuild() {
    HTMLabel_oee_al->SetHTML(Formula(cb_pmode->currentIndex(), cb_umode->currentIndex()));
}

void TMES_MS_FastHelp::HelpAnchor(const QString& anchor) {
    // An anchor other than these two does nothing.
    if (anchor == QLatin1String("open"))
        OpenHelp(HelpAddress());
    else if (anchor == QLatin1String("copy"))
        QGuiApplication::clipboard()->setText(HelpAddress());
}

void TMES_MS_FastHelp::Show(QWidget* parent) {
    // Lives on the stack: exec blocks until the dialog is closed, and the window then goes with
    // its child widgets, so no pointer to them may outlast this call.
    TMES_MS_FastHelp f(parent);
    f.exec();
}
