/*
 * Fills, shows, copies and prints two-column name and value grids whose cells hold HTML, and
 * offers cell helpers for ordinary table grids. VGridSet prepares a grid once; each fill then runs
 * SVBegin, the Add methods and SVEnd, with the target grid and next row kept in the tool between
 * calls. The delegate paints each cell as a small document, and HBX_AnchorAt rebuilds that
 * document to find the link under a point. Menu commands read the finished cells back as plain
 * text.
 */
#include "uHBXL_Vgrid.h"

#include "thbx_frozencells.h"
#include "thbx_htmlabel.h"
#include "uHBXC_FRX.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

// Does not call the base class paint, so a cell shows its background and the document and nothing
// else.
void THBX_HtmlCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QVariant bg = index.data(Qt::BackgroundRole);
    p->fillRect(o.rect, bg.isValid() ? bg.value<QBrush>() : QBrush(Qt::white));
    THBX_SnippetDocument doc;
    doc.setDefaultFont(o.font);
    doc.setDocumentMargin(1);
    HBX_SnippetDocument(doc, index.data().toString(), {});
    // The same painter goes on to other cells, so the shift and clip must not outlive this one.
    // The clip is set after the shift and is therefore in cell coordinates; it stops long text
    // from running into the neighbours.
    p->save();
    p->translate(o.rect.topLeft());
    p->setClipRect(QRect(0, 0, o.rect.width(), o.rect.height()));
    doc.drawContents(p);
    p->restore();
}

// Font, margin and text have to match what paint uses, or the link areas would no longer lie where
// they are seen. The point is in viewport coordinates: for a cell at (120, 36), a click at (130,
// 40) is looked up at (10, 4). The result is empty when there is no cell or no link.
QString HBX_AnchorAt(const QTableWidget* sg, const QPoint& at) {
    const QModelIndex i = sg->indexAt(at);
    if (!i.isValid())
        return QString();
    const QRect cell = sg->visualRect(i);
    THBX_SnippetDocument doc;
    doc.setDefaultFont(sg->font());
    doc.setDocumentMargin(1);
    HBX_SnippetDocument(doc, i.data().toString(), {});
    return doc.documentLayout()->anchorAt(QPointF(at - cell.topLeft()));
}

// Opens a fill at row 0. Clearing keeps the column count, so VGridSet must have given the grid its
// two columns before.
void TVGRID_Tools::SVBegin(QTableWidget* svg, int first_col_width, int second_col_width) {
    sg_ = svg;
    idx_ = 0;
    svg->clear();
    // Holds repainting back during the fill; SVEnd switches it on again, so a fill that never
    // reaches it leaves the grid frozen.
    svg->setUpdatesEnabled(false);
    svg->setRowCount(kRows);
    svg->verticalHeader()->setMinimumSectionSize(1); // separators are 2 px
    ffirst_col_width_ = first_col_width;
    fsecond_col_width_ = second_col_width;
    row_height_ = svg->verticalHeader()->defaultSectionSize();
}

// The Add methods all end here. The grid takes ownership of the new items.
void TVGRID_Tools::Row(const QString& name, const QString& value, const QColor& colour,
                       int height) {
    if (!sg_ || idx_ >= kRows)
        return; // a fill holds 100 rows; more are left out
    sg_->setRowHeight(idx_, height);
    for (int c = 0; c < 2; ++c) {
        auto* item = new QTableWidgetItem(c == 0 ? name : value);
        item->setBackground(colour);
        sg_->setItem(idx_, c, item);
    }
    ++idx_;
}

// Looks the name up in the language table when there is one, as AddBool does; AddHtml and AddNLink
// take the name as given. This is the one Add method that uses baseColor.
void TVGRID_Tools::Add(const QString& aname, const QString& aValue, bool bold) {
    Row(HBX.LANG ? HBX.LANG->frazaL(aname) : aname,
        bold ? QStringLiteral("<b>") + aValue + QStringLiteral("</b>") : aValue, baseColor,
        row_height_);
}

void TVGRID_Tools::AddBool(bool state, const QString& aname, const QString& off_txt,
                           const QString& on_txt) {
    Row(HBX.LANG ? HBX.LANG->frazaL(aname) : aname, state ? on_txt : off_txt, Qt::white,
        row_height_);
}

