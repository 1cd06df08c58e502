/*
 * Collects a failure report for one machine and stores it in the maintenance database. The caller
 * sets nrsv before showing the form; the first show event runs Prepare, which turns that number
 * into cmms_id and the check list that OK and the page then use. OK gathers the fields, picks one
 * of two filing routes by configuration, and gathers the outcome of both in a single error text.
 * An empty text closes the form with Tag 10; otherwise the message is shown and the form stays
 * open.
 */
#include "uMCMMS_ZA.h"

#include "uMES_CMMS_ZA.h"

#include "UMultiEdit.h"
#include "platform/clock.h"
#include "thbx_usr.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"
#include "uTASK_Forms.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The report of the first edition; the columns the maintenance program fills itself are 0
// or null here.
const char* const kInsert =
    "Insert into EV\n"
    " (id_p,m,mode,state,ok,id_m,id_pw,id_po,timea,timeb,timee,name,txt1,a_typ,kategoria,e_typ,"
    "a_kod,a_waga,ex,fp,pp,compname,username,glabel,gorder,uwagiw,ex_pp)\n"
    "Values (0,0,3,0,0,?,0,0,?,?,?,?,?,?,1,0,0,?,0,0,0,null,null,?,0,'Vintu: XXX',? )";

// The numbers are the button ids of rg1, so the cases must stay in the order in which the
// constructor lists its phrases. Another number gives an empty line in the summary.
QString PriorityText(int i) {
    switch (i) {
    case 0:
        return QStringLiteral("Niski priorytet");
    case 1:
        return QStringLiteral("Średni priorytet");
    case 2:
        return QStringLiteral("Zdarzenie krytyczne");
    default:
        return QString();
    }
}

// Follows the button ids of rg2 in the same way. Cases 4 and 5 take phrases 954 and 955, the very
// ones that label those two buttons.
QString HelpText(int i) {
    switch (i) {
    case 0:
        return QStringLiteral("nie podano");
    case 1:
        return QStringLiteral("Mechanik");
    case 2:
        return QStringLiteral("Elektryk");
    case 3:
        return QStringLiteral("Automatyk");
    case 4:
        return slang(954);
    case 5:
        return slang(955);
    default:
        return QString();
    }
}

// Empty when there is no user object or nobody is logged in; OK then files the report without a
// name instead of refusing it.
QString UserName() {
    return HBX.USR && HBX.USR->CU.zalogowany ? HBX.USR->CU.user2 : QString();
}

// Builds one framed column of radio buttons. Each button's id is its position in items, counted
// from 0, and that id is what OK stores, so inserting or reordering an item changes the meaning of
// the stored number. The phrase number gives the caption and the colour goes into the style sheet.
QButtonGroup* Group(QWidget* parent, QVBoxLayout* into, const QString& caption,
                    const std::vector<std::pair<int, const char*>>& items) {
    auto* box = new QGroupBox(caption, parent);
    auto* l = new QVBoxLayout(box);
    auto* g = new QButtonGroup(parent);
    int i = 0;
    for (const auto& [phrase, colour] : items) {
        auto* rb = new QRadioButton(slang(phrase), box);
        rb->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 10pt; color: %1")
                              .arg(QLatin1String(colour)));
        g->addButton(rb, i++);
        l->addWidget(rb);
    }
    into->addWidget(box);
    return g;
}

} // namespace

// Counts code points rather than UTF-16 units, so a character outside the basic plane is never
// split in half. With n = 2, a letter, an emoji and a letter (four units, three code points) are
// cut to the first letter and the whole emoji. Shorter text comes back unchanged.
QString CMMS_Cut(const QString& s, int n) {
    const QList<uint> cps = s.toUcs4();
    if (cps.size() <= n)
        return s;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), n);
}

// The name loses its line breaks, is cut to 100 characters and only then escaped. Escaping first
// would let the cut fall inside an entity such as &amp; and leave broken HTML; as it stands, the
// escaped text may be longer than 100.
QString CMMS_Glabel(const QString& machine, const QString& user, const QString& name, int priority,
                    int help, TDateTime now) {
    return QStringLiteral("Obiekt: <b>") + machine.toHtmlEscaped() + QStringLiteral("</b><br>") +
           QStringLiteral("zgłosił [VINTU]:  ") + user.toHtmlEscaped() + QStringLiteral("<br>") +
           QStringLiteral("Awaria: ") +
           CMMS_Cut(myStr.DeleteLineBreaks(name), 100).toHtmlEscaped() + QStringLiteral("<br>") +
           PriorityText(priority) + QStringLiteral("<br>") + QStringLiteral("potrzebna pomoc: ") +
           HelpText(help) + QStringLiteral("<br>") + QStringLiteral("Cz: ") +
           myTime.CzasToStr(now, 11) + QStringLiteral("<br>");
}

