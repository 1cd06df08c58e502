#pragma once
// The fast help of the client: legends of the screens on seven pages and the OEE formula for
// the chosen treatment of changeover and setting times, with the online help address to open
// or copy, each legend beside its illustration. The formula and the address are pure builders;
// the window only shows them.

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QTabWidget;
class QWidget;
class THBX_HTMLabel;

class TMES_MS_FastHelp : public QDialog {
public:
    explicit TMES_MS_FastHelp(QWidget* parent = nullptr);

    QWidget* Panel2 = nullptr;
    class QPushButton* XiButton1 = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QTabWidget* AdvPageControl1 = nullptr;
    THBX_HTMLabel* HTMLabel_status = nullptr;
    THBX_HTMLabel* HTMLabel_oee_legenda = nullptr;
    QComboBox* cb_pmode = nullptr;
    QComboBox* cb_umode = nullptr;
    THBX_HTMLabel* HTMLabel_oee_al = nullptr;
    THBX_HTMLabel* HTMLabel_kpi = nullptr;
    THBX_HTMLabel* HTMLabel_lampa = nullptr;
    THBX_HTMLabel* HTMLabel_si = nullptr;
    THBX_HTMLabel* HTMLabel_range = nullptr;
    THBX_HTMLabel* HTMLabel_ev = nullptr;
    THBX_HTMLabel* HTMLabel_stime = nullptr;
    THBX_HTMLabel* HTMLabel_t24 = nullptr;
    THBX_HTMLabel* HTMLabel_trend = nullptr;
    // The illustrations beside the texts (FastHelpPicture).
    QLabel* Image_status = nullptr;
    QLabel* Image_oee = nullptr;
    QLabel* Image_kpi = nullptr;
    QLabel* Image_lampa = nullptr;
    QLabel* Image_si = nullptr;
    QLabel* Image_range = nullptr;
    QLabel* Image_ev = nullptr;
    QLabel* Image_stime = nullptr;
    QLabel* Image_t24 = nullptr;
    QLabel* Image_trend = nullptr;

    // Rebuilds the formula from the two choices.
    void Rebuild();
    // The help line's anchors: "open" and "copy".
    void HelpAnchor(const QString& anchor);

    // The formula for changeover treatment p and setting treatment u (0 not a loss, 1 a loss,
    // 2 a loss beyond the normative time), marks replaced by their phrases.
    static QString Formula(int p, int u);
    // The same before the marks are replaced.
    static QString FormulaMarks(int p, int u);
    // The online help page on the configured help server.
    static QString HelpAddress();
    // Hands an http or https address to the desktop; anything else is refused (false).
    static bool OpenHelp(const QString& address);
    // The help line of the bottom bar.
    static QString HelpLine(const QString& address);
    static void Show(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};
