/*
 * Supplies the shared graphics of the framework windows and equips text memos with colouring and
 * an editing menu. CreateHBX_RES_DM makes the single THBX_RES_DM, whose constructor renders the
 * SVG icons and builds one pop-up menu used by all memos. AdvMemoSet attaches a styler and the
 * menu to a memo; ShowMenu then notes which memo was clicked, and the chosen action sends its
 * command number to ADVMEMOEdit for that memo. Pixmaps are created throughout, so a
 * QGuiApplication must exist first.
 */
#include "uHBX_RES_DM.h"

#include "uHBXL_ui.h"

#include "platform/clock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>
#include <QtGui/QSyntaxHighlighter>
#include <QtGui/QTextCursor>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>

// Null until CreateHBX_RES_DM runs and again after the object is destroyed, so users have to test
// it.
THBX_RES_DM* HBX_RES_DM = nullptr;

namespace {

QPixmap Drawn(QSvgRenderer& r, int size) {
    QPixmap pm(size, size);
    // A new pixmap has undefined content; without the fill, the areas the drawing leaves open
    // would show it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p);
    return pm;
}

} // namespace

QPixmap HBX_SvgPixmap(const QString& name, int size) {
    // Resources linked in from a static library are not registered by themselves, so this must
    // come before the first lookup. Repeating it does no harm.
    Q_INIT_RESOURCE(ui_icons);
    const QString path = QStringLiteral(":/ui/icons/%1.svg").arg(name);
    // A missing icon gives a null pixmap, which the constructor below turns into an empty entry.
    if (!QFile::exists(path))
        return {};
    QSvgRenderer r(path);
    if (!r.isValid())
        return {};
    return Drawn(r, size);
}

// Renders the drawing once for each side instead of scaling one bitmap, so sides of 16 and 32 give
// two sharp pixmaps from which QIcon picks. A file that does not load gives a null icon.
QIcon HBX_SvgIcon(const QString& path, std::initializer_list<int> sides) {
    QIcon icon;
    QSvgRenderer r(path);
    if (!r.isValid())
        return icon;
    for (const int side : sides)
        icon.addPixmap(Drawn(r, side));
    return icon;
}

THBX_RES_DM* CreateHBX_RES_DM() {
    // The application object becomes the owner and deletes the module at its end; later calls
    // return the same instance.
    if (!HBX_RES_DM)
        HBX_RES_DM = new THBX_RES_DM(QCoreApplication::instance());
    return HBX_RES_DM;
}

namespace {

// Syntax colours of the framework memos: Pascal block words in bold, "//" comments, and
// (when asked) addresses underlined.
class TPascalMemoStyler final : public QSyntaxHighlighter {
public:
    TPascalMemoStyler(QTextDocument* doc, bool useLink) : QSyntaxHighlighter(doc), link_(useLink) {
        QStringList words = THBX_RES_DM::BlockStart() + THBX_RES_DM::BlockEnd();
        // The word boundaries on both sides keep a block word from matching inside a longer
        // identifier.
        words_ =
            QRegularExpression(QStringLiteral("\\b(") + words.join(u'|') + QStringLiteral(")\\b"),
                               QRegularExpression::CaseInsensitiveOption);
        links_ = QRegularExpression(QStringLiteral("(https?://|www\\.)\\S+"),
                                    QRegularExpression::CaseInsensitiveOption);
        keyword_.setFontWeight(QFont::Bold);
        keyword_.setForeground(QColor(0, 0, 128));
        comment_.setForeground(QColor(0, 128, 0));
        comment_.setFontItalic(true);
        linkFmt_.setForeground(QColor(0, 0, 255));
        linkFmt_.setFontUnderline(true);
    }

protected:
    // Qt calls this for one text block at a time, so a comment ends with its line. Later formats
    // overwrite earlier ones, which fixes the order: words, comment, links. In "x := 1; // end"
    // the comment starts at 8, so a block word at 11 is not made bold.
    void highlightBlock(const QString& text) override {
        const qsizetype comment = text.indexOf(THBX_RES_DM::LineComment());
        const qsizetype codeEnd = comment < 0 ? text.size() : comment;
        for (auto it = words_.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            if (m.capturedStart() < codeEnd)
                setFormat(int(m.capturedStart()), int(m.capturedLength()), keyword_);
        }
        if (comment >= 0)
            setFormat(int(comment), int(text.size() - comment), comment_);
        // Links come last because the slashes inside an address also count as the start of a
        // comment; this gives the address its link format back.
        if (link_)
            for (auto it = links_.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                setFormat(int(m.capturedStart()), int(m.capturedLength()), linkFmt_);
            }
    }

private:
    bool link_;
    QRegularExpression words_, links_;
    QTextCharFormat keyword_, comment_, linkFmt_;
};

struct MenuItem {
    const char* caption; // nullptr: separator
    int command;
};

// The order is fixed by the translated captions, which HBX_ApplyMemoMenuCaptions assigns by
// position with separators counted. The command is what ADVMEMOEdit switches on and differs from
// the position: item 5 is command 8.
const MenuItem kMemoMenu[] = {
    {"wklej tekst ze schowka", 1},
    {"wstaw date", 2},
    {"wstaw date i czas", 3},
    {"wstaw rozdzielacz ____", 4},
    {nullptr, 0},
    {"oznacz zaznaczony tekst znacznikami ^ ^", 8},
    {"oznacz zaznaczony tekst znacznikami | |", 9},
    {"oznacz zaznaczony tekst znacznikami \" \"", 10},
    {"oznacz zaznaczony tekst znacznikami { }", 11},
    {"wstaw // na początku linii", 12},
    {nullptr, 0},
    {"Drukuj", 13},
    {"Zapisz całość do schowka", 14},
};

QPixmap Arrow(bool up) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    QPolygon tri;
    if (up)
        tri << QPoint(8, 4) << QPoint(13, 11) << QPoint(3, 11);
    else
        tri << QPoint(3, 5) << QPoint(13, 5) << QPoint(8, 12);
    p.drawPolygon(tri);
    return pm;
}

