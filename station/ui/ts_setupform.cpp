/*
 * Builds a four-page settings dialog in code, fills it from an ini file and writes changed values
 * back. The constructor creates the controls, calls load and only then Watch, so that filling the
 * controls does not count as editing. Save opens the file again, asks edited_ key by key whether
 * to write, and replaces the file in one step. Several list boxes store their position as the
 * value, so the order of their entries is part of the file format. The save button closes the
 * dialog only when Save succeeds.
 */
#include "ts_setupform.h"

#include "platform/inifile.h"
#include "thbx_edited_controls.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <climits>

namespace {

const QString kConfig = QStringLiteral("config");
const QString kHttp = QStringLiteral("http");
const QString kMail = QStringLiteral("mail1");

// The range has to be set before load puts a value in, because a spin box clamps what it is given:
// with 1 to 80, a stored 91 shows as 80. Save therefore does not write back an untouched control.
QSpinBox* Spin(QWidget* parent, int lo, int hi) {
    auto* s = new QSpinBox(parent);
    s->setRange(lo, hi);
    return s;
}

// The position of an item is what load and Save exchange with the file, so new entries belong at
// the end of the list.
QComboBox* List(QWidget* parent, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->addItems(items);
    return c;
}

// A spin with its label before and its unit after.
QWidget* SpinRow(QWidget* parent, QSpinBox* spin, const QString& unit) {
    // The spin was created under the page and moves into the row widget, which then owns it. The
    // stretch at the end takes the spare width, so the spin and its unit stay together on the
    // left.
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    spin->setParent(w);
    row->addWidget(spin);
    if (!unit.isEmpty())
        row->addWidget(new QLabel(unit, w));
    row->addStretch();
    return w;
}

// Gives the ini section of a concentrator link: link 3 is kept in "k3".
QString SectionOf(int k) {
    return QStringLiteral("k") + QString::number(k);
}

} // namespace

