#pragma once
// The constructor's main window: the title bar, the four pages in the window framework, the
// start-up on the first activation (database, administrator log-in, configuration) and the
// status bar.

#include "ihbx_form_interface.h"

#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QTabWidget;
class QTimer;
class THBX_TitleBar;
class THBX_WF;

// A page of the constructor; the pages of the later editors fill it with their content.
class TK_D_Page : public QWidget, public IHBX_Form_Interface {
    Q_OBJECT
public:
    explicit TK_D_Page(QWidget* parent = nullptr) : QWidget(parent) {}
    void FormBuild() override {}
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }
    // The commands the page received, in order.
    QStringList commands;
};

class TKSVList;
class Tk_D_sv_list : public TK_D_Page {
    Q_OBJECT
public:
    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    TKSVList* view = nullptr;
};

class TKASList;
class Tk_D_AS_List : public TK_D_Page {
    Q_OBJECT
public:
    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    TKASList* view = nullptr;
};

class Tk_D_system;
class Tk_D_Grupa;

class TForm_konstruktor : public QWidget {
    Q_OBJECT
public:
    explicit TForm_konstruktor(QWidget* parent = nullptr);
    ~TForm_konstruktor() override;

    static constexpr const char* kMutexName = "jsmido ynr zkm stuvltzdcim 9471";

    THBX_TitleBar* title_bar = nullptr;
    std::unique_ptr<THBX_WF> WF;
    QTabWidget* AdvPageControl1 = nullptr;
    QString ini_key = QStringLiteral("mes_const");
    std::array<QLabel*, 10> asb1{};
    QTimer* Timer1 = nullptr;

    // The database connection of the start-up; the program's own unless a test gives another.
    std::function<bool()> connectDatabase;
    // Ends the program (the start-up failed or was refused).
    std::function<void()> terminate;

    // The first activation's start-up; false when it ended the program.
    bool FormActivate();
    void Timer1Timer();
    bool Started() const { return started_; }
    bool Admitted() const { return admitted_; }
    // The page docked as window nr (1..4).
    TK_D_Page* Page(int nr) const;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool Fail();
    bool started_ = false;
    bool admitted_ = false;
};
