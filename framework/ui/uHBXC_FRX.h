#pragma once
// The report helpers of every program: FR_TOOL (standard variables, one quoted variable,
// silent PDF, replacing a picture or a text object by name) and FR_Simple_Print, the table
// print of any rows on a fixed A4 template of up to 8 columns with title, subtitle, column
// headers repeated on every page and a footer with "page z pages".

#include "treport.h"
#include "uHBXC_dataobject.h"

#include <QtWidgets/QDialog>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QImage;
class QScrollArea;

class THBX_FR_Tool {
public:
    void SetStdVariable(vrep::TReport& fx, const QString& header, const QString& header2,
                        const QString& stopka) const;
    void VAdd(vrep::TReport& fx, const QString& Vname, const QString& Vdata) const;
    // Prepares the report afresh and writes it as PDF without asking anything.
    bool SaveAsPDF(const vrep::TReport& fx, const QString& fn) const;
    // The picture object of that name takes the picture and its size in pixels; a missing
    // name (or an object that is no picture) changes nothing.
    void UpdateImage(vrep::TReport& fx, const QImage& img, const QString& aname) const;
    // The memo of that name shows the text; a missing name changes nothing.
    void UpdateRich(vrep::TReport& fx, const QString& text, const QString& aname) const;
};

struct THBX_FRX_SP_C {
    QString field;
    QString fname;
    int32_t width = 0;
    uint8_t styl = 0; // 1: values right-aligned
};

class THBX_FRX_SP {
public:
    static constexpr int kSlots = 16;
    static constexpr int kTemplateColumns = 8;

    THBX_FRX_SP();

    vrep::TReport* frx = nullptr;
    int32_t ccount = 0;
    std::array<THBX_FRX_SP_C, kSlots + 1> cc{}; // 1..16
    QString header;
    QString header2;
    QString stopka;

    // Binds the rows and takes the template as the report.
    void LinkDS(std::function<int()> rowCount, std::function<QVariant(int, const QString&)> value);
    void TableWidth(int32_t w);
    void GenerateVariable();
    void VAdd(const QString& s, const QString& d);
    // The template with the columns placed from the variables, prepared.
    vrep::TPreparedReport Prepare();
    // Shows the preview (the window set in PreviewWindow).
    void Print();

    // The preview; tests replace it. The default is the modal preview window.
    std::function<void(const vrep::TPreparedReport&)> PreviewWindow;

    // The template report (A4, 10 mm margins, title, header, data and footer bands).
    static std::unique_ptr<vrep::TReport> MakeTemplate();

private:
    std::unique_ptr<vrep::TReport> template_;
};

// Fills the simple print from a column model's P columns and prints the rows.
void HBXC_PreparePrint(const THBXC_DataObject& model, THBX_FRX_SP& sp);

class THBXC_DSA;
// The simple print of a list: the rows of data set nr in their shown order, the model's P
// columns, the title and footer given and the moment of printing as the subtitle. The list's
// scroll handling rests while the preview is open.
void HBXC_SimplePrintList(THBXC_DSA& dsa, int nr, const THBXC_DataObject& model,
                          const QString& header, const QString& stopka);

// The preview: one page at a time, with page buttons, zoom, print and PDF. The page scrolls;
// Ctrl with the mouse wheel zooms.
class THBXC_ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class TZoomMode { Scale, PageWidth, WholePage };
    static constexpr double kZoomStep = 0.25;
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 5.0;

    explicit THBXC_ReportPreview(vrep::TPreparedReport report, QWidget* parent = nullptr);
    void ShowPage(int nr);
    int Page() const { return page_; }
    // The zoom in force (1.0: the page at its own size); page width and whole page follow the
    // window's size.
    double Zoom() const;
    void SetZoom(double z);
    TZoomMode ZoomMode() const { return mode_; }
    void SetZoomMode(TZoomMode m);
    // The width the page is drawn at now.
    int ShownWidth() const;
    // Page nr drawn at the given width.
    QImage PageImage(int nr, int width) const;
    // Writes the report in the format the file's suffix names (PDF, xlsx, text, CSV, HTML or
    // one picture a page); false when it cannot or for a format it does not know.
    bool ExportTo(const QString& path) const;
    // The file to export to; tests replace it. The default asks with the file dialog.
    std::function<QString()> AskExportFile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();

    vrep::TPreparedReport report_;
    QScrollArea* scroll_ = nullptr;
    QLabel* view_ = nullptr;
    QLabel* info_ = nullptr;
    int page_ = 0;
    double zoom_ = 1.0;
    TZoomMode mode_ = TZoomMode::Scale;
};

THBX_FR_Tool& FR_TOOLRef();
THBX_FRX_SP& FR_Simple_PrintRef();
#define FR_TOOL (FR_TOOLRef())
#define FR_Simple_Print (FR_Simple_PrintRef())
