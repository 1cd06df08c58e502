/*
 * Keeps a window of lamps and labels in step with the shared station tables, for machine nrsv,
 * assistant nras and counter range nrc. The constructor builds all widgets once; after that Tick
 * repaints them through showInputs, showCounters and showAssistant. The navigation buttons and the
 * range box change nothing but those three numbers, so a choice becomes visible at the next tick.
 * The longer texts are composed as HTML lines holding column stop tags, which Columns turns into
 * tables before a label gets them.
 */
#include "ts_debuger_form.h"

#include "platform/clock.h"
#include "tmestool.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uHBXL.h"
#include "uMARKET_tool.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_info.h"
#include "uS_Engine.h"
#include "uS_Inputs.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Private markers, never meant to reach a label: text holding them has to pass through Columns,
// which matches them character for character.
const QString I120 = QStringLiteral("<ind=\"120\">");
const QString I240 = QStringLiteral("<ind=\"240\">");
const QString I360 = QStringLiteral("<ind=\"360\">");

// The labels show the column stops as one table a line, Qt's rich text having no indent tag:
// the text after a stop starts at that stop (its cell spans up to the line's next stop),
// whatever the other lines hold.
QString Columns(const QString& html) {
    // The pixel position is kept beside each tag. For a tag to work as a stop it needs an entry
    // here; otherwise it stays in the text.
    const std::pair<const QString*, int> stops[] = {{&I120, 120}, {&I240, 240}, {&I360, 360}};
    QStringList lines = html.split(QStringLiteral("<br>"));
    // An empty input splits into one empty line, which is kept, so the result is then a table with
    // one blank cell.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast(); // a closing break ends the last line
    QString out;
    for (const QString& line : lines) {
        // A line "a", stop 120, "b", stop 240, "c" becomes the pairs (0, a), (120, b), (240, c).
        // The first piece starts at 0 even when the line opens with a tag, and is then empty.
        std::vector<std::pair<int, QString>> cells; // the stop each piece starts at, the piece
        int from = 0, stop = 0;
        for (;;) {
            qsizetype next = -1;
            int nextStop = 0, tag = 0;
            // Finds the nearest of the three tags at or after the current position, so stops are
            // taken in the order they stand in the line, not in the order of the array.
            for (const auto& [text, x] : stops) {
                const qsizetype at = line.indexOf(*text, from);
                if (at >= 0 && (next < 0 || at < next)) {
                    next = at;
                    nextStop = x;
                    tag = int(text->size());
                }
            }
            // A length of -1 makes mid take the rest of the line, which is the last piece.
            cells.emplace_back(stop, line.mid(from, next < 0 ? -1 : next - from));
            if (next < 0)
                break;
            // Steps over the tag itself, so that it is not copied and the next search cannot find
            // it again.
            from = int(next) + tag;
            stop = nextStop;
        }
        out += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\"><tr>");
        for (size_t i = 0; i < cells.size(); ++i) {
            // A cell without content could collapse, so a hard space keeps the height of blank
            // lines and the place of empty columns.
            const QString text =
                cells[i].second.isEmpty() ? QStringLiteral("&nbsp;") : cells[i].second;
            // Each cell but the last is as wide as the distance to the next stop: stops 0, 240 and
            // 360 give widths 240 and 120. A repeated or backward stop would give zero or less,
            // hence the minimum of 1. The text is put in by the last arg, so a percent sign with a
            // digit inside it is not taken for a placeholder.
            if (i + 1 < cells.size())
                out += QStringLiteral("<td width=\"%1\">%2</td>")
                           .arg(std::max(1, cells[i + 1].first - cells[i].first))
                           .arg(text);
            else
                out += QStringLiteral("<td>") + text + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr></table>");
    }
    return out;
}

QString N(int64_t v) {
    return QString::number(v);
}

// The lamp keeps its state in the dynamic property "on", which SetLamp compares before it
// restyles. "colour" is left unset here, so the first SetLamp call goes through even for an unlit
// lamp.
QFrame* Lamp(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFixedSize(14, 14);
    f->setFrameShape(QFrame::Box);
    f->setProperty("on", false);
    f->setStyleSheet(QStringLiteral("background: white;"));
    return f;
}