TMCMMS_ZA::TMCMMS_ZA(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMCMMS_ZA"));
    setWindowTitle(QStringLiteral("Zgłoszenie awarii"));
    resize(900, 620);
    auto* root = new QVBoxLayout(this);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setTextFormat(Qt::PlainText);
    root->addWidget(Label4);
    auto* body = new QHBoxLayout;
    auto* groups = new QVBoxLayout;
    rg1 = Group(this, groups, slangf(QStringLiteral("priorytye^L961")),
                {{956, "black"}, {957, "maroon"}, {958, "red"}});
    rg2 = Group(this, groups, slangf(QStringLiteral("priorytye^L948")),
                {{950, "black"},
                 {951, "maroon"},
                 {952, "red"},
                 {953, "maroon"},
                 {954, "red"},
                 {955, "black"}});
    // The form starts with medium priority and no kind of help given, so a user who touches
    // neither group files a_waga 1 and a_typ 0 on the direct route.
    rg1->button(1)->setChecked(true);
    rg2->button(0)->setChecked(true);
    groups->addStretch(1);
    body->addLayout(groups);
    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    MultiEdit_name = TASK_Editor(this, QStringLiteral("MultiEdit_name"), meString, 420);
    MultiEdit_powiadomiono =
        TASK_Editor(this, QStringLiteral("MultiEdit_powiadomiono"), meString, 420);
    form->addRow(QStringLiteral("Opis zdarzenia"), MultiEdit_name);
    form->addRow(QStringLiteral("O zdarzeniu powiadomiono"), MultiEdit_powiadomiono);
    right->addLayout(form);
    auto* pages = new QTabWidget(this);
    AdvMemo1 = new QPlainTextEdit(pages);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    Memo_lista = new QPlainTextEdit(pages);
    Memo_lista->setObjectName(QStringLiteral("Memo_lista"));
    Memo_lista->setReadOnly(true);
    pages->addTab(AdvMemo1, slangf(QStringLiteral("opis ^L962")));
    pages->addTab(Memo_lista, slangf(QStringLiteral("lista ^L963")));
    right->addWidget(pages, 1);
    body->addLayout(right, 1);
    root->addLayout(body, 1);
    auto* bar = new QHBoxLayout;
    Button_ok = TASK_Button(this, "Button_ok", QStringLiteral("OK"), 40);
    Button_anuluj = TASK_Button(this, "Button_anuluj", QStringLiteral("Anuluj"), 40);
    bar->addStretch(1);
    bar->addWidget(Button_ok);
    bar->addWidget(Button_anuluj);
    root->addLayout(bar);
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        // Callers tell the outcome by Tag: 0 for a cancelled form, 10 for a filed report.
        Tag = 0;
        reject();
    });
}

