#include "thbx_htmlabel.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QResizeEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QScrollBar>

#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct NamedColour {
    const char* name;
    const char* html;
};

const NamedColour kNamed[] = {
    {"clblack", "#000000"},      {"clmaroon", "#800000"},     {"clgreen", "#008000"},
    {"clolive", "#808000"},      {"clnavy", "#000080"},       {"clpurple", "#800080"},
    {"clteal", "#008080"},       {"clgray", "#808080"},       {"clgrey", "#808080"},
    {"clsilver", "#C0C0C0"},     {"clred", "#FF0000"},        {"cllime", "#00FF00"},
    {"clyellow", "#FFFF00"},     {"clblue", "#0000FF"},       {"clfuchsia", "#FF00FF"},
    {"claqua", "#00FFFF"},       {"clwhite", "#FFFFFF"},      {"clskyblue", "#A6CAF0"},
    {"clcream", "#FFFBF0"},      {"clmoneygreen", "#C0DCC0"}, {"clmedgray", "#A4A0A0"},
    {"clwindowtext", "#000000"},
};

} // namespace

QString HBX_ColorTextToHtml(const QString& text) {
    const QString t = text.trimmed();
    for (const NamedColour& n : kNamed)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return QLatin1String(n.html);
    if (t.startsWith(u'$')) {
        bool ok = false;
        const uint v = t.mid(1).toUInt(&ok, 16);
        if (!ok)
            return {};
        return QStringLiteral("#%1%2%3")
            .arg(v & 0xFF, 2, 16, QChar(u'0'))
            .arg((v >> 8) & 0xFF, 2, 16, QChar(u'0'))
            .arg((v >> 16) & 0xFF, 2, 16, QChar(u'0'))
            .toUpper();
    }
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (hex.match(t).hasMatch())
        return t.toUpper();
    // Names Qt knows (red, navy) pass through.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z]+$"));
    return word.match(t).hasMatch() ? t : QString();
}

QString HBX_HtmlToRichText(const QString& html) {
    QString s = html;
    // A picture of the label's list, its source quoted or not as Qt's parser takes it. Qt's
    // parser also takes a tag the text ends in before its '>', so such a tag goes the same way
    // as the closed one.
    static const QRegularExpression img(
        QStringLiteral("<img\\s+(?:src\\s*=\\s*)?([\"']?)idx:(\\d+)\\1(?=[\\s/>]|$)[^>]*(?:>|$)"),
        QRegularExpression::CaseInsensitiveOption);
    s.replace(img, QStringLiteral("<img src=\"idx:\\2\">"));
    // Any other picture shows nothing: a label never loads a file or an address.
    static const QRegularExpression other(
        QStringLiteral("<img\\b(?!\\s+src=\"idx:\\d+\">)[^>]*(?:>|$)"),
        QRegularExpression::CaseInsensitiveOption);
    s.remove(other);
    // Both indent forms of the snippets: <ind x="40"> and <ind="40">. A column past any
    // label's width would overflow the layout's fixed-point positions.
    static const QRegularExpression ind(QStringLiteral("<ind(?:\\s+x)?\\s*=\\s*\"?(\\d+)\"?\\s*>"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString indented;
    qsizetype from = 0;
    for (auto it = ind.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int column =
            std::min(plat::ReadInt32(m.capturedView(1)).value_or(kHBX_IndentMax), kHBX_IndentMax);
        indented += QStringView(s).mid(from, m.capturedStart() - from);
        indented += QStringLiteral("<img src=\"spacer:%1\" width=\"%1\" height=\"1\">").arg(column);
        from = m.capturedEnd();
    }
    indented += QStringView(s).mid(from);
    s = indented;
    // The snippets' font sizes are points, not the 1..7 steps of HTML.
    static const QRegularExpression size(QStringLiteral("<font([^>]*)\\ssize\\s*=\\s*\"(\\d+)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    s.replace(size, QStringLiteral("<font\\1 style=\"font-size:\\2pt\""));
    static const QRegularExpression colour(QStringLiteral("color\\s*=\\s*\"([^\"]*)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    for (auto it = colour.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        const QString c = HBX_ColorTextToHtml(m.captured(1));
        out += QStringLiteral("color=\"%1\"").arg(c.isEmpty() ? QStringLiteral("#000000") : c);
        last = m.capturedEnd();
    }
    out += s.mid(last);
    return out;
}

void HBX_ApplyIndents(QTextDocument& doc) {
    struct Spacer {
        int pos;
        int column;
    };
    std::vector<Spacer> spacers;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat())
                continue;
            const QString name = f.charFormat().toImageFormat().name();
            if (name.startsWith(QLatin1String("spacer:")))
                for (int k = 0; k < f.length(); ++k)
                    spacers.push_back(
                        {f.position() + k,
                         plat::ReadInt32(QStringView(name).mid(7)).value_or(kHBX_IndentMax)});
        }
    if (spacers.empty())
        return;
    // Measured on a copy without a view: a label's own document is laid out only once the
    // label has its width. The copy asks the document for its pictures, so it finds the same
    // ones and opens nothing either.
    std::unique_ptr<QTextDocument> measure(doc.clone(&doc));
    measure->setTextWidth(-1);
    const int widest =
        doc.textWidth() > 0 ? std::min(int(doc.textWidth()), kHBX_IndentMax) : kHBX_IndentMax;
    // In text order, so every earlier spacer of the line has its width when the next one is
    // measured.
    for (const Spacer& sp : spacers) {
        measure->documentLayout()->documentSize(); // lays the changed text out
        const QTextBlock b = measure->findBlock(sp.pos);
        const QTextLayout* tl = b.layout();
        const int rel = sp.pos - b.position();
        const QTextLine line = tl ? tl->lineForTextPosition(rel) : QTextLine();
        if (!line.isValid())
            continue;
        const int column = std::clamp(sp.column, 0, widest);
        const qreal width = std::max<qreal>(0, column - (line.cursorToX(rel) - line.x()));
        for (QTextDocument* d : {measure.get(), &doc}) {
            QTextCursor c(d);
            c.setPosition(sp.pos);
            c.setPosition(sp.pos + 1, QTextCursor::KeepAnchor);
            QTextImageFormat img = c.charFormat().toImageFormat();
            img.setWidth(width);
            c.setCharFormat(img);
        }
    }
}

namespace {

QVariant HBX_SnippetResource(const QUrl& name, const QList<QPixmap>& images) {
    const QString n = name.toString();
    // Only the plain digits the snippet's own picture tags carry: a sign or a blank is no
    // index, whichever way the name got here.
    const QStringView digits = QStringView(n).mid(4);
    if (n.startsWith(QLatin1String("idx:")) && !digits.isEmpty() &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        const std::optional<int32_t> i = plat::ReadInt32(digits);
        if (i && *i < images.size() && !images.at(*i).isNull())
            return images.at(*i);
    }
    // A picture that is not there is still a picture: for an empty one Qt would try the name
    // as a file of its own.
    QPixmap none(1, 1);
    none.fill(Qt::transparent);
    return none;
}

} // namespace

QVariant THBX_SnippetDocument::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource)
        return HBX_SnippetResource(name, images);
    return QByteArray(""); // no style sheet from anywhere
}

