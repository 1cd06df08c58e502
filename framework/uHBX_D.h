#pragma once
// The dialog facade the framework and the engines ask when they need a message box or an
// answer. Core code only ever talks to this interface: the windowed programs install the
// implementation of the UI library, the headless station one that logs and takes the default
// answer, tests a scripted one.

#include "thtmlhelp.h"
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// Result of the range and year pickers.
struct TD_DTReturn {
    double startdt = 0;
    double stopdt = 0;
    bool abort = false;
    bool d_zero = false;
};

// Input and output of the check-list dialog: entries 0..count are shown (at most 1501).
struct Tcheck_list_set {
    static constexpr int kMax = 1500;
    int32_t count = -1;
    QString windowname;
    QString htmltxt; // heading; empty hides the heading strip
    std::array<QString, kMax + 1> names;
    std::array<bool, kMax + 1> ch{};
    std::array<int32_t, kMax + 1> tags{}; // the caller's ids, untouched
    bool accept = false;
};

// A pop-up menu built slot by slot (TagPUAdd) and shown by TagPopUpEx.
struct TTagPUPTable {
    static constexpr int kSlots = 101;
    std::array<QString, kSlots> ItemNames; // empty: slot left out
    std::array<int32_t, kSlots> ItemIcon{};
    std::array<bool, kSlots> ItemEnabled{};
    int32_t idx = 0;
};

class THBX_Dialog {
public:
    THBX_Dialog();
    virtual ~THBX_Dialog();

    // Modal result tag of an accepted window.
    static constexpr int kAccepted = 10;

    virtual void OK_Stop(const QString& html);
    virtual void OK_Warning(const QString& html);
    virtual void OK_Info(const QString& html);
    virtual void OK_Note(const QString& html);
    // Default answer when nobody can be asked: no.
    virtual bool YesNo(const QString& html, bool red = false);
    virtual QString InfoBox(const QString& html);
    virtual QString GetPassword();
    virtual QString GetNewPassword();
    virtual QString GetTouchKey(const QString& title, bool as_password);
    virtual QString GetFolder(const QString& directory, const QString& caption,
                              const QString& title);
    virtual void TextFileView(const QString& caption, const QString& fileName);
    virtual void StringListView(const QString& caption, const QStringList& list);
    // A timed message for atime ticks of 500 ms (at least one tick).
    virtual void MSG_Show(const QString& html, int style, int atime);
    void MSG_Note(const QString& text, int atime) { MSG_Show(text, 1, atime); }
    void MSG_Info(const QString& text, int atime) { MSG_Show(text, 0, atime); }
    void MSG_Warning(const QString& text, int atime) { MSG_Show(text, 2, atime); }
    // YesNo always in touch size; dialog_touch is restored afterwards.
    bool YesNoB(const QString& html, bool red = false);
    // The tray icon's balloon; nothing without a tray icon.
    virtual void Balon(const QString& aName, const QString& aBody, int zTime);

    // Pop-up menus: the slot chosen, -1 when closed without a choice.
    virtual int TagPopUp(const QStringList& items);
    // The items show their images from the image list named by imageList ("ImageList_wfm");
    // with no list named (an empty name), from the framework's own list.
    static constexpr const char* kFrameworkImages = "ImageList_icob";
    int TagPopUpEx(const TTagPUPTable& itable) { return TagPopUpEx(itable, QString()); }
    virtual int TagPopUpEx(const TTagPUPTable& itable, const QString& imageList);
    // Slot idx gets the caption (phrase markers replaced), icon and enabled flag; a full
    // table is left unchanged.
    void TagPUAdd(TTagPUPTable& itable, const QString& aname, int ico, bool ienable) const;
    // Lines from the second on, each followed by "<br>".
    static QString SListToHtml(const QStringList& sl);

