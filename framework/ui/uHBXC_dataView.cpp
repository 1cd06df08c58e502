/*
 * Builds a database list on a given panel: a grid with optional title, tool bar, side list and
 * footer, plus strips for one-record mode, searching and navigation, and a plainer variant that is
 * just the grid. Rows and the current record live in slot 1 of DSA; the grid is bound to that
 * slot's view, and the two keep their current row in step through signals in both directions. User
 * actions end in a numbered event to the owner, who sets the configuration first, then builds the
 * view, then loads rows with Reload. Layout, order and search choices are read from the settings
 * file while building and written back by SaveIni.
 */
#include "uHBXC_dataView.h"

#include "platform/inifile.h"
#include "thbx_usr.h"
#include "thbx_vcl.h"
#include "thbx_vcl_ui.h"
#include "uHBXL_Vgrid.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uHBX_RES_DM.h"

#include <QtGui/QCursor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Gives an empty text when no language object is set, so widgets still get built, just without
// captions.
QString Phrase(int nr) {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

// Borrowed pointer, null when there is no configuration object; the callers here test it and fall
// back to defaults or skip the work.
TIniFile* Settings() {
    return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

// The mask drops anything above 24 bits and the padding keeps six digits, so 0x0000FF becomes
// "#0000ff" rather than "#ff", which a style sheet would not read as a colour. The digits are in
// red, green, blue order.
QString Hex(uint32_t rgb) {
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QChar(u'0'));
}

// A height of 0 leaves the strip free to grow, which the grid's own panel relies on; a positive
// height fixes it.
QFrame* Panel(QWidget* parent, const QString& name, uint32_t rgb, int height) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setAutoFillBackground(true);
    // The rule is tied to the object name because a plain background rule would cascade to the
    // child widgets, so labels and buttons on the strip would be painted too. Renaming the frame
    // later would disconnect it from its colour.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }").arg(name, Hex(rgb)));
    if (height > 0)
        f->setFixedHeight(height);
    return f;
}

// The layout installs itself on w and is owned by it, so w must not have a layout yet.
QHBoxLayout* Row(QWidget* w, int margin = 2) {
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(3);
    return l;
}

} // namespace

// Looks the scheme up by exact, case-sensitive name. An unknown name gives an empty text, and a
// button given an empty style sheet falls back to its inherited look. Called again whenever a
// toggle button changes its colour to show its state.
QString HBXC_ButtonScheme(const QString& scheme) {
    struct S {
        const char* name;
        const char* top;
        const char* bottom;
        const char* border;
    };
    static const S kSchemes[] = {
        {"csNeoDesert", "#FFF6E3", "#E8D3A6", "#B89B63"},
        {"csNeoSky", "#EAF4FF", "#B9D8F7", "#6F9CCB"},
        {"csNeoSilver", "#F7F7F7", "#D6D6D6", "#9A9A9A"},
        {"csNeoRose", "#FFECEC", "#F2B8B8", "#C07070"},
        {"csNeoSun", "#FFFBD9", "#FFE27A", "#C9A93A"},
    };
    for (const S& s : kSchemes)
        if (scheme == QLatin1String(s.name))
            return QStringLiteral("QPushButton { background: qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                                  "stop:0 %1, stop:1 %2); border: 1px solid %3; border-radius: 3px;"
                                  " padding: 1px 4px; } QPushButton:disabled { color: #909090; }")
                .arg(QLatin1String(s.top), QLatin1String(s.bottom), QLatin1String(s.border));
    return QString();
}

// Turns one model slot into grid column settings in two steps: the field type picks the kind of
// column, then the flags held in KEY and ExpandCols are put on the column found by field name.
// Widths come from the model as it is now, so stored widths must be loaded into it beforehand.
void HBXC_GridSetCol(const THBXC_DataObject& model, int slot, TQXDBGrid& grid) {
    const THBXDOFieldsConfig& c = model.F[size_t(slot)];
    switch (c.FType) {
    case nfString:
    case nfFloat:
        grid.Column_As_string(c.FieldName, c.FName, c.gWidth, c.gWidthMin, c.gWidthMax);
        break;
    case nfInteger:
        if (c.column_as_ico) {
            // Img carries no type of its own, so whoever fills it for an icon column must store
            // the address of a QList<QPixmap> that is still alive here. Null gives a column with
            // an empty icon list.
            const auto* icons = static_cast<const QList<QPixmap>*>(c.Img);
            grid.Column_as_ico(c.FieldName, c.FName, icons ? *icons : QList<QPixmap>(), c.gWidth);
        } else
            grid.Column_As_string(c.FieldName, c.FName, c.gWidth, c.gWidthMin, c.gWidthMax);
        break;
    case nfDate:
        // The three date kinds share one column type and differ in the text passed along: a date,
        // a date with time, or a time alone.
        grid.Column_as_DT(c.FieldName, c.FName, QStringLiteral("1899-12-30"), c.gWidth);
        break;
    case nfDateTime:
        grid.Column_as_DT(c.FieldName, c.FName, QStringLiteral("1899-12-30  00:00:00"), c.gWidth);
        break;
    case nfTime:
        grid.Column_as_DT(c.FieldName, c.FName, QStringLiteral("00:00:00"), c.gWidth);
        break;
    case nfBool:
        // Mode 2 draws icons from Img, as for integers; every other mode is a check box, and mode
        // 1 alone passes true for the flag after the width.
        if (c.BoolColumnMode == 2) {
            const auto* icons = static_cast<const QList<QPixmap>*>(c.Img);
            grid.Column_as_ico(c.FieldName, c.FName, icons ? *icons : QList<QPixmap>(), c.gWidth);
        } else
            grid.Column_As_CheckBox(c.FieldName, c.FName, c.gWidth, c.BoolColumnMode == 1,
                                    QColor(Qt::white));
        break;
    default:
        break;
    }
    // Field types not handled above add no settings of their own but still get the common flags
    // below. A slot without a column in the grid stops here.
    TQXColumn* col = grid.Column(c.FieldName);
    if (!col)
        return;
    col->titleButton = THBXC_DataObject::_keySort(c.KEY);
    col->bold = THBXC_DataObject::_keyBold(c.KEY);
    if (THBXC_DataObject::_keyRight(c.KEY))
        col->align = Qt::AlignRight | Qt::AlignVCenter;
    // Tested after the right alignment on purpose of precedence: when a KEY asks for both, the
    // centred setting overwrites the right one.
    if (THBXC_DataObject::_keyCenter(c.KEY))
        col->align = Qt::AlignCenter;
    col->expand = c.ExpandCols;
}

// Two passes over the same slots: all columns are added first, then configured by name, and
// ApplyColumns runs once at the end when the whole set is known. The model is not const because
// CollectLists updates it.
void HBXC_MakeGrid(THBXC_DataObject& model, TQXDBGrid& grid) {
    for (int i : model.GridSlots())
        grid.AddColumn(model.F[size_t(i)].FieldName, model.F[size_t(i)].FName);
    for (int i : model.GridSlots())
        HBXC_GridSetCol(model, i, grid);
    model.CollectLists();
    grid.ApplyColumns();
}

namespace {

// The widths the person gave the columns; a stretched grid keeps them for when it stops.
void SaveWidths(TIniFile& ini, const THBXC_DataObject& model, const TQXDBGrid& grid,
                const QString& section) {
    model.SaveLayout(ini, section, [&](const QString& f) { return grid.KeptWidth(f); });
}

} // namespace

// Stores the column widths alone, apart from the other view settings that SaveIni writes. Without
// a settings file it does nothing.
void HBXC_SaveLayout(const THBXC_DataObject& model, const TQXDBGrid& grid, const QString& section) {
    if (TIniFile* ini = Settings()) {
        SaveWidths(*ini, model, grid, section);
        ini->UpdateFile();
    }
}

