#pragma once
// The assignment of one market to each machine whose model takes the market from the machine
// ("Konfiguracja marketów dla maszyn"). Every machine in use whose model uses a market is
// listed with its market mode; those of mode 1 have "SET" and "X". Closing after a change
// re-reads the local settings and markets and sends one command 102.

#include <QtWidgets/QDialog>

class QPushButton;
class QTableWidget;

class TMARKET_Set : public QDialog {
public:
    explicit TMARKET_Set(QWidget* parent = nullptr);

    QTableWidget* sg1 = nullptr;
    bool first = true;
    bool chx = false; // an assignment changed
    QPushButton* Button_ok = nullptr;

    void Fill();
    // The machine of grid row r; 0 for the header or an empty row.
    int MachineOfRow(int r) const;
    // "SET" and "X" of row r.
    void SetMarket(int r);
    void ClearMarket(int r);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Finish();
    bool finished_ = false;
};
