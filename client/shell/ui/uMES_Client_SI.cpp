/*
 * Builds the client's modal system console and keeps it current. Each timer tick gathers the link,
 * database and configuration values in Input(), passes them with the global MesStacjaInfo to the
 * static Build, and copies the resulting TClientSIView into the labels; Build touches no widget,
 * so its texts can be made without a window. The event log takes a separate path: LoadEvents
 * queries SYS_STATION through UDV on the first show and on the reload button, and the selected
 * row's text goes to Memo1. The constructor needs its order, because the first tick at its end
 * writes to labels made earlier.
 */
#include "uMES_Client_SI.h"

#include "thbx_eureka.h"
#include "thbx_htmlabel.h"
#include "tmessatacjainfo.h"
#include "uHBXC_dataView.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"
#include "uMES_G_Res.h"
#include "uMES_TCP_klient.h"

#include "platform/clock.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Indent tags set between a caption and its value. They belong in texts shown by THBX_HTMLabel; a
// label from PlainLabel would show them literally.
const QString kInd45 = QStringLiteral("<ind=\"45\">");
const QString kInd90 = QStringLiteral("<ind=\"90\">");
const QString kBr = QStringLiteral("<br>");

// Plain text is forced because QLabel otherwise guesses the format, and a path or port text that
// looks like markup would be rendered instead of shown. The parent owns the label.
QLabel* PlainLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

