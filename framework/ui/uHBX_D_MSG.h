#pragma once
// The timed message window: one window for the whole program, always on top, hidden again
// after its count of 500 ms ticks. Timer1Timer is the tick; tests call it directly.

#include "uHBXL.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;
class THBX_HTMLabel;

class THBX_D_MSG : public QWidget {
    Q_OBJECT
public:
    explicit THBX_D_MSG(QWidget* parent = nullptr);

    // Text, look by styl (0..3; another value keeps the last look), atime ticks.
    void ShowMessage(const QString& msg, int styl, int atime, QWidget* master);

    QTimer Timer1;
    int count = 0;
    TColor fill = 0xB3FFFF;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* XiButton_close = nullptr;

public slots:
    void Timer1Timer();

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The program's one timed message window, made on first use.
THBX_D_MSG* HBX_D_MSG();
