/*
 * Runs a modal dialog around one memo: the first show loads text and switch from CFG_CFG, and a
 * save has to pass Compile() before Store() writes both back. Register() fills the compiler and
 * the list of routine lines together, and that list feeds both the completion popup and the hint
 * for the word at the cursor. The echanged flag rises with each text change, falls after a load or
 * a stored save, and decides whether reject() asks first. The styler works from the memo's
 * document and hands open comments from line to line through Qt's block state.
 */
#include "uScript_Edit.h"

#include "hbx_program_face.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_RES_DM.h"
#include "uMES_Script.h"

#include <QtCore/QSet>
#include <QtCore/QStringListModel>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kTimerMs = 400;

// Built on the first call and shared afterwards. The keys are lower case, so "While" misses and
// "while" hits; callers lower the word first.
const QSet<QString>& ReservedWords() {
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const QString& w : THBX_RES_DM::BlockStart() + THBX_RES_DM::BlockEnd())
            s.insert(w.toLower());
        for (const char* w :
             {"and",     "array",   "as",       "break",  "const", "continue", "div",
              "do",      "downto",  "else",     "except", "exit",  "false",    "finally",
              "for",     "forward", "function", "goto",   "if",    "in",       "is",
              "label",   "mod",     "nil",      "not",    "of",    "or",       "procedure",
              "program", "repeat",  "set",      "shl",    "shr",   "string",   "then",
              "to",      "true",    "type",     "until",  "uses",  "var",      "while",
              "with",    "xor"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

bool WordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// What a line leaves open for the next one. Qt reports -1 where no state exists, so these values
// stay at 0 and above.
enum TBlockState { kCode = 0, kBrace = 1, kParen = 2 };

} // namespace

// ---------------------------------------------------------------------------------------------
// Styler

TPascalScriptStyler::TPascalScriptStyler(QTextDocument* doc) : QSyntaxHighlighter(doc) {
    keyword_.setFontWeight(QFont::Bold);
    keyword_.setForeground(QColor(0, 0, 128));
    comment_.setForeground(QColor(0, 128, 0));
    comment_.setFontItalic(true);
    string_.setForeground(QColor(160, 0, 160));
    number_.setForeground(QColor(0, 96, 160));
}

bool TPascalScriptStyler::IsReserved(const QString& lowerWord) {
    return ReservedWords().contains(lowerWord);
}

// Scans one line from left to right, colouring the piece recognised at i and moving i past it. Qt
// goes on to the following lines when the stored state changes, so typing an opening brace
// recolours the text below it.
void TPascalScriptStyler::highlightBlock(const QString& text) {
    const qsizetype n = text.size();
    // The first line has no predecessor and gets -1, which is read as plain code.
    int state = std::max(previousBlockState(), 0);
    qsizetype i = 0;
    const QString comment = THBX_RES_DM::LineComment();
    while (i < n) {
        if (state != kCode) {
            const QString close = state == kBrace ? QStringLiteral("}") : QStringLiteral("*)");
            const qsizetype end = text.indexOf(close, i);
            // Without a closing mark the rest of the line is comment and state stays open. An
            // empty line skips the loop, so an open comment passes through it unchanged.
            if (end < 0) {
                setFormat(int(i), int(n - i), comment_);
                i = n;
                break;
            }
            setFormat(int(i), int(end + close.size() - i), comment_);
            i = end + close.size();
            state = kCode;
            continue;
        }
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        // Tested before the other cases, so a quote or brace behind the comment mark opens
        // nothing. state is still kCode here, so the comment ends with its line.
        if (text.mid(i, comment.size()) == comment) {
            setFormat(int(i), int(n - i), comment_);
            break;
        }
        // i stays on the brace so that the next pass colours it with its text. In "x {a} y" the
        // braces are at 2 and 4: the format starts at 2 with length 3, and i goes on to 5.
        if (c == u'{') {
            state = kBrace;
            continue;
        }
        if (c == u'(' && next == u'*') {
            // The opening pair is stepped over before the end is searched for; otherwise the star
            // in "(*)" would count for both marks.
            setFormat(int(i), 2, comment_);
            i += 2;
            state = kParen;
            continue;
        }
        if (c == u'\'') {
            // An unclosed string stops at the end of its line. A doubled quote needs no case of
            // its own: 'it''s' is coloured as two touching strings, 0 to 3 and 4 to 6.
            qsizetype end = text.indexOf(u'\'', i + 1);
            end = end < 0 ? n : end + 1;
            setFormat(int(i), int(end - i), string_);
            i = end;
            continue;
        }
        if (c.isDigit() || (c == u'$' && next.isLetterOrNumber())) {
            qsizetype end = i + 1;
            // Letters and dots are taken in as well, so $1F, 1.5 and 2e3 are one piece each.
            while (end < n && (text[end].isLetterOrNumber() || text[end] == u'.'))
                ++end;
            setFormat(int(i), int(end - i), number_);
            i = end;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            // The whole word is taken before the lookup, so "format" is not coloured for its
            // "for", and the digit in a name like k1 does not reach the number case.
            qsizetype end = i + 1;
            while (end < n && WordChar(text[end]))
                ++end;
            if (IsReserved(text.mid(i, end - i).toLower()))
                setFormat(int(i), int(end - i), keyword_);
            i = end;
            continue;
        }
        ++i;
    }
    setCurrentBlockState(state);
}

// ---------------------------------------------------------------------------------------------
// Editor

TScript_Edit::TScript_Edit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TScript_Edit"));
    setWindowTitle(QStringLiteral("Edytor skryptu"));
    resize(1100, 780);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    CheckBox_use = new QCheckBox(QStringLiteral("Skrypt aktywny"), this);
    CheckBox_use->setObjectName(QStringLiteral("CheckBox_use"));
    Label_hint = new QLabel(QStringLiteral("lista procedur i funkcji: ctrl+spacja"), this);
    Label_hint->setObjectName(QStringLiteral("Label_hint"));
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    const char* const tools[] = {"Wytnij", "Kopiuj", "Wklej",          "Cofnij",
                                 "Ponów",  "Znajdź", "Znajdź i zamień"};
    // The tag is the caption's place in tools plus one and also the command number in ToolClick(),
    // so captions and cases must be reordered together.
    for (int tag = 1; tag <= 7; ++tag) {
        QAction* a = ToolBar->addAction(QString::fromUtf8(tools[tag - 1]));
        a->setObjectName(QStringLiteral("tool%1").arg(tag));
        connect(a, &QAction::triggered, this, [this, tag] { ToolClick(tag); });
    }
    Label_length = new QLabel(QStringLiteral("0"), this);
    Label_length->setObjectName(QStringLiteral("Label_length"));
    top->addWidget(CheckBox_use);
    top->addWidget(ToolBar);
    top->addWidget(Label_hint);
    top->addStretch(1);
    top->addWidget(Label_length);
    root->addLayout(top);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFont mono = HBX_Font(THBX_Face::Code);
    Memo->setFont(mono);
    // The document becomes the styler's parent and deletes it, so no pointer is kept.
    new TPascalScriptStyler(Memo->document());
    root->addWidget(Memo, 1);
    Panel_info = new QLabel(this);
    Panel_info->setObjectName(QStringLiteral("Panel_info"));
    Panel_info->setFont(mono);
    root->addWidget(Panel_info);
    Memo_error = new QPlainTextEdit(this);
    Memo_error->setObjectName(QStringLiteral("Memo_error"));
    Memo_error->setReadOnly(true);
    Memo_error->setFixedHeight(60);
    root->addWidget(Memo_error);
    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(120);
        bar->addWidget(b);
        return b;
    };
    Button_compile = button("Button_compile", QStringLiteral("Kompiluj"));
    bar->addStretch(1);
    Button_save = button("Button_save", QStringLiteral("Kompiluj i zapisz"));
    Button_ok = button("Button_ok", QStringLiteral("OK"));
    Button_cancel = button("Button_cancel", QStringLiteral("Anuluj"));
    root->addLayout(bar);

    model_ = new QStringListModel(this);
    Completer = new QCompleter(model_, this);
    // QPlainTextEdit has no completer support of its own, so ShowCompletion() supplies the prefix
    // and InsertCompletion() puts the choice into the text.
    Completer->setWidget(Memo);
    Completer->setCompletionMode(QCompleter::PopupCompletion);
    // A routine line begins with its kind, not its name, so the match may lie anywhere: "kin"
    // finds "procedure SetKIn".
    Completer->setFilterMode(Qt::MatchContains);
    Completer->setCaseSensitivity(Qt::CaseInsensitive);
    Completer->setMaxVisibleItems(16);
    Completer->popup()->setFont(mono); // the lines are padded to line the descriptions up
    connect(Completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& line) { InsertCompletion(line); });
    Memo->installEventFilter(this);
    // Writes to model_, so it has to follow the creation of the model.
    Register();

    Timer.setInterval(kTimerMs);
    connect(&Timer, &QTimer::timeout, this, [this] { TimerTick(); });
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] {
        echanged = true;
        // characterCount() includes the final paragraph mark, hence the minus one: an empty memo
        // shows 0.
        Label_length->setText(QString::number(Memo->document()->characterCount() - 1));
    });
    connect(Button_compile, &QPushButton::clicked, this, [this] { Compile(); });
    connect(Button_save, &QPushButton::clicked, this, [this] { SaveClick(1); });
    connect(Button_ok, &QPushButton::clicked, this, [this] { SaveClick(0); });
    connect(Button_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

TScript_Edit::~TScript_Edit() = default;

int TScript_Edit::Execute(QWidget* parent, bool* scriptUse) {
    TScript_Edit w(parent);
    const int result = w.exec();
    if (scriptUse)
        *scriptUse = w.CheckBox_use->isChecked();
    return result;
}

QStringList TScript_Edit::Skeleton() {
    return {QStringLiteral("Procedure TASK;"),
            QStringLiteral("Begin"),
            QString(),
            QString(),
            QString(),
            QStringLiteral("End;"),
            QString(),
            QStringLiteral("Begin"),
            QString(),
            QStringLiteral("End."),
            QString()};
}

// Qt sends this event on each show; first keeps a later one from loading again over the text being
// edited.
void TScript_Edit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first) {
        first = false;
        Load();
    }
}

