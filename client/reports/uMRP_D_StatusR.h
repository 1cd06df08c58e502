#pragma once
// The extended-status view of a machine, or of the group's machines that share its first
// machine's model ("SR"): per extended stop reason its name, its base status class, a bar of
// its share and its share, time and count, in the order of the chosen Pareto mode. A mode
// change redraws from the counters of the last refresh without asking the database; "print"
// shows the drawn picture.

#include "treport.h"
#include "tsvcountersclass.h"
#include "uMRP_D_Base.h"
#include "uMRP_HD.h"

#include <QtGui/QImage>

class QComboBox;
class QLabel;
class QScrollArea;
class THBX_HTMLabel;
class TMesCanvas;

class TMRP_D_StatusR : public TMRP_D_Base {
public:
    static constexpr int kPictureWidth = 833;
    static constexpr int kRowHeight = 27;

    TMRP_D_StatusR();
    ~TMRP_D_StatusR() override;

    TMRP_HD hdr{false};
    TSVCountersClass cc; // what the picture shows
    int32_t first_sv = 0;
    int32_t first_model = 0;
    QImage picture;
    int requests = 0; // engine requests run so far

    QComboBox* ComboBox_mode = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    vrep::TReport frxReport1;
    vrep::TPreparedReport printed; // what "print" showed last

    // sr_count of the model of machine sv x 27 + 40 (the count kept to the 25 reasons).
    static int PictureHeight(int sv);
    void Refresh();
    void Draw();
    void Print();

private:
    void RefreshMachine();
    void RefreshGroup();
    void Request(int sv);
    void DrawRows(TMesCanvas& cv) const;
    void BuildLayout();
};
