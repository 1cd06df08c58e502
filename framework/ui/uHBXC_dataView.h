#pragma once
// The standard list of every catalogue window: inside a panel of the window it builds the
// title, tool bar, one-record bar, side grid, grid, find box, mark panel, count label and
// navigator around one grid on slot 1 of its own data-set array, described by a column
// model. Every user command reaches the window as an action number; the view runs no SQL but
// the window's reloads, mark updates and confirmed deletes. THBXC_DataViewSimple is the bare
// variant (one grid, no bars). Main thread only.

#include "UQXDBGrid.h"
#include "uHBXC_DSA.h"
#include "uHBXC_colorformula.h"
#include "uHBXC_dataobject.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QWidget;

// Puts the column model's shown columns into a grid and formats them.
void HBXC_MakeGrid(THBXC_DataObject& model, TQXDBGrid& grid);
void HBXC_GridSetCol(const THBXC_DataObject& model, int slot, TQXDBGrid& grid);
void HBXC_SaveLayout(const THBXC_DataObject& model, const TQXDBGrid& grid, const QString& section);
void HBXC_LoadLayout(THBXC_DataObject& model, const QString& section);

struct THBXC_DataViewCfg {
    QWidget* base_panel = nullptr;
    THBXC_DataObject* DataO = nullptr;
    QString ini_section;
    bool mode_select = false;
    bool use_scroll_timer_action = false;
    int32_t timer_time = 3;
    int32_t lines_count = 1;
    bool no_tool_button = false;
    bool no_lool_bar = false;
    QString aTitle;
    QString aTitleCSS;
    bool footer_use = false;
    int32_t footer_color = 0xF0F0F0;
    bool show_button_clone = false;
    bool show_button_popup = false;
    bool show_button_print = false;
    QString button_print_caption;
    int32_t button_print_width = 80;
    bool show_button_barcode = false;
    bool show_button_ID = false;
    bool show_button_collaps = false;
    bool useVGrid = false;
    bool use_column_m = false;
    THBXC_ColorFormulas GridColColor;
    QString no_record_txt;
    int32_t select_color_mode = 0;
    std::array<QPlainTextEdit*, 5> memo{}; // 1..4
    std::array<QString, 5> memo_field{};   // 1..4
};

class THBXC_DataView : public QObject {
    Q_OBJECT
public:
    THBXC_DataView();
    ~THBXC_DataView() override;

    THBXC_DataViewCfg cfg;
    std::function<void(int action)> OnActionEvent;
    std::function<void(TpFIBDataSet& ds)> OnDSAfterScroll;
    std::function<void()> OnDSAAfterScrollTimer;

    THBXC_DSA DSA;
    TQXDBGrid* dbgrid = nullptr;
    QTableWidget* vgrid = nullptr;
    QString click_field;
    int32_t id_1r = 0;
    bool id_1r_mode = false;
    QCheckBox* fcheckbox_m = nullptr;
    QCheckBox* fcheckbox_m_not = nullptr;
    QString last_bar_code;
    QStringList localFilterFields;
    QTimer xtimer;
    QString last_anchor;

    QFrame* fpanel_title = nullptr;
    QFrame* fpanel_top = nullptr;
    QFrame* fpanel_1r = nullptr;
    QFrame* fpanel_grid_base = nullptr;
    QFrame* fpanel_grid_tool = nullptr;
    QFrame* fpanel_findBox = nullptr;
    QFrame* fpanel_bottom = nullptr;
    QLabel* foolerLabel = nullptr;
    QFrame* fpanel_m = nullptr;
    QPushButton* fbutton_vg = nullptr;
    QPushButton* fbutton_action_add = nullptr;
    QPushButton* fbutton_action_edit = nullptr;
    QPushButton* fbutton_action_clone = nullptr;
    QPushButton* fbutton_action_delete = nullptr;
    QPushButton* fbutton_action_refresh = nullptr;
    QPushButton* fbutton_action_print = nullptr;
    QPushButton* fbutton_action_popup = nullptr;
    QPushButton* fbutton_findbox = nullptr;
    QPushButton* fbutton_autosize = nullptr;
    QPushButton* fbutton_collaps = nullptr;
    QPushButton* fbutton_mreset = nullptr;
    QPushButton* fbutton_gridmenu = nullptr;
    QLabel* HTMLabel_count = nullptr;
    bool autosize_state = false;
    QSplitter* fvgrid_splitter = nullptr;

    // Find box (its layout is fixed: positions within the panel).
    QLineEdit* ffb_localfiltr_edit = nullptr;
    QLabel* ffb_localfiltr_edit_label = nullptr;
    QPushButton* ffb_localfiltr_buttonR = nullptr;
    QComboBox* ffb_find_combobox = nullptr;
    QLabel* ffb_find_label = nullptr;
    QLabel* ffb_find_label2 = nullptr;
    QLineEdit* ffb_find_edit = nullptr;
    QPushButton* ffb_button_find_next = nullptr;
    QPushButton* ffb_button_find_prior = nullptr;
    QPushButton* ffb_button_sf = nullptr;
    QPushButton* ffb_button_sf1r = nullptr;
    QPushButton* ffb_button_sf_barcode = nullptr;
    QPushButton* ffb_button_sf_id = nullptr;