// One registration fills both fs_ and lines_. It runs again before each compile, so both are
// emptied first.
void TScript_Edit::Register() {
    // Scripts are only compiled here, so the routines do nothing when called.
    fs_.Clear();
    lines_.clear();
    register_script_method(fs_, true, &lines_, [](const pas::TCall&) { return pas::TValue{}; });
    model_->setStringList(lines_);
}

// With no database, or no text stored in the row, the memo gets the skeleton and the dialog stays
// usable.
void TScript_Edit::Load() {
    Memo->clear();
    TpFIBDatabase* d = db ? db : (HBX.DB ? HBX.DB->BaseDataBase : nullptr);
    if (d) {
        TpFIBTransaction tr;
        tr.SetDefaultDatabase(d);
        TpFIBQuery q;
        q.SetTransaction(&tr);
        CheckBox_use->setChecked(
            myFib.GetInteger(&q, 1, QStringLiteral("CFG_CFG"), QStringLiteral("script_use")) != 0);
        QByteArray bytes;
        if (myFib.GetBlob(&q, 1, QStringLiteral("CFG_CFG"), QStringLiteral("script"), bytes))
            Memo->setPlainText(QString::fromUtf8(bytes));
    }
    if (Memo->toPlainText().isEmpty())
        Memo->setPlainText(Skeleton().join(u'\n'));
    Label_length->setText(QString::number(Memo->document()->characterCount() - 1));
    // Filling the memo has fired textChanged, so the flag is lowered last; otherwise closing an
    // untouched script would ask about unsaved changes.
    echanged = false;
    Timer.start();
}

