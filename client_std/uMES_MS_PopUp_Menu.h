#pragma once
// The standard client's main menu: a borderless panel of buttons under the title bar's menu
// button. A button closes it with its tag, which the main window acts on; "Ustawienia" opens the
// program settings after the timed login and leaves the menu open; leaving the menu for any
// window but its own login and settings windows, or a click on one of the program's windows
// (the main window too), closes it with 0. In POP mode only the two
// settings buttons and "X" react.

#include <QtWidgets/QDialog>
#include <functional>

class QPushButton;
class QTimer;
class THBX_TitleBar;

class TMES_MS_PopUp_Menu : public QDialog {
public:
    explicit TMES_MS_PopUp_Menu(bool pop, QWidget* parent = nullptr);

    // The menu under the title bar's menu button (when given); answers the chosen tag, 0 when
    // it was left or closed.
    static int Show(THBX_TitleBar* bar, bool pop);

    int tag = 0;
    bool blokada = false;
    // The program settings window "Ustawienia" opens (TMES_Client_Setup_Form by default).
    std::function<void(QWidget*)> settingsWindow;

    QPushButton* XiButton1 = nullptr;  // 26 "Komunikaty"
    QPushButton* XiButton2 = nullptr;  // 3 tools
    QPushButton* XiButton3 = nullptr;  // 4 products
    QPushButton* XiButton4 = nullptr;  // 5 serial operations
    QPushButton* XiButton5 = nullptr;  // "X"
    QPushButton* XiButton6 = nullptr;  // "Ustawienia"
    QPushButton* XiButton7 = nullptr;  // 8 order manager
    QPushButton* XiButton8 = nullptr;  // 2 consumable tools
    QPushButton* XiButton9 = nullptr;  // 20 consumable-tool groups
    QPushButton* XiButton10 = nullptr; // 22 markets
    QPushButton* XiButton11 = nullptr; // 23 stored files
    QPushButton* XiButton14 = nullptr; // 30 machine settings
    QTimer* Timer1 = nullptr;

    void TagClick(int t);
    void SettingsClick();
    // The menu lost the activation.
    void Deactivated();

protected:
    bool event(QEvent* e) override;
    // While the menu is up: a click on any other window of the program closes it with 0.
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool own_window_ = false; // its login or settings window is up
};
