#pragma once
// Which consumable-tool group each machine takes ("Konfiguracja grup narzędzi
// eksploatacyjnych dla maszyn"): one row per machine in use whose model works with consumable
// tools; machines that take their group "do maszyny" get "SET" (pick a group) and "X" (none).
// On close the client's local settings are reloaded and each changed machine gets one
// command 71, so its station reloads them too.

#include <QtWidgets/QDialog>
#include <set>

class QPushButton;
class QTableWidget;

class TTOOL_EX_SET : public QDialog {
public:
    explicit TTOOL_EX_SET(QWidget* parent = nullptr);

    bool chx = false;
    // The machines changed since the window opened.
    std::set<int> changed;
    QTableWidget* sg1 = nullptr;
    QPushButton* Button_ok = nullptr;

    void FillGrid();
    // A click on the grid's button in column col (4 "SET", 5 "X") of row.
    void ButtonClick(int row, int col);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    bool first_ = true;
};
