/*
 * Lays out a button for each selectable input, colours them from the inputs taken on one
 * concentrator and hands the clicked number back. Choose is the modal way in: it sets gknr before
 * exec, because the colours are worked out when the dialog is shown. The colour only informs, as
 * Pick accepts a taken input like a free one.
 */
#include "uGKIN_Input.h"

#include "uHBX_D.h"
#include "uK_SVRules.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const char* const kTaken = "background-color: #FF8080";
const char* const kFree = "background-color: #C0FFC0";

} // namespace

TGKIN_Input::TGKIN_Input(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGKIN_Input"));
    setWindowTitle(QStringLiteral("Wejścia koncentratora"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const auto add = [this, grid](int32_t nr, int row, int col) {
        auto* b = new QPushButton(QString::number(nr), this);
        b->setFixedSize(40, 28);
        connect(b, &QPushButton::clicked, this, [this, nr] { Pick(nr); });
        buttons[nr] = b;
        grid->addWidget(b, row, col);
    };
    for (int m = 0; m < 4; ++m) {
        grid->addWidget(
            new QLabel(
                QStringLiteral("Moduł %1\nwe %2..%3").arg(m + 1).arg(m * 16 + 1).arg(m * 16 + 16),
                this),
            m, 0);
        for (int i = 0; i < 16; ++i)
            add(m * 16 + i + 1, m, i + 1);
    }
    for (int i = 0; i < 8; ++i) {
        // Inputs 1..8 map to 112..119 and inputs 9..16 to 120..127, so input 3 divided by 4 is
        // logical input 114.
        add(112 + i, 4, i + 1);
        add(120 + i, 5, i + 1);
    }
    grid->addWidget(
        new QLabel(QStringLiteral("<-- wejścia logiczne odpowiadające wejściom 1..8 z podziałem "
                                  "przez 4"),
                   this),
        4, 9, 1, 8);
    grid->addWidget(
        new QLabel(QStringLiteral("<-- wejścia logiczne odpowiadające wejściom 9..16 z podziałem "
                                  "przez 4"),
                   this),
        5, 9, 1, 8);
    add(128, 6, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("<-- wejścia logiczne 128 odpowiadające stanowi ZALACZONE"),
                   this),
        6, 2, 1, 15);
    root->addLayout(grid);
    root->addWidget(new QLabel(
        QStringLiteral("wejcia od 65 do 111 to wejcia logiczne ustawianne  w skrypcie"), this));
    auto* cancel = new QPushButton(QStringLiteral("anuluj"), this);
    cancel->setObjectName(QStringLiteral("anuluj"));
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
    root->addWidget(cancel, 0, Qt::AlignRight);
}

void TGKIN_Input::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Colour();
}

void TGKIN_Input::Colour() {
    const std::vector<bool> taken = K_TakenInputs(gknr);
    for (auto& [nr, b] : buttons) {
        // Indexed by the input number itself, up to 128, so K_TakenInputs has to return at least
        // 129 entries.
        const bool t = taken[size_t(nr)];
        // Taken reads this property back, so it answers for the last colouring.
        b->setProperty("taken", t);
        b->setStyleSheet(QLatin1String(t ? kTaken : kFree));
    }
}

// False for a number without a button, such as 70, and for all numbers until Colour has run.
bool TGKIN_Input::Taken(int32_t input) const {
    const auto it = buttons.find(input);
    return it != buttons.end() && it->second->property("taken").toBool();
}

void TGKIN_Input::Pick(int32_t input) {
    nrwe = input;
    done(THBX_Dialog::kAccepted);
}

int32_t TGKIN_Input::Choose(int32_t nrsv, int32_t gknr) {
    TGKIN_Input w;
    w.nrsv = nrsv;
    w.gknr = gknr;
    // 0 can stand for cancelled because the button numbers start at 1.
    return w.exec() == THBX_Dialog::kAccepted ? w.nrwe : 0;
}