THBX_HTMLabel* Html(QWidget* parent, const char* name) {
    auto* l = new THBX_HTMLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// Tests bits 0 to 5 against kBits, so an errorCode of 5 (bits 0 and 2) gives "Inny błąd<br>RS
// TimeOut<br>". Bits 6 and 7 add no line, although Build raises its error flag for any non-zero
// code.
QString TMES_Client_SI::ErrorLines(uint8_t errorCode) {
    // The position in this table is the bit number: a new text goes at the end, and the loop limit
    // of 6 must grow with it.
    static const char* const kBits[] = {"Inny błąd",    "Połączenie SQL",
                                        "RS TimeOut",   "Błąd czasu serwera",
                                        "Błąd skryptu", "Otwarcie portu RS"};
    QString s;
    for (int bit = 0; bit < 6; ++bit)
        if (errorCode & (1u << bit))
            s += QString::fromUtf8(kBits[bit]) + kBr;
    return s;
}

// A mode without a case gives an empty string, so PortLines still lists the port, with nothing
// after its number.
QString TMES_Client_SI::PortMode(uint8_t mode) {
    switch (mode) {
    case 0:
        return QStringLiteral("Symulator");
    case 1:
        return QStringLiteral("16In");
    case 2:
        return QStringLiteral("32In");
    case 3:
        return QStringLiteral("48In");
    case 4:
        return QStringLiteral("64In");
    default:
        return {};
    }
}

// Port numbers shown are one higher than the rsinfo index. With mode 2 and tout set in rsinfo[2],
// the third line reads COM3: at the left, 32In at the first indent and a red TimeOut at the
// second.
QString TMES_Client_SI::PortLines(const TMesSatacjaInfo& si) {
    QString s;
    for (int i = 1; i <= 8; ++i) {
        const TRSInfo& rs = si.rsinfo[i - 1];
        s += QStringLiteral("COM") + QString::number(i) + QStringLiteral(":") + kInd45 +
             PortMode(rs.mode);
        if (rs.tout)
            s += kInd90 + QStringLiteral("<font color=\"clred\">TimeOut</font>");
        s += kBr;
    }
    return s;
}

int64_t TMES_Client_SI::SecondsSinceStart(TDateTime sstart, TDateTime now) {
    if (sstart == 0)
        return 0;
    // A TDateTime difference is in days, hence the 86400; half a day gives 43200. The small addend
    // keeps a whole second that binary rounding left just below its value from being floored to
    // the second before. A start later than now gives a negative result.
    return int64_t(std::floor((now - sstart) * 86400.0 + 1e-6));
}

// The log view's calculated column takes its text from here. The codes have gaps, and a code
// without a case leaves the cell empty.
QString TMES_Client_SI::EventText(int ev) {
    switch (ev) {
    case 0:
        return QStringLiteral("uruchomienie stacji");
    case 1:
        return QStringLiteral("start stacji");
    case 2:
        return QStringLiteral("zamknięcie stacji ");
    case 3:
        return QStringLiteral("error ");
    case 4:
        return QStringLiteral("przywrocenie polłączenia z bazą danych");
    case 5:
        return QStringLiteral("RS - przekroczenie czasu TimeOut ");
    case 6:
        return QStringLiteral("RS - wznowienie połączenia");
    case 11:
        return QStringLiteral("ponowny odczyt konfiguracji ");
    case 33:
        return QStringLiteral("pierwsza aktualizacja liczników CMMS ");
    default:
        return {};
    }
}

// Reads nothing but its arguments, apart from the time formatting of myTime. Host and start time
// are escaped because they are placed inside HTML, while db_pathHtml is HTML already and must not
// be escaped again.
TClientSIView TMES_Client_SI::Build(const TMesSatacjaInfo& si, const TClientSIInput& in,
                                    TDateTime now, bool blink) {
    TClientSIView v;
    v.st = QStringLiteral("host:") + kInd45 + in.host.toHtmlEscaped() + kBr +
           QStringLiteral("start:") + kInd45 + myTime.CzasToStr(si.sstart, 10).toHtmlEscaped() +
           kBr;
    // The login mark is left off the database line in the Standard layout, but the CMMS line
    // carries it in either layout when CMMS is in use.
    const QString login = in.change_login ? QStringLiteral("   [cLogin]") : QString();
    const bool standard = in.layout == TMesLayout::Standard;
    v.db = standard ? in.db_pathHtml : in.db_pathHtml + login;
    if (!standard)
        v.userFolder = QStringLiteral("user folder: ") + in.user_folder;
    v.porty = QStringLiteral("ports: ") + in.ports;
    v.portwww = QStringLiteral("port: ") + QString::number(si.http_port);
    // The test for 0 is needed because SecondsSinceStart answers 0 for an unknown start, which
    // would count as recent. A station up for 7 h 59 min (28740 s) is recent; at exactly 28800 s
    // it no longer is.
    const bool recent = si.sstart != 0 && SecondsSinceStart(si.sstart, now) < kRecentStart;
    v.error = si.errorCode != 0;
    v.run8h = recent;
    // The pictures follow the blink phase while the flags that drive the captions stay steady, so
    // "ERROR" remains readable between flashes.
    v.errorImage = v.error && blink;
    v.run8hImage = recent && blink;
    v.err = ErrorLines(si.errorCode);
    v.rs = PortLines(si);
    v.www = QStringLiteral("zapytań") + kInd90 + QString::number(si.http_get) + kBr +
            QStringLiteral("rozkazow") + kInd90 + QString::number(si.http_cmd);
    v.cmms = in.cmms_use ? QStringLiteral("Baza CMMS: ") + in.cmms_path + login
                         : QStringLiteral("Obsługa CMMS wyłączona");
    return v;
}

TMES_Client_SI::TMES_Client_SI(TMESTCP_klient& link, QWidget* parent, TpFIBDatabase* db,
                               TMesLayout layout_)
    : QDialog(parent), layout(layout_), link_(link) {
    setObjectName(QStringLiteral("TMES_Client_SI"));
    setWindowTitle(QStringLiteral("Konsola kontroli systemu"));
    resize(900, 560);
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    XiButton1 = Button(this, "XiButton1", QStringLiteral("OK"));
    bottom->addWidget(XiButton1);
    lay->addLayout(bottom);
    connect(XiButton1, &QPushButton::clicked, this, [this] { accept(); });

    // Servers.
    TabSheet1 = new QWidget();
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    // The page is created without a parent; addTab hands it to the tab widget, which then deletes
    // it. The other two pages work the same way.
    PageControl1->addTab(
        TabSheet1, slangf(QStringLiteral("Serwery (serwer SQL, stacja, serwer www/rest  ^L596")));
    HTMLabel_st = Html(TabSheet1, "HTMLabel_st");
    HTMLabel_st->setGeometry(10, 10, 520, 50);
    Image_s1 = new QLabel(TabSheet1);
    Image_s1->setObjectName(QStringLiteral("Image_s1"));
    Image_s1->setPixmap(QPixmap::fromImage(MES_G_Res.Picture(QStringLiteral("Image_s1"))));
    // Takes its size from the pixmap, so the picture has to be set first.
    Image_s1->setGeometry(QRect(QPoint(560, 10), Image_s1->pixmap().size()));
    Label_s1 = PlainLabel(TabSheet1, "Label_s1", QStringLiteral("run < 8h"));
    Label_s1->setGeometry(610, 20, 100, 20);
    Image_s2 = new QLabel(TabSheet1);
    Image_s2->setObjectName(QStringLiteral("Image_s2"));
    Image_s2->setPixmap(QPixmap::fromImage(MES_G_Res.Picture(QStringLiteral("Image_s2"))));
    Image_s2->setGeometry(QRect(QPoint(720, 10), Image_s2->pixmap().size()));
    Label_s2 = PlainLabel(TabSheet1, "Label_s2", QStringLiteral("ERROR"));
    Label_s2->setGeometry(770, 20, 100, 20);
    // Hidden until the first tick has decided which of them apply.
    for (QWidget* w : {static_cast<QWidget*>(Image_s1), static_cast<QWidget*>(Image_s2),
                       static_cast<QWidget*>(Label_s1), static_cast<QWidget*>(Label_s2)})
        w->hide();
    HTMLabel2 = Html(TabSheet1, "HTMLabel2");
    HTMLabel2->setGeometry(10, 70, 600, 40);
    Label2 = PlainLabel(TabSheet1, "Label2", QStringLiteral("port 3050"));
    Label2->setGeometry(620, 80, 120, 20);
    Label_porty = PlainLabel(TabSheet1, "Label_porty");
    Label_porty->setGeometry(10, 115, 600, 20);
    Label_portwww = PlainLabel(TabSheet1, "Label_portwww");
    Label_portwww->setGeometry(620, 115, 200, 20);
    HTMLabel_err = Html(TabSheet1, "HTMLabel_err");
    HTMLabel_err->setGeometry(10, 145, 260, 150);
    HTMLabel_rs = Html(TabSheet1, "HTMLabel_rs");
    HTMLabel_rs->setGeometry(280, 145, 300, 190);
    HTMLabel_www = Html(TabSheet1, "HTMLabel_www");
    HTMLabel_www->setGeometry(600, 145, 260, 60);
    Label_cmms = PlainLabel(TabSheet1, "Label_cmms");
    Label_cmms->setGeometry(10, 350, 850, 20);

    // Station log.
    TabSheet2 = new QWidget();
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, slangf(QStringLiteral("Log stacji^L597")));
    auto* logLay = new QVBoxLayout(TabSheet2);
    auto* panel4 = new QWidget(TabSheet2);
    panel4->setObjectName(QStringLiteral("Panel4"));
    auto* p4 = new QHBoxLayout(panel4);
    XiButton4 = Button(panel4, "XiButton4", QStringLiteral("odśwież"));
    Label3 = PlainLabel(panel4, "Label3", slang(599));
    Label4 = PlainLabel(panel4, "Label4", slang(598));
    p4->addWidget(XiButton4);
    p4->addWidget(Label3, 1);
    p4->addWidget(Label4);
    logLay->addWidget(panel4);
    auto* row = new QHBoxLayout();
    Panel_ev = new QWidget(TabSheet2);
    Panel_ev->setObjectName(QStringLiteral("Panel_ev"));
    Panel_ev->setMinimumWidth(580);
    Memo1 = new QPlainTextEdit(TabSheet2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    row->addWidget(Panel_ev, 2);
    row->addWidget(Memo1, 1);
    logLay->addLayout(row, 1);
    connect(XiButton4, &QPushButton::clicked, this, [this] { LoadEvents(); });

    // Client errors.
    TabSheet3 = new QWidget();
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet3,
                         slangf(QStringLiteral("kontrola blędów programu klienckiego ^L593")));
    Label5 = PlainLabel(TabSheet3, "Label5");
    Label5->setGeometry(10, 10, 850, 20);
    XiButton3 = Button(TabSheet3, "XiButton3", slangf(QStringLiteral("Ostatni log bledów^L594")));
    XiButton3->setGeometry(10, 40, 240, 30);
    XiButton2 =
        Button(TabSheet3, "XiButton2", slangf(QStringLiteral("wygeneruj blad testowy ^L595")));
    XiButton2->setGeometry(10, 80, 240, 30);
    XiButton5 = Button(TabSheet3, "XiButton5", QStringLiteral("open"));
    XiButton5->setGeometry(260, 40, 100, 30);
    // Without a crash reporter the click does nothing.
    connect(XiButton3, &QPushButton::clicked, this, [] {
        if (HBX.EUREKA)
            HBX.EUREKA->Eureka_LogView();
    });
    connect(XiButton2, &QPushButton::clicked, this, [] {
        if (HBX.EUREKA)
            HBX.EUREKA->Eureka_Error(QStringLiteral("client test error"));
    });
    connect(XiButton5, &QPushButton::clicked, this, [] { HBX.Open_Path_User_Folder(); });

    // UDV holds only a raw pointer to UDO. The class declares UDO before UDV, so UDV is destroyed
    // first and its pointer stays valid to the end.
    UDO = std::make_unique<THBXC_DataObject>();
    UDO->Q_table = QStringLiteral("SYS_STATION");
    UDO->Q_alias = QStringLiteral("u");
    UDO->AddInteger(QStringLiteral("ID"), QStringLiteral("id"), QString(), 30);
    UDO->AddDateTime(QStringLiteral("CTIME"), QStringLiteral("Czas"), QString(), 128);
    // SEV is not a database column: the calc event bound below fills it from EV, which arrives
    // through the S.* of the query.
    UDO->AddCalcString(QStringLiteral("SEV"), QStringLiteral("Zdarzenie"), QString(), 400, 0, 0);
    // A database passed in wins over the program's own; with neither, the view is made with a null
    // one.
    UDV =
        std::make_unique<THBXC_DataViewSimple>(db ? db : (HBX.DB ? HBX.DB->BaseDataBase : nullptr));
    UDV->base_panel = Panel_ev;
    UDV->DataO = UDO.get();
    // Moving to another row puts that row's SLOG text in the memo.
    UDV->OnDSAfterScroll = [this](TpFIBDataSet&) {
        Memo1->setPlainText(UDV->DSA.FBN(1, QStringLiteral("SLOG")));
    };
    UDV->MakeView();
    // Either index is negative when the column is absent, and the row is then left alone.
    UDV->DSA.BindCalcEvent(1, [](THBXC_RowModel& rows, int r) {
        const int ev = rows.FieldIndex(QStringLiteral("EV"));
        const int sev = rows.FieldIndex(QStringLiteral("SEV"));
        if (ev >= 0 && sev >= 0)
            rows.SetValue(r, sev, EventText(rows.Value(r, ev).toInt()));
    });
    // The user folder is written once here and not by the ticks. Time 0 and no blink are enough,
    // since only userFolder is taken from this result.
    Label5->setText(Build(MesStacjaInfo, Input(), 0, false).userFolder);
    if (HBX.LANG)
        HBX.LANG->FormCaptions(this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTick);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    // Called directly so that the labels are filled at once and not only after the first 400 ms.
    Timer1Timer();
}

