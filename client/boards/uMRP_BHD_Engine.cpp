/*
 * Puts the board window's engine interface in front of the inner week-board engine. What the
 * window sets, such as a break request, is pushed down just before a call. The engine's week and
 * progress fields come back through Publish, which also runs inside the step and ready callbacks,
 * so the window can show current figures while a load is still going. The calls that read data
 * hold a TFIBReportRead open while they run.
 */
#include "uMRP_BHD_Engine.h"

#include "uHBXL_FIB.h"
#include "uMES_EV.h"

#include <QtCore/QScopeGuard>

TMRP_Board_HD_Engine::TMRP_Board_HD_Engine() {
    // The window acts on the engine's progress between machines: its stop request must reach
    // the engine before the next member slot.
    engine.DatStep = [this] {
        // The fields are copied before the window's handler runs, so the handler sees this step's
        // figures and not the previous ones.
        Publish();
        if (DatStep)
            DatStep();
        // Or-ed, so a stop already pending in the engine survives; the window's flag is then
        // cleared, so one request is handed over once.
        engine.data_break = engine.data_break || data_break;
        data_break = false;
    };
    engine.DatReady = [this] {
        Publish();
        if (DatReady)
            DatReady();
    };
}

void TMRP_Board_HD_Engine::Publish() {
    grupa_nr = engine.grupa_nr;
    maszyn_w_grupie = engine.maszyn_w_grupie;
    week_first_time = engine.week_first_time;
    week_last_time = engine.week_last_time;
    week_range_html = engine.week_range_html;
    step_text = engine.step_text;
    data_progress = engine.data_progress;
}

void TMRP_Board_HD_Engine::ButtonClick(QPushButton* b) {
    engine.xia = xia;
    engine.onBtn = onBtn;
    engine.ButtonClick(b);
}

void TMRP_Board_HD_Engine::set_group(int nr) {
    engine.set_group(nr);
    Publish();
}

QString TMRP_Board_HD_Engine::SetWeekByDate(TDateTime dt) {
    engine.xia = xia;
    const QString text = engine.SetWeekByDate(dt);
    Publish();
    return text;
}

void TMRP_Board_HD_Engine::SetDayGrid(QTableWidget* grid) {
    engine.SetDayGrid(grid);
}

bool TMRP_Board_HD_Engine::GetData() {
    // Assigned, unlike in DatStep: a stop left in the engine by an earlier load is dropped, while
    // one raised by the window before this call still counts.
    engine.data_break = data_break;
    data_break = false;
    // An error leaves the window the engine's state as it stands, as a return does.
    const auto publish = qScopeGuard([this] { Publish(); });
    // The week's statements read one moment, each kept prepared.
    const TFIBReportRead read;
    // Locals are destroyed in reverse order, so the reading ends first and the guard publishes
    // after it.
    return engine.GetData();
}

void TMRP_Board_HD_Engine::GetData_operators(QTableWidget* grid) {
    const TFIBReportRead read;
    engine.GetData_operators(grid);
}

void TMRP_Board_HD_Engine::GetDataEV(TMES_EV& ev, int gmode, TMRP_BHD_EVFlags flags) {
    const TFIBReportRead read;
    ev.GetMode_rev(true, engine.grupa_nr, 0, 0, 0, gmode, flags.all, engine.EVStart(),
                   engine.EVStop(), QString(), false);
    // The rows are closures over ev, which was loaded just above, so ev has to stay alive until
    // the engine call returns.
    TMRP_EVRows rows;
    rows.count = [&ev] { return ev.Count(); };
    rows.value = [&ev](int row, const QString& field) { return ev.Value(row, field); };
    engine.GetDataEV(rows, {.reload = flags.reload, .all = flags.all});
}

void TMRP_Board_HD_Engine::GetTask(QTableWidget* grid) {
    const TFIBReportRead read;
    engine.GetTask(grid);
}

void TMRP_Board_HD_Engine::DrawWeekChart(QImage& canvas, int index) {
    engine.DrawWeekChart(canvas, index);
}

void TMRP_Board_HD_Engine::DrawDayListSEGMENT(QPainter& canvas, const QRect& rect, int row,
                                              int segment) {
    // Here the value travels the other way, from the window down to the engine; the next Publish
    // overwrites the window's copy again.
    engine.data_progress = data_progress;
    engine.DrawDayListSEGMENT(canvas, rect, row, segment);
}

void TMRP_Board_HD_Engine::DrawDayListPopUp(int m, int row, int col) {
    engine.DrawDayListPopUp(m, row, col);
}

void MRP_InstallBoardEngine() {
    MRP_SetBoardEngine([] { return std::make_unique<TMRP_Board_HD_Engine>(); });
}
