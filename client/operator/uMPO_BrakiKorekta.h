#pragma once
// The correction list ("Korekta braków" / "Korekta produktu"): the machine's production rows
// of the last 2, 8 or 20 days, optionally only those with work, each with a "+" that corrects
// its defects (through the defect entry of the model, mode 1) or its produced count. After a
// correction the list closes, or waits 1 s (its buttons ignored meanwhile) and reads the rows
// again, so that the station's correction shows.

#include "uMPO_Rules.h"

#include "platform/tdatetime.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class QTimer;

// One production row as the list shows it.
struct TMPO_KorektaRow {
    int32_t id = 0;
    TDateTime tbegin = 0, tend = 0;
    int32_t tshift = 0;
    QString op, task;
    double cd0 = 0, cds0 = 0;
    int32_t s6 = 0;
};

// The machine's production rows of mode 0 begun after since, newest first; false when the
// read failed.
bool MPO_ReadKorektaRows(int nrsv, TDateTime since, std::vector<TMPO_KorektaRow>& out);

class TMPO_BrakiKorekta : public QDialog {
public:
    explicit TMPO_BrakiKorekta(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    bool kprodukt = false;
    TMPO_Wait wait;
    bool reload_pending = false;
    std::vector<TMPO_KorektaRow> listed;

    QLabel* Label_info = nullptr;
    QComboBox* ComboBox1 = nullptr; // period
    QCheckBox* CheckBox1 = nullptr; // "Zamknij po operacji"
    QCheckBox* CheckBox2 = nullptr; // "Tylko z produkcją"
    QTableWidget* SG1 = nullptr;
    QTimer* WaitTimer = nullptr;

    void BuildForm();
    void GetData();
    // "+" of listed row k.
    void PlusClick(size_t k);
    // One tick of the wait (100 ms): reloads once the wait is over.
    void WaitTick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first = true;
};