void SetLamp(QFrame* f, bool on, const char* colour) {
    // Tick comes here for every lamp at each refresh, and a new style sheet makes Qt work out the
    // widget's style again. An unchanged lamp is therefore left alone.
    if (f->property("on").toBool() == on && f->property("colour").toString() == colour)
        return;
    // Both properties must follow the style set below, or a later call would compare with a stale
    // state and skip a needed repaint.
    f->setProperty("on", on);
    f->setProperty("colour", QString::fromLatin1(colour));
    f->setStyleSheet(on ? QStringLiteral("background: %1;").arg(QLatin1String(colour))
                        : QStringLiteral("background: white;"));
}

// A lamp and its label in one row of a grid.
void LampRow(QGridLayout* g, int row, int labelColumn, QFrame*& shape, QLabel*& label,
             QWidget* parent) {
    // The pointers are references to the form's members, so the created widgets land there; the
    // parent owns and deletes them.
    shape = Lamp(parent);
    label = new QLabel(parent);
    g->addWidget(shape, row, 0);
    g->addWidget(label, row, labelColumn);
}

QLabel* Html(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its lines show whole: where the window is short, the pages below give up the room.
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return l;
}

QString Since(TDateTime t) {
    // A zero time means there is no event to measure from. It is shown as a span of 0 seconds
    // instead of the distance from the start of the date scale.
    return myTime.SecTcDGM(t == 0 ? 0 : plat::SecondsBetween(t, plat::Clock().Now()));
}

QString PtText(const QString& name, int mode, int input) {
    // Mode 0 is the switched-off state, so the input number is left out. Mode 2 on input 5 reads
    // "PT1 Tryb 2, we 5".
    if (mode == 0)
        return name + QStringLiteral(" wyłaczony");
    return name + QStringLiteral(" Tryb ") + N(mode) + QStringLiteral(", we ") + N(input);
}

QPushButton* HeaderButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setFixedWidth(44);
    return b;
}

} // namespace

