#pragma once
// The list of the 100 model slots: the model overview (names, modes, the editors and the copy
// to the model clipboard) and, with asSelect, the model picker.

#include <QtGui/QImage>
#include <QtWidgets/QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QTableWidget;
class TMES_Info_Graph;

class TMODEL_LIST_FORM : public QDialog {
    Q_OBJECT
public:
    explicit TMODEL_LIST_FORM(QWidget* parent = nullptr);
    ~TMODEL_LIST_FORM() override;

    bool asSelect = false;
    int32_t nrModelu = 0;
    QTableWidget* sg1 = nullptr;
    QPlainTextEdit* svList = nullptr; // "Lista nadzorców"
    // The diagram of the selected model (model only) on "Opis modelu".
    std::unique_ptr<TMES_Info_Graph> gcfg;
    QLabel* Image_cfg = nullptr; // shows map
    QImage map;

    // Fills the list (done on first showing).
    void Fill();
    void ShowRow(int row);
    // The grid's buttons of a row.
    void NazwaTryb(int row);
    void Edytuj(int row);
    void Copy(int row);
    void Wybierz(); // picker: OK or a double click on the current row
    // The caption of the button in (column, row), empty when there is none.
    QString ButtonAt(int c, int row) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first_ = true;
};
