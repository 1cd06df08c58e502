#pragma once
// A run of new supervisors at once: consecutive free slots on one model, numbered names and
// consecutive main inputs; the configuration is stored and reloaded on "Wykonaj".

#include <QtWidgets/QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QSpinBox;
struct TKSeries;

class TNADZORCA_SERIA : public QDialog {
    Q_OBJECT
public:
    explicit TNADZORCA_SERIA(QWidget* parent = nullptr);

    int32_t model = 0;
    int32_t ico_id = 0;
    QLineEdit* MultiEdit_model = nullptr;
    QSpinBox* SpinEdit_start = nullptr;
    QSpinBox* SpinEdit_step = nullptr;
    QSpinBox* SpinEdit_in = nullptr;
    QSpinBox* SpinEdit_kin = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QSpinBox* SpinEdit_idx = nullptr;
    QLabel* icon = nullptr;

    void SetModel(int32_t m);
    void SetIcon(int32_t nr);
    TKSeries Series() const;
    // "Wykonaj": false (window kept) when refused or the save failed.
    bool Wykonaj();
};
