#pragma once
// The editors of the short models: an aggregate (mode 1, a machine counted only by its working
// signal) and the container of an on/off assistant's events (mode 2). Both bind their keys
// through the settings-binding engine on one page (the aggregate's in five named groups) and
// save on "OK".

#include "uK_tools.h"
#include "uMODEL_0_Keys.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>

#include <memory>

class QLabel;
class TMES_Info_Graph;
class QVBoxLayout;
class THBX_HTMLabel;

// The shared frame of the short model editors.
class TKShortModelEditor : public QDialog {
    Q_OBJECT
public:
    QString prefix = QStringLiteral("M");
    int32_t nr = 0;
    int32_t mode = 0;
    std::unique_ptr<TSetsEditOB> sOB;

    ~TKShortModelEditor() override;

    void BuildForm();
    bool OK();
    void Anuluj();

    // The diagram of the model as edited (model only), redrawn after every change; none in
    // an editor without a diagram.
    std::unique_ptr<TMES_Info_Graph> gcfg;
    QLabel* Image_cfg = nullptr; // shows map
    QImage map;

protected:
    // groups: the captions of the groups the keys' page fields name; none puts every key
    // straight on the page.
    TKShortModelEditor(const QString& caption, const std::vector<TModelKey>& keys, bool diagram,
                       QWidget* parent, QStringList groups = {});
    virtual void Refresh() {}

    THBX_HTMLabel* header_ = nullptr;

private:
    const std::vector<TModelKey>& keys_;
    bool diagram_;
    QStringList groups_;
    QStringList before_;
    bool saveFailed_ = false;
};

class TMODEL_1_EDYTOR : public TKShortModelEditor {
    Q_OBJECT
public:
    explicit TMODEL_1_EDYTOR(QWidget* parent = nullptr);

protected:
    void Refresh() override;
};