TS_Debuger_form::TS_Debuger_form(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("S_Debuger_form"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    ccc.CFG.time_str_zero = false;
    auto* root = new QVBoxLayout(this);

    Panel_dbg = new QFrame(this);
    Panel_dbg->setStyleSheet(QStringLiteral("background: black; color: white;"));
    auto* head = new QHBoxLayout(Panel_dbg);
    Panel_dbg_caption = new QLabel(Panel_dbg);
    head->addWidget(Panel_dbg_caption, 1);
    Button1 = HeaderButton(QStringLiteral("config"), Panel_dbg);
    // Replaces the width of 44 set by HeaderButton, as the word needs more room than the arrows.
    Button1->setFixedWidth(60);
    Button2 = HeaderButton(QStringLiteral("<<"), Panel_dbg);
    Button3 = HeaderButton(QStringLiteral(">>"), Panel_dbg);
    Button4 = HeaderButton(QStringLiteral(">|"), Panel_dbg);
    Button5 = HeaderButton(QStringLiteral("|<"), Panel_dbg);
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5})
        head->addWidget(b);
    root->addWidget(Panel_dbg);

    auto* body = new QHBoxLayout;
    // Left: lamps, state texts, the counter range and the pages.
    auto* left = new QVBoxLayout;
    auto* lamps = new QGridLayout;
    // The label goes to column 1 here, while the control input panel below uses column 2, because
    // its column 1 holds the second lamps of A to D.
    LampRow(lamps, 0, 1, Shape_l1, Label_l1, this);
    LampRow(lamps, 1, 1, Shape_l2, Label_l2, this);
    Label_k2 = new QLabel(this);
    lamps->addWidget(Label_k2, 2, 0, 1, 2);
    auto* signals_ = new QHBoxLayout;
    Shape_lred = Lamp(this);
    Shape_lyellow = Lamp(this);
    Shape_lgreen = Lamp(this);
    Shape_lpt1 = Lamp(this);
    Shape_lpt2 = Lamp(this);
    for (QFrame* f : {Shape_lred, Shape_lyellow, Shape_lgreen, Shape_lpt1, Shape_lpt2})
        signals_->addWidget(f);
    Label10 = new QLabel(this);
    Label11 = new QLabel(this);
    Label12 = new QLabel(this);
    Label13 = new QLabel(this);
    signals_->addStretch(1);
    auto* states = new QHBoxLayout;
    for (QLabel* l : {Label10, Label11, Label12, Label13}) {
        l->setMinimumWidth(80);
        states->addWidget(l);
    }
    states->addStretch(1);
    left->addLayout(lamps);
    left->addLayout(signals_);
    left->addLayout(states);
    HTMLabel_dbg = Html(this);
    HTMLabel_ststus = Html(this);
    left->addWidget(HTMLabel_dbg);
    left->addWidget(HTMLabel_ststus);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Liczniki"), this));
    ComboBox1 = new QComboBox(this);
    // The position in this list is what nrc holds and what showCounters passes to LoadData, so the
    // order of the items must not change on its own.
    ComboBox1->addItems({QStringLiteral("MC"), QStringLiteral("ZR"), QStringLiteral("ZP"),
                         QStringLiteral("Z-1"), QStringLiteral("Z-2"), QStringLiteral("Z-3"),
                         QStringLiteral("dFLX")});
    // Matches the initial nrc of 1. The signal is connected further down, so this call does not
    // reach the handler and the two starting values have to agree.
    ComboBox1->setCurrentIndex(1);
    range->addWidget(ComboBox1);
    range->addStretch(1);
    left->addLayout(range);
    pages = new QTabWidget(this);
    // Wraps a rich text label in a scroll area, adds it as a tab and returns the label, which the
    // show methods then fill. The scroll area belongs to the tab widget.
    auto page = [this](const QString& caption) {
        auto* scroll = new QScrollArea(pages);
        QLabel* l = Html(scroll);
        scroll->setWidget(l);
        // Lets the label grow to the width of the page; it scrolls only when its content is larger
        // than that.
        scroll->setWidgetResizable(true);
        pages->addTab(scroll, caption);
        return l;
    };
    HTMLabel_s = page(QStringLiteral("Status"));
    HTMLabel_sr = page(QStringLiteral("Status R"));
    HTMLabel_counts = page(QStringLiteral("Liczniki"));
    HTMLabel_opz = page(QStringLiteral("Operator, zlecenie"));
    HTMLabel_market = page(QStringLiteral("Market"));
    left->addWidget(pages, 1);
    body->addLayout(left, 3);

    // Right: the control inputs and the assistant.
    auto* right = new QVBoxLayout;
    auto* panel1 = new QFrame(this);
    panel1->setFrameShape(QFrame::StyledPanel);
    auto* p1 = new QGridLayout(panel1);
    auto* p1head = new QLabel(QStringLiteral("  Dodatkowe wejścia sterujące"), panel1);
    p1head->setStyleSheet(QStringLiteral("background: black; color: white;"));
    p1->addWidget(p1head, 0, 0, 1, 3);
    LampRow(p1, 1, 2, Shape_pt1, Label_pt1, panel1);
    LampRow(p1, 2, 2, Shape_pt2, Label_pt2, panel1);
    // Inputs A to D take grid rows 3 to 6, each with a lamp for the state, a lamp for its inverse
    // and a caption. The rows below are numbered by hand from 7, so another input here would shift
    // them all.
    for (int i = 0; i < 4; ++i) {
        Shape_abcd[size_t(i)] = Lamp(panel1);
        Shape_abcdn[size_t(i)] = Lamp(panel1);
        Label_abcd[size_t(i)] = new QLabel(panel1);
        p1->addWidget(Shape_abcd[size_t(i)], 3 + i, 0);
        p1->addWidget(Shape_abcdn[size_t(i)], 3 + i, 1);
        p1->addWidget(Label_abcd[size_t(i)], 3 + i, 2);
    }
    Label4 = new QLabel(panel1);
    Label5 = new QLabel(panel1);
    Label9 = new QLabel(panel1);
    p1->addWidget(Label4, 7, 0, 1, 3);
    p1->addWidget(new QLabel(QStringLiteral("zakodowany nr"), panel1), 8, 0, 1, 2);
    p1->addWidget(Label5, 8, 2);
    p1->addWidget(new QLabel(QStringLiteral("status nr"), panel1), 9, 0, 1, 2);
    p1->addWidget(Label9, 9, 2);
    // Rows 10 to 15: five numbered andon inputs and, last, the one captioned R. The mode text
    // follows in row 16.
    for (int i = 0; i < 6; ++i) {
        Shape_andon[size_t(i)] = Lamp(panel1);
        Label_andon[size_t(i)] = new QLabel(panel1);
        p1->addWidget(Shape_andon[size_t(i)], 10 + i, 0);
        p1->addWidget(Label_andon[size_t(i)], 10 + i, 2);
    }
    Label_andon_mode = new QLabel(panel1);
    p1->addWidget(Label_andon_mode, 16, 0, 1, 3);
    right->addWidget(panel1);

    auto* panel3 = new QFrame(this);
    panel3->setFrameShape(QFrame::StyledPanel);
    auto* p3 = new QVBoxLayout(panel3);
    auto* panelAs = new QFrame(panel3);
    panelAs->setStyleSheet(QStringLiteral("background: black; color: white;"));
    auto* ash = new QHBoxLayout(panelAs);
    Panel_as_caption = new QLabel(panelAs);
    Button14 = HeaderButton(QStringLiteral("<<"), panelAs);
    Button15 = HeaderButton(QStringLiteral(">>"), panelAs);
    ash->addWidget(Panel_as_caption, 1);
    ash->addWidget(Button14);
    ash->addWidget(Button15);
    p3->addWidget(panelAs);
    auto* btns = new QHBoxLayout;
    // The caption "1" is a placeholder until fillAssistantButtons runs at the first Tick.
    for (size_t i = 0; i < abtn.size(); ++i) {
        abtn[i] = new QPushButton(QStringLiteral("1"), panel3);
        abtn[i]->setFixedWidth(34);
        btns->addWidget(abtn[i]);
        // The slot is read from the "tag" property at the moment of the click, so one connection
        // serves whichever assistant the button currently stands for.
        connect(abtn[i], &QPushButton::clicked, this,
                [this, i] { SelectAssistant(abtn[i]->property("tag").toInt()); });
    }
    p3->addLayout(btns);
    auto* asl = new QGridLayout;
    LampRow(asl, 0, 1, Shape_ia, Label2, panel3);
    LampRow(asl, 1, 1, Shape_iaf, Label3, panel3);
    Label7 = new QLabel(panel3);
    Label14 = new QLabel(panel3);
    asl->addWidget(Label7, 2, 0, 1, 2);
    asl->addWidget(Label14, 3, 0, 1, 2);
    p3->addLayout(asl);
    right->addWidget(panel3);
    right->addStretch(1);
    body->addLayout(right, 2);
    root->addLayout(body, 1);

    // The lambdas capture the form, not the number, and so use the machine selected when the
    // button is clicked.
    connect(Button1, &QPushButton::clicked, this, [this] { MES_info.ViewConfig(nrsv); });
    // Stepping below the first or past the last machine needs no check here, because SelectMachine
    // brings the number back into range.
    connect(Button2, &QPushButton::clicked, this, [this] { SelectMachine(nrsv - 1); });
    connect(Button3, &QPushButton::clicked, this, [this] { SelectMachine(nrsv + 1); });
    connect(Button4, &QPushButton::clicked, this, &TS_Debuger_form::LastInUse);
    connect(Button5, &QPushButton::clicked, this, [this] { SelectMachine(1); });
    connect(Button14, &QPushButton::clicked, this, [this] { SelectAssistant(nras - 1); });
    connect(Button15, &QPushButton::clicked, this, [this] { SelectAssistant(nras + 1); });
    // Qt reports index -1 when a combo box has no current item; nrc then keeps its last valid
    // value.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            nrc = i;
    });
    // Sets up the refresh but does not start it: the labels stay empty until Timer1 is started or
    // Tick is called directly.
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &TS_Debuger_form::Tick);
}