// Defined here because the header only forward-declares the types held by the two unique_ptr
// members, and deleting them needs the full types.
TMES_Client_SI::~TMES_Client_SI() = default;

// The log is read at the first show only; "first" is true from then on, and showing the window
// again keeps the list until the reload button is pressed.
void TMES_Client_SI::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first)
        return;
    first = true;
    LoadEvents();
}

void TMES_Client_SI::Timer1Timer() {
    // Flipped before Build, so the constructor's tick already shows the pictures; after that they
    // are on for 400 ms and off for 400 ms.
    blink = !blink;
    const TClientSIView v = Build(MesStacjaInfo, Input(), plat::Clock().Now(), blink);
    HTMLabel_st->SetHTML(v.st);
    HTMLabel2->SetHTML(v.db);
    Label_porty->setText(v.porty);
    Label_portwww->setText(v.portwww);
    Image_s2->setVisible(v.errorImage);
    Image_s1->setVisible(v.run8hImage);
    Label_s2->setVisible(v.error);
    Label_s1->setVisible(v.run8h);
    HTMLabel_err->SetHTML(v.err);
    HTMLabel_rs->SetHTML(v.rs);
    HTMLabel_www->SetHTML(v.www);
    Label_cmms->setText(v.cmms);
}

// Collected anew for each tick, so a change in the link or the configuration appears within 400
// ms. A missing HBX.DB or HBX.CFG gives false or an empty folder.
TClientSIInput TMES_Client_SI::Input() const {
    TClientSIInput in;
    in.host = link_.start_info_host;
    in.ports = link_.start_info_ports;
    in.db_pathHtml = MES_DB_Provider.db_pathHtml;
    in.change_login = HBX.DB && HBX.DB->use_change_login;
    in.cmms_use = masterCFG.cmms_use;
    in.cmms_path = MES_DB_Provider.db_cmms_path;
    in.user_folder = HBX.CFG ? QString::fromUtf8(HBX.CFG->A.path_user_folder) : QString();
    in.layout = layout;
    return in;
}

void TMES_Client_SI::LoadEvents() {
    // With kLogRows at 200 the query starts "select first 200"; the descending order makes those
    // the newest rows. A failed read is only logged, and the window stays open.
    if (!UDV->Reload(QStringLiteral("select first %1 S.* from SYS_STATION S\norder by ctime desc")
                         .arg(kLogRows)))
        qWarning("station log not read");
    UDV->LSort();
}

int TMES_Client_SI::EventCount() const {
    return UDV->DSA.View(1) ? UDV->DSA.View(1)->rowCount() : 0;
}

// The dialog lives on the stack and exec() blocks until it is closed, so its timer and view end
// with this call. The null database selects the program's own.
void TMES_Client_SI::Show(QWidget* parent, TMesLayout layout) {
    TMES_Client_SI f(MESTCP_klient, parent, nullptr, layout);
    f.exec();
}
