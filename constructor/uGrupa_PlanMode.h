#pragma once
// The object-kind picker of the floor-plan editor: the nine kinds drawn for machine 1; a double
// click closes it with that kind as its result (0 when closed otherwise).

#include "uMES_Class_Tools.h"

#include <QtCore/QSize>
#include <QtWidgets/QDialog>

#include <array>

class QLabel;

class TGrupa_PlanMode : public QDialog {
    Q_OBJECT
public:
    static constexpr int kKinds = 9;

    explicit TGrupa_PlanMode(QWidget* parent = nullptr);

    // The size the picker shows kind 1..9 at; empty for another kind.
    static QSize KindSize(int kind);
    // Draws the kinds (once).
    void Draw();
    // Closes with the kind of the image tagged kind x 1000 + 1.
    void Choose(int kind);

    std::array<QLabel*, kKinds> images{};

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool first_ = false;
    TBlinkFlag blink_;
};
