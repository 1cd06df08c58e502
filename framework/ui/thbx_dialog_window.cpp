/*
 * Turns the facade's calls into modal windows, timed messages and tray balloons. A typical value
 * dialog is made on the stack, given its start values, built, run, and read after it closes; Tag
 * 10 marks acceptance, while the message boxes use 1. Message boxes and password windows go
 * through _LShowModal, which adds the layers and refuses to show once the boxes have ended. Date
 * dialogs also leave results in the shared DT_Return, and what a cancel does to it differs between
 * them. The constructor registers callbacks through which editor fields reach the same dialogs.
 */
#include "thbx_dialog_window.h"

#include "UQ_dialog_link.h"
#include "platform/clock.h"
#include "thbx_htmlabel.h"
#include "ttagpup.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D_BARCODE.h"
#include "uHBX_D_CALC.h"
#include "uHBX_D_CheckList.h"
#include "uHBX_D_DTF2.h"
#include "uHBX_D_GetText.h"
#include "uHBX_D_HtmlHelpView.h"
#include "uHBX_D_INIEdit.h"
#include "uHBX_D_MEMO.h"
#include "uHBX_D_PASS.h"
#include "uHBX_D_SPLASH.h"
#include "uHBX_D_SU_BOX.h"
#include "uHBX_D_TKEY.h"
#include "uHBX_D_TimeSec.h"
#include "uHBX_D_WEEK.h"
#include "uHBX_D_YEAR.h"
#include "uHBX_D_fHELP.h"

#include "platform/codepage.h"
#include "platform/rounding.h"

#include "uHBX_CORE_ui.h"
#include "uHBX_D_DBOX.h"
#include "uHBX_D_MSG.h"
#include "uHBX_D_Tools.h"
#include "uHBX_RES_DM.h"
#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSystemTrayIcon>

THBX_DialogWindow::THBX_DialogWindow() {
    CreateHBX_RES_DM();
    // Naming the class binds the virtual call to this version, which is also the one a constructor
    // would reach.
    THBX_DialogWindow::RegisterDialogForComponents();
    // The lambda captures nothing, so it does not depend on this object's lifetime.
    HHelp.Viewer = [](const QString& address, const QString& strip) {
        HBX_D_HtmlHelpView()->Navigate(address, strip);
    };
}

void THBX_DialogWindow::SplashShow(bool asInfo) {
    // The lock holds back only the start splash; a call with asInfo still shows the window.
    if (!asInfo && HBX.CFG && HBX.CFG->A.dbg_lock_splash)
        return;
    THBX_D_SPLASH* s = HBX_D_SPLASH();
    if (!s->HasPicture()) {
        // Written as a Windows bitmap whatever its name says; a bad file shows no picture.
        const QImage img(HBX_ProgramPlace().folder + QStringLiteral("spld.bin"), "BMP");
        if (!img.isNull())
            s->SetPicture(img);
    }
    // A second call with asInfo works as a toggle and closes the visible window.
    if (asInfo && s->isVisible()) {
        s->close();
        return;
    }
    s->Configure(asInfo);
    if (asInfo)
        mySystemUI.FormCenter(s, 0);
    s->show();
}

void THBX_DialogWindow::SplashStartHide() {
    if (THBX_D_SPLASH* s = HBX_D_SPLASH_IfMade())
        s->Timer1.start();
}

void THBX_DialogWindow::SplashBmp(const QImage& bmp) {
    if (THBX_D_SPLASH* s = HBX_D_SPLASH_IfMade())
        s->SetPicture(bmp);
}

void THBX_DialogWindow::SplashMemo(const QString& txt) {
    THBX_Dialog::SplashMemo(txt);
    if (THBX_D_SPLASH* s = HBX_D_SPLASH_IfMade()) {
        // The line shown is the last entry of splash_memo, read after the base call, not txt
        // itself.
        s->Memo1->appendPlainText(splash_memo.last());
        s->Memo1->setFocus();
    }
}