void StyleMemo(QPlainTextEdit* memo, bool useLink) {
    // One styler per document; a second call replaces the first.
    const auto old = memo->document()->findChildren<QSyntaxHighlighter*>();
    // The highlighters are children of the document, so any highlighter found there is removed,
    // not just this class. Two left in place would both format the same text.
    for (QSyntaxHighlighter* h : old)
        delete h;
    new TPascalMemoStyler(memo->document(), useLink);
}

} // namespace

THBX_RES_DM::THBX_RES_DM(QObject* owner) : QObject(owner) {
    InstallGuiUtilities();
    Image_up = Arrow(true);
    Image_dn = Arrow(false);
    // The pictures are numbered from 1, so they go to places 1 to 7 of ImageD and place 0 is not
    // set here.
    for (int i = 1; i <= 7; ++i)
        ImageD[size_t(i)] = HBX_SvgPixmap(QStringLiteral("d%1").arg(i), 64);
    for (int i = 0; i <= 9; ++i) {
        const QString name = QStringLiteral("i%1").arg(i);
        ImageList_info_box.append(HBX_SvgPixmap(name, 16));
    }
    for (int i = 0; i < kFrameworkIcons; ++i) {
        const QString name = QStringLiteral("f%1").arg(i);
        const QPixmap big = HBX_SvgPixmap(name, 24);
        // A missing drawing still adds an empty icon, so the place in the list stays equal to the
        // number in the file name.
        ImageList_icob.append(big.isNull() ? QIcon() : QIcon(big));
        const QPixmap small = HBX_SvgPixmap(name, 16);
        ImageList_sico.append(small.isNull() ? QIcon() : QIcon(small));
    }
    // A QMenu can have only a widget as parent and this module is a plain QObject, so the
    // destructor deletes the menu.
    menu_ = new QMenu();
    for (const MenuItem& it : kMemoMenu) {
        if (!it.caption) {
            menu_->addSeparator();
            continue;
        }
        QAction* a = menu_->addAction(QString::fromUtf8(it.caption));
        // Copied into the lambda, which runs long after this loop has ended.
        const int cmd = it.command;
        connect(a, &QAction::triggered, this, [this, cmd] {
            if (menuMemo_)
                ADVMEMOEdit(cmd, menuMemo_);
        });
    }
}

THBX_RES_DM::~THBX_RES_DM() {
    delete menu_;
    if (HBX_RES_DM == this)
        HBX_RES_DM = nullptr;
}

// Lists the numbers that have a drawing; gaps are left out, so with f0 and f2 alone the result is
// 0, 2.
QList<int> THBX_RES_DM::FrameworkIconIndices() {
    Q_INIT_RESOURCE(ui_icons);
    QList<int> r;
    for (int i = 0; i < kFrameworkIcons; ++i)
        if (QFile::exists(QStringLiteral(":/ui/icons/f%1.svg").arg(i)))
            r.append(i);
    return r;
}

