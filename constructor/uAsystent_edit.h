#pragma once
// The assistant windows: the editor of one assistant section (AS<n>) through the binding engine,
// with its supervisor key, the highlight of the option group serving the chosen function and
// the kWh rule of "OK"; the pulse calculator of the energy factor; the assistant picker.

#include "uK_tools.h"

#include <QtWidgets/QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

class TAsystent_edit : public QDialog {
    Q_OBJECT
public:
    explicit TAsystent_edit(QWidget* parent = nullptr);
    ~TAsystent_edit() override;

    QString prefix = QStringLiteral("AS");
    int32_t nr = 0;
    int32_t in_nr = 0; // main input of the chosen supervisor
    int32_t asv = 0;   // the supervisor served
    std::unique_ptr<TSetsEditOB> sOB;
    QLineEdit* MultiEdit_sv = nullptr;
    QLabel* svLabel = nullptr;
    QLabel* statusLabel = nullptr;
    std::array<QGroupBox*, 6> groups{}; // 1..5 the option groups

    void Build();
    // The highlight step: the frame of the group serving the function and the status label.
    void Highlight();
    void SetSV(int32_t nrsv);
    void WybierzSV();   // the supervisor picker
    void WybierzWe();   // the input picker
    void KategoriaID(); // the scrap-category picker
    void Calc();        // the pulse calculator
    bool OK();
    // The value of a bound key.
    TSEditValue Value(const char* key) const;
    void SetValue(const char* key, const std::function<void(TSEditValue&)>& f);
};

class TAsystent_edit_calc : public QDialog {
    Q_OBJECT
public:
    explicit TAsystent_edit_calc(QWidget* parent = nullptr);
    QSpinBox* spin = nullptr;  // "impulsow / kwh"
    QCheckBox* div4 = nullptr; // "Wejscie logiczne (podzial przez 4)"
    QLabel* result = nullptr;
    double factor = 0;
    void Recalc();
};

class TAsystent_Get : public QDialog {
    Q_OBJECT
public:
    explicit TAsystent_Get(QWidget* parent = nullptr);
    QTableWidget* sg1 = nullptr;
    void BuildForm();
    int32_t Current() const;
    void Wybierz();
};
