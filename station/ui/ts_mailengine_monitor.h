#pragma once
// The window "s_MailEngine_Monitor": the mail engine's monitor lines (every mail it handled,
// and in simulation the mails it would have sent), followed while the window is open.

#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

class QPlainTextEdit;

class Ts_MailEngine_Monitor : public QDialog {
    Q_OBJECT
public:
    explicit Ts_MailEngine_Monitor(QWidget* parent = nullptr);
    void Refresh();
    QPlainTextEdit* memo = nullptr;

private:
    QTimer timer_;
};