void THBX_DialogWindow::FHelpShow(int nr) {
    QString error;
    // The error is plain text while OK_Stop takes HTML, so characters such as < must be escaped.
    if (!HBX_D_fHELP()->ShowPage(HBX_ProgramPlace().folder + QStringLiteral("fhelp/"), nr, &error))
        OK_Stop(error.toHtmlEscaped());
}

int THBX_DialogWindow::_LShowModal(QDialog* f) {
    // The caller's dialog has been built but never runs, so its result fields keep the values they
    // had before this call.
    if (BoxesEnded())
        return QDialog::Rejected;
    if (use_Layer == 1)
        return dialog_tool.ShowLayerModal(f, 0xC0C0C0, nullptr);
    // TColor holds blue, green, red from the high byte down, so 0x0000FF is red.
    if (use_Layer == 2)
        return dialog_tool.ShowLayerModal(f, 0x0000FF, nullptr);
    return f->exec();
}

void THBX_DialogWindow::EndBoxes() {
    THBX_Dialog::EndBoxes();
    // The active modal window is asked for anew on each pass, because closing one uncovers the
    // window beneath it. Breaking off at a refusal keeps the loop from meeting the same window
    // forever.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        // A window that refuses to close stays; its own answer ends it.
        if (!modal->close())
            break;
    }
}

// The style number picks the kind of box: 1 info, 2 note, 3 warning, 4 stop, 5 and 6 questions (6
// for red), 7 a box whose result text is wanted. The settings must be in dset before Build.
std::pair<int, QString> THBX_DialogWindow::_makeDBox(int styl, const QString& I) {
    THBX_D_DBOX box;
    box.dset.styl = uint8_t(styl);
    box.dset.big_size = dialog_touch;
    box.dset.tbody = I;
    box.Build();
    _LShowModal(&box);
    return {box.Tag, box.resultStr};
}

void THBX_DialogWindow::OK_Stop(const QString& html) {
    // Logged before the box opens, because the box holds this call until somebody answers it.
    Log(QStringLiteral("stop"), html);
    _makeDBox(4, html);
}

void THBX_DialogWindow::OK_Warning(const QString& html) {
    Log(QStringLiteral("warning"), html);
    _makeDBox(3, html);
}

void THBX_DialogWindow::OK_Info(const QString& html) {
    _makeDBox(1, html);
}

void THBX_DialogWindow::OK_Note(const QString& html) {
    _makeDBox(2, html);
}

bool THBX_DialogWindow::YesNo(const QString& html, bool red) {
    // Only Tag 1 counts as yes; closing the box in some other way is a no.
    return _makeDBox(red ? 6 : 5, html).first == 1;
}

QString THBX_DialogWindow::InfoBox(const QString& html) {
    // The result is kept in return_anchor as well, so it can still be read after the call, until
    // the next box of this kind.
    return_anchor = _makeDBox(7, html).second;
    return return_anchor;
}

void THBX_DialogWindow::MSG_Show(const QString& html, int style, int atime) {
    // master_form is a QPointer, so it turns null by itself when the main window is destroyed.
    HBX_D_MSG()->ShowMessage(html, style, atime, master_form);
}

void THBX_DialogWindow::Balon(const QString& aName, const QString& aBody, int zTime) {
    // Without a tray icon the message is dropped silently.
    if (QSystemTrayIcon* icon = HBX_TrayIcon())
        icon->showMessage(aName, aBody, QSystemTrayIcon::Information, zTime);
}

int THBX_DialogWindow::TagPopUp(const QStringList& items) {
    TTagPUP p;
    return p.Fire(items);
}

int THBX_DialogWindow::TagPopUpEx(const TTagPUPTable& itable, const QString& imageList) {
    TTagPUP p;
    return p.FireEx(itable, ImageList(imageList));
}

