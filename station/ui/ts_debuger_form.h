#pragma once
// The station's live monitor of one machine and one assistant: inputs as lamps, status and
// status inputs, andon inputs, signal lamps, counters of a chosen range, people and order, and
// the line-side market. It only reads the station's live data; the main window docks it.

#include "tsvcountersclass.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

class TS_Debuger_form : public QWidget {
    Q_OBJECT
public:
    explicit TS_Debuger_form(QWidget* parent = nullptr);

    int32_t nrsv = 1;
    int32_t nrsvold = 0;
    int32_t nrc = 1;
    int32_t nras = 1;
    TSVCountersClass ccc;
    std::array<QPushButton*, 8> abtn{};

    // One refresh (the 100 ms timer's tick).
    void Tick();
    QTimer Timer1;

    QFrame* Panel_dbg = nullptr;
    QLabel* Panel_dbg_caption = nullptr;
    QPushButton* Button1 = nullptr; // config
    QPushButton* Button2 = nullptr; // <<
    QPushButton* Button3 = nullptr; // >>
    QPushButton* Button4 = nullptr; // >|
    QPushButton* Button5 = nullptr; // |<
    QFrame* Shape_l1 = nullptr;
    QFrame* Shape_l2 = nullptr;
    QLabel* Label_l1 = nullptr;
    QLabel* Label_l2 = nullptr;
    QLabel* Label_k2 = nullptr;
    QFrame* Shape_lred = nullptr;
    QFrame* Shape_lyellow = nullptr;
    QFrame* Shape_lgreen = nullptr;
    QFrame* Shape_lpt1 = nullptr;
    QFrame* Shape_lpt2 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* HTMLabel_dbg = nullptr;
    QLabel* HTMLabel_ststus = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QTabWidget* pages = nullptr;
    QLabel* HTMLabel_s = nullptr;
    QLabel* HTMLabel_sr = nullptr;
    QLabel* HTMLabel_counts = nullptr;
    QLabel* HTMLabel_opz = nullptr;
    QLabel* HTMLabel_market = nullptr;
    QFrame* Shape_pt1 = nullptr;
    QFrame* Shape_pt2 = nullptr;
    QLabel* Label_pt1 = nullptr;
    QLabel* Label_pt2 = nullptr;
    std::array<QFrame*, 4> Shape_abcd{};
    std::array<QFrame*, 4> Shape_abcdn{};
    std::array<QLabel*, 4> Label_abcd{};
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label9 = nullptr;
    std::array<QFrame*, 6> Shape_andon{};
    std::array<QLabel*, 6> Label_andon{};
    QLabel* Label_andon_mode = nullptr;
    QLabel* Panel_as_caption = nullptr;
    QPushButton* Button14 = nullptr;
    QPushButton* Button15 = nullptr;
    QFrame* Shape_ia = nullptr;
    QFrame* Shape_iaf = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label14 = nullptr;

    void SelectMachine(int m);
    void SelectAssistant(int a);
    // ">|": the machine before the first one not in use.
    void LastInUse();

private:
    void fillAssistantButtons();
    void showInputs(int m);
    void showCounters(int m);
    void showAssistant();
};