// Changes the model and not a grid. HBXC_GridSetCol copies the widths over, so call this before
// HBXC_MakeGrid, as makeView does.
void HBXC_LoadLayout(THBXC_DataObject& model, const QString& section) {
    if (TIniFile* ini = Settings())
        model.LoadLayout(*ini, section);
}

// The phrases are put into cfg here as defaults, so the owner can replace them between
// construction and makeView. The database pointer may stay null when there is no database object
// yet.
THBXC_DataView::THBXC_DataView() {
    DSA.DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    cfg.button_print_caption = Phrase(100);
    cfg.no_record_txt = Phrase(156);
    xtimer.setInterval(250);
    // The timer is a repeating one, but FilterTimer stops it on its first tick, so one pause in
    // typing gives one filter run.
    xtimer.setSingleShot(false);
    connect(&xtimer, &QTimer::timeout, this, &THBXC_DataView::FilterTimer);
    connect(&DSA, &THBXC_DSA::CurrentMoved, this, &THBXC_DataView::SyncSelection);
}

THBXC_DataView::~THBXC_DataView() = default;

// The single way out to the owner: buttons, double clicks and mode changes all arrive here as a
// number. With no handler set the action is dropped.
void THBXC_DataView::Raise(int action) {
    if (OnActionEvent)
        OnActionEvent(action);
}

// Edit (2) and clone (3) need a record to work on and are swallowed while the list shows none. The
// other tags go through even with an empty list, so the handler has to expect that.
void THBXC_DataView::ButtonAction(int tag) {
    if ((tag == 2 || tag == 3) && DSA.NoVisibleRecord(1))
        return;
    Raise(tag);
}

// The tag property is how a shared click handler later learns which button it serves. The parent
// owns the button; the caller still has to place and connect it. A width of 0 leaves the width
// free.
QPushButton* THBXC_DataView::Button(QWidget* parent, const QString& name, const QString& caption,
                                    int tag, int width, const QString& scheme) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setProperty("tag", tag);
    if (width > 0)
        b->setFixedWidth(width);
    b->setStyleSheet(HBXC_ButtonScheme(scheme));
    return b;
}

namespace {

// Gives the button picture idx of the framework icon list. A stand-in glyph caption gives way
// to the picture; a real caption stays beside it.
void Picture(QPushButton* b, int idx, bool glyphCaption = false) {
    const QList<QIcon>& l = CreateHBX_RES_DM()->ImageList_sico;
    // With no usable picture the button keeps its glyph caption, so it does not end up blank.
    if (!b || idx < 0 || idx >= l.size() || l.at(idx).isNull())
        return;
    b->setIcon(l.at(idx));
    if (glyphCaption)
        b->setText({});
}

} // namespace

