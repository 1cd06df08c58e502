// The system console and the fast help: the console's texts from the station information as
// tables (error bits, the recent-start rule, the port modes), its station log on an embedded
// database, the OEE formula for every treatment of changeover and setting, the help address
// that only an http or https address leaves for the desktop, and both windows offscreen.

#include "client_shell_env.h"
#include "menu_images.h"
#include "screenshot.h"
#include "shown_columns.h"
#include "test_db_fixture.h"
#include "window_check.h"

#include "platform/clock.h"
#include "thbx_htmlabel.h"
#include "tmescanvas.h"
#include "tmessatacjainfo.h"
#include "tmestool.h"
#include "uHBXC_dataView.h"
#include "uHBXL.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Client_SI.h"
#include "uMES_DB.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"
#include "uMES_MS_FastHelp.h"
#include "uMES_MS_FastHelp_Art.h"
#include "uMES_SAL.h"
#include "uMES_TCP_klient.h"
#include "uMES_TREND_Draw.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

const QString kInd45 = QStringLiteral("<ind=\"45\">");
const QString kTimeOut = QStringLiteral("<ind=\"90\"><font color=\"clred\">TimeOut</font>");

QString ScreensDir() {
    const QString d = QStringLiteral(VINTU_SCREENS_DIR);
    QDir().mkpath(d);
    return d;
}

