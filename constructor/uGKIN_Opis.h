#pragma once
// The printout of the functions assigned to the concentrators' inputs: for each concentrator
// chosen with K1..K8, its 64 inputs with module, number within the module, logical number and
// the supervisor and assistant functions on them, a new page per concentrator and the pages
// numbered through the printout, in a report preview. The choices are kept in the local
// settings (section "kik"); the window keeps its position under "gkopis".

#include "treport.h"

#include <QtWidgets/QDialog>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class THBX_TitleBar;
class THBXC_Preview;
class TPreviewController;
struct TKGkinRow;

class TGKIN_Opis : public QDialog {
    Q_OBJECT
public:
    explicit TGKIN_Opis(QWidget* parent = nullptr);
    ~TGKIN_Opis() override;

    // The window-position key of the title bar.
    static constexpr const char* kIniKey = "gkopis";
    THBX_TitleBar* title_bar = nullptr;
    std::array<QCheckBox*, 9> K{}; // 1..8
    THBXC_Preview* preview = nullptr;
    std::unique_ptr<TPreviewController> controller;
    std::vector<TKGkinRow> k; // the data set of the printout

    // Rebuilds the rows and the report and shows it.
    void Build();
    // The pages of the rows in k.
    vrep::TPreparedReport Prepared() const;
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Keeps the position and the choices; once per showing, however the window closes.
    void Closing();
    bool first_ = true;
    bool closed_ = false;
};