// Builds the whole view from cfg, top to bottom in the order the strips are added. Call it once,
// after base_panel, DataO and the switches are set: base_panel gets its layout here, and a second
// call would find one already there. Without a panel or a model nothing is built, and the widget
// members are not created.
void THBXC_DataView::makeView() {
    QWidget* base = cfg.base_panel;
    THBXC_DataObject* model = cfg.DataO;
    if (!base || !model)
        return;
    // These values are in red, green, blue order: green bars for mode 1, blue ones otherwise. They
    // reach the grid further down, once it exists.
    if (cfg.select_color_mode == 1) {
        select_bar_color = 0xA6FFA6;
        select_bar_color_focus = 0x007D00;
    } else {
        select_bar_color = 0xD7E4F2;
        select_bar_color_focus = 0x3399FF;
    }
    auto* outer = new QVBoxLayout(base);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    if (!cfg.aTitle.isEmpty()) {
        fpanel_title = Panel(base, QStringLiteral("fpanel_title"), 0xEFEFEF, 18);
        auto* l = new QLabel(u' ' + cfg.aTitle, fpanel_title);
        l->setObjectName(QStringLiteral("flabel_title"));
        if (!cfg.aTitleCSS.isEmpty()) {
            // The suite's style text (colour, ground, size, bold, border); the strip keeps its
            // own colour unless the text names a ground.
            TCSS css;
            THBX_VCL().CSSSet(css, cfg.aTitleCSS);
            if (!cfg.aTitleCSS.contains(QLatin1String("ground"), Qt::CaseInsensitive))
                css.bgcolor = 0xEFEFEF;
            THBX_VCLWidgets::CSS(static_cast<QWidget*>(l), css);
            // The strip takes the label's ground colour, so no edge of another colour shows around
            // the text. The style's colour is a TColor, hence the conversion before it goes into
            // the style sheet.
            fpanel_title->setStyleSheet(QStringLiteral("QFrame#fpanel_title { background: %1; }")
                                            .arg(TColorToQColor(css.bgcolor).name()));
        }
        Row(fpanel_title, 0)->addWidget(l);
        outer->addWidget(fpanel_title);
    }
    if (!cfg.no_lool_bar) {
        fpanel_top = Panel(base, QStringLiteral("fpanel_top"), 0xEEEAE8, 28);
        fpanel_top->setFrameShape(QFrame::Panel);
        fpanel_top->setFrameShadow(QFrame::Sunken);
        QHBoxLayout* l = Row(fpanel_top);
        if (!cfg.no_tool_button) {
            // The tag is the action number the owner receives: 1 add, 2 edit, 3 clone, 4 popup, 5
            // delete, 6 print. Changing one changes the contract with every handler.
            fbutton_action_add = Button(fpanel_top, QStringLiteral("fbutton_action_add"),
                                        Phrase(150), 1, 80, QStringLiteral("csNeoDesert"));
            fbutton_action_edit = Button(fpanel_top, QStringLiteral("fbutton_action_edit"),
                                         Phrase(151), 2, 80, QStringLiteral("csNeoDesert"));
            Picture(fbutton_action_add, 11);
            Picture(fbutton_action_edit, 12);
            l->addWidget(fbutton_action_add);
            l->addWidget(fbutton_action_edit);
            l->addSpacing(12);
            if (cfg.show_button_clone) {
                fbutton_action_clone = Button(fpanel_top, QStringLiteral("fbutton_action_clone"),
                                              Phrase(152), 3, 80, QStringLiteral("csNeoSky"));
                Picture(fbutton_action_clone, 28);
                l->addWidget(fbutton_action_clone);
                l->addSpacing(12);
            }
            fbutton_action_delete = Button(fpanel_top, QStringLiteral("fbutton_action_delete"),
                                           Phrase(153), 5, 80, QStringLiteral("csNeoRose"));
            Picture(fbutton_action_delete, 0);
            l->addWidget(fbutton_action_delete);
        }
        if (cfg.show_button_popup) {
            fbutton_action_popup = Button(fpanel_top, QStringLiteral("fbutton_action_popup"),
                                          QStringLiteral("…"), 4, 32, QStringLiteral("csNeoSky"));
            Picture(fbutton_action_popup, 55, true);
            l->addWidget(fbutton_action_popup);
        }
        // The stretch takes up the free width, which pushes the print button to the right edge.
        l->addStretch(1);
        if (cfg.show_button_print) {
            fbutton_action_print =
                Button(fpanel_top, QStringLiteral("fbutton_action_print"), cfg.button_print_caption,
                       6, cfg.button_print_width, QStringLiteral("csNeoSun"));
            Picture(fbutton_action_print, 44);
            l->addWidget(fbutton_action_print);
        }
        // Buttons switched off in cfg were not created and are null here, so each is tested. The
        // tag is read at the time of the click.
        for (QPushButton* b : {fbutton_action_add, fbutton_action_edit, fbutton_action_clone,
                               fbutton_action_delete, fbutton_action_popup, fbutton_action_print})
            if (b)
                connect(b, &QPushButton::clicked, this,
                        [this, b] { ButtonAction(b->property("tag").toInt()); });
        outer->addWidget(fpanel_top);
    }
    // The one-record strip is built in any configuration but starts hidden. FindWith1R and
    // ReturnButton show it, and its button leaves the mode through HidePanel1R.
    fpanel_1r = Panel(base, QStringLiteral("fpanel_1r"), 0xFFFF00, 22);
    fpanel_1r->setFrameShape(QFrame::Box);
    {
        QHBoxLayout* l = Row(fpanel_1r, 1);
        l->addWidget(new QLabel(QStringLiteral(" Tryb wyboru jednego rekordu"), fpanel_1r), 1);
        QPushButton* close = Button(fpanel_1r, QStringLiteral("fbutton_1r"),
                                    QStringLiteral("Zamknij"), 0, 80, QStringLiteral("csNeoRose"));
        connect(close, &QPushButton::clicked, this, &THBXC_DataView::HidePanel1R);
        l->addWidget(close);
        l->addSpacing(10);
    }
    fpanel_1r->hide();
    outer->addWidget(fpanel_1r);

    fpanel_grid_base = Panel(base, QStringLiteral("fpanel_grid_base"), 0xC0C0C0, 0);
    QHBoxLayout* gl = Row(fpanel_grid_base, 0);
    // Made without a parent because its place depends on useVGrid; the splitter or the row layout
    // below takes it over and thereby owns it.
    dbgrid = new TQXDBGrid();
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    if (cfg.useVGrid) {
        fbutton_vg = new QPushButton(fpanel_grid_base);
        fbutton_vg->setObjectName(QStringLiteral("fbutton_vg"));
        fbutton_vg->setFixedWidth(12);
        fbutton_vg->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        connect(fbutton_vg, &QPushButton::clicked, this, &THBXC_DataView::ToggleVGrid);
        gl->addWidget(fbutton_vg);
        fvgrid_splitter = new QSplitter(Qt::Horizontal, fpanel_grid_base);
        vgrid = new QTableWidget(0, 2, fvgrid_splitter);
        vgrid->setObjectName(QStringLiteral("vgrid"));
        vgridt.VGridSet(vgrid, QStringLiteral("Lista"));
        auto* menu = new QMenu(vgrid);
        // Command 0 goes through ToggleVGrid and not to the list helper, so the arrow button
        // changes with it and the owner gets the matching action.
        vgridt.setPopupMenu(menu, [this](int command) {
            if (command == 0)
                ToggleVGrid();
            else
                vgridt.VGridMenu(vgrid, command);
        });
        // The signal tells the row and column but not the spot, while finding a link inside a cell
        // needs the exact point, so the mouse position is mapped back to the viewport.
        connect(vgrid, &QTableWidget::cellClicked, this,
                [this] { VGridClicked(vgrid->viewport()->mapFromGlobal(QCursor::pos())); });
        vgrid->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scrolling view the signal's point is in viewport coordinates, so the viewport has
        // to do the mapping; the widget itself would shift the menu by its frame and headers.
        connect(vgrid, &QWidget::customContextMenuRequested, menu, [this, menu](const QPoint& at) {
            menu->popup(vgrid->viewport()->mapToGlobal(at));
        });
        // The list is already in the splitter through its parent, and adding it again merely moves
        // it. The two calls fix the order: list on the left, grid on the right.
        fvgrid_splitter->addWidget(vgrid);
        fvgrid_splitter->addWidget(dbgrid);
        TIniFile* ini = Settings();
        const int w = ini ? ini->ReadInteger(cfg.ini_section, QStringLiteral("sgvgspl"), 200) : 200;
        const bool vis =
            ini ? ini->ReadBool(cfg.ini_section, QStringLiteral("sgvgvis"), true) : true;
        // The sizes work as weights when their sum differs from the real width: the default 200
        // against 800 gives the list about a fifth.
        fvgrid_splitter->setSizes({w, 800});
        vgrid->setVisible(vis);
        gl->addWidget(fvgrid_splitter, 1);
        // Has to follow setVisible, since it picks the arrow and the hint from the list's hidden
        // state.
        SVGSet();
    } else
        gl->addWidget(dbgrid, 1);
    // The only strip added with a stretch factor, so extra height goes to the grid and the other
    // strips keep theirs.
    outer->addWidget(fpanel_grid_base, 1);

    if (cfg.footer_use) {
        fpanel_bottom =
            Panel(base, QStringLiteral("fpanel_bottom"), uint32_t(cfg.footer_color), 22);
        fpanel_bottom->setFrameShape(QFrame::Box);
        foolerLabel = new QLabel(QStringLiteral("no data"), fpanel_bottom);
        foolerLabel->setObjectName(QStringLiteral("foolerLabel"));
        Row(fpanel_bottom, 1)->addWidget(foolerLabel);
        outer->addWidget(fpanel_bottom);
    }
    // Both builders must run before the rest of this method, which restores the auto-size button,
    // the filter hint and the search field list they create.
    BuildFindBox(base);
    outer->addWidget(fpanel_findBox);
    BuildGridTool(base);
    outer->addWidget(fpanel_grid_tool);

    dbgrid->lines_count = cfg.lines_count;
    dbgrid->SetStyl(1, false);
    dbgrid->stripeColor = QColor(0xFF, 0xFF, 0xF4);
    dbgrid->selectColor = QColor(QRgb(select_bar_color));
    dbgrid->selectColorFocus = QColor(QRgb(select_bar_color_focus));
    // Asks the colour rules about one cell. A rule may depend on another field of the same row, so
    // the rules get a function that reads any field by name. When no rule applies the cell's
    // colours stay as the grid set them.
    dbgrid->OnCellColors = [this](int row, const QString& field, TQXCellColors& c) {
        int32_t fg = 0, bg = 0;
        if (cfg.GridColColor.CellColors(
                field, [&](const QString& f) { return DSA.ValueAt(1, row, f); }, fg, bg)) {
            c.text = TColorToQColor(TColor(fg));
            c.background = TColorToQColor(TColor(bg));
        }
    };
    // Before the first Reload the select is empty, so a changed order is left alone here; Reload
    // sorts by the grid's order itself.
    connect(dbgrid, &TQXDBGrid::OrderChanged, this, [this] {
        if (!DSA.A[1].DS->SelectSQL.join(QString()).trimmed().isEmpty())
            LSort();
    });
    connect(dbgrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { click_field = dbgrid->FieldAt(i.column()); });
    connect(dbgrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { GridDoubleClick(i.row(), i.column()); });

    if (model->use_grid_menu) {
        // The button is a child of the viewport and in no layout: PlaceGridMenu moves it onto the
        // current row. It stays disabled until there is a row to open a menu for.
        fbutton_gridmenu = Button(dbgrid->viewport(), QStringLiteral("fbutton_gridmenu"),
                                  QStringLiteral("…"), 17, 24, QStringLiteral("csNeoSky"));
        Picture(fbutton_gridmenu, 55, true);
        fbutton_gridmenu->setEnabled(false);
        connect(fbutton_gridmenu, &QPushButton::clicked, this, [this] { Raise(17); });
    }
    TIniFile* ini = Settings();
    // Repeats by hand what a click on the auto-size button does: state, stretching and button
    // colour have to change together.
    if (ini && ini->ReadBool(cfg.ini_section, QStringLiteral("autosize_b"), false)) {
        autosize_state = true;
        dbgrid->SetStretch(true);
        fbutton_autosize->setStyleSheet(HBXC_ButtonScheme(QStringLiteral("csNeoSun")));
    }
    // Slot 1 gets its data set before Bind, which needs the slot's view and rows. From here on a
    // change of record arrives in ScrollHandler.
    DSA.CreateDS(
        1, [this](TpFIBDataSet&) { ScrollHandler(); }, model->Q_table);
    if (cfg.use_scroll_timer_action)
        DSA.ScrollTimerSet(1, cfg.timer_time, [this] { DelayedHandler(); });
    dbgrid->Bind(DSA.View(1), DSA.Rows(1));
    // Connected after Bind, because a Qt view gets its selection model along with its model; an
    // earlier connection would be to an object no longer in use.
    connect(dbgrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                // While SyncSelection moves the grid, the data set is the one leading, so the
                // grid's signal must not be sent back to it. An invalid index is passed on as -1,
                // no current record.
                if (!syncing_)
                    DSA.SetCurrent(1, now.isValid() ? now.row() : -1);
            });
    // The widths the person left at the last close, within each column's limits.
    if (ini && !cfg.ini_section.isEmpty())
        model->LoadLayout(*ini, cfg.ini_section);
    // Comes after the stored widths are in the model, since the columns copy them from there.
    HBXC_MakeGrid(*model, *dbgrid);
    // The order saved by SaveIni wins over the model's default, which serves for a first use or
    // when there are no settings.
    dbgrid->SetOrderFields(
        ini ? ini->ReadString(cfg.ini_section, QStringLiteral("order"), model->DefaultSortField)
            : model->DefaultSortField);
    if (!model->localFilterFields.isEmpty()) {
        localFilterFields = model->localFilterFields;
        ffb_localfiltr_edit->setToolTip(model->localFilterHint);
    }
    ffb_find_combobox->addItems(model->localFindFieldsName);
    int findcb = 0;
    if (ini && !cfg.ini_section.isEmpty())
        findcb = ini->ReadInteger(cfg.ini_section, QStringLiteral("findcb"), 0);
    // The stored index may no longer fit if the model's field list has changed: with three names a
    // stored 5 falls back to 0. An empty list ends with -1, which Find treats as nothing to
    // search.
    if (findcb < 0 || findcb >= ffb_find_combobox->count())
        findcb = 0;
    ffb_find_combobox->setCurrentIndex(ffb_find_combobox->count() > 0 ? findcb : -1);
    PlaceGridMenu();
}

