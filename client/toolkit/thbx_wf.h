#pragma once
// The window framework of a tabbed client area: windows registered under numbers 1..100,
// docked as tabs of one page control, and driven by text commands through
// IHBX_Form_Interface. Everything runs on the user-interface thread.
//
// Each docked tab sheet carries its window number in the property "Tag"; the form is the one
// child of its sheet. Forms are held through QPointer, so a form freed by closeAll (or by
// anyone else) reads as "no window" afterwards instead of as freed memory.
//
// Typical host:
//     THBX_WF wf(tabs);
//     wf.PGCBindEvent();
//     wf.RegisterW(1, THBX_FormClass::Of<TMyTab>("TMyTab"), "Lista^L502");
//     wf.DockW(1, 3);
//     ...
//     wf.CommandNr(1, "start", 0, 0);
//     wf.closeAll();

#include "ihbx_form_interface.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QTabWidget;

// A form class: its name and how to make one (the owner is the application: no parent).
struct THBX_FormClass {
    QString name;
    std::function<QWidget*()> create;

    bool isEmpty() const { return !create; }
    template <class T> static THBX_FormClass Of(const QString& className) {
        return {className, [] { return static_cast<QWidget*>(new T()); }};
    }
};

struct TWindowsArrayRecord {
    bool use = false;
    bool docked = false;
    QPointer<QWidget> aF;
    THBX_FormClass aFormClass;
    QString aCaption;
    int32_t TabIndex = 0;
    bool go_refresh = false;
};

class THBX_WF {
public:
    static constexpr int kSlots = 100;

    explicit THBX_WF(QTabWidget* HostPGC);
    THBX_WF(const THBX_WF&) = delete;
    THBX_WF& operator=(const THBX_WF&) = delete;

    QTabWidget* PGC = nullptr;
    std::array<TWindowsArrayRecord, kSlots + 1> L;
    // While set nothing is delivered; hosts set it around their own building.
    bool lock_message = false;

    void PGCBindEvent();
    void RegisterW(int nr, const THBX_FormClass& FC, const QString& aCaption);
    void DockW(int nr, int ico);
    void RegisterAndDock(int nr, const THBX_FormClass& FC, const QString& aCaption, int ico);
    void DockT(QWidget* Tab, int nr, int ico);
    void DockPanel(QWidget* p, int nr);
    void DockPAnelClass(QWidget* p, const THBX_FormClass& FC);
    QWidget* addTab(const QString& caption);

    int32_t Command(const QString& cmd, int32_t n1, int32_t n2);
    int32_t CommandNr(int nr, const QString& cmd, int32_t n1, int32_t n2);
    bool PCChange();
    bool PCBeforeChange();
    QString GetCFG();
    bool TestCFG(const QString& key);
    bool TabIsActive(int nr) const;
    bool TabIsW() const;
    bool TestRefresh() const;
    void AfterRefresh();
    void AllRefresh();
    void AllRefreshGo();
    void SetFocus(uint8_t nr);
    void closeAll();

    // The window hosted in a tab sheet (its first child widget), or null.
    static QWidget* FormOfSheet(QWidget* sheet);

    // A form sets this property while a run of its own is on the stack (it pumps messages, so
    // a close can arrive inside it). Such a form is only hidden and taken out of its sheet
    // when freed; it frees itself once the run returns.
    static constexpr const char* kRunningProperty = "hbxRunning";
    static constexpr const char* kFreeAfterRunProperty = "hbxFreeAfterRun";
    // Frees a form now, or (running) leaves that to the form as above.
    static void FreeFormWhenIdle(QWidget* form);

private:
    static bool ValidNr(int nr, const char* where);
    int ActiveNr() const;
    void BuildW(int nr);
    // Creates slot nr's form when it has none and builds it; throws when it cannot.
    void CreateAndBuild(int nr);
    QWidget* ActiveForm() const;
    static IHBX_Form_Interface* Intf(QWidget* form);
    static void PutIntoSheet(QWidget* sheet, QWidget* form);
    void FreeForm(int nr);

    bool bound_ = false;
    QPointer<QWidget> lastSheet_; // the active sheet as last seen, for the leaving tab's event
};
