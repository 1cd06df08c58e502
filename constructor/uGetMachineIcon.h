#pragma once
// The machine icon picker: the 42 machine icons the clients draw by number; a double click on
// one closes with its number as the result tag, "Anuluj" with 0.

#include <QtWidgets/QDialog>

class QListWidget;

class TGetMachineIcon : public QDialog {
    Q_OBJECT
public:
    explicit TGetMachineIcon(QWidget* parent = nullptr);
    static constexpr int kIcons = 42;
    QListWidget* icons = nullptr;
    // A double click on picture nr (1..42).
    void Pick(int nr);
};
