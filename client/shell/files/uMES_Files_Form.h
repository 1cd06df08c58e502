#pragma once
// The catalogue of stored PDF documents: a list with add, edit and delete (for a user with
// the order-editing right), a group filter and a button that opens the current document. With
// SetGetMode it is the document picker: the opener reads f_id (0 = nothing) and f_name.

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class TMultiFiltr;
class THBXC_DataObject;
class THBXC_DataView;
class THBX_TitleBar;
class TpFIBDatabase;

class TFiles_Form : public QDialog {
public:
    // db: the main database (the program's when null).
    explicit TFiles_Form(QWidget* parent = nullptr, TpFIBDatabase* db = nullptr);
    ~TFiles_Form() override;

    QFrame* Panel_titlebar = nullptr;
    QFrame* Panel_filtry = nullptr;
    TMultiFiltr* MultiFiltr_grupa = nullptr;
    QPushButton* XiButton1 = nullptr; // "otwórz plik"
    QFrame* Panel_dv = nullptr;
    QFrame* Panel_get = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* XiButton2 = nullptr; // picker OK
    QPushButton* XiButton3 = nullptr; // picker Anuluj

    std::unique_ptr<THBXC_DataObject> TDO;
    std::unique_ptr<THBXC_DataView> DV;
    THBX_TitleBar* title_bar = nullptr;
    QString ini_key = QStringLiteral("files_kartoteka");
    bool is_login = false;
    int32_t get_find = 0;
    int32_t f_id = 0;
    QString f_name;
    int Tag = 0;

    // The picker: its bar at the bottom, the list in select mode, nothing picked yet.
    void SetGetMode();
    // (Re)loads the list; find_id, when not 0, becomes the current row.
    void ds1_getData(bool scroll_after, int32_t find_id);
    // The list's actions: 1 add, 2 edit, 5 delete, 0 reload.
    void dv_action(int nr);
    // The first activation: editing by is_login and the first load.
    void FirstActive();
    void XiButton1Click();
    void XiButton2Click();
    void XiButton3Click();
    // The group chip's pick and clear buttons.
    void GroupPick();
    void GroupClear();
    // The number of rows listed.
    int Count() const;

    // The catalogue for a user who may edit (login) or not.
    static void Show(bool login, QWidget* parent = nullptr);
    // The main menu's catalogue: after the timed login, with the editing right of that user.
    static void Kartoteka(QWidget* parent = nullptr);
    // The picker: the document chosen (0 when none) and its name.
    static int32_t Pick(QString* name, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    // Every way of closing keeps the window's place and the list's layout.
    void done(int r) override;

private:
    bool first_ = false;
    bool closed_ = false;
};
