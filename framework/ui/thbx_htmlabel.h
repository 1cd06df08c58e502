#pragma once
// The rich label of the framework windows: shows the suite's HTML-like snippets (bold, italic,
// underline, font colours by name or value, "<br>", indents, pictures of an image list by
// index, anchors whose clicks the window handles) and can size itself to its text.

#include <QtCore/QList>
#include <QtGui/QPixmap>
#include <QtGui/QTextDocument>
#include <QtWidgets/QTextBrowser>

// The widest indent column, in pixels: wider than any screen a label stands on.
inline constexpr int kHBX_IndentMax = 8192;

// The snippet as Qt rich text: "<img "idx:3">" and "<IMG src="idx:3">" become images of the
// label's list, "<IND x="25">" and "<ind="25">" an indent to 25 px, colours such as clRed or
// $000000FF (the platform's 00BBGGRR value) become #RRGGBB. Everything else is passed on.
QString HBX_HtmlToRichText(const QString& html);
// A platform colour text (clRed, $00BBGGRR, #RRGGBB) as #RRGGBB; empty when unreadable.
QString HBX_ColorTextToHtml(const QString& text);
// Indents are columns: after this, the text behind each indent starts that many pixels from
// the start of its line (text already past the column is followed straight on); a column is
// at most the document's text width when it has one. Runs after the document has its text,
// fonts and pictures.
void HBX_ApplyIndents(QTextDocument& doc);
// A snippet's document without a view: its pictures come from its own list by "idx:N" only.
// Any other source shows nothing and is never opened (Qt's own loader would read a file
// or a device of that name).
class THBX_SnippetDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;
    QList<QPixmap> images;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Fills the document with the snippet: the pictures it names from images (a missing index
// shows nothing), then the indents as columns.
void HBX_SnippetDocument(THBX_SnippetDocument& doc, const QString& html,
                         const QList<QPixmap>& images);

class THBX_HTMLabel : public QTextBrowser {
    Q_OBJECT
public:
    explicit THBX_HTMLabel(QWidget* parent = nullptr);

    void SetHTML(const QString& html);
    QString HTML() const { return html_; }
    // Pictures for "idx:N"; a missing index, and any other source, shows nothing.
    void SetImages(const QList<QPixmap>& images);
    void SetFontColor(const QColor& c);
    void SetFontSize(int pt);
    // Resizes the label to its text, wrapping at maxWidth.
    void AutoSize(int maxWidth = 700);
    // Shows the snippet at the size of its text (none when it is empty), as a label of a row
    // of texts shows its changing text.
    void SetHTMLSized(const QString& html, int maxWidth = 700);
    // With on, the label is as high as its text at the width its layout gives it, whatever
    // text it is given.
    void SetFitHeight(bool on);
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The href of the anchor that was clicked.
    void AnchorClick(const QString& anchor);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    // The indent columns are laid out at the label's width: a new width lays them out again.
    void resizeEvent(QResizeEvent* e) override;

private:
    QString html_;
    QList<QPixmap> images_;
    bool fit_height_ = false;
};
