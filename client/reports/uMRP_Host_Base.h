#pragma once
// What the report views share with the host they are docked in: the host's time selector,
// its print and export buttons and (full-HD hosts) its info label, one global MRP_Host_B
// while a host is open; and the table of view codes by which the host sets them for the view
// on the active page. Hosts nest (a group view opens the host of one of its machines), so each
// host keeps the state it found (Save) and puts it back when it closes (Restore): the outer
// host's parts are used again, never an inner host's freed ones. Main thread only.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <cstdint>

#include "uMGUI.h"

// What the host sets for one view code.
struct TMRP_ViewCodeRule {
    const char* code;
    int mode; // the selector's mode; -1 leaves it
    bool print;
    bool exportOn;
    const char* info;
};

class TMRP_Host_B {
public:
    QPointer<TMesMultiTimeSelector> multiDT;
    QPointer<QPushButton> btn_print;
    QPointer<QPushButton> btn_export;
    QPointer<QLabel> tinfolabel;

    // The parts a host found when it opened.
    struct TState {
        QPointer<TMesMultiTimeSelector> multiDT;
        QPointer<QPushButton> btn_print, btn_export;
        QPointer<QLabel> tinfolabel;
    };
    TState Save() const { return {multiDT, btn_print, btn_export, tinfolabel}; }
    void Restore(const TState& s);

    // Keeps both buttons and gives them the glyphs 44 and 67 of the framework icon list.
    void AddBtn(QPushButton* print, QPushButton* exportBtn);
    // Applies the view code (compared in upper case): first the info label is cleared and
    // both buttons disabled; then the code's selector mode (switched only when it differs),
    // buttons and info text. A code not in the table leaves the selector alone.
    void dekoder(const QString& code);

    // The rule of a code (upper-cased); the last row, mode -1, for codes not in the table.
    static const TMRP_ViewCodeRule& Rule(const QString& code);
};

extern TMRP_Host_B MRP_Host_B;