// Lays out the search strip at fixed positions: captions at the top, the edits and find buttons
// under them, the return buttons at the bottom. The lowest row ends at 48 + 21 = 69, inside the
// strip's height of 75, so another row needs a higher strip.
void THBXC_DataView::BuildFindBox(QWidget* parent) {
    fpanel_findBox = Panel(parent, QStringLiteral("fpanel_findBox"), 0xFFFAE0, 75);
    fpanel_findBox->setFrameShape(QFrame::Box);
    QWidget* p = fpanel_findBox;
    // Places one widget; a width or height of 0 means its own preferred size, used for captions
    // whose length depends on the language.
    auto at = [](QWidget* w, int left, int top, int width, int height) {
        w->move(left, top);
        w->resize(width > 0 ? width : w->sizeHint().width(),
                  height > 0 ? height : w->sizeHint().height());
    };
    ffb_localfiltr_edit_label = new QLabel(Phrase(163), p);
    at(ffb_localfiltr_edit_label, 10, 2, 0, 0);
    ffb_localfiltr_edit = new QLineEdit(p);
    ffb_localfiltr_edit->setObjectName(QStringLiteral("ffb_localfiltr_edit"));
    ffb_localfiltr_edit->setStyleSheet(QStringLiteral("background: #8AFFEB;"));
    at(ffb_localfiltr_edit, 10, 19, 140, 21);
    ffb_localfiltr_buttonR = Button(p, QStringLiteral("ffb_localfiltr_buttonR"),
                                    QStringLiteral("×"), 0, 20, QStringLiteral("csNeoRose"));
    at(ffb_localfiltr_buttonR, 151, 19, 20, 21);
    ffb_find_label = new QLabel(Phrase(160), p);
    at(ffb_find_label, 240, 2, 0, 0);
    ffb_find_combobox = new QComboBox(p);
    ffb_find_combobox->setObjectName(QStringLiteral("ffb_find_combobox"));
    at(ffb_find_combobox, 240, 19, 150, 21);
    ffb_find_label2 = new QLabel(Phrase(162), p);
    at(ffb_find_label2, 400, 2, 0, 0);
    ffb_find_edit = new QLineEdit(p);
    ffb_find_edit->setObjectName(QStringLiteral("ffb_find_edit"));
    at(ffb_find_edit, 400, 19, 140, 21);
    // The last search text comes back, while the filter text is not stored: a list opened with
    // rows already filtered out would look incomplete.
    if (TIniFile* ini = Settings(); ini && !cfg.ini_section.isEmpty())
        ffb_find_edit->setText(
            ini->ReadString(cfg.ini_section, QStringLiteral("findtxt"), QString()));
    ffb_button_find_next = Button(p, QStringLiteral("ffb_button_find_next"), Phrase(6), 0, 80,
                                  QStringLiteral("csNeoDesert"));
    at(ffb_button_find_next, 545, 19, 80, 21);
    ffb_button_find_prior = Button(p, QStringLiteral("ffb_button_find_prior"), Phrase(7), 1, 80,
                                   QStringLiteral("csNeoDesert"));
    at(ffb_button_find_prior, 630, 19, 80, 21);
    ffb_button_sf = Button(p, QStringLiteral("ffb_button_sf"), QStringLiteral("SF"), 0, 60,
                           QStringLiteral("csNeoSky"));
    at(ffb_button_sf, 10, 48, 60, 21);
    ffb_button_sf1r = Button(p, QStringLiteral("ffb_button_sf1r"), QStringLiteral("SF1R"), 1, 60,
                             QStringLiteral("csNeoSky"));
    at(ffb_button_sf1r, 80, 48, 60, 21);
    // Off until SetSFID gives an id to return to.
    ffb_button_sf->setEnabled(false);
    ffb_button_sf1r->setEnabled(false);
    // Tags 0 to 3 are the cases of ReturnButton. Optional buttons join the list after they are
    // created, so the loop below needs no null test.
    QList<QPushButton*> returns{ffb_button_sf, ffb_button_sf1r};
    if (cfg.show_button_barcode) {
        ffb_button_sf_barcode =
            Button(p, QStringLiteral("ffb_button_sf_barcode"), QStringLiteral("BARCODE"), 2, 90,
                   QStringLiteral("csNeoSky"));
        at(ffb_button_sf_barcode, 150, 48, 90, 21);
        returns << ffb_button_sf_barcode;
    }
    if (cfg.show_button_ID) {
        ffb_button_sf_id = Button(p, QStringLiteral("ffb_button_sf_id"), QStringLiteral("ID"), 3,
                                  40, QStringLiteral("csNeoSky"));
        at(ffb_button_sf_id, 250, 48, 40, 21);
        returns << ffb_button_sf_id;
    }
    for (QPushButton* b : returns)
        connect(b, &QPushButton::clicked, this,
                [this, b] { ReturnButton(b->property("tag").toInt()); });
    // Each change restarts the wait, so the filter runs 250 ms after the last keystroke and not
    // once per letter, which matters on a long list.
    connect(ffb_localfiltr_edit, &QLineEdit::textChanged, this, [this] {
        xtimer.stop();
        xtimer.start();
    });
    connect(ffb_localfiltr_buttonR, &QPushButton::clicked, ffb_localfiltr_edit, &QLineEdit::clear);
    connect(ffb_button_find_next, &QPushButton::clicked, this, [this] { Find(true); });
    connect(ffb_button_find_prior, &QPushButton::clicked, this, [this] { Find(false); });
    fpanel_findBox->hide();
}