QList<QIcon> THBX_DialogWindow::ImageList(const QString& name) const {
    if (name.isEmpty() || name == QLatin1String(kFrameworkImages))
        return HBX_RES_DM ? HBX_RES_DM->ImageList_icob : QList<QIcon>();
    if (name == QLatin1String("ImageList_sico"))
        return HBX_RES_DM ? HBX_RES_DM->ImageList_sico : QList<QIcon>();
    // An unset ProgramImages must not be called, since an empty std::function throws; an empty
    // list stands in for it.
    return ProgramImages ? ProgramImages(name) : QList<QIcon>();
}

QString THBX_DialogWindow::PasswordDialog(bool asNew) {
    THBX_D_PASS f;
    f.dset.big_size = dialog_touch;
    f.dset.asGetPass = asNew;
    f.Build();
    _LShowModal(&f);
    // Cancel gives an empty string, so a caller cannot tell it from an empty entry.
    return f.Tag == 10 ? f.pass : QString();
}

QString THBX_DialogWindow::GetPassword() {
    return PasswordDialog(false);
}

QString THBX_DialogWindow::GetNewPassword() {
    return PasswordDialog(true);
}

QString THBX_DialogWindow::GetTouchKey(const QString& aName, bool) {
    THBX_D_TKEY f;
    f.setWindowTitle(aName);
    // touch_key_pass masks one entry only: it is passed on and cleared before the window runs, so
    // the next call shows plain text unless it is set again.
    f.SetMasked(touch_key_pass);
    touch_key_pass = false;
    f.exec();
    return f.Edit1->text();
}

QString THBX_DialogWindow::GetBarCode(const QString& aCaption) {
    THBX_D_BARCODE f;
    f.setWindowTitle(aCaption);
    f.exec();
    return f.resultStr;
}

QString THBX_DialogWindow::GetText(const QString& StartValue, const QString& caption, int len,
                                   bool symbol) {
    THBX_D_GetText f;
    f.Edit1->setText(StartValue);
    f.aStart = StartValue;
    f.aCaption = caption;
    f.noSymbol = symbol;
    // A len of 0 or less leaves the field's own limit. A longer start text is cut in the field,
    // yet a cancel still returns StartValue whole.
    if (len > 0)
        f.Edit1->setMaxLength(len);
    f.Build();
    f.exec();
    return f.Tag == 10 ? f.sOut : StartValue;
}

double THBX_DialogWindow::Calc(const QString& wn, double start, bool big, bool* accepted) {
    // The big and the small calculator share this base type, so one path serves both. value
    // carries the start in and the result out, and accepted must not be null.
    std::unique_ptr<THBX_D_CALC> f;
    if (big)
        f = std::make_unique<THBX_D_CALC_BIG>();
    else
        f = std::make_unique<THBX_D_CALC>();
    f->setWindowTitle(wn);
    f->value = start;
    f->Build();
    f->exec();
    *accepted = f->Tag == 10;
    return *accepted ? f->value : start;
}

double THBX_DialogWindow::MiniCalc(const QString& wn, double aStartValue) {
    bool ok = false;
    return Calc(wn, aStartValue, false, &ok);
}

double THBX_DialogWindow::bigCalcFloat(const QString& wn, double aStartValue) {
    bool ok = false;
    return Calc(wn, aStartValue, true, &ok);
}

int32_t THBX_DialogWindow::bigCalcInt(const QString& wn, int32_t aStartValue) {
    bool ok = false;
    const double v = Calc(wn, aStartValue, true, &ok);
    if (!ok)
        return aStartValue;
    // A result beyond the integer range keeps the start value rather than wrapping.
    if (!(v >= double(INT32_MIN) && v <= double(INT32_MAX)))
        return aStartValue;
    // Both limits are whole numbers, so a value between them stays between them when rounded. A
    // NaN fails both comparisons above and keeps the start value too.
    return int32_t(plat::Round(v));
}

bool THBX_DialogWindow::CheckList(int aWidth, int aHeight) {
    // Cleared first so that an acceptance left from an earlier run does not carry over.
    check_list_set.accept = false;
    THBX_D_CheckList f(check_list_set);
    f.resize(aWidth, aHeight);
    f.exec();
    return f.Tag == 10;
}

