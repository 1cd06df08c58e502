#pragma once
// The mini-help window: one numbered page from the "fhelp" folder next to the program
// (_h.ini with the page's caption, picture placement and PDF strip, h<nr>.txt the text,
// h<nr>.bmp an optional picture).

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;
class THBX_HTMLabel;

class THBX_D_fHELP : public QWidget {
    Q_OBJECT
public:
    explicit THBX_D_fHELP(QWidget* parent = nullptr);

    QString pdf_adress;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* XiButton1 = nullptr;
    QWidget* Panel_pdf = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* XiButton2 = nullptr;

    // Lays out page nr from folder (ending with "/"); false with "Brak pliku " + the text
    // file's path in error when the page text cannot be read.
    bool ShowPage(const QString& folder, int nr, QString* error);
};

// The program's one mini-help window, made on first use.
THBX_D_fHELP* HBX_D_fHELP();
