/*
 * Keeps one typed value per mode in step with the text of a single line edit. Keys pass
 * eventFilter, then TextChanged parses the text, checks the limits and stores the value. The typed
 * setters write the text, which leads back into TextChanged, so both sides guard against endless
 * or disturbing rewrites. ButtonPress toggles the value or asks a callback and hands the answer to
 * the same setters. Typed setters such as SetvInt do nothing in another mode, so SetMeMode has to
 * come first.
 */
#include "UMultiEdit.h"

#include "UQ_dialog_link.h"
#include "platform/inifile.h"
#include "platform/tdatetime.h"
#include "uHBXC_dataView.h"
#include "uHBX_RES_DM.h"

#include <QtCore/QDateTime>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace {

TDateTime Now() {
    return plat::FromQDateTime(QDateTime::currentDateTime());
}

} // namespace

TMultiEdit::TMultiEdit(QWidget* owner) : QFrame(owner) {
    resize(200, 20);
    setFixedHeight(20);
    setFrameShape(QFrame::NoFrame);
    // Created before the edit, since later siblings lie on top and the frame would otherwise cover
    // the text.
    fshape = new QFrame(this);
    fshape->setGeometry(1, 0, 130, 20);
    Fbutton1 = new QPushButton(this);
    Fbutton1->setObjectName(QStringLiteral("Fbutton1"));
    Fbutton1->setGeometry(180, 0, 20, 20);
    // The button must not take the focus, or a click would send the edit a FocusOut and lose its
    // highlight.
    Fbutton1->setFocusPolicy(Qt::NoFocus);
    Fbutton1->setStyleSheet(HBXC_ButtonScheme(QStringLiteral("csNeoSky")));
    connect(Fbutton1, &QPushButton::clicked, this, &TMultiEdit::ButtonPress);
    Fedit = new QLineEdit(this);
    Fedit->setObjectName(QStringLiteral("Fedit"));
    Fedit->setFrame(false);
    Fedit->setGeometry(4, 3, 120, 15);
    Fedit->installEventFilter(this);
    connect(Fedit, &QLineEdit::textChanged, this, &TMultiEdit::TextChanged);
    // These calls and policzpanel work on the child widgets, so they come after all of them exist.
    SetFramePen(Qt::black);
    SetBackground(Qt::white);
    SetGlyph("MEBMP_STR");
    policzpanel();
}

void TMultiEdit::SetFramePen(const QColor& c) {
    pen_ = c;
    fshape->setStyleSheet(
        QStringLiteral("QFrame { border: 1px solid %1; background: white; }").arg(c.name()));
}

void TMultiEdit::SetBackground(const QColor& c) {
    back_ = c;
    Fedit->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 0px; }").arg(c.name()));
}

// A name missing from the table is still stored in glyph, but the button keeps its former face.
void TMultiEdit::SetGlyph(const char* name) {
    glyph = QString::fromLatin1(name);
    static const std::pair<const char*, const char*> kGlyphs[] = {
        {"MEBMP_STR", "…"},  {"MEBMP_DOWN", "▾"},     {"MEBMP_CALC", "±"},
        {"MEBMP_BOOL", "✓"}, {"MEBMP_CALENDAR", "▦"}, {"MEBMP_CLOCK", "◷"}};
    for (const auto& [n, g] : kGlyphs) {
        if (glyph != QLatin1String(n))
            continue;
        // Our picture of the glyph; its character only where the picture cannot be drawn.
        const QPixmap pm = HBX_SvgPixmap(glyph.toLower(), 16);
        Fbutton1->setIcon(pm.isNull() ? QIcon() : QIcon(pm));
        Fbutton1->setIconSize(QSize(16, 16));
        Fbutton1->setText(pm.isNull() ? QString::fromUtf8(g) : QString());
    }
}

// At width 200 with the button shown, the frame starts at 1 and is 180 wide, the button starts at
// 180, and the edit starts at 4 and is 176 wide.
void TMultiEdit::policzpanel() {
    const int w = width();
    if (fbuttonvisible) {
        fshape->setGeometry(1, 0, w - 20, 20);
        Fbutton1->setGeometry(w - 20, 0, 20, 20);
    } else
        fshape->setGeometry(1, 0, w - 1, 20);
    Fbutton1->setVisible(fbuttonvisible);
    Fedit->setGeometry(fshape->x() + 3, 3, fshape->width() - 4, 15);
    update();
}

