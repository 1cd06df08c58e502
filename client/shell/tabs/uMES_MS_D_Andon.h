#pragma once
// Dashboard tab 9: the andon calls active now, one row per machine with its picture, state,
// a time bar and the time since the call (a red frame blinks once a call waits long), and
// the andon history of the last 7 days. Its 400 ms timer blinks the frames and reads the
// calls again whenever the station's andon change byte changes.

#include "ihbx_form_interface.h"
#include "uMES_Class_Tools.h"

#include "platform/tdatetime.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QTabWidget;
class QTableWidget;
class QTimer;
class TMES_EV;
class TMesCellDelegate;
class TpFIBDatabase;

// One active call.
struct TAndonCall {
    int32_t id = 0; // machine number
    QString name;
    TDateTime ctime = 0;
    uint8_t state = 0;
};

class TMES_MS_D_Andon : public QWidget, public IHBX_Form_Interface {
public:
    // db: the main database (the program's when null).
    explicit TMES_MS_D_Andon(QWidget* parent = nullptr, TpFIBDatabase* db = nullptr);
    ~TMES_MS_D_Andon() override;

    QTabWidget* AdvPageControl1 = nullptr;
    QTableWidget* sg1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QWidget* Panel_ev = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;
    TMesCellDelegate* delegate = nullptr;

    int32_t zoom = 0;
    TBlinkFlag blink;
    std::unique_ptr<TMES_EV> EV;
    std::vector<TAndonCall> map; // the active calls, oldest first
    int32_t idx = -1;            // index of the last call, -1 when none
    bool dtok = false;
    int32_t rflag = -1;
    bool online = false;
    bool tabactive = false;
    int32_t reloads = 0;         // reads of the calls
    int32_t read_errors = 0;     // reads that failed (the first is logged)
    TpFIBDatabase* DB = nullptr; // the main database

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }

    void Timer1Timer();
    // Reads the active calls and the history; a failed read keeps the list as it was.
    bool Reload();
    // What the active-call query asks; empty when there is nothing to ask (only the current
    // group, and it has no members).
    static QString CallsQuery(bool onlyGroup, const QString& memberKey);
    // The time-bar step of a call d seconds old (1..4).
    static int TimeBarStep(int64_t d);
    // Whether the red frame shows at this blink phase.
    static bool FrameOn(int64_t d, const TBlinkFlag& b);
    // Draws the cell of column 1 of row into img; false for a cell that shows nothing.
    bool DrawCell(QImage& img, int row, int column) const;

protected:
    void closeEvent(QCloseEvent* e) override;
};