    // Value dialogs; cancelled ones return the start value (or an empty text).
    virtual double MiniCalc(const QString& wn, double aStartValue);
    virtual double bigCalcFloat(const QString& wn, double aStartValue);
    virtual int32_t bigCalcInt(const QString& wn, int32_t aStartValue);
    virtual QString GetBarCode(const QString& aCaption);
    virtual QString GetText(const QString& StartValue, const QString& caption, int len,
                            bool symbol);
    // Works on check_list_set; true when accepted.
    virtual bool CheckList(int aWidth, int aHeight);
    virtual QString StringListEdit(const QString& nazwa, const QString& s, bool styler, int awidth,
                                   int aheight);
    virtual void BigStringView(const QString& nazwa, const QString& txt, bool styler);
    // Date pickers. Cancelled: the start value (GetDate*, GetWeek), false with DT_Return.abort
    // (ranges), false with DT_Return zeroed (GetFromYear), 0 (GetDateFromYear).
    virtual double GetDate(const QString& wn, double sdate);
    virtual double GetDateTime(const QString& wn, double sdate);
    virtual bool GetDateZ(const QString& wn, double startDT, double stopDT);
    virtual bool GetDateTimeZ(const QString& wn, double startDT, double stopDT);
    virtual bool GetFromYear(int aYear, bool aSelect);
    virtual double GetDateFromYear(const QString& aCaption);
    virtual double GetWeek(double dt);
    // A duration in seconds; StartSec when cancelled.
    virtual int32_t DGMToSec(const QString& aCaption, int32_t StartSec);
    // Splash and help. SplashMemo keeps a time-stamped line of the start log.
    virtual void SplashShow(bool asInfo);
    virtual void SplashStartHide();
    virtual void SplashMemo(const QString& txt);
    virtual void FHelpShow(int nr);
    // Section nr of the fast-help file in an info box; a missing file gives the stop box
    // "Brak pliku " + its path.
    void FastHelpZQ(int nr, const QString& aCaption);
    THtmlHelp HHelp;

    // The schema-update script runner (station and constructor); returns false.
    virtual bool StructureUpdateBox(const QString& ascript, const QString& aname);
    // The ini editor; true when closed with its OK button.
    virtual bool IniEditor(const QString& aCaption, const QString& file_name);

    // The value dialogs of the editor panels; windowed programs install real ones.
    virtual void RegisterDialogForComponents();

    // The start-log list shown by the splash window.
    QStringList splash_memo;
    TD_DTReturn DT_Return;
    Tcheck_list_set check_list_set;
    // Touch size for the message box and the password dialog.
    bool dialog_touch = false;
    // 1 or 2: a grey or red translucent layer behind each modal message box.
    uint8_t use_Layer = 0;
    // "OK", "ANULUJ" or the upper-cased anchor of the last InfoBox.
    QString return_anchor;
    // One-shot flag: the next touch keyboard masks its edit.
    bool touch_key_pass = false;

    // Where the headless facade writes what it would have shown. Default: stderr.
    using TLogSink = std::function<void(const QString& kind, const QString& text)>;
    void SetLogSink(TLogSink sink) { sink_ = std::move(sink); }
    // What a window of its own shows in place of a stop box (the connection error), to the
    // same log as a stop box.
    void LogBox(const QString& kind, const QString& html) const { Log(kind, html); }

    // The program is stopping (a system shutdown): every box still open closes with its
    // cancel answer, and a box asked for afterwards is not shown. Without windows there is
    // nothing to close.
    virtual void EndBoxes() { boxesEnded_ = true; }
    bool BoxesEnded() const { return boxesEnded_; }

protected:
    void Log(const QString& kind, const QString& html) const;

private:
    TLogSink sink_;
    bool boxesEnded_ = false;
};

// Replaces the facade behind HBX.D (the framework object keeps ownership).
void HBX_InstallDialog(std::unique_ptr<THBX_Dialog> dialog);
// Plain text of an HTML message, for logs.
QString HBX_HtmlToPlain(const QString& html);
