#pragma once
// The supervisor picker: mode 0 the members of one group, mode 1 every supervisor in use. OK or
// a double click closes with the number of the current row as the result tag, "Anuluj" with 0.

#include <QtWidgets/QDialog>

#include <cstdint>

class QTableWidget;

class TNADZORCA_Get : public QDialog {
    Q_OBJECT
public:
    explicit TNADZORCA_Get(QWidget* parent = nullptr);

    int32_t mode = 1;
    int32_t grupa = 0;
    QTableWidget* sg1 = nullptr; // header row 0, then one row per supervisor

    void Build();
    // The number in column 0 of the current row; 0 on the header row.
    int32_t Current() const;
    void Wybierz(); // OK or a double click
};
