#pragma once
// The machine card: one machine's photos, picture, short and long description, its three
// information cards with who edited them last, and the configuration diagram, read-only. The
// card is read once when the window first shows; nothing is written.

#include "uMPO_KInfo.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class THBXC_DataViewPhoto;
class THBX_HTMLabel;

class TMPI_SVINFO : public QDialog {
public:
    explicit TMPI_SVINFO(QWidget* parent = nullptr);
    ~TMPI_SVINFO() override;

    // Draws the machine's configuration diagram onto the picture of the "Config" tab; until a
    // drawing is installed the picture stays empty.
    static std::function<void(int nrsv, QImage& picture)> DrawConfig;

    // Opens the card of machine nrsv modally (the information panels' card entry). modal, when
    // given, runs the window instead of its own exec (a facade's modal run).
    static void Show(int nrsv, const std::function<void(QDialog*)>& modal = {});

    // The short description block: short text, category, inventory number and location,
    // each escaped, one line each.
    static QString ShortHtml(int nrsv, const TSVKInfoRec& r);
    // The edit line of card n (0..2): when and by whom it was edited last; empty for a card
    // no user edited. name: the editor's name.
    static QString EditLineHtml(TDateTime le, const QString& name);

    int32_t nrsv = 0;
    bool first = false; // the card was loaded
    TSVKInfoRec card;

    THBXC_DataViewPhoto* Foto1 = nullptr;
    THBXC_DataViewPhoto* Foto2 = nullptr;
    QTabWidget* AdvPageControl1 = nullptr;
    QTabWidget* Pages_k = nullptr; // the three information cards
    QWidget* Panel_f1 = nullptr;
    QWidget* Panel_f2 = nullptr;
    QLabel* Image1 = nullptr; // the machine's picture
    QLabel* Label_andon = nullptr;
    QLabel* Label1 = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;
    std::array<QPlainTextEdit*, 3> AdvMemo_k{}; // AdvMemo2..AdvMemo4
    std::array<QLabel*, 3> HTMLabel_k{};
    QLabel* Image_map = nullptr;
    QImage map;
    QPushButton* XiButton1 = nullptr; // OK
    QPushButton* XiButton2 = nullptr; // "Konfiguracja"

    // Reads and shows the card (the first activation does it once).
    void Load();

protected:
    void showEvent(QShowEvent* e) override;
};
