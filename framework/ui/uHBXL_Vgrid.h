#pragma once
// The side grid beside a list (a two-column name/value grid for the current record) and small
// cell helpers for string grids. One global instance of each: vgridt and sg_tools.

#include <QtGui/QColor>
#include <QtWidgets/QStyledItemDelegate>
#include <functional>

class QMenu;
class QPixmap;
class QProgressBar;
class QPushButton;
class QTableWidget;
class THBX_FRX_SP;

// Draws a cell's text as the HTML subset of the grids (bold, italic, font colours and sizes in
// points, indents, links), as the framework's snippets read.
class THBX_HtmlCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The link under a point of a side-grid cell (viewport coordinates), empty for none.
QString HBX_AnchorAt(const QTableWidget* sg, const QPoint& at);

class TVGRID_Tools {
public:
    static constexpr int kRows = 100;
    QColor baseColor = Qt::white;

    void SVBegin(QTableWidget* svg, int first_col_width, int second_col_width);
    void Add(const QString& aname, const QString& aValue, bool bold);
    void AddBool(bool state, const QString& aname, const QString& off_txt, const QString& on_txt);
    void AddHtml(const QString& aname, const QString& aValue, const QString& html_mask);
    void AddNLink(const QString& aname, const QString& aValue, const QString& anchor);
    void AddSeparator();
    void SVEnd();
    void VGridNoData(QTableWidget* sg);
    void VGridSet(QTableWidget* sg, const QString& aTitle);
    // Four commands: 0 hide the side grid, 1 print, 2 copy all, 3 copy the selected value.
    void setPopupMenu(QMenu* p, const std::function<void(int command)>& ev);
    void VGridMenu(QTableWidget* sg, int command);
    // The grid's rows through the simple print: its title (VGridSet) as the header, name and
    // value of every row as text (markup and links dropped, separator rows left out), the
    // widths in the grid's proportions; then the print's preview.
    void VGridPrint(QTableWidget* sg, THBX_FRX_SP& sp) const;

private:
    void Row(const QString& name, const QString& value, const QColor& colour, int height);
    QTableWidget* sg_ = nullptr;
    int idx_ = 0;
    int ffirst_col_width_ = 0;
    int fsecond_col_width_ = 0;
    int row_height_ = 18;
};

class TSG_Tools {
public:
    void Rcells(QTableWidget* sg, int aCol, int aRow, const QString& txt) const;
    void Rints(QTableWidget* sg, int aCol, int aRow, int value) const;
    void preSet(QTableWidget* sg, int RowC, int ColC, int fRow, int fCol) const;
    QString Link(const QString& txt, const QString& prefix, bool enabled) const;
    void SetCol(QTableWidget* sg, int nr, int aWidth, const QString& aCaption) const;
    int GetInteger(QTableWidget* sg, int aCol, int aRow) const;
    void SetCellBool(QTableWidget* sg, int aCol, int aRow, bool state, const QString& onTXT,
                     const QString& offTXT, const QColor& onColor, const QColor& offColor) const;
    // A button filling the cell (at least 30 x 30 px) with that caption; the caller connects
    // its click. A disabled one looks like an enabled one.
    QPushButton* AddButton(QTableWidget* sg, int aCol, int aRow, const QString& caption) const;
    // A button of the picture's size showing it, centred in the cell, without caption.
    QPushButton* AddButtonBMP(QTableWidget* sg, int aCol, int aRow, const QPixmap& img) const;
    // A bar from min to max in bcolor on white, without text; the cell's value becomes value.
    QProgressBar* AddProgress(QTableWidget* sg, int aCol, int aRow, int min, int max, int value,
                              const QColor& bcolor) const;
    // Row aRow from column 1 on becomes one cell; the row gets height h.
    void separator(QTableWidget* sg, int aRow, int h) const;
    void test() const {}
};

TVGRID_Tools& vgridtRef();
TSG_Tools& sg_toolsRef();
#define vgridt (vgridtRef())
#define sg_tools (sg_toolsRef())
