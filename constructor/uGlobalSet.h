#pragma once
// The global-settings editor: section gbl of the master configuration (company, report footer,
// card names, shift scheme, queue order, the station's base port, the maintenance link, the
// summary reports' loss classification) on five pages, through the settings-binding engine.

#include "uK_tools.h"
#include "uMODEL_0_Keys.h"

#include <QtWidgets/QDialog>

#include <memory>
#include <vector>

class QListWidget;
class QStackedWidget;

// The bindings of section gbl in binding order; page is 1..5 of K_GlobalPages().
const std::vector<TModelKey>& K_GlobalKeys();
const QStringList& K_GlobalPages();

class TGlobalSet : public QDialog {
    Q_OBJECT
public:
    explicit TGlobalSet(QWidget* parent = nullptr);
    ~TGlobalSet() override;

    // Binds the controls and loads them from the configuration.
    void BuildForm();
    // "OK": stores the section; false (the window stays open with the edit) when refused.
    bool XiButton1Click();
    // "Anuluj": closes with nothing written.
    void XiButton2Click();
    void done(int r) override;

    std::unique_ptr<TSetsEditOB> sOB;
    QListWidget* ListBox1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;

private:
    QStringList before_;
    bool saveFailed_ = false;
};
