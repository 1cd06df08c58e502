#pragma once
// The content of the constructor's page "Asystenci": the 512 assistant slots with their
// supervisor, function and input, the map of the selected one, the filters on the assistant's
// and the supervisor's name, and the assistant editor on a double click.

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QTableWidget;
class TMES_Info_Graph;

class TKASList : public QWidget {
    Q_OBJECT
public:
    explicit TKASList(QWidget* parent = nullptr);
    ~TKASList() override;

    QTableWidget* sg1 = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* Edit1 = nullptr; // assistant name
    QLineEdit* Edit2 = nullptr; // supervisor name
    std::unique_ptr<TMES_Info_Graph> gmap;
    QImage map;
    // Opens the editor of assistant nr and answers its result tag (the window unless a test
    // gives another).
    std::function<int(int nr)> editor;

    void Reload(int row);
    void ShowMap(int row);
    void Edit();
    void ApplyFilter();
    void TabActive();
};