void TS_Debuger_form::SelectMachine(int m) {
    // The configured count is itself limited to 1..kMaxSlots first. That keeps the upper bound
    // from falling below 1, which std::clamp does not allow: a count of 0 gives 1, and machine 1
    // is selected.
    const int last = std::clamp(masterCFG.max_sv, 1, kMaxSlots);
    nrsv = std::clamp(m, 1, last);
}

// Works like SelectMachine, with the assistant count and its own table size. showAssistant indexes
// with nras unchecked, so new values should be set through here.
void TS_Debuger_form::SelectAssistant(int a) {
    const int last = std::clamp(masterCFG.max_sva, 1, kMaxAS);
    nras = std::clamp(a, 1, last);
}

void TS_Debuger_form::LastInUse() {
    // With machines 1 to 7 in use and 8 not, the loop stops at n = 8 and selects 7. If machine 1
    // is already unused, n - 1 would be 0, and the maximum keeps it at 1.
    for (int n = 1; n <= kMaxSV; ++n) {
        if (!cfg_sv[size_t(n)].use) {
            nrsv = std::max(1, n - 1);
            return;
        }
    }
}

// Gives the buttons to the assistants whose sv is the current machine, in slot order. Only as many
// as there are buttons are listed; others are reached with the step buttons.
void TS_Debuger_form::fillAssistantButtons() {
    // Remembers for which machine the buttons were filled, so that Tick calls this again only
    // after a change.
    nrsvold = nrsv;
    // All buttons are cleared first, since the new machine may have fewer assistants than the
    // previous one and would otherwise keep foreign numbers.
    for (QPushButton* b : abtn) {
        b->setEnabled(false);
        b->setText(QStringLiteral(".."));
        b->setProperty("tag", 0);
    }
    // Index of the next free button. It moves only when an assistant is found, so the buttons fill
    // from the left without gaps.
    size_t next = 0;
    // Every assistant slot, so that one numbered past 500 shows as well.
    for (int a = 1; a <= kMaxAS && next < abtn.size(); ++a) {
        const TcfgAS& as = cfg_as[size_t(a)];
        if (!as.use || as.sv != nrsv)
            continue;
        abtn[next]->setEnabled(true);
        abtn[next]->setText(N(a));
        // The slot must be stored together with the caption: the click handler reads the tag, not
        // the text.
        abtn[next]->setProperty("tag", a);
        ++next;
    }
}

