#pragma once
// The window "Monitor koncentratora nr N" of a real concentrator: its link counters and
// configuration, and four module places of 16 lamps each (red while the decoded input is on),
// the first also with the 16 virtual inputs 112..127 (green). Refreshed every 50 ms while shown.

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

// Widens each column of a concentrator grid whose title or values no longer show whole in it;
// never narrows one, so the grid stands still while its counters change.
void GK_FitColumns(QTableWidget* g);

class TGKMonitor : public QWidget {
    Q_OBJECT
public:
    explicit TGKMonitor(int gk_nr, QWidget* parent = nullptr);

    void Refresh();
    // Whether module place 1..4 shows a module (the link's module count).
    bool ModuleShown(int place) const;
    // The state its lamp shows: input 1..64, or a virtual input 112..127.
    bool LampOn(int input) const;

    const int gk_nr;
    QLabel* count_label = nullptr;
    QLabel* config_label = nullptr;
    QPushButton* ok_button = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QTimer timer_;
};

// The modal overview of the eight links: mode, port, time-out and the frame counters.
class TGKOverview : public QWidget {
    Q_OBJECT
public:
    explicit TGKOverview(QWidget* parent = nullptr);
    void Refresh();
    QTableWidget* grid = nullptr;
    QPushButton* ok_button = nullptr;

private:
    QTimer timer_;
};