// Builds the bottom strip: the mark filter, the count label, auto-size, refresh, the find box
// switch and the navigator. Its buttons raise their actions directly, without ButtonAction's test
// for an empty list, because refreshing has to work on an empty list too.
void THBXC_DataView::BuildGridTool(QWidget* parent) {
    fpanel_grid_tool = Panel(parent, QStringLiteral("fpanel_grid_tool"), 0xECE9D5, 22);
    QHBoxLayout* l = Row(fpanel_grid_tool, 1);
    if (cfg.use_column_m) {
        fpanel_m = Panel(fpanel_grid_tool, QStringLiteral("fpanel_m"), 0xFFFF00, 0);
        fpanel_m->setFrameShape(QFrame::Box);
        fpanel_m->setFixedWidth(118);
        QHBoxLayout* ml = Row(fpanel_m, 0);
        ml->setSpacing(0);
        // Setting a style sheet replaces the old one, so the panel's background rule is taken
        // along in front of the new one.
        fpanel_m->setStyleSheet(fpanel_m->styleSheet() +
                                QStringLiteral(" QCheckBox { spacing: 1px; font-size: 8pt; }"));
        fcheckbox_m = new QCheckBox(QStringLiteral("MARK"), fpanel_m);
        fcheckbox_m->setObjectName(QStringLiteral("fcheckbox_m"));
        fcheckbox_m_not = new QCheckBox(QStringLiteral("not"), fpanel_m);
        fcheckbox_m_not->setObjectName(QStringLiteral("fcheckbox_m_not"));
        fbutton_mreset = Button(fpanel_m, QStringLiteral("fbutton_mreset"), QStringLiteral("×"), 8,
                                22, QStringLiteral("csNeoRose"));
        Picture(fbutton_mreset, 0, true);
        ml->addWidget(fcheckbox_m);
        ml->addWidget(fcheckbox_m_not);
        ml->addWidget(fbutton_mreset);
        connect(fcheckbox_m, &QCheckBox::clicked, this, [this] { Raise(10); });
        // The "not" box alone does not change the condition MAsStr gives, so without MARK ticked
        // there is nothing to refresh.
        connect(fcheckbox_m_not, &QCheckBox::clicked, this, [this] {
            if (fcheckbox_m->isChecked())
                Raise(10);
        });
        connect(fbutton_mreset, &QPushButton::clicked, this, [this] { Raise(8); });
        l->addWidget(fpanel_m);
    }
    HTMLabel_count = new QLabel(QStringLiteral("no data.."), fpanel_grid_tool);
    HTMLabel_count->setObjectName(QStringLiteral("HTMLabel_count"));
    HTMLabel_count->setFixedWidth(80);
    HTMLabel_count->setFrameShape(QFrame::Box);
    HTMLabel_count->setAutoFillBackground(true);
    l->addWidget(HTMLabel_count);
    fbutton_autosize = Button(fpanel_grid_tool, QStringLiteral("fbutton_autosize"),
                              QStringLiteral("↔"), 0, 30, QStringLiteral("csNeoSilver"));
    fbutton_autosize->setToolTip(QStringLiteral("AutoSize"));
    Picture(fbutton_autosize, 43, true);
    // SaveIni stores autosize_state, and makeView puts the same three things back the next time.
    connect(fbutton_autosize, &QPushButton::clicked, this, [this] {
        autosize_state = !autosize_state;
        dbgrid->SetStretch(autosize_state);
        fbutton_autosize->setStyleSheet(HBXC_ButtonScheme(
            autosize_state ? QStringLiteral("csNeoSun") : QStringLiteral("csNeoSilver")));
    });
    l->addWidget(fbutton_autosize);
    if (cfg.show_button_collaps) {
        fbutton_collaps = Button(fpanel_grid_tool, QStringLiteral("fbutton_collaps"),
                                 QStringLiteral("⇔"), 0, 30, QStringLiteral("csNeoSilver"));
        fbutton_collaps->setToolTip(QStringLiteral("Collapse"));
        Picture(fbutton_collaps, 42, true);
        connect(fbutton_collaps, &QPushButton::clicked, this,
                [this] { dbgrid->ColumnCUNCollaps(); });
        l->addWidget(fbutton_collaps);
    }
    fbutton_action_refresh = Button(fpanel_grid_tool, QStringLiteral("fbutton_action_refresh"),
                                    Phrase(154), 10, 80, QStringLiteral("csNeoDesert"));
    Picture(fbutton_action_refresh, 14);
    connect(fbutton_action_refresh, &QPushButton::clicked, this, [this] { Raise(10); });
    l->addWidget(fbutton_action_refresh);
    l->addSpacing(20);
    fbutton_findbox = Button(fpanel_grid_tool, QStringLiteral("fbutton_findbox"), Phrase(155), 0,
                             160, QStringLiteral("csNeoSky"));
    connect(fbutton_findbox, &QPushButton::clicked, this, &THBXC_DataView::fbutton_findbox_handle);
    l->addWidget(fbutton_findbox);
    l->addStretch(1);
    // Navigator: first, prior, next, last of slot 1.
    const char* glyphs[] = {"|<", "<", ">", ">|"};
    const int pictures[] = {54, 7, 8, 55};
    for (int i = 0; i < 4; ++i) {
        auto* b = Button(fpanel_grid_tool, QStringLiteral("fNavigator%1").arg(i),
                         QString::fromLatin1(glyphs[i]), i, 25, QStringLiteral("csNeoSilver"));
        Picture(b, pictures[i], true);
        // The index is captured by value and is the step number Navigate expects: 0 first, 1
        // prior, 2 next, 3 last.
        connect(b, &QPushButton::clicked, this, [this, i] { Navigate(i); });
        l->addWidget(b);
    }
    l->addSpacing(50);
}

// Works out the target row in the filtered view and holds it within 0 and n - 1. With 10 rows and
// the current one 9, next gives min(9, 10) = 9 and stays put. With no current row (-1) prior and
// next both give 0, the first row.
void THBXC_DataView::Navigate(int which) {
    const int n = DSA.View(1) ? DSA.View(1)->rowCount() : 0;
    if (n == 0)
        return;
    const int cur = DSA.Current(1);
    const int to = which == 0   ? 0
                   : which == 1 ? std::max(0, cur - 1)
                   : which == 2 ? std::min(n - 1, cur + 1)
                                : n - 1;
    // The grid is moved first, under the guard in SyncSelection, so its signal does not reach the
    // data set; the data set then moves through this one SetCurrent call.
    SyncSelection(1, to);
    DSA.SetCurrent(1, to);
}

// Brings the grid to the record the data set is on. Other slots are not shown in this grid and are
// ignored, as is a move that comes before the grid exists.
void THBXC_DataView::SyncSelection(int nr, int row) {
    if (nr != 1 || !dbgrid || !dbgrid->selectionModel())
        return;
    // Moving the current index sends its signal before the call returns, so the flag has to cover
    // the whole block; otherwise the data set would be told to move again while it is still
    // reporting its own move.
    syncing_ = true;
    if (row < 0)
        dbgrid->selectionModel()->clearSelection();
    else {
        const QModelIndex i = DSA.View(1)->index(row, 0);
        dbgrid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
        dbgrid->scrollTo(i);
    }
    syncing_ = false;
}

bool THBXC_DataView::Reload(const QString& selectSql) {
    return Reload(selectSql, {});
}

// The select of a view's data set with its values; they go on the statement the open will
// run (the same text keeps them).
static void SetSelect(TpFIBDataSet* ds, const QString& selectSql,
                      const TFIBStatement::TNamedValues& params) {
    // The text goes in before the values: set earlier, they would belong to the previous
    // statement.
    ds->SelectSQL = QStringList{selectSql};
    ds->SQL = ds->SelectSQL;
    for (const auto& [name, value] : params)
        ds->ParamByName(name).SetValue(value);
}