// Fills the input side for machine m, combining its wiring from the configuration, the modes from
// its model and the live states from s_inputs. Expects m in range, as Tick ensures.
void TS_Debuger_form::showInputs(int m) {
    const TCFGSV& sv = cfg_sv[size_t(m)];
    const TCFGModel& model = ModelOfSV(m);
    const Tcfg_sv_in& we = sv.we;
    // Red shows the input as read and lime the filtered one, so a difference between the two lamps
    // is the filter at work.
    SetLamp(Shape_l1, s_inputs.SvRaw(m), "red");
    Label_l1->setText(QStringLiteral("K:") + N(we.koncentrator) + QStringLiteral("  We:") +
                      N(we.weG));
    SetLamp(Shape_l2, s_inputs.SvF(m), "lime");
    Label_l2->setText(QStringLiteral("We filtrowane ") + s_inputs.filtryAsStr(m));
    Label_k2->setText(we.koncentrator2 != 0
                          ? QStringLiteral("Koncentrator [D] nr :") + N(we.koncentrator2)
                          : QStringLiteral("Koncentrator nr:") + N(we.koncentrator));
    SetLamp(Shape_pt1, s_inputs.getPT1(m), "red");
    SetLamp(Shape_pt2, s_inputs.getPT2(m), "red");
    Label_pt1->setText(PtText(QStringLiteral("PT1"), model.status.pt1_mode, we.pt1));
    Label_pt2->setText(PtText(QStringLiteral("PT2"), model.status.pt2_mode, we.pt2));

    // Status inputs: how many of A..D the mode uses, its text and the status number.
    struct TStatusMode {
        int inputs;
        const char* text;
    };
    static const TStatusMode kModes[] = {{1, "status ster. we. A"},
                                         {2, "status ster. we. AB"},
                                         {3, "status ster. we. ABC"},
                                         {3, "status R ster. we. ABC"},
                                         {4, "status R ster. we. ABCD"}};
    // -1 stands for a status not driven by inputs. With FC.tryb 0 the model's tryb is used
    // directly; with 1 its trybT1 is translated, 1 and 2 becoming 3, and 3 becoming 4.
    int smode = -1;
    if (sv.FC.tryb == 0)
        smode = model.status.tryb;
    else if (sv.FC.tryb == 1)
        smode = (model.status.trybT1 == 1 || model.status.trybT1 == 2) ? 3
                : model.status.trybT1 == 3                             ? 4
                                                                       : -1;
    const int inputs[4] = {we.weA, we.weB, we.weC, we.weD};
    const char* names[4] = {"weA: ", "weB: ", "weC: ", "weD: "};
    int used = 0;
    QString text = QStringLiteral("status nie jest ster. wejsciami");
    int number = 0;
    // Modes 3 to 7 map to entries 0 to 4 of the table. Mode 5, for example, takes entry 2: three
    // inputs and the text for ABC. The range check also guards the index, so both must change when
    // a mode is added.
    if (smode >= 3 && smode <= 7) {
        used = kModes[smode - 3].inputs;
        text = QString::fromUtf8(kModes[smode - 3].text);
        // Modes 4 and 5 pass on how many inputs to combine, 2 or 3. Modes 6 and 7 share the
        // conversion over ABCD, whose result is raised by one for display.
        if (smode == 4)
            number = s_inputs.GetSvABCConwert(m, 2);
        else if (smode == 5)
            number = s_inputs.GetSvABCConwert(m, 3);
        else if (smode >= 6)
            number = s_inputs.GetSvABCDConwert(m) + 1;
    }
    // Only captions depend on the mode. The lamps show all four inputs even where the caption says
    // "n.c.", so a signal on an unused input can still be seen.
    for (int i = 0; i < 4; ++i) {
        Label_abcd[size_t(i)]->setText(i < used ? QString::fromLatin1(names[i]) + N(inputs[i])
                                                : QStringLiteral("n.c."));
        const bool on = s_inputs.GetSvABCDIn(m, i);
        SetLamp(Shape_abcd[size_t(i)], on, "red");
        // The inverse lamps appear only for machines configured with not_weABCD, and the setting
        // is followed at each refresh.
        Shape_abcdn[size_t(i)]->setVisible(we.not_weABCD);
        SetLamp(Shape_abcdn[size_t(i)], !on, "red");
    }
    Label4->setText(text);
    Label9->setText(N(number));
    Label5->setText(N(s_inputs.GetSvABCD(m)));
    const TStatusPending p = setool.status.Pending(m);
    // "U" or "_" tells whether a pending status is in use; the number after it is its timer.
    Label13->setText((p.Use ? QStringLiteral("U") : QStringLiteral("_")) + N(p.timer));

    // Andon inputs.
    std::array<QString, 6> an;
    // The default caption for all six; the loops below replace just those that the mode uses.
    an.fill(QStringLiteral("n.c."));
    const int mode = model.andon.mode;
    const int ins[6] = {we.an1, we.an2, we.an3, we.an4, we.an5, we.anR};
    const bool inputsMode = mode == 2 || mode == 3;
    // Mode 4 captions one position and mode 5 two, which is where the loop limit of mode - 3 comes
    // from. In modes 2 and 3 all six inputs are considered, but those numbered 0 keep "n.c.".
    const bool switchMode = mode == 4 || mode == 5;
    for (int i = 0; inputsMode && i < 6; ++i)
        if (ins[i] != 0)
            an[size_t(i)] = QStringLiteral("we") + (i < 5 ? N(i + 1) : QStringLiteral("R")) +
                            QLatin1Char(':') + N(ins[i]);
    // The two-position switch: both positions are captioned "we1: ".
    for (int i = 0; switchMode && i < mode - 3; ++i)
        an[size_t(i)] = QStringLiteral("we1: ") + N(ins[i]);
    const QString andonText = inputsMode   ? QStringLiteral("Andon sterowany wejściami")
                              : switchMode ? QStringLiteral("Andon sterowany przełącznikiem 2p")
                                           : QStringLiteral("Andon nie jest ster. wejsciami");
    for (int i = 0; i < 6; ++i) {
        Label_andon[size_t(i)]->setText(an[size_t(i)]);
        // GetAndon counts from 1, so the lamps at 0 to 5 ask for 1 to 6.
        SetLamp(Shape_andon[size_t(i)], s_inputs.GetAndon(m, i + 1), "red");
    }
    Label_andon_mode->setText(andonText);
}

