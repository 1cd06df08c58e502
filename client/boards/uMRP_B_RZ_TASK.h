#pragma once
// The full-HD summary board of one production order or of one machine. As an order board it
// shows the order's parameters, those changed during the run, its summary and pictures over
// the order's own time; as a machine board the machine's summary, pictures and finished orders
// over a chosen range. Both show the operators' results and the events.

#include "uMRP_B_Form.h"

class QComboBox;
class QWidget;

class TMRP_B_RZ_TASK : public TMRP_B_Form {
public:
    explicit TMRP_B_RZ_TASK(QWidget* parent = nullptr);

    bool use_sr = false;
    bool use_kwh = false;
    bool use_kb = false;
    bool asTask = false;
    int32_t id_task = 0;
    int32_t nrsv = 0;

    THBX_HTMLabel* HTMLabel_head2 = nullptr;
    THBX_HTMLabel* HTMLabel_head3 = nullptr;
    QTableWidget* sg2 = nullptr; // "Zmiany parametrów"
    QTableWidget* sg3 = nullptr; // "Podsumowanie zlecenia"
    QWidget* Panel_kb = nullptr;
    QLabel* Image_kb = nullptr;
    QWidget* Panel_sr = nullptr;
    QLabel* Image_sr = nullptr;
    QComboBox* ComboBox_mode = nullptr;
    QLabel* Image_kwh = nullptr;
    QLabel* Image_act = nullptr;
    QWidget* Panel_tasks = nullptr;
    QTableWidget* sg_tasks = nullptr;
    QPushButton* XiButton1 = nullptr;    // the order report
    QPushButton* XiButton_rpz = nullptr; // the order course report
    QImage kb_img = QImage(1075, 29 * 21 + 5, QImage::Format_RGB32);
    QImage sr_img = QImage(937, 5, QImage::Format_RGB32);
    QImage kwh_img = QImage(370, 272, QImage::Format_RGB32);
    QImage act_img = QImage(370, 272, QImage::Format_RGB32);

    void BuildForm();
    void Refresh() override;
    // The notifications only (events marked p = 1): the refresh and the mode buttons.
    void LoadEvents() override;
    // Every event while the box is ticked.
    void CheckBox1Click() override;
    void ComboBox_modeChange();

    // Created, given its subject, built, shown modally and freed.
    static void Show(bool asTask, int32_t id_task, int nrsv, QWidget* parent = nullptr);

private:
    void TaskTables();
    void LoadEventsWith(bool all);
};
