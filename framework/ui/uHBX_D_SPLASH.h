#pragma once
// The splash window: the program's picture, name and version while it starts, the start log,
// and the same window as the about box. Timer1Timer is the hide timer's tick.

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class THBX_HTMLabel;

class THBX_D_SPLASH : public QWidget {
    Q_OBJECT
public:
    explicit THBX_D_SPLASH(QWidget* parent = nullptr);

    int tcount = 0;
    bool asInfo = false;
    QTimer Timer1;
    QLabel* Image1 = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QLabel* Label_sinfo = nullptr;
    THBX_HTMLabel* HTMLabel_c = nullptr;
    THBX_HTMLabel* HTMLabel3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Label2 = nullptr; // ">>"
    QLabel* Label1 = nullptr;      // the countdown
    QPushButton* XiButton1 = nullptr;

    // Texts, width and the OK button for the start or the about mode.
    void Configure(bool about);
    bool HasPicture() const;
    void SetPicture(const QImage& img);
    // The whole start log into the memo, full width.
    void ShowLog(const QStringList& log);

public slots:
    void Timer1Timer();

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The program's one splash window, made on first use.
THBX_D_SPLASH* HBX_D_SPLASH();
// The splash window when it was made, else nullptr.
THBX_D_SPLASH* HBX_D_SPLASH_IfMade();
// The maker's web address shown on the splash window.
QString HBX_MakerSite();