void TS_Debuger_form::showCounters(int m) {
    // Must come first: the text blocks below are references into ccc, and so is the CData used for
    // the motor hours.
    ccc.LoadData(m, nrc);
    const TSVCountersSTText& st = ccc.STText();
    const TSVCountersCyklText& cy = ccc.CyklText();
    const TSVCountersPBText& pb = ccc.PBText();
    const TSVCountersAndonTexts& an = ccc.AndonText();
    QString s;
    // One line per status class, its time at stop 240. Without MesTool the class number stands in
    // for the name.
    for (int c = 0; c < kStatusClasses; ++c)
        s += (MesTool ? MesTool->Status.GetName(c, false) : N(c)) + I240 + st.time_str[size_t(c)] +
             QStringLiteral("<br>");
    // Motor hours: the seconds the engine counts while the machine is powered.
    s += QStringLiteral("<br><br>") + QStringLiteral("motogodziny") + I240 +
         myTime.SecToGMS(ccc.CData.dt_i[9]);
    HTMLabel_s->setText(Columns(s));
    if (MesTool && MesTool->Status.SRUse(m)) {
        const Tcfg_m_Status& ms = ModelOfSV(m).status;
        QString r;
        // Slots with id 0 are empty and skipped, but the slot number shown is still the real one:
        // slot 2 with id 14 reads "2[14]". The name is escaped because it is free text inside
        // HTML.
        for (int i = 0; i < kSRSlots; ++i) {
            if (ms.sr_id[size_t(i)] == 0)
                continue;
            r += N(i) + QLatin1Char('[') + N(ms.sr_id[size_t(i)]) + QLatin1Char(']') + I120 +
                 st.sR_time_str[size_t(i)] + I240 + ms.sr_name[size_t(i)].toHtmlEscaped() +
                 QStringLiteral("<br>");
        }
        HTMLabel_sr->setText(Columns(r));
    } else {
        HTMLabel_sr->setText(QStringLiteral("Status rozszerzony nie jest obsługiwany"));
    }
    // The order's figures beside the counts.
    float krotnosc = 0, pakiet = 0, gramatura = 0;
    {
        // Copies the three figures in a small scope, so the lock is released before the long
        // formatting below.
        TSVDataCrrReadLock lock;
        const TMesTaskRec& t = SVDataCrr[size_t(m)].Task;
        krotnosc = t.krotnosc;
        pakiet = t.pakiet;
        gramatura = t.gramatura;
    }
    // Adds stops 240 and 360 to a line that already has 120, giving four columns. Relaxed loads
    // are enough, as each number is only displayed and orders no other data.
    const QString ops = cy.operacjeStr + I240 +
                        N(setool.count.op_count[size_t(m)].load(std::memory_order_relaxed)) + I360 +
                        QStringLiteral("operacji: ") +
                        N(SVCyklParams[size_t(m)].op.load(std::memory_order_relaxed));
    const std::pair<const char*, QString> lines[] = {
        {"cykle absolutne:", cy.cykleABSStr},
        {"operacje:", ops},
        {"cykle:", cy.cykleStr},
        {"takt:", cy.takt_cyklStr},
        {"produkt:", pb.produktStr + I240 + QStringLiteral("krotność:") +
                         myStr.MyFormatFloat(QStringLiteral("0.####"), krotnosc)},
        {"braki", pb.brakiStr},
        {"odpad", pb.odpadStr},
        {"pakiet", pb.pakietyStr + I240 + QStringLiteral("w pakiecie:") +
                       myStr.MyFormatFloat(QStringLiteral("0.##"), pakiet)},
        {"material", pb.material_gStr + I240 + QStringLiteral("g/szt:  ") +
                         myStr.MyFormatFloat(QStringLiteral("0.00"), gramatura) +
                         QStringLiteral("g")},
        {"kwh", pb.kwh_pracaStr},
        {"_kwh PP", pb.kwh_ppStr},
        {"_kwh PNP", pb.kwh_pnpStr},
        {"_kwh PPU", pb.kwh_piuStr},
        {"_kwh PAw", pb.kwh_awarieStr}};
    QString c;
    for (const auto& [name, value] : lines)
        c += QString::fromUtf8(name) + I120 + value + QStringLiteral("<br>");
    // The kinds are captioned from 1 but stored from 0. The second limit keeps the index inside
    // the array should kAndonKinds be smaller than 5.
    for (int k = 1; k <= 5 && k <= kAndonKinds; ++k)
        c += QStringLiteral("Andon") + N(k) + I120 + an[size_t(k - 1)].countsStr + I240 +
             QStringLiteral("  T: ") + an[size_t(k - 1)].timeStr + QStringLiteral("<br>");
    HTMLabel_counts->setText(Columns(c));
    QString opz;
    {
        // Here the text is built under the lock, since the names are strings in the shared record;
        // setting the label waits until the lock is gone.
        TSVDataCrrReadLock lock;
        const TSVDataCrr& crr = SVDataCrr[size_t(m)];
        opz = QStringLiteral("Operator") + I120 + crr.UUser[0].asStr.toHtmlEscaped() +
              QStringLiteral("<br>") + QStringLiteral("p. UR") + I120 +
              crr.UUser[2].asStr.toHtmlEscaped() + QStringLiteral("<br>") +
              QStringLiteral("Ustawiacz") + I120 + crr.UUser[3].asStr.toHtmlEscaped() +
              QStringLiteral("<br><br><br>") + QStringLiteral("zlecenie id") + I120 +
              N(crr.Task.id) + QStringLiteral("<br>") + QStringLiteral("zlecenie ") + I120 +
              crr.Task.nazwa.toHtmlEscaped() + QStringLiteral("<br>");
    }
    HTMLabel_opz->setText(Columns(opz));
    HTMLabel_market->setText(Columns(Market_tools.debugInfo(m)));
}

