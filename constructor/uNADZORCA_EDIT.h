#pragma once
// The supervisor editor: one V<n> section through the binding engine on six pages, its own keys
// (model, icon, the two extra charts), the input pickers of every input spin and the
// supervisor's diagram redrawn on every change. The machine's picture goes into the database at
// once (row n of cfg_graph), not on "OK".

#include "uK_tools.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TMES_Info_Graph;
class TpFIBQuery;

class TNADZORCA_EDIT : public QDialog {
    Q_OBJECT
public:
    explicit TNADZORCA_EDIT(QWidget* parent = nullptr);
    ~TNADZORCA_EDIT() override;

    // The largest picture taken, pixels.
    static constexpr int kMaxPictureWidth = 191;
    static constexpr int kMaxPictureHeight = 100;

    int32_t nr = 0;
    QString prefix = QStringLiteral("V");
    std::unique_ptr<TSetsEditOB> sOB;
    std::unique_ptr<TMES_Info_Graph> gcfg;
    int32_t ico_id = 1;
    int32_t model = 0;
    // ast1sv, ast1as, ast2sv, ast2as
    std::array<int32_t, 4> ast{};
    QListWidget* list = nullptr;
    QStackedWidget* pages = nullptr;
    QLineEdit* MultiEdit_model = nullptr;
    std::array<QLineEdit*, 4> astEdit{};
    QLabel* Image_map = nullptr;
    QLabel* Image_sv = nullptr; // the icon or the picture
    QPushButton* btnIcon = nullptr;
    QPushButton* btnGraph = nullptr;
    QImage map;
    // The query the picture is read and stored with; nullptr is the command object's.
    TpFIBQuery* query = nullptr;

    void BuildForm();
    // Redraws the diagram from the edited values and enables the picture buttons.
    void Change();
    // The input picker for the spin bound to key.
    void GetWe(const QString& key);
    void WybierzModel();
    void EdytujModel();
    void SetModel(int32_t m);
    // Chart field i (0..3): the picker, or cleared.
    void WybierzAst(int i);
    void SetAst(int i, int32_t value);
    void ZmienIkone();
    // "zmień grafikę" with the chosen file: refused with a message, or stored and shown.
    bool Grafika(const QString& path);
    void ShowPicture();
    // Reads of the stored picture from cfg_graph so far: one at the first show in picture mode,
    // none on the keystrokes after it.
    int pictureReads = 0;
    bool OK();
    void Anuluj();

    TSEditValue Value(const QString& key) const;
    void SetValue(const QString& key, const std::function<void(TSEditValue&)>& f);

private:
    TpFIBQuery* Query() const;
    QImage picture_; // the picture stored in cfg_graph, once read
    bool pictureRead_ = false;
};
