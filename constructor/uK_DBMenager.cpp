/*
 * Runs a three-tab administration dialog: register and database reports, backups through gbak, and
 * deletion of measured data. Its SQL goes through Query(), which keeps one transaction and one
 * query for the current database, so a result has to be read before the next statement runs.
 * DeleteSV is the single deletion step: the two delete buttons confirm first and then call it,
 * either for one number or for 1 to kMaxSV. It adds to failures, which the full deletion compares
 * before and after. busy_ keeps the button actions from starting while a backup or a full deletion
 * is running.
 */
#include "uK_DBMenager.h"

#include "platform/clock.h"
#include "platform/inifile.h"
#include "thbx_htmlabel.h"
#include "thbx_usr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_CORE_DB_Forms.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <dlfcn.h>

namespace {

// Goes between caption and value in both reports, so the values start at the same position
// whatever the length of the caption.
const QString kIndent = QStringLiteral("<ind=\"230\">");

// The client library the database driver loaded; its version calls are not in the driver. Its
// major and minor calls answer the old compatibility numbers (6.3), so the product version is
// taken from the version text ("LI-V6.3.11.33637 Firebird 3.0") when it names one.
QString ClientVersionText() {
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the version
    // reported is that of the copy in use. Only when there is none does the next call load it.
    void* lib = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        lib = dlopen("libfbclient.so.2", RTLD_NOW);
    if (!lib)
        return QString();
    using TText = void (*)(char*);
    using TPart = int (*)();
    QString v;
    if (auto* text = reinterpret_cast<TText>(dlsym(lib, "isc_get_client_version"))) {
        // The call takes no length, so the buffer has to be roomy enough for the whole version
        // text; zero filling leaves an empty string if nothing is written.
        char buf[256] = {};
        text(buf);
        // With "LI-V6.3.11.33637 Firebird 3.0" the groups capture 3 and 0, giving "3.0"; the 6.3
        // in front is not preceded by the product name and cannot match.
        static const QRegularExpression re(QStringLiteral("Firebird\\s+(\\d+)\\.(\\d+)"));
        const auto m = re.match(QString::fromLatin1(buf));
        if (m.hasMatch())
            v = m.captured(1) + u'.' + m.captured(2);
    }
    auto* major = reinterpret_cast<TPart>(dlsym(lib, "isc_get_client_major_version"));
    auto* minor = reinterpret_cast<TPart>(dlsym(lib, "isc_get_client_minor_version"));
    // The fallback needs both functions, since half a version would mislead; answers of 6 and 3
    // become "6.3".
    if (v.isEmpty() && major && minor)
        v = QString::number(major()) + u'.' + QString::number(minor());
    // Gives back only the reference taken above, so a library the driver holds stays loaded. The
    // text in v is a copy and outlives it.
    dlclose(lib);
    return v;
}

// Small numbers can leave blanks from the spaces in the format, which the trim removes. The detour
// through double is exact up to 2^53, far above any row count.
QString Count(int64_t v) {
    return myStr.MyFormatFloat(QStringLiteral("# ### ##0"), double(v)).trimmed();
}

// A time of 0 stands for no date and gives an empty text instead of the first day of the date
// scale.
QString DateTimeText(TDateTime t) {
    return t == 0 ? QString() : myTime.DateStr(t) + u' ' + myTime.TimeStr(t);
}

// A busy cursor for the scope.
struct TBusyCursor {
    // Qt keeps override cursors on a stack, so each construction must be matched by exactly one
    // restore. Tying the two to a scope keeps that balance on early returns as well.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Builds all tabs and wires the buttons but runs no query, so the window opens even without a
// database; the reports are read only when their buttons are pressed.
TK_DBMenager::TK_DBMenager(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TK_DBMenager"));
    setWindowTitle(QStringLiteral("SQL Menager"));
    resize(820, 560);
    // The current value is passed as the default, so a key absent from the settings file, or no
    // settings file at all, leaves the values from the class declaration.
    if (HBX.CFG && HBX.CFG->A.AppIniFile) {
        const TIniFile& ini = *HBX.CFG->A.AppIniFile;
        wipeWord = ini.ReadString(kSettings, QStringLiteral("wipe_word"), wipeWord);
        maintenanceDigest =
            ini.ReadString(kSettings, QStringLiteral("maintenance_pass"), maintenanceDigest);
    }
    auto* root = new QVBoxLayout(this);
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    root->addWidget(pgc);
    const auto button = [](QWidget* owner, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, owner);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(180);
        return b;
    };

