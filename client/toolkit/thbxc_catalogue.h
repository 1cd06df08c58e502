#pragma once
// The frame of the client's catalogue windows (tools, consumable tools, products): a title bar,
// a filter row (group chip, an optional keyword chip and filter combo, "IMPORT"), the marked list
// with its clone, print and mark buttons, the detail pages with a column of buttons beside them,
// and the picker's OK / "Anuluj" bar. Each catalogue adds its columns, the head and own filter of
// its query, its editor and its pages; the load, the marks, print and export, delete, the edit
// round with its command to the station, the picker's choice and the first showing and closing
// are the frame's, so that all catalogues behave alike.

#include "thbx_closingdialog.h"
#include "uHBXC_Index.h"
#include "uHBXC_dataView.h"
#include "uHBXC_dataobject.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class THBX_TitleBar;
class THBXC_CatalogueEdit;
class THBXC_DataViewPhoto;
class TMultiFiltr;

class THBXC_Catalogue : public THBX_ClosingDialog {
public:
    // What the frame builds for one catalogue.
    struct TFrame {
        const char* name = "";
        int width = 1500;
        int height = 850;
        QString title;
        QString ini_key;
        int group_dict = 0; // dictionary the group chip picks from
        // The keyword chip and its dictionary; no caption: no chip.
        QString index_caption;
        int index_dict = 0;
        // The list's own filter combo (first entry selected); no items: no combo.
        const char* combo_name = "";
        QStringList combo_items;
        int pages_height = 220;
        QString pick_caption; // the text of the picker's bar; empty: none
    };

    THBXC_Catalogue(const TFrame& frame, QWidget* parent);
    ~THBXC_Catalogue() override;

    QString ini_key;
    bool is_login = false; // editing allowed
    int Tag = 0;
    int32_t t_id = 0;     // the picker's choice
    int32_t get_find = 0; // located after the first load
    THBXC_DataObject TDO;
    THBXC_DataView DV;
    THBX_index_controller IndexC;
    THBXC_DataViewPhoto* Foto1 = nullptr;
    THBXC_DataViewPhoto* Foto2 = nullptr;
    TMultiFiltr* MultiFiltr_grupa = nullptr;
    TMultiFiltr* MultiFiltr_index = nullptr;
    QTabWidget* pgc2 = nullptr;
    QPushButton* Button_import = nullptr;
    QWidget* Panel_get = nullptr;
    QPushButton* Button_get_ok = nullptr;
    QPushButton* Button_get_anuluj = nullptr;

    // The rights: list editing, photos and keywords by is_login; "IMPORT" for administrators.
    virtual void BuildForm();
    // Picker mode: the OK / "Anuluj" bar, the list's select mode.
    void SetGetMode();
    bool ds1_getData(bool scroll_after, int32_t find_id);
    virtual void dv_action(int action);
    int Rows() const;
    // The picker's choice of the current row; false leaves the window open.
    virtual bool PickCurrent() { return false; }

    // The parts the other list windows of the client share with the catalogues.
    static QPushButton* Button(QWidget* parent, const char* name, const QString& caption,
                               int minHeight = 30);
    // A title bar of its own in panel bar, without tray and menu.
    static THBX_TitleBar* TitleBar(QWidget* form, QWidget* bar, const QString& title,
                                   const QString& ini_key);
    // A list view over the main database with its side grid.
    static void ViewSetup(THBXC_DataView& view, QWidget* panel, THBXC_DataObject& model,
                          const QString& ini_section);
    // The first showing restores the placement and loads; later ones do nothing.
    static void FirstShow(THBX_TitleBar* title, bool& first, const std::function<void()>& load);
    // Closing keeps the placement and the list's settings.
    static void Close(THBX_TitleBar* title, THBXC_DataView& view);
    // Picks an entry of dictionary dict into the chip (nothing picked leaves it), then reloads.
    static void PickFilter(TMultiFiltr* chip, int dict, const std::function<void()>& reload);

protected:
    // After the columns: the list view with its events.
    void MakeList();
    // After the pages: the page last used, and page changes to the detail page.
    void Finish();
    // The keyword page over link table (`idt`, dicField) of the keyword chip's dictionary.
    void SetupIndex(QWidget* page, const QString& table, const QString& dicField,
                    const QString& caption);
    QWidget* AddPage(const QString& caption);
    // A page with the current row's text, read-only.
    QPlainTextEdit* AddNotePage(const QString& caption, const char* memo_name);
    // A page with the two photos of the current row (fields foto1, foto2 of table) in boxes of
    // size box, and extra, when given, right of them.
    void AddPhotoPage(const QString& caption, const QString& table, QSize box,
                      QWidget* extra = nullptr);
    QPushButton* AddSideButton(const char* name, const QString& caption);
    int32_t CurrentId() const;

    QComboBox* filter_combo_ = nullptr;
    // The delete runs this procedure, asking with the row's field.
    QString delete_procedure;
    QString delete_field;
    QString print_header;
    // Command 110 with this p1 after the editor and the delete (0: none); always: also when
    // nothing was written.
    int csv_p1 = 0;
    bool csv_always = false;

    // The query up to its where clause, and the list's own filter clause.
    virtual QString ListSelect() const = 0;
    virtual QString ListFilter() const { return QString(); }
    virtual void BeforeLoad() {}
    virtual void RowChanged() {}
    virtual void DetailPage() {}
    virtual QString PrintFooter() const;
    virtual void Import() {}
    // The catalogue's editor; the frame gives it the row and the mode and shows it.
    virtual std::unique_ptr<THBXC_CatalogueEdit> NewEditor() = 0;
    // Every window the catalogue opens goes through its facade's modal call.
    virtual int ShowModal(QWidget* w);
    // Before the editor opens, and after its row was written and the list reloaded on it.
    virtual void BeforeEdit(int /*mode*/, int32_t /*source*/) {}
    virtual void AfterEdit(int /*mode*/, int32_t /*source*/, THBXC_CatalogueEdit& /*e*/) {}
    void Choose();

    void showEvent(QShowEvent* e) override;
    // The position, the list's settings and the detail page.
    void ClosingWork() override;

private:
    void EditRound(int action);
    void PrintOrExport();
    void CsvTrigger();
    QVBoxLayout* side_ = nullptr;
    QWidget* list_panel_ = nullptr;
    THBX_TitleBar* title_ = nullptr;
    bool first_ = true;
    int index_dict_ = 0;
};
