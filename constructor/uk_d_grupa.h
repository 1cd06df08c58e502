#pragma once
// The constructor's page of measuring groups: the 100 group slots (1..50 main, 51..100
// auxiliary), the members of the selected one, and the group and floor-plan editors.

#include "uForm_konstruktor.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QTableWidget;

// The type text of a group: "główna" for 1..50, "pomocnicza" else.
QString K_GroupTypeText(int nr);
// A main group in use has a floor plan.
bool K_GroupHasPlan(int nr, bool use);
// "Nadzorcy w grupie [" + count + "]".
QString K_GroupCountText(int count);

class Tk_D_Grupa : public TK_D_Page {
    Q_OBJECT
public:
    static constexpr int kGroups = 100;
    static constexpr int kMainGroups = 50;

    explicit Tk_D_Grupa(QWidget* parent = nullptr);

    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    // The groups the filter lets through, then the member view.
    void LoadList();
    void ShowMembers();
    // The group of a list row; 0 when none.
    int GroupOfRow(int row) const;
    // Opens the group editor for the selected group; the list is reloaded when it was saved.
    void EditSelected();
    // Selects the row and opens the floor-plan editor of its group.
    void EditPlan(int row);

    // The editors, modal: the group editor answers its result tag. Tests replace them.
    std::function<int(int32_t nr)> groupEditor;
    std::function<void(int32_t nr)> planEditor;

    QTableWidget* sg1 = nullptr;
    QTableWidget* sg2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
};