    auto* info = new QWidget(pgc);
    auto* il = new QVBoxLayout(info);
    Button_registers = button(info, "Button_registers", QStringLiteral("Odczyt stanu rejestrów"));
    HTMLabel_registers = new THBX_HTMLabel(info);
    HTMLabel_registers->setObjectName(QStringLiteral("HTMLabel_registers"));
    Button_dbinfo = button(info, "Button_dbinfo", QStringLiteral("Odczytaj"));
    HTMLabel_dbinfo = new THBX_HTMLabel(info);
    HTMLabel_dbinfo->setObjectName(QStringLiteral("HTMLabel_dbinfo"));
    il->addWidget(Button_registers, 0, Qt::AlignLeft);
    il->addWidget(HTMLabel_registers, 1);
    il->addWidget(Button_dbinfo, 0, Qt::AlignLeft);
    il->addWidget(HTMLabel_dbinfo, 1);
    pgc->addTab(info, QStringLiteral("Informacje o bazie danych"));

    auto* copies = new QWidget(pgc);
    auto* cl = new QVBoxLayout(copies);
    auto* cb = new QHBoxLayout;
    Button_backup = button(copies, "Button_backup", QStringLiteral("Kopia bazy glownej"));
    Button_backup_foto =
        button(copies, "Button_backup_foto", QStringLiteral("Kopia bazy ZuveVeda"));
    cb->addWidget(Button_backup);
    cb->addWidget(Button_backup_foto);
    cb->addStretch(1);
    cl->addLayout(cb);
    Label_backup = new QLabel(copies);
    Label_backup->setObjectName(QStringLiteral("Label_backup"));
    Label_backup_file = new QLabel(copies);
    Label_backup_file->setObjectName(QStringLiteral("Label_backup_file"));
    Memo_log = new QPlainTextEdit(copies);
    Memo_log->setObjectName(QStringLiteral("Memo_log"));
    Memo_log->setReadOnly(true);
    cl->addWidget(Label_backup);
    cl->addWidget(Label_backup_file);
    cl->addWidget(Memo_log, 1);
    pgc->addTab(copies, QStringLiteral("Kopie baz danych"));

    auto* wipe = new QWidget(pgc);
    auto* wl = new QVBoxLayout(wipe);
    auto* one = new QHBoxLayout;
    one->addWidget(new QLabel(QStringLiteral("Numer SV"), wipe));
    Spin_sv = new QSpinBox(wipe);
    Spin_sv->setObjectName(QStringLiteral("Spin_sv"));
    // 0 is allowed on purpose as "nothing chosen": DeleteOneClick ignores it and returns the box
    // to it after each deletion.
    Spin_sv->setRange(0, kMaxSV);
    Spin_sv->setValue(1);
    one->addWidget(Spin_sv);
    Button_delete_sv = button(wipe, "Button_delete_sv", QStringLiteral("wykonaj"));
    one->addWidget(Button_delete_sv);
    one->addStretch(1);
    wl->addLayout(one);
    auto* all = new QGroupBox(QStringLiteral("CAŁKOWITE CZYSZCZENIE DANYCH"), wipe);
    auto* al = new QVBoxLayout(all);
    auto* note = new QLabel(QStringLiteral("Usuwane są tylko dane pomiarowe, wpisy w rejestrach "
                                           "zdarzeń i komentarze. Nie są usówane dane "
                                           "konfiguracyjne"),
                            all);
    note->setWordWrap(true);
    al->addWidget(note);
    Button_delete_all = button(all, "Button_delete_all", QStringLiteral("wykonaj"));
    al->addWidget(Button_delete_all, 0, Qt::AlignLeft);
    Label_status = new QLabel(all);
    Label_status->setObjectName(QStringLiteral("Label_status"));
    al->addWidget(Label_status);
    wl->addWidget(all);
    wl->addStretch(1);
    auto* hidden = new QHBoxLayout;
    Label_sm = new QLabel(QStringLiteral("sm"), wipe);
    Label_sm->setObjectName(QStringLiteral("Label_sm"));
    Label_smqq = new QLabel(QStringLiteral("sm??"), wipe);
    Label_smqq->setObjectName(QStringLiteral("Label_smqq"));
    // QLabel has no double-click signal, so both labels send their events through this window's
    // eventFilter, which tells them apart by pointer.
    for (QLabel* l : {Label_sm, Label_smqq}) {
        QFont f = l->font();
        f.setPointSize(6);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: #c0c0c0"));
        l->installEventFilter(this);
        hidden->addWidget(l);
    }
    hidden->addStretch(1);
    wl->addLayout(hidden);
    pgc->addTab(wipe, QStringLiteral("Kasowanie danych"));

    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("Button_close"));
    root->addWidget(close, 0, Qt::AlignRight);