// line counts from 1, Qt's blocks from 0. The mark is a display overlay outside the document, so
// it neither raises echanged nor enters the undo history. With 0 an empty list is set, which
// removes the old mark.
void TScript_Edit::MarkLine(int line) {
    marked_ = line;
    QList<QTextEdit::ExtraSelection> marks;
    if (line > 0) {
        QTextEdit::ExtraSelection s;
        s.format.setBackground(QColor(255, 190, 190));
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        s.cursor = QTextCursor(Memo->document()->findBlockByNumber(line - 1));
        marks << s;
    }
    Memo->setExtraSelections(marks);
}

int TScript_Edit::MarkedLine() const {
    return marked_;
}

// Drops the marks and messages of the last run, then compiles the memo as it stands, saved or not.
// SaveClick() uses the result as its gate.
bool TScript_Edit::Compile() {
    MarkLine(0);
    Memo_error->clear();
    errorpoint = {};
    Register();
    const bool ok = fs_.Compile(Memo->toPlainText());
    if (ok) {
        Memo_error->setPlainText(QStringLiteral("script_ok"));
        script_not_compiled = false;
    } else {
        errorpoint = {fs_.Error().line, fs_.Error().col};
        Memo_error->setPlainText(fs_.CompileErrorText());
    }
    if (errorpoint.line != 0) {
        const QTextBlock b = Memo->document()->findBlockByNumber(errorpoint.line - 1);
        QTextCursor c(b);
        // length() counts the block's separator, so length() - 1 is the end of the visible text.
        // On a line of 10 characters col 4 gives offset 3, col 15 is held at 10 and col 0 at 0.
        c.setPosition(b.position() + std::clamp(errorpoint.col - 1, 0, int(b.length()) - 1));
        Memo->setTextCursor(c);
        MarkLine(errorpoint.line);
    }
    Memo->setFocus();
    return ok;
}

