// The model diagram of the model editors and the model list: drawn after the load, redrawn
// from the edited values on a change, and in the list the selected model's or the inactive
// text. The windows' pictures go into the build folder's screens/.

#include "k_fixture.h"

#include "uMES_Info_Graph.h"
#include "uMODEL_0_EDYTOR.h"
#include "uMODEL_1_EDYTOR.h"
#include "uMODEL_LIST_FORM.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <functional>

namespace {

using ktest::Screenshot;

constexpr QRgb kWhite = 0xFFFFFFFFu;

// Ink (non-white pixels) from row y0 on.
int InkBelow(const QImage& img, int y0) {
    const QImage rows = img.copy(0, y0, img.width(), img.height() - y0)
                            .convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rows.height(); ++y)
        n += int(std::count_if(reinterpret_cast<const QRgb*>(rows.constScanLine(y)),
                               reinterpret_cast<const QRgb*>(rows.constScanLine(y)) + rows.width(),
                               [](QRgb p) { return p != kWhite; }));
    return n;
}

QRgb Px(const QImage& img, int x, int y) {
    return img.pixel(x, y) | 0xFF000000u;
}

// What the picture on the window shows.
QImage Shown(const QLabel* picture) {
    return picture->pixmap().toImage();
}

constexpr QRgb kFilterStrip = 0xFFFFC082u; // the filters' block once a filter is set
constexpr QRgb kTimeBlock = 0xFFB6E721u;

void SetSpin(TSetsEditOB& ob, const char* key, int32_t n) {
    const int s = ob.SlotOf(QLatin1String(key));
    ASSERT_GE(s, 0) << key;
    TSEditValue v = ob.Value(s);
    v.number = n;
    ob.SetValue(s, v);
}

class KDiagram : public ktest::Fixture {};

TEST_F(KDiagram, TheEditorsDrawTheModelAndRedrawOnAChangeOfItsInputs) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
    } cases[] = {
        {"TMODEL_0_EDYTOR_diagram",
         [] {
             auto e = std::make_unique<TMODEL_0_EDYTOR>();
             e->nr = 3;
             e->BuildForm();
             return std::unique_ptr<QDialog>(std::move(e));
         }},
        {"TMODEL_1_EDYTOR_diagram",
         [] {
             auto e = std::make_unique<TMODEL_1_EDYTOR>();
             e->nr = 4;
             e->mode = 1;
             e->BuildForm();
             return std::unique_ptr<QDialog>(std::move(e));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> w = c.make();
        auto* full = dynamic_cast<TMODEL_0_EDYTOR*>(w.get());
        auto* shortEd = dynamic_cast<TKShortModelEditor*>(w.get());
        TSetsEditOB& ob = full ? *full->sOB : *shortEd->sOB;
        const QImage& map = full ? full->map : shortEd->map;
        QLabel* picture = full ? full->Image_cfg : shortEd->Image_cfg;
        ASSERT_FALSE(map.isNull()) << "drawn after the load";
        EXPECT_GT(InkBelow(Shown(picture), 0), 1000);
        EXPECT_EQ(Px(map, 140, 8), kWhite) << "no filter set";
        EXPECT_EQ(Px(map, 120, 252), kTimeBlock) << "the work-time block";

        SetSpin(ob, "fton", 2);
        EXPECT_EQ(Px(map, 140, 8), kFilterStrip) << "redrawn with the edited filter";
        EXPECT_EQ(Px(Shown(picture), 140, 8), kFilterStrip);
        Screenshot(w.get(), QString::fromLatin1(c.name));
        SetSpin(ob, "fton", 0);
        EXPECT_EQ(Px(map, 140, 8), kWhite);
    }
}

TEST_F(KDiagram, TheListDrawsTheSelectedModelAndAnUnusedSlotInactive) {
    TMODEL_LIST_FORM l;
    l.Fill();
    l.ShowRow(3);
    EXPECT_EQ(Px(l.map, 120, 252), kTimeBlock);
    EXPECT_GT(InkBelow(Shown(l.Image_cfg), 40), 1000);
    Screenshot(&l, QStringLiteral("TMODEL_LIST_FORM_diagram"));
    l.ShowRow(7); // no model in this slot
    EXPECT_EQ(InkBelow(l.map, 40), 0) << "only the inactive text";
    EXPECT_GT(InkBelow(l.map, 0), 0);
    l.ShowRow(9);
    EXPECT_EQ(Px(l.map, 120, 252), kTimeBlock);
}

} // namespace