void TS_Debuger_form::showAssistant() {
    const int a = nras;
    const TcfgAS& as = cfg_as[size_t(a)];
    if (as.use) {
        Panel_as_caption->setText(QStringLiteral(" AS: ") + N(a) + QStringLiteral("  ") + as.nazwa);
        // An owner number outside the machine table falls back to entry 0, so the name lookup
        // below stays within cfg_sv.
        const int owner = (as.sv >= 1 && as.sv <= kMaxSlots) ? as.sv : 0;
        Label7->setText(QStringLiteral("asystent dla ") + cfg_sv[size_t(owner)].nazwa +
                        QStringLiteral(" [ ") + MES_info.asystent_typ_as(a) + QStringLiteral(" ]"));
    } else {
        Panel_as_caption->setText(QStringLiteral("Asystent nieaktywny"));
        Label7->setText(QStringLiteral("--"));
    }
    // Inputs, filter and count are shown for an inactive slot as well; only the caption and the
    // owner text depend on use.
    SetLamp(Shape_ia, s_inputs.AsRaw(a), "red");
    Label2->setText(QStringLiteral("K:") + N(as.koncentrator) + QStringLiteral("  We:") +
                    N(as.weG));
    SetLamp(Shape_iaf, s_inputs.AsF(a), "lime");
    Label3->setText(QStringLiteral("We filtrowane ") + s_inputs.filtryAsAsStr(a));
    Label14->setText(N(as_pcount[size_t(a)].load(std::memory_order_relaxed)));
}

