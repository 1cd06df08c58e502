#pragma once
// What every report view (a TMRP_D_... tab of a report host) shares: the run guard that keeps
// one refresh at a time, the view frame with its subject, command table, code and the three
// ways of reading the host's time range, and the preview frame of the views that show a
// prepared report under a refresh button and an "AR" box.
//
// A view derives from TMRP_D_Base (or TMRP_D_Preview), gives its code and its commands in
// order, and does every long piece of work inside Guard().Run, calling Guard().Pump() where it
// lets pending messages run:
//
//     TMRP_D_MC() : TMRP_D_Preview("MC", "mc") {
//         SetCommands({NrsvCommand(), PreviewRefreshCommand()});
//     }
//     void CreateReport() override {           // runs inside the guard
//         for (int d = 1; d <= days; ++d) {
//             ...
//             if (!Guard().Pump()) return;      // closed: touch nothing of the view
//         }
//     }
//
// Main thread only.

#include "ihbx_form_interface.h"
#include "platform/tdatetime.h"
#include "treport.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;
class THBXC_Preview;
class TMRP_Brefresh;
class TMRP_HD;
class TPreviewController;

// One run of a view's work at a time. A Run asked for while one is on the stack (a refresh or
// a click handled while the run pumps messages) only marks the view dirty; the running one
// then runs its work once more when it ends. A close sets the stop flag, which Pump reports
// after its messages ran; the window framework then leaves the form alive until the run
// returns, and the guard frees it. The reports' busy flag is raised for the run and cleared on
// every way out of it, an exception included. Each call of the work is a report's reading
// (TFIBReportRead): its statements read one moment and stay prepared; a rerun reads anew. A
// work whose reading was ended under it (a box or menu opened while it pumped) runs again.
class TMRP_RunGuard {
public:
    explicit TMRP_RunGuard(QWidget* owner);
    ~TMRP_RunGuard();
    TMRP_RunGuard(const TMRP_RunGuard&) = delete;
    TMRP_RunGuard& operator=(const TMRP_RunGuard&) = delete;

    // Runs work (again while marked dirty). False when it only marked the view dirty or the
    // view was closed meanwhile; after a false return because of a close the caller must not
    // touch the view.
    bool Run(const std::function<void()>& work);
    // Lets pending messages run; false when the view was closed meanwhile (return at once,
    // touching nothing of the view).
    bool Pump();
    // The close: the running work stops at its next Pump.
    void Stop();

    bool Running() const { return st_->running; }
    bool Dirty() const { return st_->dirty; }
    bool Stopped() const { return st_->stop; }
    int Runs() const { return st_->runs; } // work calls so far

private:
    struct TState {
        QPointer<QWidget> owner;
        bool running = false;
        bool dirty = false;
        bool stop = false;
        bool ownerGone = false; // the guard (and so its view) was destroyed
        int runs = 0;
    };
    std::shared_ptr<TState> st_;
};

// The frame of a report view.
class TMRP_D_Base : public QWidget, public IHBX_Form_Interface {
public:
    // A command the view answers: its exact text and what it does with n1.
    struct TCommand {
        QString name;
        std::function<void(int32_t n1)> act;
    };

    int32_t nrsv = 0;     // the machine shown (1..512)
    int32_t grupa_nr = 0; // the group shown
    bool asGrupa = false; // true after "group", false after "nrsv"

    ~TMRP_D_Base() override;

    void FormBuild() override {}
    // Compares cmd with the view's commands exactly and case-sensitively, in their order, and
    // acts on the first that matches; anything else is ignored. Always 0.
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return code_; }

    TMRP_RunGuard& Guard() { return guard_; }
    const std::vector<TCommand>& Commands() const { return commands_; }

    // The host's time range, read the three ways the views read it; false (nothing changed)
    // while no host selector is open.
    static bool HostRangeToHD(TMRP_HD& hd);
    static bool HostFreeRange(TDateTime& start, TDateTime& stop);
    static bool HostCalendar(int& year, int& month, int& day);

    // The subject's name: the machine's configured name, or the group's.
    QString SubjectName() const;
    // The machine numbers of the group shown (member slots 1..200, empty ones skipped) and
    // them joined for an "in (...)" list; empty for an empty group (run no query then).
    std::vector<int> GroupMembers() const;
    QString GroupKey() const;

    // The progress texts of the reports' busy indication.
    static void BusyText(const QString& text);
    static QString BusyShift(int day, int shift) {
        return QStringLiteral("D:%1 S:%2").arg(day).arg(shift);
    }
    static QString BusyMember(int slot) { return QStringLiteral("NR:%1").arg(slot); }
    static QString BusySV(int sv) { return QStringLiteral("SV:%1").arg(sv); }
    static QString BusyProduct(int id) { return QStringLiteral("PID:%1").arg(id); }

    // A report's before-print step for drawn pictures: the object "Picture1" (only that one)
    // takes the picture's size and the picture itself.
    static void CopyPicture1(vrep::TMemo& m, const QImage& picture);

protected:
    explicit TMRP_D_Base(const QString& code, QWidget* parent = nullptr);
    void SetCommands(std::vector<TCommand> commands) { commands_ = std::move(commands); }
    // "nrsv" and "group": set the subject and the group flag; then after, when given.
    TCommand NrsvCommand(std::function<void()> after = {});
    TCommand GroupCommand(std::function<void()> after = {});
    // A command that runs work under the guard.
    TCommand GuardedCommand(const QString& name, std::function<void()> work);

    void closeEvent(QCloseEvent* e) override;

private:
    QString code_;
    std::vector<TCommand> commands_;
    TMRP_RunGuard guard_{this};
};

// The frame of a preview view: a top bar with the refresh button XiButton1 and the "AR" box,
// the preview toolbar panel and the preview below. "refresh" lets pending messages run and
// asks the refresh button (mode 1 with "AR" checked: at once but the first time; mode 2: only
// when pressed); the button's press builds the report through CreateReport under the guard.
// "AR" is kept in section "mrp" of the user's settings under the view's key.
class TMRP_D_Preview : public TMRP_D_Base {
public:
    ~TMRP_D_Preview() override;

    QWidget* TopBar = nullptr;
    QPushButton* XiButton1 = nullptr;
    QCheckBox* CheckBox2 = nullptr; // "AR"
    QWidget* Panel_pv = nullptr;
    THBXC_Preview* preview = nullptr;
    std::unique_ptr<TPreviewController> pvc;
    std::unique_ptr<TMRP_Brefresh> BTN_R;
    vrep::TReport report;

    // Reads "AR" and sets the button's mode.
    void FormBuild() override;
    // Builds and shows the view's report; runs inside the guard.
    virtual void CreateReport() = 0;
    // The prepared report into the preview with the zoom chosen last.
    void ShowReport();
    // The "AR" box's click.
    void CheckBox2Click();
    QString ARKey() const { return arKey_; }

protected:
    TMRP_D_Preview(const QString& code, const QString& arKey, QWidget* parent = nullptr);
    TCommand PreviewRefreshCommand();
    void closeEvent(QCloseEvent* e) override;

private:
    QString arKey_;
};