bool TScript_Edit::Store() {
    TpFIBDatabase* d = db ? db : (HBX.DB ? HBX.DB->BaseDataBase : nullptr);
    TFIBError e;
    if (d) {
        TpFIBTransaction tr;
        tr.SetDefaultDatabase(d);
        TpFIBQuery q;
        q.SetTransaction(&tr);
        // Text and switch in one transaction, so the station never reads one without the other.
        e = FIB_Execute(&q, {QStringLiteral("update or insert into CFG_CFG (ID, script, "
                                            "script_use) values (?, ?, ?) matching (ID)"),
                             {1, Memo->toPlainText().toUtf8(), CheckBox_use->isChecked() ? 1 : 0},
                             true});
    } else {
        // A missing database becomes an error text and so takes the same way out as a failed
        // write: a message, then false.
        e.text = QStringLiteral("brak połączenia z bazą danych");
    }
    if (e.IsEmpty())
        return true;
    // The message is shown as markup, so the database's text is escaped to keep its angle brackets
    // from being read as tags.
    if (HBX.D)
        HBX.D->OK_Stop(QStringLiteral("Skrypt nie został zapisany<br>") + e.text.toHtmlEscaped());
    return false;
}

// Either failure leaves the dialog open with the text untouched. Tag 0 closes through accept(),
// which bypasses reject() and its question.
bool TScript_Edit::SaveClick(int tag) {
    if (!Compile()) {
        if (HBX.D)
            HBX.D->OK_Stop(QStringLiteral("Błędy w skrypcie"));
        return false;
    }
    if (!Store())
        return false;
    // Lowered only after the row is written, so closing after a failed write still asks about the
    // changes.
    echanged = false;
    if (tag == 0)
        accept();
    return true;
}

// The question comes up only for changed text and with HBX.D there to ask it; in the other cases
// closing is allowed at once.
bool TScript_Edit::MayClose() {
    return !echanged || !HBX.D ||
           HBX.D->YesNo(QStringLiteral("Nie zapisałeś zmian. Wyjść bez zapisu ?"));
}

// QDialog brings Escape and the window's close button here too, so they get the same question as
// the cancel button. Returning without the base call keeps the dialog open.
void TScript_Edit::reject() {
    if (!MayClose())
        return;
    Timer.stop();
    QDialog::reject();
}

void TScript_Edit::ToolClick(int tag) {
    switch (tag) {
    case 1:
        Memo->cut();
        break;
    case 2:
        Memo->copy();
        break;
    case 3:
        Memo->paste();
        break;
    case 4:
        Memo->undo();
        break;
    case 5:
        Memo->redo();
        break;
    case 6:
        FindDialog(false);
        break;
    case 7:
        FindDialog(true);
        break;
    default:
        break;
    }
}

// A match moves the memo's cursor, so the next call goes on behind it. If the second pass finds
// nothing either, the cursor stays at the top.
bool TScript_Edit::FindNext(const QString& text) {
    if (text.isEmpty())
        return false;
    if (Memo->find(text))
        return true;
    // From the top once more, as a find that reached the end does.
    Memo->moveCursor(QTextCursor::Start);
    return Memo->find(text);
}

int TScript_Edit::ReplaceAll(const QString& text, const QString& with) {
    if (text.isEmpty())
        return 0;
    int count = 0;
    QTextCursor c(Memo->document());
    // c only holds the edit block open; the replacements made through found fall inside it, so one
    // undo takes them all back.
    c.beginEditBlock();
    QTextCursor found = Memo->document()->find(text, 0);
    while (!found.isNull()) {
        found.insertText(with);
        ++count;
        // Going on behind the inserted text keeps a replacement from being matched again: "a" to
        // "aa" turns "aba" into "aabaa" with a count of 2.
        found = Memo->document()->find(text, found.position());
    }
    c.endEditBlock();
    return count;
}