bool THBX_DialogWindow::IniEditor(const QString& aCaption, const QString& file_name) {
    THBX_D_INIEdit f;
    f.aCaption = aCaption;
    f.iniFileName = file_name;
    f.exec();
    return f.Tag == 10;
}

bool THBX_DialogWindow::StructureUpdateBox(const QString& ascript, const QString&) {
    // An unset callback refuses just as a false answer does, so a program must wire it before a
    // script can be opened.
    if (!StructureUpdateAllowed || !StructureUpdateAllowed()) {
        Log(QStringLiteral("refused"), QStringLiteral("SQL script without an administrator login"));
        return false;
    }
    THBX_D_SU_BOX f(HBX.DB ? HBX.DB->TOOLIBQ : nullptr);
    f.Memo1->setPlainText(ascript);
    f.exec();
    return false;
}

QString THBX_DialogWindow::StringListEdit(const QString& nazwa, const QString& s, bool styler,
                                          int awidth, int aheight) {
    THBX_D_MEMO f;
    f.setWindowTitle(nazwa);
    f.AdvMemo1->setReadOnly(false);
    f.AdvMemo1->setPlainText(s);
    f.XiButton3->hide();
    f.resize(awidth, aheight);
    if (styler && HBX_RES_DM)
        HBX_RES_DM->AdvMemoSet(f.AdvMemo1, true);
    f.exec();
    // An empty answer can mean a cancel or a text that was cleared, unlike GetText, which returns
    // the start value on cancel.
    return f.Tag == 10 ? f.AdvMemo1->toPlainText() : QString();
}

void THBX_DialogWindow::StringListView(const QString& caption, const QStringList& list) {
    THBX_D_MEMO f;
    f.setWindowTitle(caption);
    f.AdvMemo1->setPlainText(list.join(u'\n'));
    f.exec();
}

void THBX_DialogWindow::TextFileView(const QString& caption, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        OK_Stop(QStringLiteral("Brak pliku ") + fileName.toHtmlEscaped());
        return;
    }
    const QByteArray b = file.readAll();
    THBX_D_MEMO f;
    f.setWindowTitle(caption);
    f.view_only = true;
    // UTF-8 is tried first because Windows-1250 text with Polish letters seldom passes as UTF-8: a
    // lone byte 0xB9, "ą" in that code page, is not valid. Pure ASCII reads the same both ways.
    f.AdvMemo1->setPlainText(plat::IsValidUtf8(b) ? QString::fromUtf8(b) : plat::FromCp1250(b));
    f.exec();
}

void THBX_DialogWindow::BigStringView(const QString& nazwa, const QString& txt, bool styler) {
    THBX_D_MEMO f;
    f.setWindowTitle(nazwa);
    f.view_only = true;
    f.AdvMemo1->setPlainText(txt);
    if (styler)
        dialog_tool.AdvMemoSetOnlyStyle(f.AdvMemo1, false);
    f.exec();
}

double THBX_DialogWindow::DayPicker(const QString& wn, double sdate, bool onlyDate) {
    THBX_D_DTF1 f;
    f.Label1->setText(wn);
    f.only_date = onlyDate;
    f.start_DateTime = sdate;
    f.Build();
    f.exec();
    // A cancel returns the start date and leaves DT_Return alone, so the result does not show
    // whether the user accepted.
    if (f.Tag != 10)
        return sdate;
    DT_Return.startdt = f.ret_dateTime;
    return f.ret_dateTime;
}

double THBX_DialogWindow::GetDate(const QString& wn, double sdate) {
    return DayPicker(wn, sdate, true);
}

double THBX_DialogWindow::GetDateTime(const QString& wn, double sdate) {
    return DayPicker(wn, sdate, false);
}

