#pragma once
// The editor of a machine model (mode 0): its 100 keys through the settings-binding engine on
// eleven pages, its list of up to 25 extended status reasons with their input codes and its
// list of up to 20 scrap categories. Nothing reaches the configuration before "OK"; a save the
// database refuses keeps the window open with the edit, and "Anuluj" then puts the stored
// text back in force.

#include "uK_tools.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>

#include <array>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TMES_Info_Graph;
class QVBoxLayout;
class THBX_HTMLabel;
class TQGridParams;

class TMODEL_0_EDYTOR : public QDialog {
    Q_OBJECT
public:
    explicit TMODEL_0_EDYTOR(QWidget* parent = nullptr);
    ~TMODEL_0_EDYTOR() override;

    QString prefix = QStringLiteral("M");
    int32_t nr = 0;
    int32_t mode = 0;
    std::unique_ptr<TSetsEditOB> sOB;

    void BuildForm();

    // The buttons.
    bool OK();
    void Anuluj();
    void ZeSchowka();
    void DomyslnyProfil();
    void KategoriaID();
    // The grids' buttons and code choice; rows 1..25 and 1..20.
    void SrZmien(int row);
    void SrUsun(int row);
    void SrKod(int row, int index);
    void KbZmien(int row);
    void KbUsun(int row);
    int32_t SrId(int row) const;
    int32_t SrCode(int row) const;
    int32_t KbId(int row) const;

    // The value of a bound key as its control holds it (check box 0/1, combo index, number).
    double KeyValue(const QString& key) const;
    // The note shown on a page (1..11; which 1..2), empty when hidden.
    QString Note(int page, int which = 1) const;
    QString CycleCaption() const;

    QListWidget* pageList = nullptr;
    QStackedWidget* pages = nullptr;
    TQGridParams* sgsr = nullptr;
    TQGridParams* sgbraki = nullptr;
    // The diagram of the model as edited (model only), redrawn after every change.
    std::unique_ptr<TMES_Info_Graph> gcfg;
    QLabel* Image_cfg = nullptr; // shows map
    QImage map;

private:
    void Load(bool fromTemplate);
    void Refresh();
    void DrawDiagram();
    void SetSrRow(int row, int32_t id);
    void SetKbRow(int row, int32_t id);
    QString Section() const { return prefix + QString::number(nr); }

    THBX_HTMLabel* header_ = nullptr;
    QLabel* cycle_ = nullptr;
    std::array<THBX_HTMLabel*, 13> notes_{};
    std::array<QVBoxLayout*, 12> pageLayouts_{};
    QStringList before_; // the text in force when the editor opened
    bool saveFailed_ = false;
};
