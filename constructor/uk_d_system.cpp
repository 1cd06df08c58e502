#include "uk_d_system.h"

#include "thbx_htmlabel.h"
#include "thbx_usr.h"
#include "uGlobalSet.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"
#include "uk_wf.h"

#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TK_SystemOpeners K_SystemOpeners;

namespace {

const QString kIndDb = QStringLiteral("<ind=\"150\">");
const QString kIndId = QStringLiteral("<ind=\"120\">");

QPushButton* Button(QWidget* parent, const QString& caption, std::function<void()> act) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(caption);
    b->setMinimumWidth(260);
    QObject::connect(b, &QPushButton::clicked, parent, std::move(act));
    return b;
}

QPushButton* HelpButton(QWidget* parent, int page) {
    auto* b = new QPushButton(QStringLiteral("?"), parent);
    b->setObjectName(QStringLiteral("help%1").arg(page));
    b->setFixedWidth(28);
    QObject::connect(b, &QPushButton::clicked, parent, [page] { HBX.D->FHelpShow(page); });
    return b;
}

QLabel* FixedText(QWidget* parent, const QString& html) {
    auto* l = new QLabel(html, parent);
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    return l;
}

} // namespace

QString K_SystemDbText(const QString& dbPathHtml, bool cmmsUse, const QString& cmmsPath) {
    return QStringLiteral("baza główna") + kIndDb + dbPathHtml + QStringLiteral("<br>") +
           QStringLiteral("<font size=\"10\">baza CMMS (opcja)") + kIndDb +
           (cmmsUse ? cmmsPath.toHtmlEscaped() : QStringLiteral("nie skonfigurowano połączenia"));
}

QString K_SystemPortsText(int32_t basePort) {
    return QStringLiteral("komunikacja: porty %1, %2, %3")
        .arg(basePort)
        .arg(int64_t(basePort) + 1)
        .arg(int64_t(basePort) + 2);
}

QString K_SystemIdentityText(const QString& programId, const QString& firma,
                             const QString& integrator, const QString& projekt) {
    const QString br = QStringLiteral("<br>");
    return QStringLiteral("Program ID:") + kIndId + programId.toHtmlEscaped() + br +
           QStringLiteral("<font size=\"9\"><br>") + QStringLiteral("firma") + kIndId +
           firma.toHtmlEscaped() + br + QStringLiteral("integrator") + kIndId +
           integrator.toHtmlEscaped() + br + QStringLiteral("projekt") + kIndId +
           projekt.toHtmlEscaped() + br;
}

QString K_SystemScriptText(bool active) {
    return active ? QStringLiteral("skrypt AKTYWNY") : QStringLiteral("skrypt nieaktywny");
}

QString K_SystemScriptColour(bool active) {
    return active ? QStringLiteral("#00FF00") : QStringLiteral("#C0C0C0");
}