void HBX_SnippetDocument(THBX_SnippetDocument& doc, const QString& html,
                         const QList<QPixmap>& images) {
    doc.images = images;
    doc.setHtml(HBX_HtmlToRichText(html));
    HBX_ApplyIndents(doc);
}

THBX_HTMLabel::THBX_HTMLabel(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    document()->setDocumentMargin(2);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& u) { emit AnchorClick(u.toString()); });
}

void THBX_HTMLabel::SetHTML(const QString& html) {
    html_ = html;
    setHtml(HBX_HtmlToRichText(html));
    HBX_ApplyIndents(*document());
    if (fit_height_)
        updateGeometry(); // its height follows the text
}

void THBX_HTMLabel::SetFitHeight(bool on) {
    fit_height_ = on;
    QSizePolicy p = sizePolicy();
    p.setVerticalPolicy(on ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    p.setHeightForWidth(on);
    setSizePolicy(p);
    updateGeometry();
}

bool THBX_HTMLabel::hasHeightForWidth() const {
    return fit_height_ || QTextBrowser::hasHeightForWidth();
}

int THBX_HTMLabel::heightForWidth(int w) const {
    if (!fit_height_)
        return QTextBrowser::heightForWidth(w);
    // The text laid out at that width, on a copy: the label's own keeps its width.
    std::unique_ptr<QTextDocument> d(document()->clone());
    d->setTextWidth(std::max(1, w - 2 * frameWidth()));
    return int(std::ceil(d->size().height())) + 2 * frameWidth();
}

QSize THBX_HTMLabel::sizeHint() const {
    const QSize base = QTextBrowser::sizeHint();
    return fit_height_ ? QSize(base.width(), heightForWidth(width() > 1 ? width() : base.width()))
                       : base;
}

QSize THBX_HTMLabel::minimumSizeHint() const {
    const QSize base = QTextBrowser::minimumSizeHint();
    return fit_height_ ? QSize(base.width(), 0) : base;
}

void THBX_HTMLabel::resizeEvent(QResizeEvent* e) {
    QTextBrowser::resizeEvent(e);
    if (e->size().width() != e->oldSize().width() && !html_.isEmpty())
        SetHTML(html_);
}

void THBX_HTMLabel::SetImages(const QList<QPixmap>& images) {
    images_ = images;
    if (!html_.isEmpty())
        SetHTML(html_);
}

void THBX_HTMLabel::SetFontColor(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
    setStyleSheet(
        QStringLiteral("QTextBrowser { background: transparent; color: %1; }").arg(c.name()));
}

void THBX_HTMLabel::SetFontSize(int pt) {
    QFont f = font();
    f.setPointSize(std::max(pt, 1));
    setFont(f);
    document()->setDefaultFont(f);
    if (!html_.isEmpty())
        SetHTML(html_); // the columns move with the font
}

void THBX_HTMLabel::AutoSize(int maxWidth) {
    QTextDocument* d = document();
    d->setTextWidth(-1);
    const qreal ideal = std::min<qreal>(d->idealWidth(), maxWidth);
    d->setTextWidth(ideal);
    const QSize s(int(std::ceil(ideal)) + 4, int(std::ceil(d->size().height())) + 4);
    setFixedSize(s);
}

void THBX_HTMLabel::SetHTMLSized(const QString& html, int maxWidth) {
    if (html == html_ && !html.isEmpty())
        return;
    SetHTML(html);
    if (html.isEmpty())
        setFixedSize(0, 0);
    else
        AutoSize(maxWidth);
}

QVariant THBX_HTMLabel::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource)
        return HBX_SnippetResource(name, images_);
    // No style sheet or page from anywhere: an empty one, so the document loads none itself.
    return QByteArray("");
}
