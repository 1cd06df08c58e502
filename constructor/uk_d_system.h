#pragma once
// The constructor's system page: what the plant is connected to (databases, ports, identity,
// the control script) and the buttons that open the system-wide editors. The page's texts are
// plain functions, so their rules are tested without windows.

#include "uForm_konstruktor.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class QLabel;
class QPlainTextEdit;
class THBX_HTMLabel;

// Openers of the system editors other windows provide; the program's start-up fills them. An
// opener left empty opens nothing.
struct TK_SystemOpeners {
    std::function<void()> fastComments;
    std::function<void()> mailLists;
    // The control-script editor, modal; answers its "Skrypt aktywny" check box as it closed.
    std::function<bool()> scriptEdit;
    // Empty: the command object's database manager.
    std::function<void()> dbManager;
};
extern TK_SystemOpeners K_SystemOpeners;

// The database label: the main database's coloured location, then the maintenance database's
// path when the maintenance link is on, else "nie skonfigurowano połączenia".
QString K_SystemDbText(const QString& dbPathHtml, bool cmmsUse, const QString& cmmsPath);
// "komunikacja: porty " and the station's three ports from the base port.
QString K_SystemPortsText(int32_t basePort);
// The identity label: program id, company, integrator and project (data texts escaped).
QString K_SystemIdentityText(const QString& programId, const QString& firma,
                             const QString& integrator, const QString& projekt);
QString K_SystemScriptText(bool active);
// The script label's colour as #RRGGBB: lime when active, silver else.
QString K_SystemScriptColour(bool active);

class Tk_D_system : public TK_D_Page {
    Q_OBJECT
public:
    explicit Tk_D_system(QWidget* parent = nullptr);

    // The online help page the help line opens or copies.
    QString helpUrl = QStringLiteral("https://www.vintu.example/pomoc");

    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    // Reads everything the page shows again.
    void Refresh();
    void GlobalSettings();
    void ScriptEditor();
    void HelpLink(const QString& anchor);

    THBX_HTMLabel* LabelDb = nullptr;
    QLabel* LabelPorts = nullptr;
    THBX_HTMLabel* LabelId = nullptr;
    QLabel* LabelScript = nullptr;
    QPlainTextEdit* MemoScript = nullptr;
    THBX_HTMLabel* LabelHelp = nullptr;

private:
    void ShowScriptState(bool active, const QString& colour);
    void LoadScript();
};