    connect(Button_registers, &QPushButton::clicked, this,
            [this] { HTMLabel_registers->SetHTML(RegistersHtml()); });
    connect(Button_dbinfo, &QPushButton::clicked, this,
            [this] { HTMLabel_dbinfo->SetHTML(DatabaseInfoHtml()); });
    connect(Button_backup, &QPushButton::clicked, this, [this] { Backup(false); });
    connect(Button_backup_foto, &QPushButton::clicked, this, [this] { Backup(true); });
    connect(Button_delete_sv, &QPushButton::clicked, this, [this] { DeleteOneClick(); });
    connect(Button_delete_all, &QPushButton::clicked, this, [this] { DeleteAllClick(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
}

// Defined here because the header only forward-declares the transaction and query classes, and
// unique_ptr needs the full types to delete them. q_ is declared after tr_, so the query is
// destroyed before the transaction it uses.
TK_DBMenager::~TK_DBMenager() = default;

int TK_DBMenager::Execute(QWidget* parent) {
    TK_DBMenager w(parent);
    return w.exec();
}

// A database set in db wins over the main one. The result is null when neither exists, and callers
// must check for that.
TpFIBDatabase* TK_DBMenager::Db() const {
    return db ? db : (HBX.DB ? HBX.DB->BaseDataBase : nullptr);
}

// Returns the window's shared query, or null without a database. The window owns it, and the
// pointer is valid only until a call finds that Db() has changed and builds a new pair.
TpFIBQuery* TK_DBMenager::Query() {
    TpFIBDatabase* d = Db();
    if (!d)
        return nullptr;
    // One attachment for the window: every transaction of its own would attach anew.
    if (!q_ || tr_->DefaultDatabase() != d) {
        // The old query goes first because it still refers to the old transaction, which the next
        // line destroys.
        q_.reset();
        tr_ = std::make_unique<TpFIBTransaction>(d);
        q_ = std::make_unique<TpFIBQuery>();
        q_->SetTransaction(tr_.get());
    }
    return q_.get();
}

// Works out names only and touches no file. The connection name is kept whole, host part included,
// so that gbak reaches the same server.
TK_BackupPlan TK_DBMenager::BackupPlan(const QString& database, const QString& prefix,
                                       TDateTime now) {
    const THBX_DBNameParts p = HBX_SplitDBName(database);
    TK_BackupPlan plan;
    // The parts are joined without a separator, so p.folder has to end with one: "/data/" and
    // "VintuDB_" give "/data/VintuDB_", then the date-time and ".gbk".
    plan.server = p.server;
    plan.database = database;
    plan.file = p.folder + prefix + myTime.DateFileName(now, false) + QStringLiteral(".gbk");
    return plan;
}

// Gives an empty text when there is no database, the query fails or it returns no row; the button
// then shows an empty label rather than an old report.
QString TK_DBMenager::RegistersHtml() {
    TBusyCursor busy;
    QString h;
    TpFIBQuery* q = Query();
    if (!q)
        return h;
    // FIB_Execute returns an error object, and an empty one means success. The row count is asked
    // only after a success, because of the order of the two tests.
    if (!FIB_Execute(q, {QStringLiteral("select * from dbm_dbinfo ")}).IsEmpty() ||
        q->RecordCount() == 0)
        return h;
    q->First();
    const auto line = [&h](const QString& caption, const QString& value) {
        h += caption + kIndent + value + QStringLiteral("<br>");
    };
    line(QStringLiteral("główny rejestr - ilość rekordów"),
         Count(q->FieldByName(QStringLiteral("SVD_RC")).AsInt64()));
    line(QStringLiteral("główny rejestr - najstarszy zapis"),
         DateTimeText(q->FieldByName(QStringLiteral("SVD_MIN")).AsDateTime()));
    line(QStringLiteral("główny rejestr - najnowszy zapis"),
         DateTimeText(q->FieldByName(QStringLiteral("SVD_MAX")).AsDateTime()));
    h += QStringLiteral("<br>");
    line(QStringLiteral("rejestr powiadomień - ilość rekordów"),
         Count(q->FieldByName(QStringLiteral("SVD_EV")).AsInt64()));
    line(QStringLiteral("rejestr zdarzeń on/off"),
         Count(q->FieldByName(QStringLiteral("SVD_ONOFF")).AsInt64()));
    line(QStringLiteral("rejestr inspektora cykli"),
         Count(q->FieldByName(QStringLiteral("SVD_IC")).AsInt64()));
    return h;
}

QString TK_DBMenager::ClientVersion() {
    return ClientVersionText();
}

// Each fact has its own "------" fallback, so one failed query costs one line and not the report.
// All the queries share q, so each result is copied into a string before the next one runs.
QString TK_DBMenager::DatabaseInfoHtml() {
    TpFIBQuery* q = Query();
    if (!q)
        return QString();
    // Values are escaped here, unlike in RegistersHtml, because the database path is free text and
    // could hold characters the label would read as markup.
    const auto line = [](const QString& caption, const QString& value) {
        return caption + kIndent + value.toHtmlEscaped() + QStringLiteral("<br>");
    };
    QString h = line(QStringLiteral("Lokalizacja bazy: "), Db()->DBName);
    // A negative size means it could not be found out, which is why the test below is for less
    // than 0 and not for 0.
    const int64_t size = THBX_DB_InfoForm::DatabaseSize(q);
    h += line(QStringLiteral("Rozmiar pliku bazy danych: "),
              size < 0 ? QStringLiteral("------")
                       : myStr.MyFormatFloat(QStringLiteral("#,###,##0"), double(size)) +
                             QStringLiteral(" bajtów"));
    // The system flag filter leaves out the engine's own attachments. The connection asking the
    // question is a user attachment and counts as one.
    QString users = QStringLiteral("------");
    if (FIB_Execute(q, {QStringLiteral("select count(*) from mon$attachments "
                                       "where mon$system_flag = 0")})
            .IsEmpty() &&
        q->RecordCount() > 0) {
        q->First();
        users = QString::number(q->Fields(0).AsInteger());
    }
    h += line(QStringLiteral("Ilość programów podłączonych do bazy: "), users);
    QString server = QStringLiteral("------");
    if (FIB_Execute(q, {QStringLiteral("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') "
                                       "from rdb$database")})
            .IsEmpty() &&
        q->RecordCount() > 0) {
        q->First();
        // Only the first two parts are shown, so "3.0.7" becomes "3.0"; a text without a dot
        // leaves the dashes.
        const QStringList parts = q->Fields(0).AsString().split(u'.');
        if (parts.size() >= 2)
            server = parts[0] + u'.' + parts[1];
    }
    h += line(QStringLiteral("Serwer: "), server);
    const QString client = ClientVersion();
    h += line(QStringLiteral("Klient: "), client.isEmpty() ? QStringLiteral("------") : client);
    return h;
}

// Runs one backup from start to finish and shows its progress in the labels and the log. It
// returns false at once when another action is running or the database is not available.
bool TK_DBMenager::Backup(bool photo) {
    if (busy_)
        return false;
    // The photo database counts only while HBX.DB has its use switched on. The main one comes from
    // Db(), so a database set in db is the one backed up.
    TpFIBDatabase* d =
        photo ? (HBX.DB && HBX.DB->Use_DataBase_Foto ? HBX.DB->FOTODataBase : nullptr) : Db();
    if (!d) {
        if (HBX.D)
            HBX.D->OK_Warning(QStringLiteral("Baza danych nie jest używana"));
        return false;
    }
    // From here on there must be no early return: the end of the method is the only place that
    // enables the buttons and clears busy_.
    busy_ = true;
    Button_backup->setEnabled(false);
    Button_backup_foto->setEnabled(false);
    Label_backup->setText(QStringLiteral("trwa tworzenie kopii"));
    Memo_log->clear();
    const TK_BackupPlan plan =
        BackupPlan(d->DBName, photo ? QStringLiteral("ZuveVeda_") : QStringLiteral("VintuDB_"),
                   plat::Clock().Now());
    Label_backup_file->setText(QStringLiteral("Plik kopii :") + plan.file);
    THBX_Gbak gbak;
    // Without HBX.DB the gbak object keeps its own default login, which can happen when db was set
    // directly.
    if (HBX.DB) {
        gbak.user = HBX.DB->db_key_login;
        gbak.password = HBX.DB->db_key_pass;
    }
    // The callback uses this window's log, which is sound because gbak is local and ends before
    // the window can.
    gbak.sink = [this](const QString& l) { Memo_log->appendPlainText(l); };
    QString error;
    const bool ok = gbak.Backup(plan.database, plan.file, &error);
    if (ok) {
        // Set only on success, so after a failed run it still names the last backup that was made.
        lastBackupFile = plan.file;
        Label_backup->setText(QString());
        HBX_DBLog(QStringLiteral("backup written: ") + plan.file);
    } else {
        Label_backup->setText(QStringLiteral("Kopia bazy nie powiodła się"));
        HBX_DBLog(QStringLiteral("backup of ") + plan.database + QStringLiteral(" failed: ") +
                  error);
        if (HBX.D)
            HBX.D->OK_Warning(QStringLiteral("Kopia bazy nie powiodła się<br>") +
                              error.toHtmlEscaped());
    }
    Button_backup->setEnabled(true);
    Button_backup_foto->setEnabled(true);
    busy_ = false;
    return ok;
}

// Having no connection counts as a failure like any other. *error is written only on failure, so
// the caller's text is unchanged after a success.
bool TK_DBMenager::DeleteSV(int32_t sv, QString* error) {
    TFIBError e;
    if (TpFIBQuery* q = Query()) {
        const QString sql =
            QStringLiteral("Execute procedure DBM_DELETE_ALL_DATA_ONE_SV(:dkey, :sv)");
        // Set before the call, so ESQL holds this statement even when the execution fails.
        ESQL = sql;
        e = FIB_Execute(q, TFIBStatement::Named(sql,
                                                {{QStringLiteral("dkey"), HBX_DBM_DELETE_GUARD},
                                                 {QStringLiteral("sv"), sv}},
                                                true));
    } else {
        e.text = QStringLiteral("brak połączenia z bazą danych");
    }
    const bool ok = e.IsEmpty();
    if (!ok) {
        ++failures;
        HBX_DBLog(QStringLiteral("deletion of the data of SV %1 failed: ").arg(sv) + e.text);
        if (error)
            *error = e.text;
    }
    // Called last, so the listener already sees the updated failures count.
    if (OnDeleted)
        OnDeleted(sv, ok);
    return ok;
}

// Deletes one supervisor's data after two confirmations; refusing either one leaves both the data
// and the chosen number as they were.
void TK_DBMenager::DeleteOneClick() {
    const int32_t n = Spin_sv->value();
    if (n == 0 || busy_ || !HBX.D)
        return;
    // A number beyond the configured list gets an empty name, and the deletion can still go ahead,
    // so data left under such a number can be removed.
    const QString name =
        size_t(n) < cfg_sv.size() ? cfg_sv[size_t(n)].nazwa.toHtmlEscaped() : QString();
    const QString tail =
        QString::number(n) + QStringLiteral("  [ ") + name + QStringLiteral(" ] ?");
    if (!HBX.D->YesNo(QStringLiteral("Usunąć wszystkie rekordy dla nadzorcy SV ") + tail, true))
        return;
    if (!HBX.D->YesNo(QStringLiteral("Potwierdz jeszcze raz! Usunąć wszsstkie rekordy dla "
                                     "nadzorcy SV ") +
                          tail,
                      true))
        return;
    QString error;
    bool ok = false;
    {
        // The inner block ends the busy cursor before a failure message opens.
        TBusyCursor busy;
        ok = DeleteSV(n, &error);
    }
    // Back to 0 whatever the outcome, so another click does nothing until a number is chosen
    // again.
    Spin_sv->setValue(0);
    if (!ok)
        HBX.D->OK_Stop(QStringLiteral("Dane nadzorcy SV %1 nie zostały usunięte<br>").arg(n) +
                       error.toHtmlEscaped());
}

// Nothing is deleted until the typed word and both questions have passed, in that order.
void TK_DBMenager::DeleteAllClick() {
    if (busy_ || !HBX.D)
        return;
    Label_status->setText(QStringLiteral("WYMAGANE HASLO Z ") + wipeWord);
    const QString typed = HBX.D->GetPassword();
    Label_status->clear();
    // An empty wipeWord refuses everything; without that test an empty entry would equal it and
    // pass. The comparison is exact, including case.
    if (wipeWord.isEmpty() || typed != wipeWord) {
        HBX.D->OK_Stop(QStringLiteral("złe haslo kasowania  "));
        return;
    }
    if (!HBX.D->YesNo(QStringLiteral("Wyczyścić bazę danych pomiarowych ?     "), true))
        return;
    if (!HBX.D->YesNo(
            QStringLiteral("Potwierdz jeszcze raz! Wyczyścić bazę danych pomiarowych ?   "), true))
        return;
    busy_ = true;
    // failures counts over the whole life of the window, so only the difference belongs to this
    // run: 3 before and 5 after reports 2.
    const int before = failures;
    {
        TBusyCursor busy;
        // Goes through every possible number, configured or not, and a failure does not stop it;
        // the total is reported at the end.
        for (int32_t n = 1; n <= kMaxSV; ++n) {
            DeleteSV(n);
            Label_status->setText(QStringLiteral("Usunięte dane nadzorcy ") + QString::number(n));
            // Lets the status label repaint during the loop. User input is held back, so no click
            // can start something else or close the window halfway.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    busy_ = false;
    if (failures != before)
        HBX.D->OK_Stop(QStringLiteral("Nie usunięto danych %1 nadzorców").arg(failures - before));
}

// Returns an empty text without a database, on a failed query or when the column is not found.
QString TK_DBMenager::SubTypeNote() {
    TpFIBQuery* q = Query();
    if (!q)
        return QString();
    // The domain behind the column, whatever name the engine gave it.
    if (!FIB_Execute(q, {QStringLiteral("select F.RDB$FIELD_SUB_TYPE from RDB$RELATION_FIELDS R "
                                        "join RDB$FIELDS F on F.RDB$FIELD_NAME = "
                                        "R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = ? and "
                                        "R.RDB$FIELD_NAME = ?"),
                         {QStringLiteral("CFG_CFG"), QStringLiteral("SCRIPT")}})
             .IsEmpty() ||
        q->RecordCount() == 0)
        return QString();
    q->First();
    // Sub-type 1 is text, so it gives "[1 ] " and the text wording; every other number, 0
    // included, gets the binary wording.
    const int sub = q->Fields(0).AsInteger();
    return QStringLiteral("[") + QString::number(sub) + QStringLiteral(" ] ") +
           (sub == 1 ? QStringLiteral("scrip blog text") : QStringLiteral("script blob binary"));
}

// A password that does not match ends here without any message.
void TK_DBMenager::SmDoubleClick() {
    if (!HBX.D)
        return;
    const QString typed = HBX.D->GetPassword();
    if (!THBX_PassDigest::SettingMatches(maintenanceDigest, typed))
        return;
    // The engine refuses writes to its system tables and the script column is a text blob
    // already, so the switch only reports what the column is.
    HBX.D->OK_Info(QStringLiteral("gggg<br>") + SubTypeNote().toHtmlEscaped());
}

// Returning true consumes the double click so that the label does not handle it too; all other
// events go on to QDialog.
bool TK_DBMenager::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == Label_sm) {
            SmDoubleClick();
            return true;
        }
        if (o == Label_smqq) {
            if (HBX.D)
                HBX.D->OK_Info(SubTypeNote().toHtmlEscaped());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
