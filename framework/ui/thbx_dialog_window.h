#pragma once
// The dialog facade of the windowed programs: the toolkit's message boxes, timed messages,
// pop-up menus and value dialogs as real windows. Stop and warning boxes also go to the
// facade's log, so a station's messages survive in its log when nobody is at the screen.

#include "uHBX_D.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <functional>

class QDialog;
class QImage;
class QWidget;

class THBX_DialogWindow : public THBX_Dialog {
public:
    THBX_DialogWindow();

    void OK_Stop(const QString& html) override;
    void OK_Warning(const QString& html) override;
    void OK_Info(const QString& html) override;
    void OK_Note(const QString& html) override;
    bool YesNo(const QString& html, bool red = false) override;
    QString InfoBox(const QString& html) override;
    void MSG_Show(const QString& html, int style, int atime) override;
    void Balon(const QString& aName, const QString& aBody, int zTime) override;
    int TagPopUp(const QStringList& items) override;
    using THBX_Dialog::TagPopUpEx;
    int TagPopUpEx(const TTagPUPTable& itable, const QString& imageList) override;
    // The icons of the image list of that name: the framework's own lists ("ImageList_icob",
    // also for an empty name, and "ImageList_sico"), else the program's (ProgramImages); none
    // for an unknown name.
    QList<QIcon> ImageList(const QString& name) const;
    // The image lists the program keeps beside the framework's (the clients' menu list), by
    // name; unset in a program that keeps none.
    std::function<QList<QIcon>(const QString& name)> ProgramImages;

    QString GetPassword() override;
    QString GetNewPassword() override;
    QString GetFolder(const QString& directory, const QString& caption,
                      const QString& title) override;
    QString GetTouchKey(const QString& aName, bool aspassword) override;
    QString GetBarCode(const QString& aCaption) override;
    QString GetText(const QString& StartValue, const QString& caption, int len,
                    bool symbol) override;
    double MiniCalc(const QString& wn, double aStartValue) override;
    double bigCalcFloat(const QString& wn, double aStartValue) override;
    int32_t bigCalcInt(const QString& wn, int32_t aStartValue) override;
    bool CheckList(int aWidth, int aHeight) override;
    bool IniEditor(const QString& aCaption, const QString& file_name) override;
    // Runs only while StructureUpdateAllowed answers true (the station and the constructor
    // wire it to their administrator login); otherwise the refusal is logged.
    bool StructureUpdateBox(const QString& ascript, const QString& aname) override;
    std::function<bool()> StructureUpdateAllowed;
    QString StringListEdit(const QString& nazwa, const QString& s, bool styler, int awidth,
                           int aheight) override;
    void StringListView(const QString& caption, const QStringList& list) override;
    // A missing or unreadable file gives the stop box "Brak pliku " + its path.
    void TextFileView(const QString& caption, const QString& fileName) override;
    void BigStringView(const QString& nazwa, const QString& txt, bool styler) override;
    double GetDate(const QString& wn, double sdate) override;
    double GetDateTime(const QString& wn, double sdate) override;
    bool GetDateZ(const QString& wn, double startDT, double stopDT) override;
    bool GetDateTimeZ(const QString& wn, double startDT, double stopDT) override;
    bool GetFromYear(int aYear, bool aSelect) override;
    double GetDateFromYear(const QString& aCaption) override;
    double GetWeek(double dt) override;
    int32_t DGMToSec(const QString& aCaption, int32_t StartSec) override;
    void SplashShow(bool asInfo) override;
    void SplashStartHide() override;
    void SplashMemo(const QString& txt) override;
    // Replaces the splash picture, when the window exists.
    void SplashBmp(const QImage& bmp);
    // A missing page text gives the stop box "Brak pliku " + its path.
    void FHelpShow(int nr) override;
    // Installs the editor fields' value dialogs (MiniCalc and the date pickers).
    void RegisterDialogForComponents() override;

    // The program's main window; the timed message window is placed by it.
    QPointer<QWidget> master_form;

    // Shows f modally, over a grey (use_Layer 1) or red (2) layer when asked; once the boxes
    // ended, f is not shown and the answer is QDialog::Rejected.
    int _LShowModal(QDialog* f);
    // Closes the open modal windows, the innermost first; each one's loop ends with its
    // cancel answer.
    void EndBoxes() override;

private:
    QString PasswordDialog(bool asNew);
    double DayPicker(const QString& wn, double sdate, bool onlyDate);
    bool RangePicker(const QString& wn, double startDT, double stopDT, bool onlyDate);
    double Calc(const QString& wn, double start, bool big, bool* accepted);
    // The closed box's Tag and result text.
    std::pair<int, QString> _makeDBox(int styl, const QString& I);
};
