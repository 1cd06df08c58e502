#pragma once
// The preview control of a prepared report: one page at a time, scaled by a zoom factor or
// fitted to the page width or the whole page, with the page turning, printing, page set-up
// and PDF export that the preview toolbar asks for. The toolbar remembers its zoom choice in
// Tag (0 = 100 %, 1 = page width, 2 = whole page).

#include "treport.h"

#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QScrollBar;

class THBXC_Preview : public QWidget {
    Q_OBJECT
public:
    enum class TZoomMode { Scale, PageWidth, WholePage };
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 5.0;

    explicit THBXC_Preview(QWidget* parent = nullptr);
    ~THBXC_Preview() override;

    int Tag = 0;

    void SetReport(vrep::TPreparedReport report);
    const vrep::TPreparedReport& Report() const { return report_; }
    int PageCount() const { return int(report_.pages.size()); }
    int Page() const { return page_; } // 0-based
    void Next();
    void Prior();

    // The scale the page is drawn at (1.0: 96 dots per inch).
    double Zoom() const;
    void SetZoom(double z);
    TZoomMode ZoomMode() const { return mode_; }
    void SetZoomMode(TZoomMode m);

    // The printer, page set-up and PDF export; the dialogs they ask are hooks, so a test (or
    // a program without a printer) can answer them. The paper and orientation picked in
    // either dialog are printed on (the page scaled to fit); the page set-up's choice holds for
    // the prints after it.
    void Print();
    void PageSetup();
    bool ExportPdf();
    std::function<bool(QPrinter& printer)> AskPrint;
    std::function<bool(QPrinter& printer)> AskPageSetup;
    std::function<QString()> AskPdfFile;

    // The current page as it is shown.
    QImage PageImage() const;

signals:
    void PageChanged(int page);

protected:
    void paintEvent(QPaintEvent* e) override;

public:
    // Whether the mouse wheel scrolls the preview (the views that ask for it).
    bool WheelEnabled = false;
    // The mouse wheel over the preview: with ctrl the zoom steps, else the page scrolls by
    // delta (wheel units, 120 a notch; positive up) and turns at its ends.
    void WheelScroll(int delta, bool ctrl);
    int ScrollY() const { return scroll_; }
    int ScrollX() const { return hscroll_; }
    // The scroll bars a page larger than the control shows (hidden while it fits).
    QScrollBar* VerticalBar() const { return vbar_; }
    QScrollBar* HorizontalBar() const { return hbar_; }

protected:
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The bars' ranges from the page's size at the zoom and the control's size.
    void UpdateBars();
    // The width the page is shown in: the preview's less the vertical bar while it shows.
    int ViewWidth() const;
    int scroll_ = 0;  // pixels of the page scrolled out at the top
    int hscroll_ = 0; // ... and at the left
    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    vrep::TPreparedReport report_;
    // The printer the dialogs work on, on the report's paper until the page set-up chose.
    QPrinter& Printer();
    std::unique_ptr<QPrinter> printer_;
    bool paperChosen_ = false;
    int page_ = 0;
    double zoom_ = 1.0;
    TZoomMode mode_ = TZoomMode::Scale;
};
