#pragma once
// The floor plan of a machine group: a background picture of the hall with machine objects on
// it, each a live machine tile or micro tile, held in a scroll box. Viewing mode (the client's
// plan tab: double click opens the machine) and design mode (the constructor's plan editor:
// insert, drag, re-assign, and the key text the plan is saved as). An object's tag is its
// machine number + object type x 1000; controls tagged 999999 are the plan's fixed parts.

#include "uHBXL.h"
#include "uMES_Class_Tools.h"
#include "uMES_PlanKey.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QScrollArea;
class QWidget;

class TMES_Plan : public QObject {
public:
    static constexpr int32_t kFixedTag = 999999;
    static constexpr int kMaxMachine = 512;

    explicit TMES_Plan(QObject* parent = nullptr);

    int32_t nrGrupy = 0;
    QScrollArea* SBox = nullptr; // objects live on its widget, in plan coordinates
    QLabel* bgImage = nullptr;   // the background picture (tag 999999)
    bool DesignTime = false;
    int32_t nrAction = 0; // object type armed for insertion, 0 none
    int32_t DownIdx = 0;  // tag of the object last pressed or double-clicked
    bool DataChange = false;
    bool lock = false; // no dragging
    QLabel* mImage = nullptr;
    QMenu* popup = nullptr;
    TBlinkFlag* blink = nullptr;
    std::function<void(QLabel* image)> onDBClick;
    int FDownX = 0;
    int FDownY = 0;
    bool FDragging = false;

    // ---- the key text and the tags, as plain code
    // The key text and the colour text (uMES_PlanKey.h).
    static int32_t KeyNumber(const QString& s, const QString& m1, const QString& m2);
    static std::vector<TPlanItem> ParseKey(const QString& key);
    static QString WriteKey(const std::vector<TPlanItem>& items);
    static TColor PlanColour(const QString& text);
    // The size of an object type 1..9; empty for another type.
    static QSize ObjectSize(int type);
    // A tag whose machine (tag mod 1000) is 1..512 and whose type (tag div 1000) is 1..9;
    // others are never placed.
    static bool PlacedTag(int32_t tag);
    // The picture of one object: white with a black frame and the tile or micro tile of its
    // machine; blank for an unknown type.
    static QImage ObjectPicture(int32_t tag, TBlinkFlag& blink, bool design);
    static int32_t TagOf(const QWidget* w);

    // ---- the plan
    void DrawObject(QLabel* image);
    QLabel* InsertObiect(int x, int y, int32_t id);
    QLabel* InsertObjectEM(int x, int y, int m);
    void SetAction(int t);
    void ChangeSV(QLabel* image, int m);
    void CreateFromKey(const QString& key);
    QString GetKey() const;
    void DeleteAll();
    void RedrawObjects();
    // The group's background picture from table cfg_graph (column ggp); a picture that is not
    // a valid graphic or is too large leaves the background empty.
    void LoadImage();
    void SetBackground(const QByteArray& jpeg);
    // The objects (controls not tagged 999999) in the order of the scroll box's controls.
    std::vector<QLabel*> Objects() const;

    // Design-mode dragging (positions in the plan's coordinates).
    void ObjectMouseDown(QLabel* image, QPoint at);
    void ObjectMouseMove(QLabel* image, QPoint at);
    void ObjectMouseUp(QLabel* image);
    void ObjectDblClick(QLabel* image);

private:
    QWidget* Area() const;
    QLabel* NewObject(int x, int y, int32_t tag, bool dblClick);
    void FitArea();
};
