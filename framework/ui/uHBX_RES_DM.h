#pragma once
// The resource module shared by all windows: the framework's icon lists and glyphs, the memo
// styler, the alert-window texts and the memo pop-up menu with its editing commands.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <array>
#include <functional>
#include <initializer_list>

class QMenu;
class QPlainTextEdit;

class THBX_RES_DM : public QObject {
public:
    explicit THBX_RES_DM(QObject* owner = nullptr);
    ~THBX_RES_DM() override;

    // The framework icon list, indexed by the image numbers the windows give (buttons, tabs,
    // pop-up items): 24 px in ImageList_icob (also the default pop-up images), 16 px in
    // ImageList_sico. An index we draw no picture for holds a null icon.
    static constexpr int kFrameworkIcons = 80;
    QList<QIcon> ImageList_icob;
    QList<QIcon> ImageList_sico;
    // The indices of the framework list that hold a picture.
    static QList<int> FrameworkIconIndices();
    QPixmap Image_up;
    QPixmap Image_dn;
    // Pictures of the message styles 1..7 (Imaged1, ImageD2..ImageD7), 64 px; index 0 unused.
    std::array<QPixmap, 8> ImageD;
    // The inline pictures of message texts ("imgx0".."imgx9"), 16 px.
    QList<QPixmap> ImageList_info_box;

    // Memo styler words.
    static QStringList BlockStart() { return {"begin", "try", "case", "class", "record"}; }
    static QStringList BlockEnd() { return {"end"}; }
    static QString LineComment() { return QStringLiteral("//"); }

    // Alert window: button hints (next, previous, close, delete) and its position text.
    static QStringList AlertHints();
    static QString AlertPosition(int current, int count); // " 1 of 3"

    // The memo pop-up menu: 13 items, separators at 4 and 10. The language layer replaces the
    // captions after loading.
    QMenu* AdvPopupMenu_For_Memo() const { return menu_; }
    static int MemoMenuCommand(int item); // the command item carries, 0 for a separator

    // The memo gets the Pascal styler and the pop-up menu; use_link underlines addresses.
    void AdvMemoSet(QPlainTextEdit* memo, bool use_link);
    // As AdvMemoSet, without the pop-up menu.
    void AdvMemoSetOnlyStyle(QPlainTextEdit* memo, bool use_link);
    // Runs memo command nr (1-4, 8-14); other numbers do nothing.
    void ADVMEMOEdit(int nr, QPlainTextEdit* memo);

    // Command 13 hands the memo to the report layer's printing, which installs itself here.
    std::function<void(QPlainTextEdit*)> OnPrintMemo;

private:
    void ShowMenu(QPlainTextEdit* memo, const QPoint& pos);
    QMenu* menu_ = nullptr;
    QPointer<QPlainTextEdit> menuMemo_;
};

// One of our own SVG pictures (":/ui/icons/<name>.svg") drawn at size x size; a null pixmap
// for a name that is not there.
QPixmap HBX_SvgPixmap(const QString& name, int size);
// The SVG picture at path drawn once at each of the sides, so that an icon needs no icon-engine
// plug-in; a null icon where the picture cannot be read.
QIcon HBX_SvgIcon(const QString& path, std::initializer_list<int> sides);

// The one resource module, made with the application as owner on the first call.
THBX_RES_DM* CreateHBX_RES_DM();
extern THBX_RES_DM* HBX_RES_DM;
