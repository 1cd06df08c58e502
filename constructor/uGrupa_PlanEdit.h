#pragma once
// The floor-plan editor of a measuring group: machine objects of nine kinds placed over a
// background picture and colour, in the plan object's design mode. The plan is saved into the
// group's section (pkey, puse, pcolor) as the clients' plan tab reads it; the picture goes
// at once into cfg_graph.ggp of the group's row.

#include "uHBXG.h"
#include "uMES_Class_Tools.h"

#include <QtWidgets/QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class TMES_Plan;

class TGrupa_PlanEdit : public QDialog {
    Q_OBJECT
public:
    explicit TGrupa_PlanEdit(QWidget* parent = nullptr);
    ~TGrupa_PlanEdit() override;

    int32_t nrGrupy = 0;
    TMES_Plan* MESPlan = nullptr;
    QString key;
    int32_t oldid = 0; // the kind chosen last
    bool first = false;
    TColor bgColour = clWhite;

    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;       // the background picture
    QCheckBox* CheckBox1 = nullptr; // "Aktywny"
    QPushButton* ButtonSave = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The dialogs the editor asks; tests replace them. The kind picker answers 0 when
    // cancelled, the file chooser an empty name, the colour dialog false.
    std::function<int()> chooseKind;
    std::function<QString()> chooseFile;
    std::function<bool(TColor& c)> chooseColour;

    // The first activation: the group's plan, its colour and picture.
    void FirstActivate();
    // "nowy obiekt" and "j.raz": arm the plan for one insertion.
    void NewObject();
    void Again();
    // A press on the plan at a point of its area: clears the selection and places the armed
    // kind for a machine the picker gives.
    void PlanMouseDown(QPoint at);
    // The object menu on the selected object.
    void ChangeSupervisor();
    void RemoveObject();
    // The arrows: the selected object by one pixel, never left of or above 1.
    void Move(int dx, int dy);
    // "Zapisz zmiany": false when the store was refused (the edit stays). A plan without
    // objects is not saved.
    bool Save();
    // "Grafika" and "Usuń": the background picture, stored at once.
    void UploadBackground();
    void RemoveBackground();
    // "Kolor tla": not a change of the plan; written with the next save.
    void ChooseBackgroundColour();
    // Asks whether to save unsaved changes; false when the window must stay open.
    bool CanClose();
    bool Changed() const;
    void Timer1Timer();

    // Closing (the title bar, Esc) asks first.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void PaintBackground();
    bool StoreBackground(const QByteArray& jpeg);
    QString Section() const;
    TBlinkFlag blink_;
    bool highlight_ = false;
};
