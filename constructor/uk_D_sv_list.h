#pragma once
// The content of the constructor's page "Nadzorcy i modele": the 512 supervisor slots with
// their state, model, concentrators, inputs and assistants; for the selected one its map, its
// configuration warnings and its groups; the filters on name and short name, the totals and
// the openers of the editors, the model list, the printout and the series.

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QScrollArea;
class QTableWidget;
class QTextBrowser;
class THBX_HTMLabel;
class TMES_Info_Graph;
class TpFIBQuery;

class TKSVList : public QWidget {
    Q_OBJECT
public:
    explicit TKSVList(QWidget* parent = nullptr);
    ~TKSVList() override;

    static constexpr int kCols = 15;

    QTableWidget* sg1 = nullptr;        // header row 0, slot r in row r
    QTableWidget* sg2 = nullptr;        // groups of the selected supervisor
    QTextBrowser* ri1 = nullptr;        // warnings
    QScrollArea* Scroll_map = nullptr;  // holds Image_map
    QLabel* Image_map = nullptr;        // the map's picture, as large as its pixmap
    THBX_HTMLabel* HTMLabel1 = nullptr; // totals
    QLineEdit* Edit1 = nullptr;         // name filter
    QLineEdit* Edit2 = nullptr;         // short-name filter
    std::unique_ptr<TMES_Info_Graph> gmap;
    QImage map;
    int mapSV = 0; // the supervisor the map shows; 0 before the first click
    // The query sv_name is written with; nullptr is the command object's.
    TpFIBQuery* query = nullptr;

    // Fills the grid, re-applies the filter and selects row.
    void Reload(int row);
    // The map, the warnings and the groups of the supervisor in row.
    void Details(int row);
    // Opens the editor of the supervisor of the current row.
    void Edit();
    // The menu's items 1..3.
    void MenuItem(int item);
    void Menu();
    void ApplyFilter();
    // "tabactive": reload on the current row and refresh its details.
    void TabActive();
    int CurrentSV() const;
    // The map's picture takes the size of its place, at least the map's own, and is drawn
    // again.
    void FormResize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawMap();
};
