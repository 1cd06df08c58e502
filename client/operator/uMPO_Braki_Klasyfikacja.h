#pragma once
// The defect classification ("Klasyfikacja braków"): one row per defect code of the machine's
// model with a quantity (typed, "CALC", "+", "-", or "W" from a weight), the running total,
// and on "Tak" one command per code with a quantity and then the total. Mode 0 records new
// defects, mode 1 corrects the production row bdid. Tag 10 when it sent.
// TMPO_Braki_Klasyfikacja_bw ("Wagowo"): grams to pieces for one row of the grid.

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TMPO_Braki_Klasyfikacja_bw : public QDialog {
public:
    explicit TMPO_Braki_Klasyfikacja_bw(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    float gram = 0;
    int32_t obraki = 0;

    QLineEdit* Edit2 = nullptr; // grams
    QLabel* Label_info = nullptr;
    QLabel* Label_wynik = nullptr;
    QPushButton* XiButton_gcalc = nullptr;
    QPushButton* XiButton_gx = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;

    void Setup();
    void GramsChanged();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first = true;
};

class TMPO_Braki_Klasyfikacja : public QDialog {
public:
    explicit TMPO_Braki_Klasyfikacja(QWidget* parent = nullptr);

    // One row of the grid: its defect code and its quantity editor.
    struct TRow {
        int32_t code = 0;
        QString name;
        QSpinBox* qty = nullptr;
    };

    int32_t nrsv = 0;
    int mode = 0;
    int32_t bdid = 0;
    int32_t suma = 0;
    bool use_waga = false;
    int Tag = 0;
    std::vector<TRow> rows;

    QLabel* Label_title = nullptr;
    QTableWidget* SG1 = nullptr;
    QLabel* Label_suma = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;

    void Setup();
    void Recalc();
    // The buttons of row k (0 = first defect row): "CALC", "+", "-", "W".
    void CalcClick(size_t k);
    void PlusClick(size_t k);
    void MinusClick(size_t k);
    void WeightClick(size_t k);
    void XiButton1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first = true;
};
