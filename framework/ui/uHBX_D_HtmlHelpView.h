#pragma once
// The help viewer: a local HTML page in a text browser, with a strip saying where the page
// comes from; web addresses go to the desktop's browser. Its placement is kept in the
// settings section "htmlhelp".

#include <QtWidgets/QWidget>

class QLabel;
class QTextBrowser;

class THBX_D_HtmlHelpView : public QWidget {
    Q_OBJECT
public:
    explicit THBX_D_HtmlHelpView(QWidget* parent = nullptr);

    QLabel* Panel1 = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;

    // Shows the address; a missing local page shows "Brak pliku " + its path.
    void Navigate(const QString& address, const QString& strip);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool first = true;
};

THBX_D_HtmlHelpView* HBX_D_HtmlHelpView();