void TMultiEdit::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    if (height() != 20) {
        // The corrected height brings another resize event, and that one does the layout.
        resize(width(), 20);
        return;
    }
    policzpanel();
}

// Switching modes converts and clears nothing: the other modes' values stay stored, and outside
// list mode the old text stays visible until a setter runs.
void TMultiEdit::SetMeMode(TMultiEditTyp m) {
    fmemode = m;
    switch (m) {
    case meString:
        Fedit->setReadOnly(false);
        SetGlyph("MEBMP_STR");
        break;
    case meStringList:
        Fedit->setReadOnly(true);
        SetGlyph("MEBMP_DOWN");
        // Needs the list beforehand, as SetVList does not refresh the text; an index outside the
        // list leaves the text alone.
        if (idd >= 0 && idd < fvlist.size())
            Fedit->setText(fvlist[idd]);
        break;
    case meInteger:
    case meFloat:
        Fedit->setReadOnly(false);
        SetGlyph("MEBMP_CALC");
        break;
    case meBool:
        SetROnly(true);
        SetGlyph("MEBMP_BOOL");
        break;
    case meDate:
        SetROnly(true);
        SetGlyph("MEBMP_CALENDAR");
        break;
    case meDateTime:
        SetROnly(true);
        SetGlyph("MEBMP_CLOCK");
        break;
    }
    policzpanel();
}

void TMultiEdit::SetvString(const QString& v) {
    if (fmemode != meString)
        return;
    fvString = v;
    Fedit->setText(v);
}

void TMultiEdit::SetvInt(int32_t v) {
    if (fmemode != meInteger)
        return;
    fvInt = v;
    const QString t = QString::number(v);
    // Ends the round trip with TextChanged. Typing "007" parses as 7 and rewrites the text to "7";
    // the nested call then finds equal text and stops. An emptied field turns into "0" the same
    // way.
    if (Fedit->text() != t)
        Fedit->setText(t);
}

void TMultiEdit::SetvFloat(float v) {
    if (fmemode != meFloat)
        return;
    // TextChanged sets the flag for values that come from typing. Returning here keeps the
    // formatter from rewriting a half-typed "1." under the cursor; TextChanged stores the value
    // itself.
    if (fflag) {
        fflag = false;
        return;
    }
    fvFloat = v;
    Fedit->setText(myStr.MyFormatFloat(QStringLiteral("0.#0"), double(v)).trimmed());
}

void TMultiEdit::SetvBool(bool v) {
    if (fmemode != meBool)
        return;
    fvBool = v;
    Fedit->setText(v ? MeOnTxt : MeOffTxt);
}

void TMultiEdit::SetvDate(TDateTime v) {
    if (fmemode != meDate)
        return;
    fvDate = v;
    // Zero stands for no date and is shown as dashes.
    Fedit->setText(v == 0 ? QStringLiteral("----------") : myTime.DateStr(v));
}

void TMultiEdit::SetvDateTime(TDateTime v) {
    if (fmemode != meDateTime)
        return;
    fvDateTime = v;
    Fedit->setText(v == 0 ? QStringLiteral("----------------")
                          : myTime.DateStr(v) + u' ' + myTime.TimeStr(v));
}

void TMultiEdit::SetMeButton(bool v) {
    fbuttonvisible = v;
    policzpanel();
}

// Blocks typing only. The button still works, which the bool and date modes rely on.
void TMultiEdit::SetROnly(bool v) {
    fronly = v;
    Fedit->setReadOnly(v);
}

void TMultiEdit::SetEnabled2(bool v) {
    fenabled2 = v;
    setEnabled(v);
    Fedit->setEnabled(v);
    Fbutton1->setEnabled(v);
}

void TMultiEdit::Setdbi_notnull(bool v) {
    fdbi_notnull = v;
    SetFramePen(v ? QColor(0x80, 0x00, 0x00) : QColor(Qt::black));
}

// An index outside the list changes nothing, so the previous selection survives.
void TMultiEdit::SetIDSList(int32_t id) {
    if (id < 0 || id >= fvlist.size())
        return;
    idd = flistid = id;
    Fedit->setText(fvlist[id]);
}