// Puts the select on slot 1, loads it, sorts it, counts it and shows it. Needs makeView to have
// run, since the data set, the grid and the count label come from there. The sort and the count
// run between Disable and Enable, and Enable runs after a failed load as well, so the result is
// kept and returned at the end.
bool THBXC_DataView::Reload(const QString& selectSql, const TFIBStatement::TNamedValues& params) {
    DSA.tpomiar_start(1);
    SetSelect(DSA.A[1].DS.get(), selectSql, params);
    DSA.Disable(1);
    const bool ok = DSA.Load(1, *cfg.DataO);
    LSort();
    LabelCount();
    DSA.Enable(1, true);
    // Asked after Enable, when the view shows the new rows; it decides whether the row menu button
    // can be used.
    const bool any = !DSA.NoVisibleRecord(1);
    if (fbutton_gridmenu)
        fbutton_gridmenu->setEnabled(any);
    return ok;
}

// The order may be a text from the settings file, so the model's known fields are handed over
// together with it.
void THBXC_DataView::LSort() {
    DSA.LocalSort(1, dbgrid->OrderFields(), cfg.DataO->KnownFields());
}

void THBXC_DataView::LabelCount() {
    const THBXCCountLabel l = DSA.LabelCount(1);
    HTMLabel_count->setText(l.html);
    HTMLabel_count->setToolTip(l.hint);
    HTMLabel_count->setStyleSheet(
        QStringLiteral("QLabel { background: %1; }").arg(TColorToQColor(l.color).name()));
}

// An id of 0 means there is nothing to look for and counts as success, so callers can pass a
// missing id without causing a warning. The user is warned just when a real id is not in the list.
bool THBXC_DataView::LocateId(int32_t id) {
    if (id == 0)
        return true;
    if (DSA.LocateId(1, id))
        return true;
    HBX.D->OK_Warning(cfg.no_record_txt);
    return false;
}

// Switches the list to a single record. The mode and the id are set before action 0 is raised, so
// a handler that builds its select from them finds the new values.
bool THBXC_DataView::FindWith1R(int32_t id) {
    id_1r_mode = true;
    id_1r = id;
    Raise(0);
    fpanel_1r->show();
    // Closing the box also empties its filter, which could otherwise keep the wanted record
    // hidden.
    HideFindBox();
    return false;
}

// The reverse of FindWith1R: the mode is cleared first and action 0 raised last, so the handler
// goes back to the full list.
void THBXC_DataView::HidePanel1R() {
    fpanel_1r->hide();
    id_1r = 0;
    id_1r_mode = false;
    Raise(0);
}

// Visibility is asked relative to the base panel, so the answer is right even while the window or
// its tab page is not on screen.
bool THBXC_DataView::Panel1RVisible() const {
    return fpanel_1r && fpanel_1r->isVisibleTo(cfg.base_panel);
}

// Asks for an id and shows that record alone when the table has it. A negative answer ends the
// search; a fraction is cut off, so 12.7 looks for 12. The list changes only after the id was
// found, so a wrong number leaves it as it was.
bool THBXC_DataView::FindRId(const QString& table) {
    const double v = HBX.D->MiniCalc(QStringLiteral("ID"), 0);
    if (v < 0)
        return false;
    if (!DSA.IsIdInTable(1, int32_t(v), table))
        return false;
    FindWith1R(int32_t(v));
    return true;
}

bool THBXC_DataView::FindREan(const QString& table) {
    last_bar_code.clear();
    const QString code = HBX.D->GetBarCode(QStringLiteral("BARCODE"));
    if (code.isEmpty())
        return false;
    // Kept before the check digit test, so the owner can still read a scanned code that is not a
    // valid EAN-13. An empty scan leaves it cleared.
    last_bar_code = code;
    if (!Code_Ean.EAN13Validator(code))
        return false;
    const int id = Code_Ean.Ean13IDEncode(code);
    if (!DSA.IsIdInTable(1, id, table))
        return false;
    FindWith1R(id);
    return true;
}

// Applies the user's rights to the tool bar and mini tool buttons. Clone follows the edit right.
// The result also steers GridDoubleClick, which opens a record for editing only while the edit
// button is enabled.
void THBXC_DataView::login_change(bool add, bool edit, bool del, bool print) {
    if (cfg.no_lool_bar)
        return;
    // With nobody logged in all four rights are dropped, whatever the caller passed.
    if (!HBX.USR || !HBX.USR->CU.zalogowany)
        add = edit = del = print = false;
    if (fbutton_action_add)
        fbutton_action_add->setEnabled(add);
    if (fbutton_action_edit)
        fbutton_action_edit->setEnabled(edit);
    if (fbutton_action_clone)
        fbutton_action_clone->setEnabled(edit);
    if (fbutton_action_delete)
        fbutton_action_delete->setEnabled(del);
    if (fbutton_action_print)
        fbutton_action_print->setEnabled(print);
    if (mt_button_edit)
        mt_button_edit->setEnabled(edit);
    if (mt_button_print)
        mt_button_print->setEnabled(print);
}

// Writes back what makeView and BuildFindBox read, under the same keys; a key renamed here must be
// renamed there. The delayed scroll action is stopped first, even when there is nothing to save
// to, so it does not fire while the view is closing.
void THBXC_DataView::SaveIni() {
    DSA.ScrollTimerStop();
    TIniFile* ini = Settings();
    if (!ini || cfg.ini_section.isEmpty())
        return;
    const QString& s = cfg.ini_section;
    ini->WriteString(s, QStringLiteral("order"), dbgrid->OrderFields());
    ini->WriteBool(s, QStringLiteral("autosize_b"), autosize_state);
    if (cfg.useVGrid) {
        ini->WriteInteger(s, QStringLiteral("sgvgspl"), vgrid->width());
        // Hidden is asked rather than visible: a closing window makes its children invisible
        // though the person did not hide the list.
        ini->WriteBool(s, QStringLiteral("sgvgvis"), !vgrid->isHidden());
    }
    ini->WriteInteger(s, QStringLiteral("findcb"), ffb_find_combobox->currentIndex());
    ini->WriteString(s, QStringLiteral("findtxt"), ffb_find_edit->text());
    if (cfg.DataO && dbgrid)
        SaveWidths(*ini, *cfg.DataO, *dbgrid, s);
    ini->UpdateFile();
}

void THBXC_DataView::Footer_txt(const QString& html) {
    if (foolerLabel)
        foolerLabel->setText(html);
}

// The colour goes to two places, the grid's column and the header data of the rows model. A field
// the rows do not hold gives a negative index and changes the column alone.
void THBXC_DataView::SetColColor(const QString& field, TColor colour) {
    if (TQXColumn* c = dbgrid->Column(field)) {
        c->titleColor = TColorToQColor(colour);
        if (const int logical = DSA.Rows(1)->FieldIndex(field); logical >= 0)
            DSA.Rows(1)->setHeaderData(logical, Qt::Horizontal, c->titleColor, Qt::BackgroundRole);
    }
}

bool THBXC_DataView::MisCheck() const {
    return fcheckbox_m && fcheckbox_m->isChecked();
}

// Gives a condition to append to a select that already has a where part. For the alias T it is
// "And T.M <>0", or "And T.M =0" with "not" ticked. Empty means no condition: marks are not in
// use, MARK is unticked, or the alias is not a plain identifier, which is tested because it goes
// straight into the SQL text.
QString THBXC_DataView::MAsStr(const QString& alias) const {
    if (!cfg.use_column_m || !MisCheck())
        return QString();
    if (!FIB_IsSafeIdentifier(alias))
        return QString();
    return fcheckbox_m_not->isChecked() ? QStringLiteral("And ") + alias + QStringLiteral(".M =0")
                                        : QStringLiteral("And ") + alias + QStringLiteral(".M <>0");
}