Tk_D_system::Tk_D_system(QWidget* parent) : TK_D_Page(parent) {
    setObjectName(QStringLiteral("Tk_D_system"));
    auto* root = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    LabelDb = new THBX_HTMLabel(this);
    LabelDb->setObjectName(QStringLiteral("LabelDb"));
    LabelDb->setFixedHeight(70);
    left->addWidget(LabelDb);
    LabelPorts = new QLabel(this);
    LabelPorts->setObjectName(QStringLiteral("LabelPorts"));
    left->addWidget(LabelPorts);
    left->addWidget(FixedText(this, QStringLiteral("firebird: port 3050")));
    left->addWidget(FixedText(this, QStringLiteral("serwer www: port ust w konf. stacji")));
    left->addWidget(FixedText(this, QStringLiteral("Uwaga. Jeśli używane są konwertery RS/LAN<br> "
                                                   "to konfiguracja ich połączeń LAN jest "
                                                   "niezależna od systemu. ")));
    LabelId = new THBX_HTMLabel(this);
    LabelId->setObjectName(QStringLiteral("LabelId"));
    LabelId->setFixedHeight(110);
    left->addWidget(LabelId);
    LabelScript = new QLabel(this);
    LabelScript->setObjectName(QStringLiteral("LabelScript"));
    LabelScript->setAlignment(Qt::AlignCenter);
    LabelScript->setAutoFillBackground(true);
    left->addWidget(LabelScript);
    left->addWidget(new QLabel(QStringLiteral("podgląd skryptu sterującego stacją"), this));
    MemoScript = new QPlainTextEdit(this);
    MemoScript->setObjectName(QStringLiteral("MemoScript"));
    MemoScript->setReadOnly(true);
    left->addWidget(MemoScript, 1);
    root->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto* buttons = new QGridLayout;
    int row = 0;
    auto add = [&](const QString& caption, std::function<void()> act, int help = 0) {
        buttons->addWidget(Button(this, caption, std::move(act)), row, 0);
        if (help)
            buttons->addWidget(HelpButton(this, help), row, 1);
        ++row;
    };
    add(
        QStringLiteral("Administracja bazą danych"),
        [] {
            if (K_SystemOpeners.dbManager)
                K_SystemOpeners.dbManager();
            else
                TK_WF.DBMenager();
        },
        5);
    add(QStringLiteral("Definicje statusów rozszerzonych"), [] { TK_WF.Status_R_definicje(); });
    add(QStringLiteral("Personel i uprawnienia"), [] {
        if (HBX.USR)
            HBX.USR->UsersList(QStringLiteral("Lista użytkownikow"), true);
    });
    add(QStringLiteral("Klasyfikacja braków"), [] { TK_WF.klasyfikacja_brakow(); });
    add(QStringLiteral("Szybkie komentarze"), [] {
        if (K_SystemOpeners.fastComments)
            K_SystemOpeners.fastComments();
    });
    add(
        QStringLiteral("Ustawienia globalne"), [this] { GlobalSettings(); }, 7);
    add(QStringLiteral("Listy mailowe"), [] {
        if (K_SystemOpeners.mailLists)
            K_SystemOpeners.mailLists();
    });
    add(
        QStringLiteral("Edytor skryptu"), [this] { ScriptEditor(); }, 6);
    right->addLayout(buttons);
    right->addWidget(FixedText(
        this, QStringLiteral("Pamiętaj<br>Wszystkie programy systemu muszą wiedzieć o "
                             "wprowadzonych w konfiguracji zmianach.<br>Należy zrestartować "
                             "stację, program kliencki, odświeżyć aplikacje mobilne.<br><br>"
                             "Należy używać w jednym czasie tylko jedną kopię programu "
                             "konstruktor.")));
    LabelHelp = new THBX_HTMLabel(this);
    LabelHelp->setObjectName(QStringLiteral("LabelHelp"));
    LabelHelp->setFixedHeight(36);
    LabelHelp->SetHTML(QStringLiteral("pomoc online: <a href=\"open\">otwórz</a>   "
                                      "<a href=\"copy\">do schowka</a>"));
    connect(LabelHelp, &THBX_HTMLabel::AnchorClick, this,
            [this](const QString& a) { HelpLink(a); });
    right->addWidget(LabelHelp);
    right->addStretch(1);
    root->addLayout(right, 2);
}

int32_t Tk_D_system::FormCommand(const QString& cmd, int32_t n1, int32_t n2) {
    TK_D_Page::FormCommand(cmd, n1, n2);
    Refresh();
    return 0;
}

void Tk_D_system::Refresh() {
    LabelDb->SetHTML(
        K_SystemDbText(MES_DB_Provider.db_pathHtml, masterCFG.cmms_use, masterCFG.cmms_path));
    LabelPorts->setText(K_SystemPortsText(masterCFG.port_bazowy));
    LabelId->SetHTML(K_SystemIdentityText(HBX.CFG ? HBX.CFG->V.ProgramId : QString(),
                                          masterCFG.firma, masterCFG.integretor,
                                          masterCFG.projekt_desc));
    ShowScriptState(masterCFG.script_use, K_SystemScriptColour(masterCFG.script_use));
    LoadScript();
}

void Tk_D_system::ShowScriptState(bool active, const QString& colour) {
    LabelScript->setText(K_SystemScriptText(active));
    LabelScript->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour));
}

void Tk_D_system::LoadScript() {
    QByteArray bytes;
    TpFIBQuery* q = TK_WF.Query();
    if (q)
        myFib.GetBlob(q, 1, QStringLiteral("CFG_CFG"), QStringLiteral("script"), bytes);
    MemoScript->setPlainText(QString::fromUtf8(bytes));
}

void Tk_D_system::GlobalSettings() {
    TGlobalSet w(this);
    w.BuildForm();
    if (w.exec() == THBX_Dialog::kAccepted)
        Refresh();
}

void Tk_D_system::ScriptEditor() {
    if (!K_SystemOpeners.scriptEdit)
        return;
    const bool active = K_SystemOpeners.scriptEdit();
    // The label follows the editor's check box, also after a cancel; its colour stays.
    const QString colour = LabelScript->styleSheet();
    LabelScript->setText(K_SystemScriptText(active));
    LabelScript->setStyleSheet(colour);
    LoadScript();
}

void Tk_D_system::HelpLink(const QString& anchor) {
    if (anchor == QLatin1String("open"))
        QDesktopServices::openUrl(QUrl(helpUrl));
    else if (anchor == QLatin1String("copy"))
        QGuiApplication::clipboard()->setText(helpUrl);
}