// The mask "<i>$$$</i>" with the value 5 gives "<i>5</i>"; a mask without the marker is shown
// unchanged.
void TVGRID_Tools::AddHtml(const QString& aname, const QString& aValue, const QString& html_mask) {
    QString v = html_mask;
    v.replace(QStringLiteral("$$$"), aValue, Qt::CaseInsensitive);
    Row(aname, v, Qt::white, row_height_);
}

// The name becomes a link only when there is a value; the anchor is put into the href as it
// stands.
void TVGRID_Tools::AddNLink(const QString& aname, const QString& aValue, const QString& anchor) {
    const QString name = aValue.isEmpty()
                             ? aname
                             : QStringLiteral("<a href=\"") + anchor + QStringLiteral("\">") +
                                   aname + QStringLiteral("</a>");
    Row(name, aValue, Qt::white, row_height_);
}

void TVGRID_Tools::AddSeparator() {
    // A row colour chosen for Add therefore lasts until the next separator.
    baseColor = Qt::white;
    Row(QString(), QString(), QColor(0x80, 0x80, 0x80), 2);
}

void TVGRID_Tools::SVEnd() {
    if (!sg_)
        return;
    // Cuts off the unused rows before the second column is measured.
    sg_->setRowCount(idx_);
    sg_->setColumnWidth(0, ffirst_col_width_);
    sg_->resizeColumnToContents(1);
    // Content 90 px wide with a set width of 100 gives 105, content of 60 gives 100.
    sg_->setColumnWidth(1, std::max(sg_->columnWidth(1) + 15, fsecond_col_width_));
    sg_->setUpdatesEnabled(true);
}

void TVGRID_Tools::VGridNoData(QTableWidget* sg) {
    sg->clear();
    sg->setRowCount(1);
    sg->setItem(0, 0, new QTableWidgetItem(QStringLiteral("NO DATA")));
    sg->setColumnWidth(0, 100);
    // Hides the value column; the next SVEnd sets both widths again.
    sg->setColumnWidth(1, 0);
}

void TVGRID_Tools::VGridSet(QTableWidget* sg, const QString& aTitle) {
    sg->setColumnCount(2);
    sg->setRowCount(kRows);
    sg->horizontalHeader()->setVisible(false);
    sg->verticalHeader()->setVisible(false);
    sg->verticalHeader()->setDefaultSectionSize(18);
    // The side grid's widths (120 px and the like for its names) were laid out for the string
    // grid's 8 point face: in it the longest names ("opt. czas przezbrajania") stand whole.
    QFont face = sg->font();
    face.setPointSize(8);
    sg->setFont(face);
    sg->setAlternatingRowColors(true);
    sg->setStyleSheet(QStringLiteral("QTableWidget { alternate-background-color: #F4F7FD; }"));
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid does not own its delegate through this call, so the parent passed to the
    // constructor is what gets it deleted.
    sg->setItemDelegate(new THBX_HtmlCellDelegate(sg));
    // VGridPrint reads this back as the page header.
    sg->setProperty("printTitle", aTitle);
}

void TVGRID_Tools::setPopupMenu(QMenu* p, const std::function<void(int)>& ev) {
    p->clear();
    const QString captions[] = {
        HBX.LANG ? HBX.LANG->fraza(147) : QString(), HBX.LANG ? HBX.LANG->fraza(100) : QString(),
        QStringLiteral("Całość dana do schowka"), QStringLiteral("Zaznaczona dana do schowka")};
    for (int tag = 0; tag < 4; ++tag) {
        // Qt reads a single & in a menu text as a shortcut mark; doubling it shows the character
        // itself.
        QAction* a = p->addAction(QString(captions[tag]).replace(u'&', QStringLiteral("&&")));
        a->setData(tag);
        // The tag and the handler are captured by value because the action fires long after this
        // call has returned. The tags 1 to 3 are the commands VGridMenu acts on; 0 does nothing
        // there.
        QObject::connect(a, &QAction::triggered, p, [ev, tag] { ev(tag); });
    }
}