void TMultiEdit::SetIntAsBool(int32_t b) {
    // Only 1 counts as true; 0, 2 and -1 all show the off text. The mode is not checked here.
    fvBool = b == 1;
    Fedit->setText(fvBool ? MeOnTxt : MeOffTxt);
}

// Empty text is white whatever the count, 0 is reddish and a positive count greenish; a negative
// count leaves the colour as it is. The next text or focus change replaces it.
void TMultiEdit::RecNoColor(int32_t rc) {
    if (Fedit->text().isEmpty())
        SetBackground(Qt::white);
    else if (rc == 0)
        SetBackground(QColor(0xFF, 0xA4, 0xA4));
    else if (rc > 0)
        SetBackground(QColor(0xA4, 0xFF, 0xA4));
}

// The key is the object name plus a suffix for the mode: "edit1" in integer mode writes
// "edit1mei". Names must therefore be unique within a section for edits of the same mode.
void TMultiEdit::SetSave(const QString& filename, const QString& section) const {
    TIniFile ini(filename);
    const QString n = objectName();
    switch (fmemode) {
    case meString:
        ini.WriteString(section, n + QStringLiteral("mes"), fvString);
        break;
    case meInteger:
        ini.WriteInteger(section, n + QStringLiteral("mei"), fvInt);
        break;
    case meBool:
        ini.WriteBool(section, n + QStringLiteral("meb"), fvBool);
        break;
    case meDateTime:
        ini.WriteFloat(section, n + QStringLiteral("medt"), fvDateTime);
        break;
    case meDate:
        ini.WriteFloat(section, n + QStringLiteral("med"), fvDate);
        break;
    default:
        // Float and list modes store nothing, so the file is not written either.
        return;
    }
    ini.UpdateFile();
}

void TMultiEdit::SetLoad(const QString& filename, const QString& section) {
    const TIniFile ini(filename);
    const QString n = objectName();
    switch (fmemode) {
    case meString:
        SetvString(ini.ReadString(section, n + QStringLiteral("mes"), QString()));
        break;
    case meInteger:
        SetvInt(ini.ReadInteger(section, n + QStringLiteral("mei"), 0));
        break;
    case meBool:
        SetvBool(ini.ReadBool(section, n + QStringLiteral("meb"), false));
        break;
    case meDateTime:
        // A missing entry falls back to the current moment here and to today in date mode, while
        // the other modes fall back to empty, 0 or false.
        SetvDateTime(ini.ReadFloat(section, n + QStringLiteral("medt"), Now()));
        break;
    case meDate:
        SetvDate(ini.ReadFloat(section, n + QStringLiteral("med"), plat::DateOf(Now())));
        break;
    default:
        break;
    }
}

void TMultiEdit::ButtonPress() {
    switch (fmemode) {
    case meBool:
        fvBool = !fvBool;
        Fedit->setText(fvBool ? MeOnTxt : MeOffTxt);
        break;
    case meInteger:
        // The callback receives the limits 0 and 90000 and the present value; without a callback
        // the value becomes 0.
        SetvInt(fget_integer_pointer
                    ? fget_integer_pointer(QStringLiteral("Kalkulator"), 0, 90000, fvInt)
                    : 0);
        break;
    case meFloat:
        SetvFloat(fget_float_pointer ? float(fget_float_pointer(QStringLiteral("Kalkulator"), 0.0,
                                                                90000.0, double(fvFloat)))
                                     : 0.0f);
        break;
    case meStringList: {
        // popup() returns at once, so the menu must outlive this call; it is deleted at the next
        // press.
        delete listMenu;
        listMenu = new QMenu(this);
        for (int i = 0; i < fvlist.size(); ++i) {
            // A single "&" would mark a shortcut letter, so "A&B" is passed as "A&&B" to appear
            // unchanged.
            QAction* a =
                listMenu->addAction(QString(fvlist[i]).replace(u'&', QStringLiteral("&&")));
            a->setData(i);
            // Holds just the index and reads the list when chosen, so the list must not shrink
            // while the menu is open.
            connect(a, &QAction::triggered, this, [this, i] {
                idd = flistid = i;
                Fedit->setText(fvlist[i]);
                if (OnButtonClick)
                    OnButtonClick(this);
                Fedit->setFocus();
            });
        }
        listMenu->popup(QCursor::pos());
        // Skips the common ending: OnButtonClick runs when an entry is picked, not when the menu
        // opens.
        return;
    }
    case meDate:
        // With MeButtonD off no date is asked for, but OnButtonClick still runs below, so the
        // owner can react in its own way.
        if (MeButtonD) {
            const TDateTime start = fvDate != 0 ? fvDate : plat::DateOf(Now());
            SetvDate(fget_date_pointer ? fget_date_pointer(QStringLiteral("Podaj datę"), start)
                                       : Now());
        }
        break;
    case meDateTime:
        if (MeButtonD) {
            const TDateTime start = fvDateTime != 0 ? fvDateTime : Now();
            SetvDateTime(fget_datetime_pointer
                             ? fget_datetime_pointer(QStringLiteral("Podaj datę"), start)
                             : Now());
        }
        break;
    default:
        break;
    }
    if (OnButtonClick)
        OnButtonClick(this);
    Fedit->setFocus();
}

