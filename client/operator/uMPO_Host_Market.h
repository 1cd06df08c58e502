#pragma once
// The market tab of the operator panel: the machine's line-side market, ten component rows
// with their live counts coloured by alarm level, and, for users allowed to refill, "+start"
// (refill by the standard quantity) and "SET" (set the count). After each market command the
// tab waits 0.7 s, ignoring its own buttons meanwhile; its timer goes on.

#include "ihbx_form_interface.h"
#include "uMPO_Rules.h"

#include <QtWidgets/QWidget>
#include <cstdint>

class QLabel;
class QTableWidget;
class QTimer;

class TMPO_Host_Market : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMPO_Host_Market(QWidget* parent = nullptr);
    ~TMPO_Host_Market() override;

    int32_t nrsv = 0;
    QLabel* Label2 = nullptr;
    QTableWidget* SG1 = nullptr;
    QTimer* Timer1 = nullptr; // 1000 ms
    QTimer* WaitTimer = nullptr;
    TMPO_Wait wait;

    void FormBuild() override {}
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }
    void Timer1Timer();
    // Column 4 and 5 of row r.
    void AddClick(int r);
    void SetClick(int r);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Sent();
};
