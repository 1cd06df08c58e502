#pragma once
// The text window of the station's reports (configuration report, crash-report log): a memo
// with "OK" and "kopiuj do schowka".

#include <QtWidgets/QDialog>

class QPlainTextEdit;
class QPushButton;

class TS_PP_View : public QDialog {
    Q_OBJECT
public:
    explicit TS_PP_View(QWidget* parent = nullptr);

    QPlainTextEdit* memo = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* clip_button = nullptr;
};
