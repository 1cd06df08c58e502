#pragma once
// Serial operations on a machine group ("operacje seryjne"): all members from planned stop to
// work or back, the logged-in user as operator of all members or no operator on any, each
// after a question; and the take-over list. The group commands travel for machine 1 with the
// group in p2, since the station takes a command only for a machine it knows and acts on the
// group named there.

#include "uMPO_Rules.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

// The four group actions of the dialog.
enum class TMPO_SerialAction { WorkOn, WorkOff, OperatorSet, OperatorClear };

// The command of an action for group grupa; user is the logged-in user.
TMPO_Command MPO_SerialCommand(TMPO_SerialAction a, int32_t grupa, int32_t user);
// The question asked before an action (HTML: the group's and the user's names escaped).
QString MPO_SerialQuestion(TMPO_SerialAction a, int32_t grupa, const QString& userName);
// The configured name of group nr, empty outside the group table.
QString MPO_GroupName(int32_t nr);

class TMPO_OP_Seryjne : public QDialog {
public:
    explicit TMPO_OP_Seryjne(QWidget* parent = nullptr);

    int32_t grupa = 0;
    int Tag = 0;
    QLabel* Label_grupa = nullptr;
    QLabel* Label_user = nullptr;
    QPushButton* XiButton_on = nullptr;     // "z Postój na Praca"
    QPushButton* XiButton_off = nullptr;    // "z Praca na Postój"
    QPushButton* XiButton_login = nullptr;  // "Zaloguj mnie do wszystkich"
    QPushButton* XiButton_logout = nullptr; // "Wyloguj wszystkich operatorów"
    QPushButton* XiButton_spm = nullptr;    // the take-over list
    QPushButton* XiButton1 = nullptr;       // OK

    // Asks, and sends the action's command on "yes".
    void Action(TMPO_SerialAction a);
    // Opens the take-over list for the group.
    void TakeOver();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FirstActivation();
    bool first = true;
};