// Slots run from 1 to 4, entry 0 of the arrays is unused, and other numbers are ignored. The memo
// is filled at the next change of record or MemoRefresh, not here.
void THBXC_DataView::MemoBind(int n, QPlainTextEdit* memo, const QString& field) {
    if (n < 1 || n > 4)
        return;
    cfg.memo[size_t(n)] = memo;
    cfg.memo_field[size_t(n)] = field;
}

void THBXC_DataView::MemoRefresh() {
    for (size_t n = 1; n <= 4; ++n)
        if (cfg.memo[n] && !cfg.memo_field[n].isEmpty())
            cfg.memo[n]->setPlainText(DSA.FBN(1, cfg.memo_field[n]));
}

// True the first time a tab is asked about for the current record, false after that, so a page can
// load its data once per record. ScrollHandler clears the flags. Numbers outside 0 to 20 give
// false.
bool THBXC_DataView::TestTabFlag(int nr) {
    if (nr < 0 || nr > 20)
        return false;
    if (tabs_flag[size_t(nr)])
        return false;
    tabs_flag[size_t(nr)] = true;
    return true;
}

// Raises no action itself: the choice is returned as the popup gives it, and the caller acts on
// it.
int THBXC_DataView::SimplePPEMPopup() {
    TTagPUPTable t;
    HBX.D->TagPUAdd(t, Phrase(100), 44, true);
    HBX.D->TagPUAdd(t, Phrase(102), 67, true);
    return HBX.D->TagPopUpEx(t);
}

// Puts a small copy of the edit, popup and print buttons on another panel. They carry the tool
// bar's tags and go through ButtonAction, so the owner handles them with the same code, and
// login_change keeps edit and print in step.
void THBXC_DataView::AddMiniTool(QWidget* panel) {
    panel->resize(92, 30);
    auto* l = Row(panel, 0);
    mt_button_edit = Button(panel, QStringLiteral("mt_button_edit"), QString(), 2, 30,
                            QStringLiteral("csNeoDesert"));
    Picture(mt_button_edit, 12);
    l->addWidget(mt_button_edit);
    if (cfg.show_button_popup) {
        mt_button_popup = Button(panel, QStringLiteral("mt_button_popup"), QStringLiteral("…"), 4,
                                 30, QStringLiteral("csNeoSky"));
        Picture(mt_button_popup, 55, true);
        l->addWidget(mt_button_popup);
    }
    if (cfg.show_button_print) {
        mt_button_print = Button(panel, QStringLiteral("mt_button_print"), QString(), 6, 30,
                                 QStringLiteral("csNeoSun"));
        Picture(mt_button_print, 44);
        l->addWidget(mt_button_print);
    }
    for (QPushButton* b : {mt_button_edit, mt_button_popup, mt_button_print})
        if (b)
            connect(b, &QPushButton::clicked, this,
                    [this, b] { ButtonAction(b->property("tag").toInt()); });
    l->addStretch(1);
}

// Adds record navigation to a panel outside the list, such as an edit page. The handlers keep
// copies of the pages pointer and the click function, so pages has to live as long as the buttons
// can be pressed.
void THBXC_DataView::AddNavButtons(QWidget* panel, QTabWidget* pages,
                                   std::function<void(int)> click) {
    panel->resize(220, 30);
    auto* l = Row(panel, 0);
    const char* glyphs[] = {"", "|<", "<", ">", ">|", "⌂"};
    const int margins[] = {0, 2, 2, 2, 12, 10};
    const int pictures[] = {-1, 54, 7, 8, 55, 65};
    // Counting starts at 1 and the arrays have a filler at 0. Button 3 calls Navigate(2), the next
    // record; button 5 goes to the first page instead of moving. In all five cases click is called
    // afterwards, when the new record is current.
    for (int i = 1; i <= 5; ++i) {
        dbnav[size_t(i)] =
            Button(panel, QStringLiteral("dbnav%1").arg(i), QString::fromUtf8(glyphs[i]), i, 40,
                   QStringLiteral("csNeoSilver"));
        Picture(dbnav[size_t(i)], pictures[i], true);
        l->addWidget(dbnav[size_t(i)]);
        l->addSpacing(margins[i]);
        connect(dbnav[size_t(i)], &QPushButton::pressed, this, [this, i, pages, click] {
            if (i == 5) {
                if (pages)
                    pages->setCurrentIndex(0);
            } else
                Navigate(i - 1);
            if (click)
                click(0);
        });
    }
    l->addStretch(1);
}

// Toggles only from the hidden state, so calling it twice leaves the box open; HideFindBox does
// the same the other way round.
void THBXC_DataView::ShowFindBox() {
    if (fpanel_findBox->isHidden())
        fbutton_findbox_handle();
}

void THBXC_DataView::HideFindBox() {
    if (!fpanel_findBox->isHidden())
        fbutton_findbox_handle();
}

void THBXC_DataView::fbutton_findbox_handle() {
    const bool show = fpanel_findBox->isHidden();
    fpanel_findBox->setVisible(show);
    fbutton_findbox->setStyleSheet(
        HBXC_ButtonScheme(show ? QStringLiteral("csNeoRose") : QStringLiteral("csNeoSky")));
    // Emptied both on opening and on closing, so no filter stays active behind a hidden box. If
    // there was text, the change starts the timer and the full list is back 250 ms later.
    ffb_localfiltr_edit->clear();
    if (show)
        ffb_localfiltr_edit->setFocus();
    else
        dbgrid->setFocus();
    // While the box is open the headers of the fields the filter searches carry its colour; an
    // empty value takes it off again. Fields the rows do not hold are skipped.
    for (const QString& f : localFilterFields)
        if (const int logical = DSA.Rows(1)->FieldIndex(f); logical >= 0)
            DSA.Rows(1)->setHeaderData(logical, Qt::Horizontal,
                                       show ? QVariant(QColor(0x8A, 0xFF, 0xEB)) : QVariant(),
                                       Qt::BackgroundRole);
}

// Remembers the record the SF and SF1R buttons lead back to; 0 means none and turns them off.
void THBXC_DataView::SetSFID(int32_t id) {
    fsf_id = id;
    ffb_button_sf->setEnabled(id != 0);
    ffb_button_sf1r->setEnabled(id != 0);
}

void THBXC_DataView::FilterTimer() {
    // Ends the repeating timer, so the filter does not run again until the text changes.
    xtimer.stop();
    DSA.ExtFiltr(1, ffb_localfiltr_edit->text(), localFilterFields);
    // Red tells that the typed text matches no row. A list that is empty without any filter text
    // stays white.
    ffb_localfiltr_edit->setStyleSheet(DSA.NoVisibleRecord(1) &&
                                               !ffb_localfiltr_edit->text().isEmpty()
                                           ? QStringLiteral("background: #FF0000;")
                                           : QStringLiteral("background: #FFFFFF;"));
    if (fbutton_gridmenu)
        fbutton_gridmenu->setEnabled(!DSA.NoVisibleRecord(1));
}

void THBXC_DataView::Find(bool forward) {
    // The combo box shows the names, while the search uses the field at the same position in the
    // model's other list, so the two lists must run in parallel. The index is checked against the
    // field list in case it is the shorter one.
    const int i = ffb_find_combobox->currentIndex();
    if (ffb_find_edit->text().isEmpty() || i < 0 || i >= cfg.DataO->localFindFields.size())
        return;
    DSA.ExtFind(1, forward, ffb_find_edit->text(), cfg.DataO->localFindFields[i], 0);
}

void THBXC_DataView::ReturnButton(int tag) {
    switch (tag) {
    case 0:
        // Moves within the rows already loaded and, unlike this class's own LocateId, shows no
        // warning when the record is not among them.
        DSA.LocateId(1, fsf_id);
        break;
    case 1:
        // The same steps as FindWith1R, except that the find box stays open, since the button
        // pressed is in it.
        id_1r_mode = true;
        id_1r = fsf_id;
        Raise(0);
        fpanel_1r->show();
        break;
    case 2:
        Raise(15);
        break;
    case 3:
        Raise(16);
        break;
    default:
        break;
    }
}

