#pragma once
// Draws the items of a list or grid as the suite's HTML-like snippets (bold, colours, indents,
// pictures of the label's image list), so a check list or month list shows its entries as
// marked up. Check boxes, selection and editing stay the style's own.

#include <QtCore/QList>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyledItemDelegate>

class THBX_SnippetDocument;

class THBX_HTMLItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit THBX_HTMLItemDelegate(QObject* parent = nullptr);

    // Pictures for "idx:N" in the entries; a missing index shows nothing.
    QList<QPixmap> images;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The entry's text without its markup, for look-ups and copies.
    static QString PlainText(const QModelIndex& index);

private:
    void Fill(THBX_SnippetDocument& doc, const QStyleOptionViewItem& option,
              const QString& html) const;
};
