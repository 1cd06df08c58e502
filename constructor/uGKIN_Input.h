#pragma once
// The concentrator input picker: a button per selectable input number (1..64, 112..127, 128),
// coloured taken or free on the chosen concentrator; a number closes with tag 10 and nrwe set,
// "anuluj" with 0.

#include <QtWidgets/QDialog>

#include <cstdint>
#include <map>

class QPushButton;

class TGKIN_Input : public QDialog {
    Q_OBJECT
public:
    explicit TGKIN_Input(QWidget* parent = nullptr);

    int32_t nrsv = 0; // the asking supervisor or assistant
    int32_t gknr = 1; // concentrator
    int32_t nrwe = 0; // chosen input
    std::map<int32_t, QPushButton*> buttons;

    // Colours the buttons by the inputs taken on gknr (done when shown).
    void Colour();
    bool Taken(int32_t input) const;
    void Pick(int32_t input);

    // Shows the picker modally: the chosen input, 0 when cancelled.
    static int32_t Choose(int32_t nrsv, int32_t gknr);

protected:
    void showEvent(QShowEvent* e) override;
};
