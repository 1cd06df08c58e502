#pragma once
// The defect dialog ("Dodaj braki"): one defect quantity, typed, counted up or taken from the
// calculator, or worked out from a weight in grams with the running order's gram weight. Mode
// 0 records new defects, mode 1 corrects the production row bdid. Sends on "Tak" when the
// quantity is not 0 and closes in any case.

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

class TMPO_Braki : public QDialog {
public:
    explicit TMPO_Braki(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    int mode = 0;
    int32_t bdid = 0;
    int32_t ccode = 0;
    float gram = 0;
    int Tag = 0;

    QSpinBox* Edit1 = nullptr;    // quantity
    QLineEdit* Edit2 = nullptr;   // grams
    QLabel* Label_gram = nullptr; // the grams label
    QLabel* Label_info = nullptr; // the gram weight, or why there is no weight entry
    QPushButton* XiButton_p1 = nullptr;
    QPushButton* XiButton_calc = nullptr;
    QPushButton* XiButton_gcalc = nullptr;
    QPushButton* XiButton_gx = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* XiButton1 = nullptr; // "Tak"
    QPushButton* XiButton2 = nullptr; // "NIE"

    // The set-up of the first activation (also run by tests without showing the window).
    void Setup();
    void GramsChanged();
    void XiButton1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first = true;
};

// The gram-weight check of the defect dialogs: empty when the weight entry is offered, else
// the phrase that says why not (the last applicable one wins). gram gets the order's weight.
QString MPO_WeightProblem(int nrsv, bool needOption, float& gram);