void TScript_Edit::FindDialog(bool replace) {
    QDialog d(this);
    d.setObjectName(replace ? QStringLiteral("FindReplace") : QStringLiteral("Find"));
    d.setWindowTitle(replace ? QStringLiteral("Znajdź i zamień") : QStringLiteral("Znajdź"));
    auto* l = new QVBoxLayout(&d);
    auto* what = new QLineEdit(WordAtCursor(), &d);
    // Created in both modes because the lambda below captures it; for a plain find it is hidden,
    // as it has no place in the layout.
    auto* with = new QLineEdit(&d);
    l->addWidget(what);
    if (replace)
        l->addWidget(with);
    else
        with->hide();
    auto* bar = new QHBoxLayout;
    auto* bFind = new QPushButton(QStringLiteral("Znajdź"), &d);
    bar->addWidget(bFind);
    // The button does not close the dialog, so repeated clicks step from match to match.
    connect(bFind, &QPushButton::clicked, &d, [this, what] { FindNext(what->text()); });
    if (replace) {
        auto* bAll = new QPushButton(QStringLiteral("Zamień wszystko"), &d);
        bar->addWidget(bAll);
        connect(bAll, &QPushButton::clicked, &d,
                [this, what, with] { ReplaceAll(what->text(), with->text()); });
    }
    l->addLayout(bar);
    d.exec();
}

// Selects on a copy of the cursor, so the memo's own selection is left alone. A number gives an
// empty result, as its first character is no letter.
QString TScript_Edit::WordAtCursor() const {
    QTextCursor c = Memo->textCursor();
    c.select(QTextCursor::WordUnderCursor);
    QString w = c.selectedText().trimmed();
    // Only name characters count (a cursor beside "(" selects the bracket).
    if (!w.isEmpty() && !(w[0].isLetter() || w[0] == u'_'))
        return QString();
    return w;
}

// The word may stand anywhere in a line, its description included, and the first hit wins, so the
// order of registration decides between several.
QString TScript_Edit::LineForWord(const QString& word) const {
    if (word.isEmpty())
        return QString();
    for (qsizetype i = 1; i < lines_.size(); ++i)
        if (lines_[i].contains(word, Qt::CaseInsensitive))
            return lines_[i];
    return QString();
}

void TScript_Edit::TimerTick() {
    const QString line = LineForWord(WordAtCursor());
    Panel_info->setText(line.isEmpty() ? QString()
                                       : QStringLiteral(" w pozycji kursora:    ") + line);
}

// Only the part of the word left of the cursor filters the list: with the cursor between "SetK"
// and "In" the prefix is "SetK".
void TScript_Edit::ShowCompletion() {
    QTextCursor c = Memo->textCursor();
    c.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
    Completer->setCompletionPrefix(c.selectedText().trimmed());
    QRect r = Memo->cursorRect();
    // QCompleter takes the popup's width from this rectangle, and cursorRect() is only as wide as
    // the cursor.
    r.setWidth(Completer->popup()->sizeHintForColumn(0) +
               Completer->popup()->verticalScrollBar()->sizeHint().width());
    Completer->complete(r);
}

// Lines starting with three dashes can be picked in the popup but insert nothing.
void TScript_Edit::InsertCompletion(const QString& line) {
    if (line.startsWith(QStringLiteral("---")))
        return;
    // "procedure SetKIn(...)  description": the routine's name goes in.
    QString rest = line.section(u' ', 1).trimmed();
    qsizetype end = 0;
    // For "procedure SetKIn(...)" rest begins at "SetKIn(" and the scan stops at the bracket with
    // end = 6, leaving "SetKIn".
    while (end < rest.size() && WordChar(rest[end]))
        ++end;
    const QString name = rest.left(end);
    if (name.isEmpty())
        return;
    QTextCursor c = Memo->textCursor();
    c.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
    // A begun name is replaced, so "SetK" becomes "SetKIn" rather than "SetKSetKIn". If the
    // selection ends in something else, such as a bracket, a fresh cursor inserts the name without
    // removing it.
    if (!c.selectedText().trimmed().isEmpty() && WordChar(c.selectedText().back()))
        c.insertText(name);
    else
        Memo->textCursor().insertText(name);
}

bool TScript_Edit::eventFilter(QObject* o, QEvent* e) {
    if (o == Memo && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Space && (k->modifiers() & Qt::ControlModifier)) {
            ShowCompletion();
            // Reports the key as handled, so the memo does not process it as well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