void TVGRID_Tools::VGridMenu(QTableWidget* sg, int command) {
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Strips the tags, so "<b>12</b>" is copied as 12; a missing item counts as empty text.
    auto plain = [](const QTableWidgetItem* i) {
        return i ? QString(i->text()).remove(tags) : QString();
    };
    if (command == 2) {
        QStringList lines;
        // One line per row with a tab between name and value, a layout that spreadsheets split
        // into cells.
        for (int r = 0; r < sg->rowCount(); ++r)
            lines << plain(sg->item(r, 0)) + u'\t' + plain(sg->item(r, 1));
        QGuiApplication::clipboard()->setText(lines.join(u'\n'));
    } else if (command == 3 && sg->currentRow() >= 0) {
        QGuiApplication::clipboard()->setText(plain(sg->item(sg->currentRow(), 1)));
    } else if (command == 1) {
        THBX_FRX_SP sp;
        VGridPrint(sg, sp);
    }
}

void TVGRID_Tools::VGridPrint(QTableWidget* sg, THBX_FRX_SP& sp) const {
    if (!sg)
        return;
    // A copy of the texts: the grid may be refilled while the preview is open.
    auto rows = std::make_shared<std::vector<std::array<QString, 2>>>();
    for (int r = 0; r < sg->rowCount(); ++r) {
        std::array<QString, 2> row{HBX_HtmlToPlain(sg->item(r, 0) ? sg->item(r, 0)->text() : ""),
                                   HBX_HtmlToPlain(sg->item(r, 1) ? sg->item(r, 1)->text() : "")};
        if (row[0].trimmed().isEmpty() && row[1].trimmed().isEmpty())
            continue; // separators and the unused rest
        rows->push_back(std::move(row));
    }
    // Both functions hold the shared rows, which therefore live as long as either function does.
    sp.LinkDS([rows] { return int(rows->size()); },
              [rows](int r, const QString& field) {
                  // The field is one of the column names set below: V picks the value, any other
                  // the name.
                  return QVariant((*rows)[size_t(r)][field == QLatin1String("V") ? 1 : 0]);
              });
    sp.ccount = 2;
    // Columns are filled in from index 1. The widths are kept at 1 or more because VGridNoData can
    // leave the value column at 0.
    sp.cc[1] = {QStringLiteral("N"), QString(), std::max(1, sg->columnWidth(0)), 0};
    sp.cc[2] = {QStringLiteral("V"), QString(), std::max(1, sg->columnWidth(1)), 0};
    sp.header = sg->property("printTitle").toString();
    sp.header2.clear();
    sp.stopka.clear();
    sp.TableWidth(THBXC_DataObject::kPrintTotalWidth);
    sp.GenerateVariable();
    sp.Print();
}

void TSG_Tools::Rcells(QTableWidget* sg, int aCol, int aRow, const QString& txt) const {
    auto* item = new QTableWidgetItem(txt);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sg->setItem(aRow, aCol, item);
}

void TSG_Tools::Rints(QTableWidget* sg, int aCol, int aRow, int value) const {
    Rcells(sg, aCol, aRow, QString::number(value));
}

void TSG_Tools::preSet(QTableWidget* sg, int RowC, int ColC, int fRow, int fCol) const {
    sg->verticalHeader()->setDefaultSectionSize(18);
    // The fixed rows and columns are the grid's own (the callers write their titles there), not
    // the table's numbered headers; they stay while the grid scrolls.
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    THBX_FrozenCells::Freeze(sg, std::max(0, fRow), std::max(0, fCol));
    // Zero means that the grid keeps the count it has.
    if (ColC != 0)
        sg->setColumnCount(ColC);
    if (RowC != 0)
        sg->setRowCount(RowC);
    sg->setSelectionMode(QAbstractItemView::NoSelection);
}

// The prefix is the whole link target. A disabled link becomes grey text without an anchor, so a
// click on it finds nothing.
QString TSG_Tools::Link(const QString& txt, const QString& prefix, bool enabled) const {
    if (enabled)
        return QStringLiteral("<a href=\"") + prefix + QStringLiteral("\" >") + txt +
               QStringLiteral("</a>");
    return QStringLiteral("<font color=\"clGray\">") + txt + QStringLiteral("</font>");
}

// The column has to exist already. The caption goes into the table's own header, which preSet
// hides.
void TSG_Tools::SetCol(QTableWidget* sg, int nr, int aWidth, const QString& aCaption) const {
    sg->setHorizontalHeaderItem(nr, new QTableWidgetItem(aCaption));
    sg->setColumnWidth(nr, aWidth);
}

