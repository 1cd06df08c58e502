#pragma once
// The status tabs of the operator panel: seven buttons, one per base status class 0..6, the
// current one disabled and black (TMPO_Host_Status); and, for models with extended reasons,
// the base buttons choosing which reasons are offered plus up to ten reason buttons
// (TMPO_Host_StatusR). A click opens the action dialog; the tabs change nothing themselves.

#include "ihbx_form_interface.h"

#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

// Gives a status button its face: caption, status colours, black when disabled, big icon.
void MPO_StyleStatusButton(QPushButton* b, int statusClass, const QString& caption);

class TMPO_Host_Status : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMPO_Host_Status(QWidget* parent = nullptr);
    ~TMPO_Host_Status() override;

    int32_t nrsv = 0;
    std::array<QPushButton*, 7> btns{};
    QTimer* Timer1 = nullptr;

    void FormBuild() override {}
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* e) override;
};

class TMPO_Host_StatusR : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMPO_Host_StatusR(QWidget* parent = nullptr);
    ~TMPO_Host_StatusR() override;

    int32_t nrsv = 0;
    std::array<QPushButton*, 7> btns{};
    std::array<QPushButton*, 10> btnsr{};
    std::array<QFrame*, 7> mshape{};
    std::array<QFrame*, 7> eshape{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QTimer* Timer1 = nullptr;
    int shown_base = -1;

    void FormBuild() override {}
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }
    // Shows the reasons of base status b (changes nothing at the machine).
    void ShowReasons(int b);
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* e) override;
};
