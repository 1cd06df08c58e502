#pragma once
// The five ready templates of a machine model; a double click on one (confirmed) chooses it.

#include <QtWidgets/QDialog>

class QTableWidget;

class TMODEL_Default : public QDialog {
    Q_OBJECT
public:
    explicit TMODEL_Default(QWidget* parent = nullptr);

    QStringList map; // the chosen template
    QTableWidget* sg1 = nullptr;

    // A double click on profile row (1..5).
    void Wybierz(int row);
};