// Decides what a double click means. The field is noted first so the handler can read it, and a
// click outside the columns ends there. The mark column comes before the test for an empty list
// and raises 9, a toggle rather than an opening.
void THBXC_DataView::GridDoubleClick(int viewRow, int viewColumn) {
    click_field = dbgrid->FieldAt(viewColumn);
    (void)viewRow;
    if (click_field.isEmpty())
        return;
    if (click_field.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0 && cfg.use_column_m) {
        Raise(9);
        dbgrid->setFocus();
        return;
    }
    if (DSA.NoVisibleRecord(1))
        return;
    // Without tool buttons, or in selection mode, the record is chosen (13). Otherwise it is
    // edited (2), provided the edit button is enabled; a user without that right gets no action at
    // all.
    if (cfg.no_tool_button)
        Raise(13);
    else if (fbutton_action_edit && fbutton_action_edit->isEnabled() && !cfg.mode_select)
        Raise(2);
    else if (cfg.mode_select)
        Raise(13);
}

void THBXC_DataView::VGridClicked(const QPoint& viewportPos) {
    const QString a = HBX_AnchorAt(vgrid, viewportPos);
    if (a.isEmpty())
        return;
    // Stored before the action is raised, because the number 18 does not say which link was
    // clicked.
    last_anchor = a;
    Raise(18);
}

// Runs at once on a change of record, so it should stay cheap; slower work belongs to
// DelayedHandler. The tab flags are cleared before the owner's handler, which may already ask
// TestTabFlag for the new record.
void THBXC_DataView::ScrollHandler() {
    tabs_flag.fill(false);
    if (cfg.use_scroll_timer_action) {
        QFont f = HTMLabel_count->font();
        // The underlined count shows that the delayed action is still due; DelayedHandler takes
        // the line away.
        f.setUnderline(true);
        HTMLabel_count->setFont(f);
    }
    if (OnDSAfterScroll)
        OnDSAfterScroll(*DSA.A[1].DS);
    MemoRefresh();
    PlaceGridMenu();
}

void THBXC_DataView::DelayedHandler() {
    if (cfg.use_scroll_timer_action) {
        QFont f = HTMLabel_count->font();
        f.setUnderline(false);
        HTMLabel_count->setFont(f);
    }
    if (OnDSAAfterScrollTimer)
        OnDSAAfterScrollTimer();
}

void THBXC_DataView::ToggleVGrid() {
    vgrid->setVisible(vgrid->isHidden());
    SVGSet();
    // The state is read after the switch: 11 means the side list has just been hidden, 12 that it
    // has just been shown.
    Raise(vgrid->isHidden() ? 11 : 12);
}

void THBXC_DataView::SVGSet() {
    if (!fbutton_vg)
        return;
    fbutton_vg->setCursor(Qt::PointingHandCursor);
    // Asked as hidden and not as visible, because makeView calls this before the window is on
    // screen, when nothing is visible yet.
    const bool shown = !vgrid->isHidden();
    fbutton_vg->setToolTip(Phrase(shown ? 147 : 146));
    fbutton_vg->setText(shown ? QStringLiteral("‹") : QStringLiteral("›"));
}

// Lays the menu button over the GRIDMENU cell of the current row, or over column 0 when there is
// no such field. It reaches two pixels past the row on both sides: a row at 40 with height 20
// gives a button from 38, 24 high. Without a current row it is disabled and left where it is.
void THBXC_DataView::PlaceGridMenu() {
    if (!fbutton_gridmenu)
        return;
    const int cur = DSA.Current(1);
    fbutton_gridmenu->setEnabled(cur >= 0);
    if (cur < 0)
        return;
    const int top = dbgrid->rowViewportPosition(cur);
    const int h = dbgrid->rowHeight(cur);
    fbutton_gridmenu->setGeometry(-1 + dbgrid->columnViewportPosition(std::max(
                                           0, DSA.Rows(1)->FieldIndex(QStringLiteral("GRIDMENU")))),
                                  top - 2, 24, h + 4);
}

THBXC_DataViewSimple::THBXC_DataViewSimple() {
    DSA.DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
}

// For a list on a database other than the main one; the pointer is kept and not owned here.
THBXC_DataViewSimple::THBXC_DataViewSimple(TpFIBDatabase* db) {
    DSA.DB = db;
}

// The plain list: a grid in the panel, without strips, stored settings or selection mode. Call it
// once, after the public fields are set, since sizes and the timer interval are read here and not
// again.
void THBXC_DataViewSimple::MakeView() {
    if (!base_panel || !DataO)
        return;
    auto* l = new QVBoxLayout(base_panel);
    l->setContentsMargins(0, 0, 0, 0);
    dbgrid = new TQXDBGrid(base_panel);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->SetStyl(1, false);
    dbgrid->lines_count = lines_count;
    QFont f = dbgrid->font();
    f.setPointSize(font_size);
    dbgrid->setFont(f);
    l->addWidget(dbgrid);
    DSA.CreateDS(
        1,
        [this](TpFIBDataSet& ds) {
            // The handler is looked up at the time of the event, so the owner may set or change it
            // after MakeView.
            if (OnDSAfterScroll)
                OnDSAfterScroll(ds);
        },
        DataO->Q_table);
    DSA.ScrollTimerSet(1, timer_time, [this] {
        if (OnDSAAfterScrollTimer)
            OnDSAAfterScrollTimer();
    });
    dbgrid->Bind(DSA.View(1), DSA.Rows(1));
    HBXC_MakeGrid(*DataO, *dbgrid);
    connect(dbgrid, &TQXDBGrid::OrderChanged, this, [this] {
        if (!DSA.A[1].DS->SelectSQL.join(QString()).trimmed().isEmpty())
            LSort();
    });
    connect(dbgrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        click_field = dbgrid->FieldAt(i.column());
        // Rows and blank space raise the same action 1; the handler tells them apart by
        // click_field, which is empty for blank space.
        if (OnActionEvent)
            OnActionEvent(1);
    });
    // Whatever the row: below the rows too, so an empty list still adds.
    connect(dbgrid, &TQXDBGrid::BlankDoubleClicked, this, [this] {
        click_field.clear();
        if (OnActionEvent)
            OnActionEvent(1);
    });
    // Here the grid leads and the data set follows; CurrentMoved is not connected in this class,
    // so no guard against echoes is needed.
    connect(dbgrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { DSA.SetCurrent(1, now.isValid() ? now.row() : -1); });
    if (!DataO->DefaultSortField.isEmpty())
        dbgrid->SetOrderFields(DataO->DefaultSortField);
}

void THBXC_DataViewSimple::LSort() {
    DSA.LocalSort(1, dbgrid->OrderFields(), DataO->KnownFields());
}

bool THBXC_DataViewSimple::Reload(const QString& selectSql) {
    return Reload(selectSql, {});
}

// The same order of steps as in the full view, without the timing, the count label and the menu
// button. Enable follows a failed load too, and the load's result is returned after it.
bool THBXC_DataViewSimple::Reload(const QString& selectSql,
                                  const TFIBStatement::TNamedValues& params) {
    SetSelect(DSA.A[1].DS.get(), selectSql, params);
    DSA.Disable(1);
    const bool ok = DSA.Load(1, *DataO);
    // The load sorted the rows on the order the list holds; a second sort of the same order
    // would only cost time (a long list's sort takes a good part of its load).
    if (!dbgrid || HBXC_ParseOrder(dbgrid->OrderFields(), DataO->KnownFields()) != DSA.A[1].order)
        LSort();
    DSA.Enable(1, true);
    return ok;
}
