/*
 * Paints each item in two passes: the style draws it with the text taken out, then a snippet
 * document made from that text is drawn into the rectangle the style reserves for text. Painting
 * and measuring both build their document through Fill, so font, margin and pictures agree between
 * them. Each call makes a new document from the index; nothing is kept from one call to the next.
 */
#include "thbx_htmlitemdelegate.h"

#include "thbx_htmlabel.h"
#include "uHBX_D.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <cmath>

THBX_HTMLItemDelegate::THBX_HTMLItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void THBX_HTMLItemDelegate::Fill(THBX_SnippetDocument& doc, const QStyleOptionViewItem& option,
                                 const QString& html) const {
    doc.setDocumentMargin(1);
    doc.setDefaultFont(option.font);
    HBX_SnippetDocument(doc, html, images);
}

void THBX_HTMLItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString html = opt.text;
    // The markup lives on in html; left in opt it would be drawn raw by the style beneath the
    // snippet.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    THBX_SnippetDocument doc;
    Fill(doc, opt, html);
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    QAbstractTextDocumentLayout::PaintContext ctx;
    const bool selected = opt.state & QStyle::State_Selected;
    ctx.palette = opt.palette;
    ctx.palette.setColor(QPalette::Text,
                         opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->save();
    // Centres the text vertically, but a document taller than the cell starts at the top: height
    // 20 and document 30 give an offset of 0, not -5.
    const qreal top = r.top() + std::max<qreal>(0, (r.height() - doc.size().height()) / 2);
    painter->translate(r.left(), top);
    ctx.clip = QRectF(0, 0, r.width(), r.height());
    painter->setClipRect(ctx.clip);
    doc.documentLayout()->draw(painter, ctx);
    painter->restore();
}

QSize THBX_HTMLItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    THBX_SnippetDocument doc;
    Fill(doc, opt, opt.text);
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // Rounded up so that no fraction is cut: an ideal width of 80.2 gives 81 + 24 = 105, unless
    // the base hint is wider.
    return {std::max(base.width(), int(std::ceil(doc.idealWidth())) + 24),
            std::max(base.height(), int(std::ceil(doc.size().height())))};
}

QString THBX_HTMLItemDelegate::PlainText(const QModelIndex& index) {
    return HBX_HtmlToPlain(index.data(Qt::DisplayRole).toString());
}