TEST(ConsoleText, ErrorBitsAreLinesInBitOrder) {
    struct Case {
        const char* name;
        uint8_t code;
        const char* lines;
    } const cases[] = {
        {"none", 0, ""},
        {"other", 0x01, "Inny błąd<br>"},
        {"sql and port opening", 0x22, "Połączenie SQL<br>Otwarcie portu RS<br>"},
        {"time-out and script", 0x14, "RS TimeOut<br>Błąd skryptu<br>"},
        {"server time", 0x08, "Błąd czasu serwera<br>"},
        {"bits above 5 have no line", 0xC0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMES_Client_SI::ErrorLines(c.code), QString::fromUtf8(c.lines)) << c.name;
}

TEST(ConsoleText, ARecentStartIsOneOfLessThanEightHours) {
    const TDateTime now = plat::EncodeDateTime(2026, 12, 16, 12, 0, 0, 0);
    struct Case {
        const char* name;
        TDateTime sstart;
        bool recent;
    } const cases[] = {
        {"no information yet", 0, false},
        {"28799 s ago", now - 28799.0 / 86400.0, true},
        {"28800 s ago", now - 28800.0 / 86400.0, false},
        {"a day ago", now - 1, false},
        {"just now", now, true},
    };
    TMesSatacjaInfo si{};
    for (const Case& c : cases) {
        si.sstart = c.sstart;
        const TClientSIView on = TMES_Client_SI::Build(si, {}, now, true);
        const TClientSIView off = TMES_Client_SI::Build(si, {}, now, false);
        EXPECT_EQ(on.run8h, c.recent) << c.name;
        EXPECT_EQ(off.run8h, c.recent) << c.name;
        EXPECT_EQ(on.run8hImage, c.recent) << c.name;
        EXPECT_FALSE(off.run8hImage) << c.name; // the picture blinks
    }
}

TEST(ConsoleText, ErrorsShowTheLabelAndABlinkingPicture) {
    TMesSatacjaInfo si{};
    TClientSIView v = TMES_Client_SI::Build(si, {}, 1, true);
    EXPECT_FALSE(v.error);
    EXPECT_FALSE(v.errorImage);
    EXPECT_TRUE(v.err.isEmpty());
    si.errorCode = 0x22;
    v = TMES_Client_SI::Build(si, {}, 1, true);
    EXPECT_TRUE(v.error);
    EXPECT_TRUE(v.errorImage);
    v = TMES_Client_SI::Build(si, {}, 1, false);
    EXPECT_TRUE(v.error);
    EXPECT_FALSE(v.errorImage);
}

TEST(ConsoleText, EachPortModeAndTheTimeOutMark) {
    struct Case {
        uint8_t mode;
        const char* text;
    } const cases[] = {{0, "Symulator"}, {1, "16In"}, {2, "32In"}, {3, "48In"},
                       {4, "64In"},      {5, ""},     {255, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(TMES_Client_SI::PortMode(c.mode), QString::fromUtf8(c.text)) << int(c.mode);

    TMesSatacjaInfo si{};
    si.rsinfo[1].mode = 3;
    si.rsinfo[1].tout = 1;
    si.rsinfo[7].mode = 9;
    const QStringList lines = TMES_Client_SI::PortLines(si).split(QStringLiteral("<br>"));
    ASSERT_EQ(lines.size(), 9); // eight lines and what follows the last break
    EXPECT_EQ(lines[0], QStringLiteral("COM1:") + kInd45 + QStringLiteral("Symulator"));
    EXPECT_EQ(lines[1], QStringLiteral("COM2:") + kInd45 + QStringLiteral("48In") + kTimeOut);
    EXPECT_EQ(lines[7], QStringLiteral("COM8:") + kInd45);
}

TEST(ConsoleText, ServersCountersAndTheMaintenanceDatabase) {
    TMesSatacjaInfo si{};
    si.http_port = 8090;
    si.http_get = 12;
    si.http_cmd = 3;
    TClientSIInput in;
    in.host = QStringLiteral("hala<1>");
    in.ports = QStringLiteral("4001 4002 4003");
    in.db_pathHtml = QStringLiteral("<b>/srv/db</b>");
    in.change_login = true;
    in.cmms_path = QStringLiteral("/srv/cmms.fdb");
    TClientSIView v = TMES_Client_SI::Build(si, in, 1, false);
    EXPECT_TRUE(v.st.startsWith(QStringLiteral("host:") + kInd45 +
                                QStringLiteral("hala&lt;1&gt;<br>start:")));
    EXPECT_EQ(v.db, QStringLiteral("<b>/srv/db</b>   [cLogin]"));
    EXPECT_EQ(v.porty, QStringLiteral("ports: 4001 4002 4003"));
    EXPECT_EQ(v.portwww, QStringLiteral("port: 8090"));
    EXPECT_EQ(v.www, QStringLiteral("zapytań<ind=\"90\">12<br>rozkazow<ind=\"90\">3"));
    EXPECT_EQ(v.cmms, QStringLiteral("Obsługa CMMS wyłączona"));
    in.cmms_use = true;
    v = TMES_Client_SI::Build(si, in, 1, false);
    EXPECT_EQ(v.cmms, QStringLiteral("Baza CMMS: /srv/cmms.fdb   [cLogin]"));
}

TEST(ConsoleText, TheStandardVariantDiffersOnlyInTheUserFolderAndDatabaseLines) {
    TMesSatacjaInfo si;
    si.sstart = 2.0;
    si.errorCode = 0x03;
    si.http_port = 8090;
    TClientSIInput in;
    in.host = QStringLiteral("hala");
    in.ports = QStringLiteral("4001");
    in.db_pathHtml = QStringLiteral("<b>/srv/db</b>");
    in.change_login = true;
    in.cmms_use = true;
    in.cmms_path = QStringLiteral("/srv/cmms.fdb");
    in.user_folder = QStringLiteral("/home/op");
    const TClientSIView f = TMES_Client_SI::Build(si, in, 2.1, true);
    in.layout = TMesLayout::Standard;
    TClientSIView s = TMES_Client_SI::Build(si, in, 2.1, true);
    EXPECT_EQ(f.userFolder, QStringLiteral("user folder: /home/op"));
    EXPECT_EQ(s.userFolder, QString());
    EXPECT_EQ(f.db, QStringLiteral("<b>/srv/db</b>   [cLogin]"));
    EXPECT_EQ(s.db, QStringLiteral("<b>/srv/db</b>"));
    s.userFolder = f.userFolder;
    s.db = f.db;
    const auto fields = [](const TClientSIView& v) {
        return std::make_tuple(v.st, v.db, v.porty, v.portwww, v.err, v.rs, v.www, v.cmms, v.run8h,
                               v.error, v.run8hImage, v.errorImage, v.userFolder);
    };
    EXPECT_EQ(fields(s), fields(f)) << "every other line is the same";
}

TEST(ConsoleText, StationEventTexts) {
    struct Case {
        int ev;
        const char* text;
    } const cases[] = {{0, "uruchomienie stacji"},
                       {1, "start stacji"},
                       {2, "zamknięcie stacji "},
                       {3, "error "},
                       {4, "przywrocenie polłączenia z bazą danych"},
                       {5, "RS - przekroczenie czasu TimeOut "},
                       {6, "RS - wznowienie połączenia"},
                       {11, "ponowny odczyt konfiguracji "},
                       {33, "pierwsza aktualizacja liczników CMMS "},
                       {7, ""},
                       {-1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(TMES_Client_SI::EventText(c.ev), QString::fromUtf8(c.text)) << c.ev;
}

TEST(FastHelpText, TheFormulaForEveryTreatment) {
    ClientShellApp();
    struct Case {
        int p, u;
        const char* planned; // the planned time line
        const char* working; // the working time line
    } const cases[] = {
        {0, 0, "$TOP = $TZ - $TPP - $TPM - $TPZ - $TUS", "$TW = $TOP - $TPNP - $TAW"},
        {0, 1, "$TOP = $TZ - $TPP - $TPM - $TPZ", "$TW = $TOP - $TPNP - $TAW - $TUS"},
        {0, 2, "$TOP = $TZ - $TPP - $TPM - $TPZ - $TUSN", "$TW = $TOP - $TPNP - $TAW - $TUSPN"},
        {1, 0, "$TOP = $TZ - $TPP - $TPM  - $TUS", "$TW = $TOP - $TPNP - $TAW - $TPZ "},
        {1, 1, "$TOP = $TZ - $TPP - $TPM ", "$TW = $TOP - $TPNP - $TAW - $TPZ  - $TUS"},
        {1, 2, "$TOP = $TZ - $TPP - $TPM  - $TUSN", "$TW = $TOP - $TPNP - $TAW - $TPZ  - $TUSPN"},
        {2, 0, "$TOP = $TZ - $TPP - $TPM - $TPZN - $TUS", "$TW = $TOP - $TPNP - $TAW - $TPZPN"},
        {2, 1, "$TOP = $TZ - $TPP - $TPM - $TPZN", "$TW = $TOP - $TPNP - $TAW - $TPZPN - $TUS"},
        {2, 2, "$TOP = $TZ - $TPP - $TPM - $TPZN - $TUSN",
         "$TW = $TOP - $TPNP - $TAW - $TPZPN - $TUSPN"},
    };
    for (const Case& c : cases) {
        const QStringList parts =
            TMES_MS_FastHelp::FormulaMarks(c.p, c.u).split(QStringLiteral("<br>"));
        ASSERT_GE(parts.size(), 5);
        EXPECT_EQ(parts[0], QStringLiteral("$TZ = $CCP "));
        EXPECT_EQ(parts[2], QString::fromLatin1(c.planned)) << c.p << c.u;
        EXPECT_EQ(parts[4], QString::fromLatin1(c.working)) << c.p << c.u;
        EXPECT_EQ(parts.last(), QStringLiteral("OEE = $DST * $WK * $J"));
        const QString text = TMES_MS_FastHelp::Formula(c.p, c.u);
        EXPECT_FALSE(text.contains(QLatin1Char('$'))) << c.p << c.u;
        EXPECT_TRUE(text.endsWith(QStringLiteral("OEE = ") + slang(251) + QStringLiteral(" * ") +
                                  slang(252) + QStringLiteral(" * ") + slang(290)));
    }
    // A longer mark is replaced before the shorter one it begins with.
    const QString both = TMES_MS_FastHelp::Formula(2, 2);
    EXPECT_TRUE(both.contains(slang(274))) << both.toStdString();
    EXPECT_TRUE(both.contains(slang(280)));
    EXPECT_TRUE(both.contains(slang(292)));
}

// The desktop of the tests: records the addresses it was asked to open.
class TUrlShell : public ISystemShell {
public:
    QStringList urls;
    bool OpenDocument(const QString&) override { return false; }
    bool OpenUrl(const QString& a) override {
        urls << a;
        return true;
    }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return false; }
};

TEST(FastHelpText, OnlyHttpAndHttpsAddressesAreOpened) {
    InstallGuiUtilities();
    TUrlShell shell;
    SetSystemShell(&shell);
    struct Case {
        const char* address;
        bool opened;
    } const cases[] = {
        {"https://pomoc.example.com/mes-help/r1.html", true},
        {"http://10.0.0.5:8080/mes-help/r1.html", true},
        {"HTTPS://pomoc.example.com/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"www.example.com/mes-help/r1.html", false},
        {"/usr/bin/xterm", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const Case& c : cases) {
        shell.urls.clear();
        EXPECT_EQ(TMES_MS_FastHelp::OpenHelp(QString::fromLatin1(c.address)), c.opened)
            << c.address;
        EXPECT_EQ(shell.urls.size(), c.opened ? 1 : 0) << c.address;
    }
    SetSystemShell(nullptr);
    EXPECT_TRUE(TMES_MS_FastHelp::HelpAddress().endsWith(QStringLiteral("/mes-help/r1.html")));
    EXPECT_TRUE(TMES_MS_FastHelp::HelpAddress().startsWith(QStringLiteral("https://")));
}

TEST(FastHelpWindow, SevenPagesTheFormulaFollowsTheChoicesAndTheAddressIsCopied) {
    FreshMes(false);
    // The windows' desktop is installed once; the tests' recorder goes in after it.
    InstallGuiUtilities();
    TUrlShell shell;
    SetSystemShell(&shell);
    TMES_MS_FastHelp f;
    f.show();
    ASSERT_EQ(f.AdvPageControl1->count(), 7);
    EXPECT_EQ(f.AdvPageControl1->currentIndex(), 0);
    EXPECT_EQ(f.AdvPageControl1->tabText(1), QStringLiteral("OEE"));
    EXPECT_EQ(f.AdvPageControl1->tabText(2), slang(569));
    EXPECT_EQ(f.HTMLabel_oee_al->HTML(), TMES_MS_FastHelp::Formula(0, 0));
    f.cb_pmode->setCurrentIndex(1);
    f.cb_umode->setCurrentIndex(2);
    EXPECT_EQ(f.HTMLabel_oee_al->HTML(), TMES_MS_FastHelp::Formula(1, 2));
    EXPECT_EQ(f.cb_pmode->itemText(2), slang(302));
    f.HelpAnchor(QStringLiteral("copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), TMES_MS_FastHelp::HelpAddress());
    f.HelpAnchor(QStringLiteral("open"));
    EXPECT_EQ(shell.urls, QStringList{TMES_MS_FastHelp::HelpAddress()});
    for (int i = 0; i < f.AdvPageControl1->count(); ++i) {
        f.AdvPageControl1->setCurrentIndex(i);
        shots::SaveFile(f, ScreensDir() + QStringLiteral("/TMES_MS_FastHelp_%1.png").arg(i + 1));
    }
    SetSystemShell(nullptr);
}

// The numbers and letters a legend gives its lines ("1)", "A)", or "1" before an indent), in
// its order.
QStringList LegendNumbers(const QString& html) {
    static const QRegularExpression kLine(QStringLiteral("(?:^|<br>)\\s*(\\d+|[A-Z])(?:\\)|<ind)"));
    QStringList r;
    for (auto it = kLine.globalMatch(html); it.hasNext();)
        r << it.next().captured(1);
    return r;
}

// Each legend stands beside its illustration: the picture left of the texts and level with
// them, drawn (not blank), and every number the legend gives marked once in it, each mark
// whole inside the picture and seen there in the window.
TEST(FastHelpWindow, EachLegendStandsBesideItsPictureWithItsNumbersMarked) {
    FreshMes(false);
    InstallMesArtwork(MES_G_Res);
    TMES_MS_FastHelp f;
    f.show();
    struct Case {
        const char* picture;
        const char* legend;
        int page;
        TFastHelpPicture which;
        int numbers; // how many the legend gives; 0 for a legend without numbers
    } const cases[] = {
        {"Image_status", "HTMLabel_status", 0, TFastHelpPicture::Status, 12},
        {"Image_oee", "HTMLabel_oee_legenda", 1, TFastHelpPicture::Oee, 0},
        {"Image_kpi", "HTMLabel_kpi", 2, TFastHelpPicture::Kpi, 0},
        {"Image_lampa", "HTMLabel_lampa", 3, TFastHelpPicture::Lamp, 7},
        {"Image_si", "HTMLabel_si", 3, TFastHelpPicture::Icons, 9},
        {"Image_range", "HTMLabel_range", 4, TFastHelpPicture::Range, 7},
        {"Image_ev", "HTMLabel_ev", 4, TFastHelpPicture::Filter, 7},
        {"Image_stime", "HTMLabel_stime", 4, TFastHelpPicture::Selector, 6},
        {"Image_t24", "HTMLabel_t24", 5, TFastHelpPicture::Hours24, 14},
        {"Image_trend", "HTMLabel_trend", 6, TFastHelpPicture::Trend72, 15},
    };
    const QRgb markRgb = QColor::fromRgb(kFastHelpMarkRgb).rgb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        f.AdvPageControl1->setCurrentIndex(c.page);
        QApplication::processEvents();
        auto* pic = f.findChild<QLabel*>(QString::fromLatin1(c.picture));
        auto* legend = f.findChild<THBX_HTMLabel*>(QString::fromLatin1(c.legend));
        ASSERT_NE(pic, nullptr);
        ASSERT_NE(legend, nullptr);
        ASSERT_TRUE(pic->isVisible());
        const QRect p(pic->mapTo(&f, QPoint(0, 0)), pic->size());
        const QRect t(legend->mapTo(&f, QPoint(0, 0)), legend->size());
        EXPECT_LT(p.right(), t.left()) << "the picture stands left of its texts";
        EXPECT_TRUE(p.top() >= t.top() && p.top() < t.bottom()) << "level with its texts";
        const TFastHelpImage drawn = FastHelpPicture(c.which);
        EXPECT_EQ(pic->pixmap().size(), drawn.image.size());
        const QImage shot = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> colours;
        for (int y = p.top(); y <= p.bottom(); y += 2)
            for (int x = p.left(); x <= p.right(); x += 2)
                colours.insert(shot.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << "a blank picture";
        const QStringList numbers = LegendNumbers(legend->HTML());
        EXPECT_EQ(numbers.size(), c.numbers) << legend->HTML().toStdString();
        QStringList marked;
        for (const TFastHelpMark& m : drawn.marks) {
            SCOPED_TRACE(m.label.toStdString());
            marked << m.label;
            constexpr int r = kFastHelpMarkRadius;
            const QRect disc(m.at.x() - r, m.at.y() - r, 2 * r + 1, 2 * r + 1);
            EXPECT_TRUE(drawn.image.rect().contains(disc)) << "the mark stands over the edge";
            EXPECT_GT(menuimages::PixelsOf(shot, disc.translated(p.topLeft()), markRgb), 60)
                << "the mark is not seen in its place";
        }
        EXPECT_EQ(marked, numbers);
    }
}

// What a legend's mark points at, as its legend line names it and the drawing routines draw it.
struct TPointsAt {
    enum Kind {
        Heading, // a line over the lines below it: the mark points nowhere
        Colour,  // a part filled in colour
        Picture, // a picture of the resources
        Empty,   // a slot of the icon row that shows no picture
        Lamp,    // the signal tower: lit and blinking segments
        Run,     // a run of the trend's status strip: a bar standing on the strip's foot
        Caption, // a text drawn there: a button's, a box's, a value's
        Band,    // a band of a trend's strip: runs in its colours, as high as the strip draws
        Chart,   // the trend's performance chart: bars standing on its red foot
    } kind = Heading;
    QRgb colour = 0;  // Colour: the fill; Run, Chart: the bar's; Band: one
    QRgb other = 0;   // Band: its other colour (the same for one)
    int height = 0;   // Run: the bar's height, 0 for a run left undrawn; Band: the band's
    QString text;     // Caption: the text
    int nth = 0;      // Caption: its place in its row of texts, from the left
    QImage picture;   // Picture
    bool lit[3] = {}; // Lamp: red, yellow, green lit
    int blinks = -1;  // Lamp: the blinking segment (0 red .. 2 green), -1 none
};

TPointsAt Make(TPointsAt::Kind kind, QRgb colour = 0) {
    TPointsAt p;
    p.kind = kind;
    p.colour = colour & 0xFFFFFFu;
    return p;
}
TPointsAt Heading() {
    return Make(TPointsAt::Heading);
}
TPointsAt Fill(QRgb c) {
    return Make(TPointsAt::Colour, c);
}
TPointsAt ClassFill(int cls) {
    return Fill(TColorToQColor(MesToolRef().Status.getColor(cls)).rgb());
}
TPointsAt Pic(const QImage& img) {
    TPointsAt p = Make(TPointsAt::Picture);
    p.picture = img.convertToFormat(QImage::Format_ARGB32);
    return p;
}
TPointsAt Res(const char* name) {
    return Pic(MES_G_Res.Picture(QString::fromLatin1(name)));
}
TPointsAt EmptySlot() {
    return Make(TPointsAt::Empty);
}
TPointsAt Tower(bool r, bool y, bool g, int blinks = -1) {
    TPointsAt p = Make(TPointsAt::Lamp);
    p.lit[0] = r;
    p.lit[1] = y;
    p.lit[2] = g;
    p.blinks = blinks;
    return p;
}
// A status run of the class's colour, height px high; an undrawn run (class -1) has a colour
// no pixel has.
TPointsAt StatusRun(int cls, int height) {
    TPointsAt p = Make(TPointsAt::Run);
    p.colour =
        cls < 0 ? 0x2000000u : TColorToQColor(MesToolRef().Status.getColor(cls)).rgb() & 0xFFFFFFu;
    p.height = height;
    return p;
}

// The text of a button, a box or a value, the nth of its row from the left.
TPointsAt Caption(const QString& text, int nth) {
    TPointsAt p = Make(TPointsAt::Caption);
    p.text = text;
    p.nth = nth;
    return p;
}
// A band of a trend's strip, height px high, in one colour or two alternating (TColor, as the
// trend names them).
TPointsAt Band(TColor one, TColor other, int height) {
    TPointsAt p = Make(TPointsAt::Band, TColorToQColor(one).rgb());
    p.other = TColorToQColor(other).rgb() & 0xFFFFFFu;
    p.height = height;
    return p;
}
TPointsAt Chart(TColor bars) {
    return Make(TPointsAt::Chart, TColorToQColor(bars).rgb());
}

QRgb PixelAt(const QImage& img, QPoint p) {
    return img.rect().contains(p) ? img.pixel(p) & 0xFFFFFFu : 0x1000000u;
}

// The steps of 3 px from the mark's point to its sides, past the dot that ends its leader: the
// three away from the leader's side.
std::vector<QPoint> Sides(const TFastHelpMark& m) {
    static const std::array<QPoint, 4> kSides{QPoint(3, 0), QPoint(-3, 0), QPoint(0, 3),
                                              QPoint(0, -3)};
    const QPoint toMark = m.at - m.target;
    const auto along = [&](QPoint d) { return d.x() * toMark.x() + d.y() * toMark.y(); };
    const QPoint leader = *std::max_element(
        kSides.begin(), kSides.end(), [&](QPoint a, QPoint b) { return along(a) < along(b); });
    std::vector<QPoint> out;
    for (const QPoint d : kSides)
        if (d != leader)
            out.push_back(d);
    return out;
}
// The colours there.
std::vector<QRgb> Around(const QImage& img, const TFastHelpMark& m) {
    std::vector<QRgb> out;
    for (const QPoint d : Sides(m))
        out.push_back(PixelAt(img, m.target + d));
    return out;
}

// The picture stands whole in img within 5 px of t: every opaque pixel of it in its place.
bool PictureNear(const QImage& img, const QImage& pic, QPoint t) {
    const int w = pic.width(), h = pic.height();
    for (int top = t.y() - h - 5; top <= t.y() + 5; ++top)
        for (int left = t.x() - w - 5; left <= t.x() + 5; ++left) {
            int opaque = 0, same = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const QRgb p = pic.pixel(x, y);
                    if (qAlpha(p) < 255)
                        continue;
                    ++opaque;
                    same += PixelAt(img, QPoint(left + x, top + y)) == (p & 0xFFFFFFu);
                }
            // The leader may cross a picture it ends on.
            if (opaque > 0 && same * 10 >= opaque * 9)
                return true;
        }
    return false;
}

// The lamp's segments as the tower of the machine panels draws them (separators 2, segments
// 17): the centre of segment k (0 red, 1 yellow, 2 green) below the tower's top.
int SegmentCentre(int top, int k) {
    return top + 2 * 2 + k * (17 + 2) + 17 / 2;
}

// The texts of the drawing, its marks' own labels left out.
std::vector<wcheck::TPictureText> DrawingTexts(const std::vector<wcheck::TPictureText>& drawn,
                                               const std::vector<TFastHelpMark>& marks) {
    std::vector<wcheck::TPictureText> out;
    for (const wcheck::TPictureText& t : drawn) {
        const bool label = std::any_of(marks.begin(), marks.end(), [&](const TFastHelpMark& m) {
            return (t.ink.center() - QPointF(m.at)).manhattanLength() <= kFastHelpMarkRadius;
        });
        if (!label)
            out.push_back(t);
    }
    return out;
}

// How far p is from the text's ink: 0 within it.
double Distance(const wcheck::TPictureText& t, QPoint p) {
    const double dx = std::max({t.ink.left() - p.x(), 0.0, p.x() - t.ink.right()});
    const double dy = std::max({t.ink.top() - p.y(), 0.0, p.y() - t.ink.bottom()});
    return std::hypot(dx, dy);
}

// The text nearest the point the mark points at is the one named, within the box or button
// it stands in (16 px), and the nth of the texts on its line from the left.
void ExpectCaption(const std::vector<wcheck::TPictureText>& texts, const TFastHelpMark& m,
                   const TPointsAt& want) {
    ASSERT_FALSE(texts.empty()) << "the drawing has no text";
    const auto nearest =
        std::min_element(texts.begin(), texts.end(), [&](const auto& a, const auto& b) {
            return Distance(a, m.target) < Distance(b, m.target);
        });
    EXPECT_LE(Distance(*nearest, m.target), 16.0)
        << "no text near " << m.target.x() << "," << m.target.y();
    EXPECT_EQ(nearest->text, want.text) << "at " << m.target.x() << "," << m.target.y();
    std::vector<double> row; // the lefts of the texts on its line
    for (const wcheck::TPictureText& t : texts)
        if (std::abs(t.ink.center().y() - nearest->ink.center().y()) <= 4)
            row.push_back(t.ink.left());
    std::sort(row.begin(), row.end());
    EXPECT_EQ(std::find(row.begin(), row.end(), nearest->ink.left()) - row.begin(), want.nth)
        << "\"" << nearest->text.toStdString() << "\" is not the text named on its line";
}

// Where the mark points, the thing its legend line names is drawn as the line says.
void ExpectPointsAt(const QImage& img, const std::vector<wcheck::TPictureText>& texts,
                    const TFastHelpMark& m, const TPointsAt& want) {
    if (want.kind == TPointsAt::Heading) {
        EXPECT_EQ(m.target, m.at) << "a heading points at nothing";
        return;
    }
    ASSERT_NE(m.target, m.at) << "the mark points at nothing";
    const std::vector<QRgb> around = Around(img, m);
    switch (want.kind) {
    case TPointsAt::Colour:
        EXPECT_NE(std::find(around.begin(), around.end(), want.colour), around.end())
            << QColor(want.colour).name().toStdString() << " not at " << m.target.x() << ","
            << m.target.y();
        break;
    case TPointsAt::Picture:
        EXPECT_TRUE(PictureNear(img, want.picture, m.target))
            << "no such picture at " << m.target.x() << "," << m.target.y();
        break;
    case TPointsAt::Empty: {
        // The slot of 20 by 20 beyond the row's edge the mark points at, on the far side.
        const int dir = m.target.y() > m.at.y() ? 1 : -1;
        const int top = dir > 0 ? m.target.y() + 2 : m.target.y() - 22;
        QSet<QRgb> seen;
        for (int y = top; y < top + 20; ++y)
            for (int x = m.target.x() - 10; x < m.target.x() + 10; ++x)
                seen.insert(PixelAt(img, QPoint(x, y)));
        EXPECT_EQ(seen.size(), 1) << "a picture in the empty slot";
        break;
    }
    case TPointsAt::Lamp:
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const int sy = SegmentCentre(m.target.y(), k);
            const QColor c(PixelAt(img, QPoint(m.target.x(), sy)));
            EXPECT_EQ(std::max({c.red(), c.green(), c.blue()}) >= 200, want.lit[k])
                << c.name().toStdString();
            // Rays beside a blinking segment, 5 px left of the tower.
            EXPECT_EQ(PixelAt(img, QPoint(m.target.x() - 25 / 2 - 5, sy)) == 0u, want.blinks == k);
        }
        break;
    case TPointsAt::Run: {
        // The column 3 px beside the point, clear of the leader: the strip is its black ground
        // 28 px high, and the run's bar stands on the strip's foot as high as its code gives.
        const int x = m.target.x() + 3;
        const auto inStrip = [&](int y) {
            const QRgb c = PixelAt(img, QPoint(x, y));
            return c == 0u || c == want.colour;
        };
        ASSERT_TRUE(inStrip(m.target.y())) << "no strip at " << x << "," << m.target.y();
        int top = m.target.y();
        int foot = m.target.y();
        while (top > 0 && inStrip(top - 1))
            --top;
        while (foot + 1 < img.height() && inStrip(foot + 1))
            ++foot;
        EXPECT_EQ(foot - top + 1, 28) << "the strip from " << top << " to " << foot;
        int bar = 0;
        while (bar <= foot - top && PixelAt(img, QPoint(x, foot - bar)) == want.colour)
            ++bar;
        EXPECT_EQ(bar, want.height);
        int black = 0;
        for (int y = top; y <= foot - bar; ++y)
            black += PixelAt(img, QPoint(x, y)) == 0u;
        EXPECT_EQ(black, foot - top + 1 - bar) << "the bar is not whole on the foot";
        break;
    }
    case TPointsAt::Caption:
        ExpectCaption(texts, m, want);
        break;
    case TPointsAt::Band: {
        // Beside the point, clear of the leader: a run of the band's colours, as high as the
        // band, in the column of the first side point in them.
        const auto in = [&](QPoint p) {
            const QRgb c = PixelAt(img, p);
            return c == want.colour || c == want.other;
        };
        const std::vector<QPoint> sides = Sides(m);
        const auto side =
            std::find_if(sides.begin(), sides.end(), [&](QPoint d) { return in(m.target + d); });
        ASSERT_TRUE(side != sides.end())
            << "no band of its colours at " << m.target.x() << "," << m.target.y();
        const QPoint at = m.target + *side;
        int top = at.y(), foot = at.y();
        while (in(QPoint(at.x(), top - 1)))
            --top;
        while (in(QPoint(at.x(), foot + 1)))
            ++foot;
        EXPECT_EQ(foot - top + 1, want.height) << "the band from " << top << " to " << foot;
        break;
    }
    case TPointsAt::Chart: {
        // Beside the point, clear of the leader: the last bar's white top, its grey body
        // down to the chart's red foot.
        const int x = m.target.x() - 3;
        int y = m.target.y() - 6;
        while (y < m.target.y() + 6 && PixelAt(img, QPoint(x, y)) != 0xFFFFFFu)
            ++y;
        ASSERT_EQ(PixelAt(img, QPoint(x, y)), 0xFFFFFFu) << "no bar's top near the point";
        while (PixelAt(img, QPoint(x, y)) == 0xFFFFFFu)
            ++y;
        int body = 0;
        while (PixelAt(img, QPoint(x, y + body)) == want.colour)
            ++body;
        EXPECT_GE(body, 20) << "the bar is " << body << " px";
        // The foot within a pixel under the bar.
        const QRgb under = PixelAt(img, QPoint(x, y + body));
        const QRgb ground = TColorToQColor(MTrendStrip::kGround).rgb() & 0xFFFFFFu;
        EXPECT_TRUE(under == 0xFF0000u ||
                    (under == ground && PixelAt(img, QPoint(x, y + body + 1)) == 0xFF0000u))
            << "no red foot under the bar";
        break;
    }
    case TPointsAt::Heading:
        break;
    }
}

// Each mark of each picture points at what its legend line names, and that is drawn as the
// drawing routines draw it: the class colours, the lamp's states, the icon row's pictures (its
// seventh slot has none), the range pictures and the switch's "AUTO", the filter's and the time
// selector's buttons by their texts and places, an hour's bar by its hour, its parts, icons and
// cycles, the trend's status runs in their heights and colours, its operators' and orders'
// strips in their colours, its bands and its performance chart.
TEST(FastHelpWindow, EachMarkPointsAtWhatItsLegendLineNames) {
    FreshMes(false);
    InstallMesArtwork(MES_G_Res);
    const QRgb white = qRgb(255, 255, 255);
    std::vector<TPointsAt> ranges;
    for (int i = 0; i < 6; ++i)
        ranges.push_back(Pic(MES_G_Res.ListImage(QStringLiteral("ImageList_z_26"), i)));
    ranges.push_back(Caption(QStringLiteral("AUTO"), 0)); // the synoptic screens' switch
    const struct {
        const char* name;
        TFastHelpPicture which;
        std::vector<TPointsAt> marks;
    } cases[] = {
        {"status",
         TFastHelpPicture::Status,
         {ClassFill(0), ClassFill(1), ClassFill(2), ClassFill(3), ClassFill(4), ClassFill(5),
          ClassFill(13), ClassFill(6), ClassFill(7), ClassFill(8), ClassFill(9), ClassFill(10)}},
        {"lamp",
         TFastHelpPicture::Lamp,
         {Tower(false, false, false), Tower(true, false, false), Tower(true, false, false, 0),
          Tower(false, false, true), Tower(false, true, false), Tower(false, true, false, 1),
          Tower(false, false, true, 2)}},
        {"icons",
         TFastHelpPicture::Icons,
         {Res("Image_si_kr"), Res("Image_si_cc"), Res("Image_si_market"), Res("Image_si_naprawa"),
          Res("Image_si_setup"), Res("Image_si_pun"), EmptySlot(), Res("Image_si_message"),
          Res("Image_si_ic")}},
        {"range", TFastHelpPicture::Range, ranges},
        // 1) all, 2) production, 3) maintenance, 4) product, 5) scrap, 6) logistics, 7) other:
        // the filter's buttons from the left.
        {"filter",
         TFastHelpPicture::Filter,
         {Caption(QStringLiteral("*"), 0), Caption(QStringLiteral("P"), 1),
          Caption(QStringLiteral("UR"), 2), Caption(QStringLiteral("PR"), 3),
          Caption(QStringLiteral("B"), 4), Caption(QStringLiteral("L"), 5),
          Caption(QStringLiteral("I"), 6)}},
        // 1) the switch, 2) the year, 3) the month, 4) the day and 5) the shift (whole month,
        // every shift), from the left; 6) the universal range below.
        {"selector",
         TFastHelpPicture::Selector,
         {Caption(QStringLiteral("<>"), 0), Caption(QStringLiteral("2026"), 1),
          Caption(QStringLiteral("marzec"), 2), Caption(QStringLiteral("--"), 3),
          Caption(QStringLiteral("--"), 4),
          Caption(QStringLiteral("2026-03-01 00:00  -  2026-03-31 23:59"), 1)}},
        // 1) the hour's bar, by its hour, 2) its division from the top: A) the rest of the
        // hour, B) effective work, C) failures and stops, D) changeover, E) planned stop; 3) the
        // icons: A) scrap, B) andon, C) operator, D) order; 4) the first hour's cycles, 5) the
        // mini chart.
        {"24-hour bars",
         TFastHelpPicture::Hours24,
         {Caption(TMES_SAL::HourLabel(6), 0), Heading(), Fill(white), Fill(qRgb(0, 185, 0)),
          Fill(qRgb(255, 0, 0)), Fill(qRgb(0, 162, 232)), Fill(qRgb(128, 128, 128)), Heading(),
          Res("Image_t24_brak"), Res("Image_t24_andon"), Res("Image_t24_op"), Res("Image_t24_task"),
          Caption(myStr.MyFormatFloat(QStringLiteral("# ##0"), 1250), 0),
          Fill(qRgb(155, 199, 22))}},
        // 1) to 9) the classes in the legend's order, each run as high as the trend draws it:
        // planned stop 9, maintenance, changeover and setting 12, unplanned stop and failure
        // 15, effective work 23, technological break 19; 9) the undefined time is work the
        // trend leaves undrawn. 10) the operators' strip and 11) the orders', each in its own
        // two colours, 12) the red band of work despite another status, 13) the yellow band of
        // assistant 1 and 14) the cyan one of assistant 2, 15) the performance chart's grey
        // bars.
        {"72-hour trend",
         TFastHelpPicture::Trend72,
         {StatusRun(0, 9), StatusRun(1, 12), StatusRun(2, 12), StatusRun(3, 12), StatusRun(4, 15),
          StatusRun(5, 15), StatusRun(6, 23), StatusRun(9, 19), StatusRun(-1, 0),
          Band(0x11F2D5, 0x3CB276, 6), Band(0xB38467, 0xF0CBA6, 6),
          Band(MesRGB(255, 0, 0), MesRGB(255, 0, 0), 7),
          Band(MesRGB(255, 255, 0), MesRGB(255, 255, 0), 9),
          Band(MesRGB(0, 255, 255), MesRGB(0, 255, 255), 9), Chart(0x8F8F8F)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<wcheck::TPictureText> texts;
        TFastHelpImage drawn;
        {
            const wcheck::TPictureTextLog log;
            drawn = FastHelpPicture(c.which);
            texts = DrawingTexts(log.Texts(), drawn.marks);
        }
        const QImage img = drawn.image.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawn.marks.size(), c.marks.size());
        for (size_t i = 0; i < drawn.marks.size(); ++i) {
            SCOPED_TRACE(drawn.marks[i].label.toStdString() + " (mark " + std::to_string(i + 1) +
                         ")");
            ExpectPointsAt(img, texts, drawn.marks[i], c.marks[i]);
        }
    }
}

const QString& LogDatabase() {
    static const QString path = dbtest::MakeDatabase(QStringLiteral("console_log.fdb"),
                                                     HBX_SchemaScript(THBX_Schema::Main));
    return path;
}

// The console over an empty station log.
class ConsoleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        FreshMes(false);
        InstallMesArtwork(MES_G_Res);
        ASSERT_FALSE(LogDatabase().isEmpty());
        conn_ = std::make_unique<dbtest::Conn>(LogDatabase());
        ASSERT_TRUE(conn_->db.Connected());
        ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from SYS_STATION")));
    }
    std::unique_ptr<dbtest::Conn> conn_;
};

TEST_F(ConsoleWindow, TheStationLogHoldsTheNewest200AndTheTicksShowTheStation) {
    dbtest::Conn& conn = *conn_;
    const TDateTime base = plat::EncodeDateTime(2026, 12, 1, 6, 0, 0, 0);
    // 205 rows a minute apart; the newest has a code without a text.
    ASSERT_TRUE(conn.Exec(QStringLiteral(
        "insert into SYS_STATION (id, ctime, ev, slog) "
        "with recursive n as (select 1 as i from rdb$database union all "
        "select i + 1 from n where i < 205) "
        "select i, dateadd(i minute to timestamp '2026-12-01 06:00:00'), "
        "case when i = 205 then 7 else mod(i, 3) end, 'wpis <' || i || '>' from n")));
    plat::TSimClock clock(base + 1);
    plat::SetClock(&clock);
    MesStacjaInfo = TMesSatacjaInfo{};
    MesStacjaInfo.sstart = clock.Now() - 3600.0 / 86400.0;
    MesStacjaInfo.errorCode = 0x22;
    MesStacjaInfo.rsinfo[0].mode = 1;
    MesStacjaInfo.rsinfo[2].mode = 3;
    MesStacjaInfo.rsinfo[2].tout = 1;
    MesStacjaInfo.http_port = 8090;
    // The paths are shown as plain text: markup in them is neither run nor escaped.
    const QString cmms = QStringLiteral("C:/<b>cmms</b> & co.fdb");
    masterCFG.cmms_use = true;
    MES_DB_Provider.db_cmms_path = cmms;
    TMESTCP_klient link;
    link.start_info_host = QStringLiteral("stacja-1");
    link.start_info_ports = QStringLiteral("7000 7001 7002");
    {
        TMES_Client_SI f(link, nullptr, &conn.db);
        f.show();
        EXPECT_EQ(f.EventCount(), TMES_Client_SI::kLogRows);
        EXPECT_EQ(f.UDV->DSA.FBNI(1, QStringLiteral("ID")), 205); // newest first
        EXPECT_EQ(f.UDV->DSA.FBN(1, QStringLiteral("SEV")), QString());
        EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("wpis <205>"));
        f.UDV->DSA.LocateId(1, 204);
        EXPECT_EQ(f.UDV->DSA.FBN(1, QStringLiteral("SEV")), TMES_Client_SI::EventText(204 % 3));
        EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("wpis <204>"));

        // Two ticks: the labels stay, the pictures blink.
        const bool before = f.Image_s2->isVisible();
        f.Timer1Timer();
        EXPECT_NE(f.Image_s2->isVisible(), before);
        EXPECT_TRUE(f.Label_s2->isVisible());
        EXPECT_TRUE(f.Label_s1->isVisible());
        EXPECT_EQ(f.Label_porty->text(), QStringLiteral("ports: 7000 7001 7002"));
        EXPECT_TRUE(f.HTMLabel_st->HTML().contains(QStringLiteral("stacja-1")));
        EXPECT_TRUE(f.Label_cmms->text().startsWith(QStringLiteral("Baza CMMS: ") + cmms))
            << f.Label_cmms->text().toStdString();
        EXPECT_EQ(f.Label_cmms->textFormat(), Qt::PlainText);
        EXPECT_EQ(f.Label5->textFormat(), Qt::PlainText);
        if (!f.Image_s2->isVisible())
            f.Timer1Timer();
        shots::Save(f, ScreensDir(), QStringLiteral("TMES_Client_SI"));
        f.PageControl1->setCurrentIndex(1);
        shots::Save(f, ScreensDir(), QStringLiteral("TMES_Client_SI_log"));
    }
    {
        TMES_Client_SI f(link, nullptr, &conn.db, TMesLayout::Standard);
        f.show();
        EXPECT_TRUE(f.Label5->text().isEmpty()) << "no user-folder line";
        shots::Save(f, ScreensDir(), QStringLiteral("TMES_Client_SI_Standard"));
    }
    plat::SetClock(nullptr);
    MesStacjaInfo = TMesSatacjaInfo{};
    masterCFG.cmms_use = false;
    MES_DB_Provider.db_cmms_path.clear();
}

// The station log's list in both clients' consoles: each column's caption and width as shown.
TEST_F(ConsoleWindow, TheStationLogShowsItsColumnsAtTheirWidths) {
    dbtest::Conn& conn = *conn_;
    ASSERT_TRUE(conn.Exec(QStringLiteral("insert into SYS_STATION (id, ctime, ev, slog) values "
                                         "(1, timestamp '2026-12-01 06:00:00', 1, 'start')")));
    const std::vector<shown::Column> columns = {{QStringLiteral("id"), 30},
                                                {QStringLiteral("Czas"), 128},
                                                {QStringLiteral("Zdarzenie"), 400}};
    const std::pair<TMesLayout, const char*> layouts[] = {
        {TMesLayout::FullHD, "columns"}, {TMesLayout::Standard, "Standard_columns"}};
    TMESTCP_klient link;
    for (const auto& [layout, shot] : layouts) {
        TMES_Client_SI f(link, nullptr, &conn.db, layout);
        f.show();
        f.PageControl1->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_EQ(shown::Columns(f.UDV->dbgrid), columns) << shot;
        shots::Save(f, ScreensDir(), QString::fromLatin1(shot));
    }
    MesStacjaInfo = TMesSatacjaInfo{};
}

} // namespace