bool TMultiEdit::KeyAllowed(QKeyEvent* k) const {
    const QString t = k->text();
    // Keys that produce no text, such as the arrows, must pass or the cursor could not be moved.
    if (k->key() == Qt::Key_Backspace || t.isEmpty())
        return true;
    // Returns ahead of the clipboard test, so that exception serves float mode only. A minus sign
    // is refused in both modes.
    if (fmemode == meInteger)
        return t.size() == 1 && t[0] >= u'0' && t[0] <= u'9';
    if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste) ||
        k->matches(QKeySequence::Cut))
        return true;
    return t.size() == 1 && ((t[0] >= u'0' && t[0] <= u'9') || t[0] == u'.');
}

bool TMultiEdit::eventFilter(QObject* o, QEvent* e) {
    if (o == Fedit) {
        if (e->type() == QEvent::KeyPress && (fmemode == meInteger || fmemode == meFloat)) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (!KeyAllowed(k)) {
                QApplication::beep();
                // Returning true swallows the key before the edit sees it.
                return true;
            }
            if (fmemode == meFloat && k->text() == QLatin1String(".") &&
                Fedit->text().contains(u'.'))
                return true; // one separator only, no beep
        } else if (e->type() == QEvent::FocusIn)
            SetBackground(QColor(0xFF, 0xFF, 0xAE));
        else if (e->type() == QEvent::FocusOut)
            SetBackground(Qt::white);
    }
    return QFrame::eventFilter(o, e);
}

void TMultiEdit::TextChanged(const QString& text) {
    // Any text change also drops the focus tint and a colour set by RecNoColor.
    SetBackground(Qt::white);
    auto check = [this](double v) {
        // A limit of 0 means no limit. With MeMin 5 and MeMax 10, typing 12 turns the frame red
        // and sets num_error to -1, yet 12 is still stored.
        const bool bad = (MeMax != 0 && v > double(MeMax)) || (MeMin != 0 && v < double(MeMin));
        SetFramePen(bad ? QColor(Qt::red)
                        : (fdbi_notnull ? QColor(0x80, 0, 0) : QColor(Qt::black)));
        num_error = bad ? -1 : 0;
    };
    if (fmemode == meString)
        fvString = text;
    else if (fmemode == meInteger) {
        bool ok = true;
        const int32_t v = text.isEmpty() ? 0 : text.toInt(&ok);
        if (!ok) {
            // Not a number (a paste, or beyond 32 bits): the value stays, the frame says so.
            SetFramePen(Qt::red);
            num_error = -1;
        } else {
            check(v);
            // May rewrite the text and re-enter this method, so OnChangeV can run twice for one
            // edit.
            SetvInt(v);
        }
    } else if (fmemode == meFloat) {
        bool ok = true;
        const float v = text.isEmpty() ? 0.0f : text.toFloat(&ok);
        if (!ok) {
            SetFramePen(Qt::red);
            num_error = -1;
        } else {
            check(double(v));
            // The flag must be set right before the call, which consumes it and returns without
            // storing; hence the assignment after it.
            fflag = true;
            SetvFloat(v);
            fvFloat = v;
        }
    }
    // Runs for text set by code as well as typed text, and also when the number was rejected.
    if (OnChangeV)
        OnChangeV(this);
}