bool THBX_DialogWindow::RangePicker(const QString& wn, double startDT, double stopDT,
                                    bool onlyDate) {
    THBX_D_DTF2 f;
    f.Label1->setText(wn);
    f.only_date = onlyDate;
    f.start_DateTime = startDT;
    f.stop_DateTime = stopDT;
    f.Build();
    f.exec();
    if (f.Tag != 10) {
        // Only abort changes here. The dates of an earlier call stay in DT_Return, so callers must
        // check the answer before reading them.
        DT_Return.abort = true;
        return false;
    }
    DT_Return.startdt = f.ret_start_dateTime;
    DT_Return.stopdt = f.ret_stop_dateTime;
    DT_Return.abort = false;
    return true;
}

bool THBX_DialogWindow::GetDateZ(const QString& wn, double startDT, double stopDT) {
    return RangePicker(wn, startDT, stopDT, true);
}

bool THBX_DialogWindow::GetDateTimeZ(const QString& wn, double startDT, double stopDT) {
    return RangePicker(wn, startDT, stopDT, false);
}

bool THBX_DialogWindow::GetFromYear(int aYear, bool aSelect) {
    THBX_D_YEAR f;
    f.Build(aYear, aSelect);
    f.exec();
    const bool ok = f.Tag == 10;
    DT_Return.abort = !ok;
    // Unlike RangePicker, a cancel clears both dates. The stop date is filled only when aSelect is
    // true and the dialog was accepted.
    DT_Return.startdt = ok ? f.dtStart : 0;
    DT_Return.stopdt = ok && aSelect ? f.dtStop : 0;
    return ok;
}

double THBX_DialogWindow::GetDateFromYear(const QString& aCaption) {
    THBX_D_YEAR f;
    f.setWindowTitle(aCaption);
    f.Build(plat::ToQDate(plat::Clock().Now()).year(), false);
    f.exec();
    // 0 stands for cancel, and DT_Return is not touched.
    return f.Tag == 10 ? f.dtStart : 0;
}

double THBX_DialogWindow::GetWeek(double dt) {
    THBX_D_WEEK f;
    f.dt = dt;
    f.Build();
    f.exec();
    DT_Return.abort = f.Tag != 10;
    // ret_dt is returned after a cancel as well; DT_Return.abort is what tells the two apart.
    return f.ret_dt;
}

int32_t THBX_DialogWindow::DGMToSec(const QString& aCaption, int32_t StartSec) {
    THBX_D_TimeSec f;
    f.HTMLabel1->SetHTML(aCaption);
    f.startsec = StartSec;
    f.Build();
    f.exec();
    // The dialog's startsec is both input and result, so a cancel must answer with the argument
    // instead.
    return f.Tag == 10 ? f.startsec : StartSec;
}

namespace {

// These callbacks are plain functions that hold no object, so they look up HBX.D when called; it
// must be set by then.
double FCB_GetDate(const QString& caption, double date) {
    return HBX.D->GetDate(caption, date);
}
double FCB_GetDateTime(const QString& caption, double dateTime) {
    return HBX.D->GetDateTime(caption, dateTime);
}

int FCB_GetInteger(const QString& caption, int, int, int start) {
    // MiniCalc answers a double, so a result such as 2.7 is rounded to 3 rather than cut to 2.
    return int(plat::Round(HBX.D->MiniCalc(caption, start)));
}
double FCB_GetFloat(const QString& caption, double, double, double start) {
    return HBX.D->MiniCalc(caption, start);
}

} // namespace

// Only stores addresses, so it can run in the constructor, before the facade is installed.
void THBX_DialogWindow::RegisterDialogForComponents() {
    fget_integer_pointer = &FCB_GetInteger;
    fget_float_pointer = &FCB_GetFloat;
    fget_date_pointer = &FCB_GetDate;
    fget_datetime_pointer = &FCB_GetDateTime;
}

QString THBX_DialogWindow::GetFolder(const QString& directory, const QString& caption,
                                     const QString&) {
    // Qt returns a null string when the user cancels.
    return QFileDialog::getExistingDirectory(nullptr, caption, directory);
}
