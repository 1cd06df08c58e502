#include "thbx_dialog_window.h"

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

namespace {

const QString kTitle = QStringLiteral("Vintu OEE MES");

void box(QMessageBox::Icon icon, const QString& html) {
    QMessageBox m(icon, kTitle, html, QMessageBox::Ok);
    m.setTextFormat(Qt::RichText);
    m.exec();
}

} // namespace

void THBX_DialogWindow::OK_Stop(const QString& html) {
    Log(QStringLiteral("stop"), html);
    box(QMessageBox::Critical, html);
}

void THBX_DialogWindow::OK_Warning(const QString& html) {
    Log(QStringLiteral("warning"), html);
    box(QMessageBox::Warning, html);
}

void THBX_DialogWindow::OK_Info(const QString& html) {
    box(QMessageBox::Information, html);
}

void THBX_DialogWindow::OK_Note(const QString& html) {
    box(QMessageBox::NoIcon, html);
}

bool THBX_DialogWindow::YesNo(const QString& html, bool red) {
    QMessageBox m(red ? QMessageBox::Warning : QMessageBox::Question, kTitle, html,
                  QMessageBox::Yes | QMessageBox::No);
    m.setTextFormat(Qt::RichText);
    m.setDefaultButton(QMessageBox::No);
    return m.exec() == QMessageBox::Yes;
}

QString THBX_DialogWindow::InfoBox(const QString& html) {
    box(QMessageBox::Information, html);
    return {};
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
