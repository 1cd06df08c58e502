#pragma once
// The list of the 100 model slots: the model overview (names, modes, the editors and the copy
// to the model clipboard) and, with asSelect, the model picker.

#include <QtWidgets/QDialog>

class QFrame;
class QPlainTextEdit;
class QTableWidget;

class TMODEL_LIST_FORM : public QDialog {
    Q_OBJECT
public:
    explicit TMODEL_LIST_FORM(QWidget* parent = nullptr);

    bool asSelect = false;
    int32_t nrModelu = 0;
    QTableWidget* sg1 = nullptr;
    QPlainTextEdit* svList = nullptr; // "Lista nadzorców"
    QFrame* gcfg = nullptr;           // the place of the model diagram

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
