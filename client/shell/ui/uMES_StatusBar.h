#pragma once
// The twelve-panel status bar of the client main windows: plant, program, the link's progress
// (panel 2 holds the bar), user, " X" (log out), spacer, time, date, shift, "INFO" and two more;
// texts are plain (names come from data), a click on a panel reports its index.

#include <QtWidgets/QWidget>
#include <array>
#include <functional>

class QLabel;
class QProgressBar;

class TMesStatusBar : public QWidget {
public:
    static constexpr int kPanels = 12;
    static constexpr int kProgressPanel = 2;

    // widths: of each panel, 0 for the one that takes the rest.
    TMesStatusBar(QWidget* parent, const std::array<int, kPanels>& widths,
                  std::function<void(int panel)> onClick);

    // The link's scan position of its maximum (at least 1).
    void SetProgress(int pos, int max);

    std::array<QLabel*, kPanels> panels{};
    QProgressBar* progress = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::function<void(int)> onClick_;
};
