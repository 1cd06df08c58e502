#pragma once
// The window every modal report of the report factory shares: a borderless dialog with the
// title bar (its settings key keeps the window's position), a tool panel for the report's own
// buttons, the preview toolbar on its right, the "D" label that shows the engine's debug log,
// and the preview of the band report filling the rest. The report is built on the first
// activation (CreateReport), the window then takes the report's title and the preview page
// width; the report's range, buttons and boxes build it again through Rebuild. Every build
// reads in one snapshot (TFIBReportRead): its figures are of one moment, its statements stay
// prepared, and a box it asks for (AfterRead) shows once that reading has ended. The mouse wheel
// over the preview scrolls it, with Ctrl it zooms. Closing saves the position. A subclass owns its
// engine choice, its layout and its data:
//
//   class TMRP_S_X : public TMRP_S_Frame {
//       TMRP_S_X() : TMRP_S_Frame("r_x", "Nazwa okna", TFrameOptions{}) {}
//       void CreateReport() override { ...fill frxReport1...; ShowReport(); }
//   };
//
// Register the window with MRP_Windows.Register under its class name; fields come through
// SetField (override it and call the frame's for the ones it knows).

#include "uMRP_HD.h"
#include "uMRP_Windows.h"
#include "uMRP_tool.h"

#include "treport.h"
#include "uHBXL_FIB.h"

#include <QtWidgets/QDialog>
#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class THBX_TitleBar;
class THBXC_Preview;
class TPreviewController;

class TMRP_S_Frame : public QDialog, public IMRP_Window {
public:
    struct TFrameOptions {
        bool engine = true;        // the window owns a TMRP_HD
        bool simpleEngine = false; // ... with slot 1 only
        bool graph = true;         // and a TMRP_HD_Graph over it
        bool debugLabel = true;    // the "D" label
        bool simplePreview = false;
    };

    TMRP_S_Frame(const QString& iniKey, const QString& provisionalTitle, TFrameOptions o);
    ~TMRP_S_Frame() override;

    QString ini_key;
    QString ReportName; // the report's title, also the window title once built
    std::unique_ptr<THBX_TitleBar> title_bar;
    QWidget* Panel_title = nullptr;
    QWidget* Panel_tool = nullptr; // the report's buttons, left to right (ToolLayout)
    QWidget* Panel_pv = nullptr;   // the preview toolbar
    QLabel* Label1 = nullptr;      // "D"; null without the debug label
    QScrollArea* Scroll_pv = nullptr;
    THBXC_Preview* frxPreview1 = nullptr;
    std::unique_ptr<TPreviewController> pvc;
    vrep::TReport frxReport1;
    vrep::TReport* Report = nullptr; // the layout in use; BuildForm binds frxReport1
    std::unique_ptr<TMRP_HD> hd;
    TMRP_HD_Graph HDDG;
    // How many times the report was built (tests and the refresh buttons read it).
    int builds = 0;
    // What the last build's reading did (tests read it).
    TFIBReportRead::TCounts lastRead;

    // IMRP_Window: the frame knows no fields; the window shows itself.
    void SetField(const QString& name, const QVariant& value) override;
    void BuildForm() override;
    QDialog* Dialog() override { return this; }

    // Builds the whole report into frxReport1 and shows it (ShowReport).
    virtual void CreateReport() = 0;
    // Builds the report again (its range, a button, a box): CreateReport in one reading, its
    // statements of one moment and kept prepared, then the boxes it asked for; counts the build.
    // Asked for during a build, or when a build's reading was ended under it (a box or menu
    // opened while it pumped), it runs once after that build, in a new reading.
    void Rebuild();
    // Runs tell at once, or, while a build reads, right after its reading has ended: a box
    // waiting for its answer never keeps a build's snapshot open.
    void AfterRead(std::function<void()> tell);

    // Where the report's buttons go.
    QHBoxLayout* ToolLayout() const;
    // Prepares frxReport1 into the preview and re-applies the zoom chosen last.
    void ShowReport();
    // The default name the PDF export's save dialog offers (never a path).
    QString PdfDefaultName() const;
    // The first activation's work (once), also reachable from tests without showing the
    // window.
    void FirstActivation();
    // Saves the position once, then closes.
    void done(int r) override;

    // A file name from a data text: letters, digits, "-", "_" and "." kept, anything else
    // "_"; a name of dots only becomes "_"; at most 100 characters.
    static QString SafeFileName(const QString& name);
    // The options of a report without the "D" label.
    static TFrameOptions WithoutLabel();
    // The page footer of the reports: "[v_stopka]" and "[Page] z [TotalPages#]".
    static vrep::TBand PageFooterBand();
    // A text object of the report layouts: 11-pixel Arial at its box, bold when asked.
    static vrep::TMemo TextMemo(const QString& text, double x, double y, double w, double h,
                                bool bold = false);

protected:
    // The first activation's own step of a report, right before its first build.
    virtual void BeforeFirstReport() {}
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The preview as large as its page at the zoom, so the scroll area scrolls over it.
    void FitPreview();

private:
    bool closed_ = false;
    bool activated_ = false;
    int reading_ = 0;                         // builds on the stack (a build lets events run)
    bool again_ = false;                      // a rebuild was asked for while one read
    std::vector<std::function<void()>> told_; // what builds asked to show after their reading
};

// The preview window of a report a view prints: the frame around the prepared report, so it
// prints, saves PDF, zooms, turns pages and scrolls as every report window does. It keeps no
// position.
class TMRP_S_Preview : public TMRP_S_Frame {
public:
    TMRP_S_Preview(vrep::TPreparedReport report, const QString& title);
    void CreateReport() override;
    // Shown modally (the report windows' modal hook sees it first).
    static void ShowModal(vrep::TPreparedReport report, const QString& title);
};