// An empty name selects serwer.ini in the program folder. The two parts are joined without a
// separator, so the folder text has to end with one. The controls are children of the dialog or of
// its pages and are deleted with it.
TS_SetupForm::TS_SetupForm(const QString& iniFile, QWidget* parent)
    : THBX_FrameDialog(parent, false),
      ini_file_(iniFile.isEmpty() ? HBX_ProgramPlace().folder + QStringLiteral("serwer.ini")
                                  : iniFile) {
    setWindowTitle(QStringLiteral("Ustawienia programu"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 24, 12, 12);
    auto* header = new QLabel(
        QStringLiteral("Zmiany zostabą uwzględnione po ponownym uruchomieniu stacji"), this);
    header->setStyleSheet(QStringLiteral("font-weight: bold; color: #800000;"));
    root->addWidget(header);
    auto* body = new QHBoxLayout;
    pages_list = new QListWidget(this);
    pages_list->setFixedWidth(170);
    pages = new QTabWidget(this);
    body->addWidget(pages_list);
    body->addWidget(pages, 1);
    root->addLayout(body, 1);

    // "Ustawienia stacji".
    auto* station = new QWidget(pages);
    auto* sf = new QFormLayout(station);
    start_delay = Spin(station, 1, 80);
    status_delay = Spin(station, 1, 80);
    sysno = Spin(station, 1, 80);
    sf->addRow(QStringLiteral("Czas opóźnienia uruchomienia / otwarcia połączeń sieciowych"),
               SpinRow(station, start_delay, QStringLiteral("sec.")));
    sf->addRow(QStringLiteral("Czas opóźnienia zmiany statusu wejściami"),
               SpinRow(station, status_delay, QStringLiteral("sec.")));
    sf->addRow(QStringLiteral("Numer systemu (jeśli na jednym serwerze jest wiecej systemów )"),
               SpinRow(station, sysno, QString()));
    eureka = new QCheckBox(QStringLiteral("Załączenie systemu logowania błędów EUREKA"), station);
    sf->addRow(eureka);
    auto* eurekaWarning = new QLabel(
        QStringLiteral("UWAGA – nie należy pozostawiać włączonego systemu EUREKA bez potrzeby"),
        station);
    eurekaWarning->setStyleSheet(QStringLiteral("color: red;"));
    sf->addRow(eurekaWarning);
    logcmms = new QCheckBox(
        QStringLiteral("Loguj pierwsze zapisy liczników motogodzin do systemu CMMS"), station);
    sf->addRow(logcmms);
    pages->addTab(station, QStringLiteral("Ustawienia stacji"));

    // "Porty COM".
    auto* com = new QWidget(pages);
    auto* cg = new QGridLayout(com);
    cg->addWidget(new QLabel(QStringLiteral("Tryb"), com), 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Port NR"), com), 0, 2);
    cg->addWidget(new QLabel(QStringLiteral("Timeout"), com), 0, 3);
    // The index is the number of modules with 16 inputs each, and 0 is the simulator: entry 3
    // stands for 3 modules and 48 inputs. The index is stored as port_mode, so the order must not
    // change.
    const QStringList modes = {
        QStringLiteral("Symulator koncentratora"), QStringLiteral("1 moduł [ 16 wejść ]"),
        QStringLiteral("2 moduły [ 32 wejścia ]"), QStringLiteral("3 moduły [ 48 wejść ]"),
        QStringLiteral("4 moduły [ 64 wejścia] ")};
    // Links count from 1, so links[0] keeps null pointers and must not be used. The link number is
    // also the grid row, below the headings in row 0.
    for (int k = 1; k <= 8; ++k) {
        TLinkControls& l = links[size_t(k)];
        l.mode = List(com, modes);
        // Port 0 is a simulated link: the spin keeps it.
        l.port = Spin(com, 0, 99);
        l.timeout = Spin(com, 1, 80);
        cg->addWidget(
            new QLabel(QStringLiteral("Koncentrator ") + QString::number(k) + QLatin1Char(' '),
                       com),
            k, 0);
        cg->addWidget(l.mode, k, 1);
        cg->addWidget(l.port, k, 2);
        cg->addWidget(l.timeout, k, 3);
    }
    // The eight links take rows 1 to 8, so the packet filter goes to row 9. Row 10 is empty and
    // takes the spare height, which keeps the rows above close together.
    ptime = Spin(com, 1, 10);
    cg->addWidget(new QLabel(QStringLiteral("Filtr pakietów"), com), 9, 0);
    cg->addWidget(ptime, 9, 1);
    cg->setRowStretch(10, 1);
    pages->addTab(com, QStringLiteral("Porty COM"));

    // "serwer http".
    auto* http = new QWidget(pages);
    auto* hf = new QFormLayout(http);
    http_port = Spin(http, 1, 9999999);
    // 0 is the reload route switched off; the spin must be able to keep it.
    rpin = Spin(http, 0, 9999999);
    thlock = new QCheckBox(QStringLiteral("THLock"), http);
    // The digit at the start of each text equals its index, and the index is what goes into the
    // file as thlevel.
    thlevel = List(http, {QStringLiteral("0 - niska pula i proiorytet wątków"),
                          QStringLiteral("1 - średnia pula i proiorytet wątków"),
                          QStringLiteral("2 - Wysoka pula i proiorytet wątków")});
    hf->addRow(QStringLiteral("Port"), http_port);
    hf->addRow(QStringLiteral("Pin konieczny dla pezeladowania stacji z aplikacji mobilnej "),
               rpin);
    hf->addRow(thlock);
    hf->addRow(QStringLiteral("THLevel"), thlevel);
    auto* help = new QLabel(
        QStringLiteral(
            "THLevel określa, jak duża może być pula wątków serwera HTTP. Większa pula wymaga "
            "więcej zasobów, ale rzadziej zostaje zablokowana przez pojedyncze błędy; właściwą "
            "wartość dobiera się doświadczalnie.<br><br>THLock pozwala obsługiwać tylko jedno "
            "zapytanie naraz: chroni pracę z bazą danych, ale przy dużym lub nierównym ruchu "
            "łatwiej o zablokowanie serwera."),
        http);
    help->setWordWrap(true);
    help->setTextFormat(Qt::RichText);
    hf->addRow(help);
    pages->addTab(http, QStringLiteral("serwer http"));

    // "e-mail".
    auto* mail = new QWidget(pages);
    auto* mf = new QFormLayout(mail);
    // Stored by index as mail_mode: 0 is off, 1 is simulation, 2 is on. It lives in the general
    // section, while the other fields of this page are kept in the mail section.
    mail_mode =
        List(mail, {QStringLiteral("System mailowy wyłączony"), QStringLiteral("Tylko symulacja "),
                    QStringLiteral("System mailowy włączony")});
    server_name = new QLineEdit(mail);
    server_name->setToolTip(QStringLiteral("np. smtp.example.com"));
    server_user = new QLineEdit(mail);
    server_password = new QLineEdit(mail);
    server_password->setEchoMode(QLineEdit::Password);
    from_address = new QLineEdit(mail);
    // The full int range means that no stored port number is clamped when it is shown.
    server_port = Spin(mail, INT_MIN, INT_MAX);
    // The file holds the position plus one, so these four entries are stored as 1 to 4.
    // AuthIndexOf turns the number back into a position.
    auth_type = List(mail, {QStringLiteral(" NoTLS"), QStringLiteral(" ImplicitTLS"),
                            QStringLiteral(" RequireTLS"), QStringLiteral(" ExplicitTLS")});
    mf->addRow(mail_mode);
    mf->addRow(QStringLiteral("Nazwa serwera"), server_name);
    mf->addRow(QStringLiteral("Użytkownik "), server_user);
    mf->addRow(QStringLiteral("Hasło użytkownika"), server_password);
    mf->addRow(QStringLiteral("Widoczny adres"), from_address);
    mf->addRow(QStringLiteral("Port serwera"), server_port);
    mf->addRow(QStringLiteral("Metoda szyfrowania"), auth_type);
    pages->addTab(mail, QStringLiteral("e-mail"));

    // The side list is filled from the tabs in their order, so a row number in it is also a tab
    // index and can be passed straight to setCurrentIndex. Pages have to be added before this loop
    // to appear in the list.
    for (int i = 0; i < pages->count(); ++i)
        pages_list->addItem(pages->tabText(i));
    connect(pages_list, &QListWidget::currentRowChanged, pages, &QTabWidget::setCurrentIndex);
    root->addWidget(MakeButtonStrip(save_button, cancel_button));
    // When Save returns false the dialog stays open with the typed values, so the person can try
    // again. A successful save closes with code 10, cancelling with 0.
    connect(save_button, &QPushButton::clicked, this, [this] {
        if (Save())
            CloseWith(10);
    });
    connect(cancel_button, &QPushButton::clicked, this, [this] { CloseWith(0); });
    // This order matters: if Watch came first, the values set by load could count as edits, and
    // Save would then rewrite keys nobody had touched, clamped values included.
    load();
    Watch();
    resize(820, 520);
}

// Numbers 0 and 1 both give the first entry, 2 to 4 give entries 1 to 3. Saving adds one, so entry
// 3 is written as 4 and comes back as 3. A number such as 7 gives -1, which leaves the list box
// without a selection.
int TS_SetupForm::AuthIndexOf(int t) {
    if (t == 0 || t == 1)
        return 0;
    if (t >= 2 && t <= 4)
        return t - 1;
    return -1; // no entry of that number
}

// Shows the file's values, with a default for each key the file lacks. What appears may differ
// from what is stored, since spin boxes clamp and list boxes drop unknown positions. Save has to
// decide by edits for that reason and cannot simply compare the controls with the file.
void TS_SetupForm::load() {
    const TIniFile ini(ini_file_, TIniAccess::OwnerOnly);
    for (int k = 1; k <= 8; ++k) {
        const QString s = SectionOf(k);
        TLinkControls& l = links[size_t(k)];
        // A stored mode outside 0 to 4 leaves the list without a selection. The stored number
        // survives a save as long as nobody picks another entry.
        l.mode->setCurrentIndex(ini.ReadInteger(s, QStringLiteral("port_mode"), 0));
        l.port->setValue(ini.ReadInteger(s, QStringLiteral("port_nr"), 1));
        l.timeout->setValue(ini.ReadInteger(s, QStringLiteral("timeout"), 10));
    }
    ptime->setValue(ini.ReadInteger(QStringLiteral("kk"), QStringLiteral("ptime"), 1));
    mail_mode->setCurrentIndex(ini.ReadInteger(kConfig, QStringLiteral("mail_mode"), 0));
    server_name->setText(ini.ReadString(kMail, QStringLiteral("ServerName"), QString()));
    server_user->setText(ini.ReadString(kMail, QStringLiteral("ServerUser"), QString()));
    // When the stored text cannot be decrypted, the field is shown empty instead of with partial
    // output. The empty field is set before watching starts, so it does not count as a new, empty
    // password.
    QString password;
    if (!TryQDecryptStr(ini.ReadString(kMail, QStringLiteral("ServerPassword"), QString()),
                        ScramblerSettings().key, password))
        password.clear();
    server_password->setText(password);
    from_address->setText(ini.ReadString(kMail, QStringLiteral("FromAdress"), QString()));
    server_port->setValue(ini.ReadInteger(kMail, QStringLiteral("ServerPort"), 0));
    auth_type->setCurrentIndex(
        AuthIndexOf(ini.ReadInteger(kMail, QStringLiteral("SMTPAuthenticationType"), 0)));
    http_port->setValue(ini.ReadInteger(kHttp, QStringLiteral("Port"), 80));
    rpin->setValue(ini.ReadInteger(kHttp, QStringLiteral("rpin"), 0));
    thlock->setChecked(ini.ReadBool(kHttp, QStringLiteral("thlock"), false));
    thlevel->setCurrentIndex(ini.ReadInteger(kHttp, QStringLiteral("thlevel"), 1));
    status_delay->setValue(ini.ReadInteger(kConfig, QStringLiteral("status_delay"), 4));
    sysno->setValue(ini.ReadInteger(kConfig, QStringLiteral("sysno"), 1));
    start_delay->setValue(
        ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("start_delay"), 1));
    eureka->setChecked(ini.ReadBool(kConfig, QStringLiteral("eureka"), false));
    logcmms->setChecked(ini.ReadBool(kConfig, QStringLiteral("logcmms"), false));
}

// Each control that Save asks about by edit state has to be registered here. A new setting
// therefore needs four places: the constructor, load, this method and Save. The list of pages is
// left out because it stores nothing.
void TS_SetupForm::Watch() {
    edited_ = new THBX_EditedControls(this);
    for (QSpinBox* s : {start_delay, status_delay, sysno, ptime, http_port, rpin, server_port})
        edited_->Watch(s);
    for (QComboBox* c : {thlevel, mail_mode, auth_type})
        edited_->Watch(c);
    for (QCheckBox* c : {eureka, logcmms, thlock})
        edited_->Watch(c);
    for (QLineEdit* e : {server_name, server_user, server_password, from_address})
        edited_->Watch(e);
    for (int k = 1; k <= 8; ++k) {
        const TLinkControls& l = links[size_t(k)];
        edited_->Watch(l.mode);
        edited_->Watch(l.port);
        edited_->Watch(l.timeout);
    }
}

// Reads the file afresh instead of using what load saw, so keys changed on disk in the meantime
// stay unless the person edited the same setting. The three helpers share one test: the key is
// written when its control was edited or the file has no such key. Nothing reaches the disk before
// UpdateFile.
bool TS_SetupForm::Save() {
    // One in-memory image of the file, written once: a new file holds the mail password, so
    // only its owner may read it; an existing one keeps its mode. A file that exists but could
    // not be read is never written over.
    TMemIniFile ini(ini_file_, TIniAccess::OwnerOnly);
    // A key whose control the person left alone keeps its text: a value beyond the control's
    // range (a system number of 91, a simulated link's port 0) or one no list entry stands for
    // would otherwise come back as whatever the control made of it.
    const auto putInt = [&](const QWidget* c, const QString& s, const QString& key, int v) {
        if (edited_->Writes(c, ini, s, key))
            ini.WriteInteger(s, key, v);
    };
    const auto putBool = [&](const QCheckBox* c, const QString& s, const QString& key) {
        if (edited_->Writes(c, ini, s, key))
            ini.WriteBool(s, key, c->isChecked());
    };
    const auto putString = [&](const QWidget* c, const QString& s, const QString& key,
                               const QString& v) {
        if (edited_->Writes(c, ini, s, key))
            ini.WriteString(s, key, v);
    };
    for (int k = 1; k <= 8; ++k) {
        const QString s = SectionOf(k);
        const TLinkControls& l = links[size_t(k)];
        // The mode goes into the image first, because the port test below reads port_mode back
        // from that image. If the file lacks port_nr and the person changes the mode from 0 to 2,
        // the test reads 2 and no port number is written. With the mode left at 0 it reads 0, and
        // the shown port is stored.
        putInt(l.mode, s, QStringLiteral("port_mode"), l.mode->currentIndex());
        // A port number the file lacks is 0 to the station, a simulated link; the 1 the spin
        // shows for it would open a serial port at the next start. It is stored only for a
        // link its module count keeps simulated, or when the person set it.
        if (edited_->Edited(l.port) || (!ini.ValueExists(s, QStringLiteral("port_nr")) &&
                                        ini.ReadInteger(s, QStringLiteral("port_mode"), 0) == 0))
            ini.WriteInteger(s, QStringLiteral("port_nr"), l.port->value());
        putInt(l.timeout, s, QStringLiteral("timeout"), l.timeout->value());
    }
    putInt(ptime, QStringLiteral("kk"), QStringLiteral("ptime"), ptime->value());
    putInt(http_port, kHttp, QStringLiteral("port"), http_port->value());
    putInt(rpin, kHttp, QStringLiteral("rpin"), rpin->value());
    putBool(thlock, kHttp, QStringLiteral("thlock"));
    putInt(thlevel, kHttp, QStringLiteral("thlevel"), thlevel->currentIndex());
    putInt(status_delay, kConfig, QStringLiteral("status_delay"), status_delay->value());
    putInt(sysno, kConfig, QStringLiteral("sysno"), sysno->value());
    putInt(start_delay, QStringLiteral("Config"), QStringLiteral("start_delay"),
           start_delay->value());
    putInt(mail_mode, kConfig, QStringLiteral("mail_mode"), mail_mode->currentIndex());
    putString(server_name, kMail, QStringLiteral("ServerName"), server_name->text());
    putString(server_user, kMail, QStringLiteral("ServerUser"), server_user->text());
    // The stored password text stays as found unless a new one is typed: a stored text this
    // program cannot read back is not wiped by a save of the other settings.
    if (edited_->Writes(server_password, ini, kMail, QStringLiteral("ServerPassword")))
        ini.WriteString(kMail, QStringLiteral("ServerPassword"),
                        QQEncryptStr(server_password->text(), ScramblerSettings().key));
    putString(from_address, kMail, QStringLiteral("FromAdress"), from_address->text());
    putInt(server_port, kMail, QStringLiteral("ServerPort"), server_port->value());
    // Adding one undoes AuthIndexOf: the third entry, index 2, is stored as 3. With no entry
    // selected, an untouched key that exists in the file is not written, so its unknown number
    // remains.
    putInt(auth_type, kMail, QStringLiteral("SMTPAuthenticationType"),
           auth_type->currentIndex() + 1);
    putBool(eureka, kConfig, QStringLiteral("eureka"));
    putBool(logcmms, kConfig, QStringLiteral("logcmms"));
    // The changes exist only in memory until this call. On failure the person sees the path and
    // the reason, and false keeps the dialog open. The error text is escaped because the message
    // is composed with markup.
    if (!ini.UpdateFile()) {
        HBX.D->OK_Warning(QStringLiteral("Nie można zapisać pliku ") + ini_file_ +
                          QStringLiteral("<br>") + ini.ErrorText().toHtmlEscaped());
        return false;
    }
    return true;
}