// Slots count from 1, so 0, the initial value of nrsv, is refused as well.
bool CMMS_ValidMachine(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

QString CMMS_BadMachineText(int nrsv) {
    return QStringLiteral("Nieprawidłowy numer maszyny: %1").arg(nrsv);
}

// Runs its work once, however often the window is shown again, so texts already typed and the
// check list survive hiding. nrsv must therefore be set before the first show; a later change
// would not reload cmms_id or the label.
void TMCMMS_ZA::Prepare() {
    if (!first)
        return;
    first = false;
    if (!CMMS_ValidMachine(nrsv)) {
        cmms_id = 0;
        Label4->setText(CMMS_BadMachineText(nrsv));
        // With no valid machine there is nothing to report on, so the form only shows the reason
        // and can be cancelled.
        Button_ok->setEnabled(false);
        return;
    }
    cmms_id = cfg_sv[size_t(nrsv)].cmms.mid;
    Label4->setText(QStringLiteral("Zgłoś awarię do systemu CMMS dla maszyny ") +
                    cfg_sv[size_t(nrsv)].nazwa);
    // Without a query for the maintenance database the check list stays empty, but the form
    // remains usable; whether a report can be written is settled in OK.
    TpFIBQuery* q = MES_DB_Provider.CMMSIBQ;
    clista = q ? myFib.GetString(q, cmms_id, QStringLiteral("maszyny"), QStringLiteral("clista"))
               : QString();
    Memo_lista->setPlainText(clista);
}

// Expects Prepare to have run, because cmms_id is taken from there. The machine is checked again
// since this method is public and can be called without the button that Prepare disables.
bool TMCMMS_ZA::OK() {
    if (!CMMS_ValidMachine(nrsv)) {
        qWarning().noquote() << "CMMS: failure report refused:" << CMMS_BadMachineText(nrsv);
        if (HBX.D)
            HBX.D->OK_Stop(QStringLiteral("Zgłoszenie nie zostało zapisane:<br>") +
                           CMMS_BadMachineText(nrsv).toHtmlEscaped());
        return false;
    }
    // checkedId gives -1 when no button is checked; that becomes 0, the first choice.
    const int priority = std::max(0, rg1->checkedId());
    const int help = std::max(0, rg2->checkedId());
    const QString name = MultiEdit_name->vString();
    const QString notified = MultiEdit_powiadomiono->vString();
    const QString memo = AdvMemo1->toPlainText();
    const QString user = UserName();
    QString error;
    // Written over the provider's own attachment, whose connect and lock-wait time-outs keep
    // an unreachable or locked maintenance database from freezing the window.
    TSDBConnection* db = MES_DB_Provider.CMMSWriter(error);
    if (!db) {
        // The connection may be missing without a reason given. A text must be set here, because
        // an empty error counts as success further down.
        if (error.isEmpty())
            error = QStringLiteral("brak połączenia z bazą CMMS");
    } else if (masterCFG.cmms_kelda) {
        // This route passes the name, description and notified text uncut and builds no HTML
        // summary. The user's name is added as an extra line of the description, and only when it
        // is known.
        TCMMSZaRequest r;
        r.machine_id = cmms_id;
        r.help_kind = help;
        r.priority = priority;
        r.name = name;
        r.body = memo;
        if (!user.isEmpty())
            r.body += QStringLiteral("\n\r") + QStringLiteral("user:") + user;
        r.notified = notified;
        const TCMMSReportResult z = CMMS_InsertZa(*db, r);
        if (!z.ok)
            error = z.error;
    } else {
        // Read once, so the event's start time and the time printed in the summary are the same
        // moment.
        const TDateTime now = plat::Clock().Now();
        // These three wrap a value for the statement; the kind says which of the number, time and
        // text members carries it, and the others stay empty.
        const auto I = [](int64_t v) { return TCMMSZaValue{TCMMSZaValue::Kind::Int, v, 0, {}}; };
        const auto T = [](TDateTime v) { return TCMMSZaValue{TCMMSZaValue::Kind::Time, 0, v, {}}; };
        const auto S = [](const QString& v) {
            return TCMMSZaValue{TCMMSZaValue::Kind::Text, 0, 0, v};
        };
        // The values follow the question marks of kInsert by position: id_m, timea, timeb, timee,
        // name, txt1, a_typ, a_waga, glabel, ex_pp. A column added there needs its value at the
        // same place here. The texts are cut to 200, 2000 and 100 characters.
        TSDBZaLink link(*db);
        if (link.Exec(QString::fromLatin1(kInsert),
                      {I(cmms_id), T(now), T(0), T(0),
                       S(CMMS_Cut(myStr.DeleteLineBreaks(name), 200)),
                       S(CMMS_Cut(myStr.DeleteLineBreaks(memo), 2000)), I(help), I(priority),
                       S(CMMS_Glabel(cfg_sv[size_t(nrsv)].nazwa, user, name, priority, help, now)),
                       S(CMMS_Cut(notified, 100))},
                      error)) {
            // The maintenance program learns of the new report only once it is committed.
            QString genError;
            // A failure here goes to the log through its own genError and leaves error empty. The
            // report is already stored, and calling it refused would lead the user to file it a
            // second time.
            if (link.SelectInt(
                    QStringLiteral("select gen_id(NEW_ZA_GENERATOR, 1) from rdb$database"),
                    genError) < 0)
                qWarning().noquote() << "CMMS: NEW_ZA_GENERATOR not advanced:" << genError;
        }
    }
    // Both routes end here. The log gets the plain text, while the message box gets it escaped
    // because it is shown as HTML.
    if (!error.isEmpty()) {
        qWarning().noquote() << "CMMS: failure report of machine" << nrsv << "refused:" << error;
        if (HBX.D)
            HBX.D->OK_Stop(QStringLiteral("Zgłoszenie nie zostało zapisane:<br>") +
                           error.toHtmlEscaped());
        return false;
    }
    Tag = 10;
    accept();
    return true;
}

void TMCMMS_ZA::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Prepare();
}