void TS_Debuger_form::Tick() {
    // nrsv is a public member and can be set without SelectMachine, so it is limited again before
    // it indexes the tables.
    const int m = std::clamp(nrsv, 1, kMaxSlots);
    // nrsvold starts at 0 and m is at least 1, so the first tick always fills the buttons.
    if (m != nrsvold)
        fillAssistantButtons();
    const TStacjaFlag& f = stacja.SFlag[size_t(m)];
    Label10->setText(SvLoad(f.working_ss) ? QStringLiteral("work") : QStringLiteral("not work"));
    const TCFGSV& sv = cfg_sv[size_t(m)];
    Panel_dbg_caption->setText(sv.use ? QStringLiteral(" SV: ") + N(m) + QStringLiteral("  ") +
                                            sv.nazwa
                                      : QStringLiteral("Nadzorca nieaktywny"));
    showInputs(m);
    SetLamp(Shape_lred, SvLoad(f.lred), "red");
    SetLamp(Shape_lyellow, SvLoad(f.lyellow), "yellow");
    SetLamp(Shape_lgreen, SvLoad(f.lgreen), "lime");
    SetLamp(Shape_lpt1, SvLoad(f.pt1), "lime");
    SetLamp(Shape_lpt2, SvLoad(f.pt2), "lime");
    const TSVData& d = SVData[size_t(m)];
    // Free texts are escaped, the breaks are not. CzasCyklu is divided by ten, so 127 shows as
    // 12.7. A package start of zero gives "?", while a missing last cycle goes through Since and
    // shows a zero span.
    HTMLabel_dbg->setText(
        SVCyklParams[size_t(m)].simple_info.Get().toHtmlEscaped() + QStringLiteral("<br>") +
        QStringLiteral("wydajnosc: ") + N(SvLoad(d.wydajnosc)) + QStringLiteral(" /h") +
        QStringLiteral(" czas od ostatniego cyklu: ") + Since(SvLoad(d.svDT.tev)) +
        QStringLiteral("  od startu pakietu: ") +
        (SvLoad(d.svDT.tev_cpakiet) == 0 ? QStringLiteral("?")
                                         : Since(SvLoad(d.svDT.tev_cpakiet))) +
        QStringLiteral("<br>") + QStringLiteral("czas cyklu: ") +
        QString::number(SvLoad(d.CzasCyklu) / 10.0, 'f', 1) + QStringLiteral("<br>") +
        QStringLiteral("andon: [") + N(SvLoad(d.Andon_status)) + QStringLiteral("] ") +
        MES_info.Andon_name_sv(m, 2).toHtmlEscaped());
    // Shows both status numbers divided by a backslash, then the full name in bold, which stays
    // empty without MesTool.
    HTMLabel_ststus->setText(
        QStringLiteral("STATUS:[") + N(SvLoad(d.NrStatus)) + QLatin1Char('\\') +
        N(SvLoad(d.NrStatusR)) + QStringLiteral("] <b>") +
        (MesTool ? MesTool->Status.getFullName(m, true) : QString()).toHtmlEscaped() +
        QStringLiteral("</b>     zmiana: ") + Since(SvLoad(d.svDT.tevstatus)));
    showCounters(m);
    showAssistant();
    Label11->setText(SvLoad(f.Email_Enable) ? QStringLiteral("F Mail On")
                                            : QStringLiteral("F Mail Off"));
    Label12->setText(SvLoad(f.IC_Enable) ? QStringLiteral("F IC On") : QStringLiteral("F IC Off"));
}
