#pragma once
// The check every window a test pictures passes (the screenshot step runs it): every shown
// button's, check box's, label's, group box title's and header section's text fits the rect it
// is drawn in, in the font it is drawn with, every character of it is drawn by a face the install
// names (a character none of them has shows as an empty box, or in a face a machine may lack),
// and a window is within a 1920 x 1080 screen. What the widgets draw themselves (a list's cells,
// drawn panels, rich text labels, combo box, edit and tab texts) and what the programs draw into
// the pictures they show is read as drawn: a text stays within its cell, clip and picture and
// within what a scroll area shows where it cannot scroll, a value ends with no ellipsis of the
// cell's, a number's groups stay on one line, no text stands over another or under another
// widget or is drawn in the colour under it, and a picture is whole in its label. A text field,
// editable or not, shows its text whole, a name as a value, and is as high as its font's
// letters; a list, table or plain-text box that cannot scroll shows every row and line it has;
// a value is never shortened by the code to an ellipsis. A caption shows only with its field or
// table, and a menu's entries all show a picture where one does.
// Each fault is a test failure naming the picture's window class, the widget, the text, the
// width it needs and the width it has. The rules are in window_check.cpp.

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <algorithm>
#include <cstdlib>
#include <vector>

class QWidget;

namespace wcheck {

inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;
// A text may stand this many pixels over its rect (one at each edge): the anti-aliased rim of
// a letter, not a letter lost.
inline constexpr int kSlack = 2;

// Cut: a text or picture larger than what shows it; Elided: a value ending in an ellipsis its
// own text has not, where its whole width is not known; Outside: a button its parents cut;
// Glyph: a character no face the install names draws; Screen: a window larger than the screen;
// Overlap: texts run together; Covered: a text under another widget; Unseen: a text in the colour
// under it; Broken: a number's groups on two lines; Alone: a caption whose field or table is
// hidden; NoPicture: a menu entry without the picture the others show.
enum class TFault {
    Cut,
    Elided,
    Outside,
    Glyph,
    Screen,
    Overlap,
    Covered,
    Unseen,
    Broken,
    Alone,
    NoPicture
};

struct TFinding {
    TFault fault = TFault::Cut;
    QString widget; // objectName, else the class
    QString text;
    int need = 0; // width (Cut, Outside, Screen, Overlap), code point (Glyph)
    int have = 0;
    int needH = 0; // height, where the height is what does not fit
    int haveH = 0;
    QString other = {}; // Overlap: the text it runs into; Covered: the widget over it
};

struct TReport {
    int texts = 0; // texts looked at
    std::vector<TFinding> findings;
};

// What the running test case drew into pictures (images and pixmaps it shows) since the last
// time it was asked: texts over a picture's edge or clip, texts run together. The test programs
// read them as drawn (picture_texts.cpp); each is given once and then forgotten.
std::vector<TFinding> TakePictureFindings();

// A text drawn into a picture, as read while it was drawn: its ink in the picture's
// coordinates, less what the picture's edge and the painter's clip hide, and its pen.
struct TPictureText {
    QString text;
    QRectF ink;
    QColor colour;
};

// The texts drawn into pictures while it lives, in the order drawn: what a drawing shows where,
// for a test to read. One at a time.
class TPictureTextLog {
public:
    TPictureTextLog();
    ~TPictureTextLog();
    TPictureTextLog(const TPictureTextLog&) = delete;
    TPictureTextLog& operator=(const TPictureTextLog&) = delete;
    std::vector<TPictureText> Texts() const;

private:
    friend void LogPictureText(const TPictureText&);
    std::vector<TPictureText> texts_;
};

// What the check finds in w and every widget in it shown with it.
TReport Inspect(const QWidget& w);

// One finding as a line of a failure, `window` the class of the picture's window.
QString Describe(const QString& window, const TFinding& f);

// The check of a picture saved without its window (a page, a chart a class draws): what was
// drawn into pictures since the last check, a failure for each fault.
void CheckPictures(const QString& window);

// Runs the check on the picture of `window` (its class name) and adds a failure for each fault.
// Returns the number of texts it looked at.
int Check(const QWidget& w, const QString& window);

namespace detail {

// The face that draws c in font, as the text layout picks it (the font's families, then the
// machine's fallbacks), by the name RecordFace gives it; empty where none has it (it shows as an
// empty box).
QString FaceOf(const QFont& font, char32_t c);

// The first character of text that no face the install names draws in that font (it shows as
// an empty box, or in a face of the test machine another machine lacks), else 0.
char32_t MissingGlyph(const QFont& font, const QString& text);

// A date, a time, a number, a percentage or a duration, its units short words ("12 szt.",
// "3.5 h", "19D 23:44:00", "2 h 30 min", "4 320.00 kWh"): what a person must read whole. A name
// or a comment is no value.
bool IsValueText(const QString& text);

// How far two colours are apart: the largest difference of their channels.
inline int ColourDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}
// A text this close to the colour under it is not seen.
inline constexpr int kUnseen = 24;

} // namespace detail

} // namespace wcheck