    uint32_t select_bar_color = 0;
    uint32_t select_bar_color_focus = 0;
    std::array<bool, 21> tabs_flag{};

    void makeView();
    void LSort();
    void LabelCount();
    bool LocateId(int32_t id);
    bool FindWith1R(int32_t id);
    void HidePanel1R();
    bool Panel1RVisible() const;
    bool FindRId(const QString& table);
    bool FindREan(const QString& table);
    void login_change(bool add, bool edit, bool del, bool print);
    void login_changeEx(bool allowed, bool print) {
        login_change(allowed, allowed, allowed, print);
    }
    void SaveIni();
    void Footer_txt(const QString& html);
    void SetColColor(const QString& field, TColor colour);
    bool MisCheck() const;
    QString MAsStr(const QString& alias) const;
    void MemoBind(int n, QPlainTextEdit* memo, const QString& field);
    void MemoRefresh();
    bool TestTabFlag(int nr);
    // 0 print, 1 export, -1 closed.
    int SimplePPEMPopup();
    // A mini tool bar in the panel: edit, and popup and print when the view shows them.
    void AddMiniTool(QWidget* panel);
    // First, prior, next, last and home buttons in the panel; home shows page 0 of pages.
    void AddNavButtons(QWidget* panel, class QTabWidget* pages, std::function<void(int)> click);
    QPushButton* mt_button_edit = nullptr;
    QPushButton* mt_button_popup = nullptr;
    QPushButton* mt_button_print = nullptr;
    std::array<QPushButton*, 6> dbnav{}; // 1..5
    void ShowFindBox();
    void HideFindBox();
    int32_t sf_id() const { return fsf_id; }
    void SetSFID(int32_t id);

    // Colour formulas (numbers 1..10) on cfg.GridColColor.
    void AddCFStatic(int nr, const QString& col, int32_t color, int32_t bg) {
        cfg.GridColColor.AddCFStatic(nr, col, color, bg);
    }
    void AddCFSBool(int nr, const QString& col, const QString& control, int32_t con, int32_t bgon,
                    int32_t coff, int32_t bgoff) {
        cfg.GridColColor.AddCFSBool(nr, col, control, con, bgon, coff, bgoff);
    }
    void AddCFDL(int nr, int list, const QString& col, const QString& control) {
        cfg.GridColColor.AddCFDL(nr, list, col, control);
    }
    void AddCFCA(int nr, const QString& col, const QString& control) {
        cfg.GridColColor.AddCFCA(nr, col, control);
    }
    void AddCFArray(int nr, int entry, int32_t color, int32_t bg) {
        cfg.GridColColor.AddCFArray(nr, entry, color, bg);
    }
    void AddCFCopy(int nr, int from, const QString& col) {
        cfg.GridColColor.AddCFCopy(nr, from, col);
    }

    // Reads slot 1 (the window's load sequence): the select text, then rows, sort, count and the
    // current filter. False when the read failed.
    bool Reload(const QString& selectSql);
    // The same with values bound to the select's ":name" placeholders.
    bool Reload(const QString& selectSql, const TFIBStatement::TNamedValues& params);
    void fbutton_findbox_handle();
    void GridDoubleClick(int viewRow, int viewColumn);
    // A click on a link of the side grid: last_anchor takes it and action 18 goes out.
    void VGridClicked(const QPoint& viewportPos);

    // The filter debounce's end: filters slot 1 by the filter edit's text.
    void FilterTimer();

private:
    void Raise(int action);
    void ButtonAction(int tag);
    void Find(bool forward);
    void ReturnButton(int tag);
    void ScrollHandler();
    void DelayedHandler();
    void ToggleVGrid();
    void SVGSet();
    void PlaceGridMenu();
    void BuildFindBox(QWidget* parent);
    void BuildGridTool(QWidget* parent);
    void SyncSelection(int nr, int row);
    // 0 first, 1 prior, 2 next, 3 last row of slot 1.
    void Navigate(int which);
    QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, int tag,
                        int width, const QString& scheme);
    int32_t fsf_id = 0;
    bool syncing_ = false;
};

class THBXC_DataViewSimple : public QObject {
    Q_OBJECT
public:
    THBXC_DataViewSimple();
    explicit THBXC_DataViewSimple(TpFIBDatabase* db);

    QWidget* base_panel = nullptr;
    THBXC_DataObject* DataO = nullptr;
    THBXC_DSA DSA;
    TQXDBGrid* dbgrid = nullptr;
    std::function<void(TpFIBDataSet& ds)> OnDSAfterScroll;
    std::function<void()> OnDSAAfterScrollTimer;
    std::function<void(int action)> OnActionEvent;
    int32_t lines_count = 1;
    int32_t font_size = 9;
    int32_t timer_time = 3;
    QString click_field;

    void MakeView();
    void LSort();
    bool Reload(const QString& selectSql);
    bool Reload(const QString& selectSql, const TFIBStatement::TNamedValues& params);
};

// Button colour schemes of the toolkit by name (csNeoDesert, csNeoSky, csNeoSilver, csNeoRose,
// csNeoSun) as a style sheet.
QString HBXC_ButtonScheme(const QString& scheme);
