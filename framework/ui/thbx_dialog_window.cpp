#include "thbx_dialog_window.h"

#include "ttagpup.h"
#include "uHBX_CORE_ui.h"
#include "uHBX_D_DBOX.h"
#include "uHBX_D_MSG.h"
#include "uHBX_D_Tools.h"
#include "uHBX_RES_DM.h"

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSystemTrayIcon>

namespace {

const QString kTitle = QStringLiteral("Vintu OEE MES");

} // namespace

THBX_DialogWindow::THBX_DialogWindow() {
    CreateHBX_RES_DM();
}

int THBX_DialogWindow::_LShowModal(QDialog* f) {
    if (use_Layer == 1)
        return dialog_tool.ShowLayerModal(f, 0xC0C0C0, nullptr);
    if (use_Layer == 2)
        return dialog_tool.ShowLayerModal(f, 0x0000FF, nullptr);
    return f->exec();
}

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
    return _makeDBox(red ? 6 : 5, html).first == 1;
}

QString THBX_DialogWindow::InfoBox(const QString& html) {
    return_anchor = _makeDBox(7, html).second;
    return return_anchor;
}

void THBX_DialogWindow::MSG_Show(const QString& html, int style, int atime) {
    HBX_D_MSG()->ShowMessage(html, style, atime, master_form);
}

void THBX_DialogWindow::Balon(const QString& aName, const QString& aBody, int zTime) {
    if (QSystemTrayIcon* icon = HBX_TrayIcon())
        icon->showMessage(aName, aBody, QSystemTrayIcon::Information, zTime);
}

int THBX_DialogWindow::TagPopUp(const QStringList& items) {
    TTagPUP p;
    return p.Fire(items);
}

int THBX_DialogWindow::TagPopUpEx(const TTagPUPTable& itable) {
    return TagPopUpEx(itable, HBX_RES_DM ? HBX_RES_DM->ImageList_icob : QList<QIcon>());
}

int THBX_DialogWindow::TagPopUpEx(const TTagPUPTable& itable, const QList<QIcon>& il) {
    TTagPUP p;
    return p.FireEx(itable, il);
}

QString THBX_DialogWindow::GetPassword() {
    bool ok = false;
    const QString s =
        QInputDialog::getText(nullptr, kTitle, QString(), QLineEdit::Password, QString(), &ok);
    return ok ? s : QString();
}

QString THBX_DialogWindow::GetNewPassword() {
    bool ok = false;
    const QString a =
        QInputDialog::getText(nullptr, kTitle, QString(), QLineEdit::Password, QString(), &ok);
    if (!ok)
        return {};
    const QString b =
        QInputDialog::getText(nullptr, kTitle, QString(), QLineEdit::Password, QString(), &ok);
    return ok && a == b ? a : QString();
}

QString THBX_DialogWindow::GetFolder(const QString& directory, const QString& caption,
                                     const QString&) {
    return QFileDialog::getExistingDirectory(nullptr, caption, directory);
}