// Reads " 12 " as 12; a missing cell, an empty text or "12.5" gives 0, which callers cannot tell
// from a real zero.
int TSG_Tools::GetInteger(QTableWidget* sg, int aCol, int aRow) const {
    const QTableWidgetItem* i = sg->item(aRow, aCol);
    bool ok = false;
    const int v = i ? i->text().trimmed().toInt(&ok) : 0;
    return ok ? v : 0;
}

void TSG_Tools::SetCellBool(QTableWidget* sg, int aCol, int aRow, bool state, const QString& onTXT,
                            const QString& offTXT, const QColor& onColor,
                            const QColor& offColor) const {
    auto* item = new QTableWidgetItem(state ? onTXT : offTXT);
    item->setBackground(state ? onColor : offColor);
    sg->setItem(aRow, aCol, item);
}

// The grid owns the button, so the returned pointer is good until the cell widget is replaced or
// removed or the grid is destroyed.
QPushButton* TSG_Tools::AddButton(QTableWidget* sg, int aCol, int aRow,
                                  const QString& caption) const {
    auto* b = new QPushButton(caption);
    b->setMinimumSize(30, 30);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A disabled cell button keeps the enabled look.
    QPalette pal = b->palette();
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Button, QPalette::WindowText})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    b->setPalette(pal);
    sg->setCellWidget(aRow, aCol, b);
    return b;
}

QPushButton* TSG_Tools::AddButtonBMP(QTableWidget* sg, int aCol, int aRow,
                                     const QPixmap& img) const {
    // A cell widget is stretched to its cell; the holder takes the stretching so that the button
    // keeps its fixed size in the centre. The caller gets the button, not the holder.
    auto* cell = new QWidget;
    auto* l = new QHBoxLayout(cell);
    l->setContentsMargins(0, 0, 0, 0);
    auto* b = new QPushButton(cell);
    b->setIcon(QIcon(img));
    b->setIconSize(img.size());
    b->setFixedSize(img.size() + QSize(6, 6));
    l->addWidget(b, 0, Qt::AlignCenter);
    sg->setCellWidget(aRow, aCol, cell);
    return b;
}

QProgressBar* TSG_Tools::AddProgress(QTableWidget* sg, int aCol, int aRow, int min, int max,
                                     int value, const QColor& bcolor) const {
    auto* bar = new QProgressBar;
    // Raises a max below min to min, since std::clamp needs ordered limits. The range is set first
    // because a progress bar ignores values outside it.
    bar->setRange(min, std::max(min, max));
    bar->setValue(std::clamp(value, min, std::max(min, max)));
    bar->setTextVisible(false);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: white; border: 0px; }"
                                      " QProgressBar::chunk { background: %1; }")
                           .arg(bcolor.name()));
    sg->setCellWidget(aRow, aCol, bar);
    // The item keeps the unclamped number: with a range of 0 to 10 and a value of 15 the bar
    // stands at 10, while GetInteger on the cell returns 15.
    auto* item = new QTableWidgetItem(QString::number(value));
    item->setForeground(Qt::transparent); // the bar shows it
    sg->setItem(aRow, aCol, item);
    return bar;
}

void TSG_Tools::separator(QTableWidget* sg, int aRow, int h) const {
    if (!sg || aRow < 0 || aRow >= sg->rowCount())
        return;
    // Joins the columns after the first into one cell: with 5 columns the span is 4. With 2 there
    // is nothing to join.
    if (sg->columnCount() > 2)
        sg->setSpan(aRow, 1, 1, sg->columnCount() - 1);
    // Thin rows are the point of a separator.
    sg->verticalHeader()->setMinimumSectionSize(
        std::min(sg->verticalHeader()->minimumSectionSize(), std::max(h, 0)));
    sg->setRowHeight(aRow, h);
}

// Built on first use and shared by every caller together with its fill state, so one grid's fill
// has to reach SVEnd before another begins.
TVGRID_Tools& vgridtRef() {
    static TVGRID_Tools t;
    return t;
}

TSG_Tools& sg_toolsRef() {
    static TSG_Tools t;
    return t;
}