QStringList THBX_RES_DM::AlertHints() {
    return {QString::fromUtf8("Następny"), QStringLiteral("Poprzedni"), QStringLiteral("zamknij"),
            QString::fromUtf8("usuń")};
}

QString THBX_RES_DM::AlertPosition(int current, int count) {
    // For 2 and 5 the text is " 2 of 5", with the leading blank.
    return QStringLiteral(" %1 of %2").arg(current).arg(count);
}

int THBX_RES_DM::MemoMenuCommand(int item) {
    constexpr int n = int(sizeof kMemoMenu / sizeof kMemoMenu[0]);
    // A position outside the menu gives 0, the same answer as a separator.
    return (item >= 0 && item < n) ? kMemoMenu[item].command : 0;
}

void THBX_RES_DM::AdvMemoSet(QPlainTextEdit* memo, bool use_link) {
    if (!memo)
        return;
    StyleMemo(memo, use_link);
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    // Once per memo, so a second set-up does not run every command twice.
    static const char* const kHooked = "hbx_memo_menu";
    if (memo->property(kHooked).toBool())
        return;
    memo->setProperty(kHooked, true);
    // The connection ends when either the memo or this module is destroyed, so the captured
    // pointers are not used after that.
    connect(memo, &QWidget::customContextMenuRequested, this,
            [this, memo](const QPoint& pos) { ShowMenu(memo, pos); });
}

// Leaves the context menu policy alone, so the memo keeps the menu it had.
void THBX_RES_DM::AdvMemoSetOnlyStyle(QPlainTextEdit* memo, bool use_link) {
    if (!memo)
        return;
    StyleMemo(memo, use_link);
}

void THBX_RES_DM::ShowMenu(QPlainTextEdit* memo, const QPoint& pos) {
    // popup() returns at once and the action fires later, so the memo has to be noted before the
    // menu opens.
    menuMemo_ = memo;
    menu_->popup(memo->viewport()->mapToGlobal(pos));
}

// Works on a copy of the memo's cursor, which edits the document directly. Commands that end with
// break put the cursor back at the end, so the caret lands behind the inserted text; those that
// return leave that step out.
void THBX_RES_DM::ADVMEMOEdit(int nr, QPlainTextEdit* memo) {
    if (!memo)
        return;
    QTextCursor c = memo->textCursor();
    auto wrap = [&](const QString& mark) {
        QString sel = c.selectedText();
        // selectedText() separates lines with U+2029, which is turned back into a line feed before
        // inserting. With the mark "^", "abc" becomes "^abc^", and an empty selection gives "^^".
        sel.replace(QChar::ParagraphSeparator, u'\n');
        c.insertText(mark + sel + mark);
    };
    // Read once, so the date and time of command 3 belong to the same moment.
    const TDateTime now = plat::Clock().Now();
    switch (nr) {
    case 1:
        if (QGuiApplication::clipboard())
            c.insertText(QGuiApplication::clipboard()->text());
        break;
    case 2:
        c.insertText(myTime.DateStr(now) + u' ');
        break;
    case 3:
        c.insertText(myTime.DateStr(now) + QStringLiteral("  ") + myTime.TimeStr(now) + u' ');
        break;
    case 4:
        c.insertText(QString(50, u'_'));
        break;
    case 8:
        wrap(QStringLiteral("^"));
        break;
    case 9:
        wrap(QStringLiteral("|"));
        break;
    case 10:
        wrap(QStringLiteral("\""));
        break;
    // The opening and closing marks differ, so wrap, which puts the same mark on both sides, does
    // not fit.
    case 11: {
        QString sel = c.selectedText();
        sel.replace(QChar::ParagraphSeparator, u'\n');
        c.insertText(u'{' + sel + u'}');
        break;
    }
    case 12: {
        QTextCursor line = c; // the caret stays where it was
        // Only the line holding the caret gets the slashes, even when the selection covers several
        // lines.
        line.movePosition(QTextCursor::StartOfBlock);
        line.insertText(QStringLiteral("//"));
        return;
    }
    case 13:
        // Printing is left to a handler set from outside; without one the command does nothing.
        if (OnPrintMemo)
            OnPrintMemo(memo);
        return;
    case 14:
        // copy() takes only the selection, so everything is selected first and stays selected
        // afterwards.
        memo->selectAll();
        memo->copy();
        return;
    default:
        return;
    }
    memo->setTextCursor(c);
}
