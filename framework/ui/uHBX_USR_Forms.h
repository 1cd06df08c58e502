#pragma once
// The user windows: the list of ordinary users with its editor (add, edit, clone, delete with
// their profiles, permissions and photos) and the user picker. Passwords and PINs are never
// shown or logged: the editor holds a newly typed one and stores only its digest.

#include "thbx_usr.h"
#include "uHBXC_dataView.h"
#include "uHBX_Forms.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class THBX_HTMLabel;
class TMultiEdit;
class TMultiFiltr;

// Copies a set of permissions from one user to another; lives for the program's run.
extern std::array<bool, 31> hbx_user_perm_clip;

class THBX_USR_LIST_EDIT : public QDialog {
    Q_OBJECT
public:
    explicit THBX_USR_LIST_EDIT(THBX_USR& usr, QWidget* parent = nullptr);

    int Tag = 0;
    int32_t idd = 0;
    int mode = 0; // 0 add, 1 edit, 2 clone
    int32_t idd_out = 0;

    QLabel* heading = nullptr;
    QLineEdit* eNazwisko = nullptr;
    QLineEdit* eImie = nullptr;
    QLineEdit* eFunkcja = nullptr;
    QComboBox* cStatus = nullptr;
    QLabel* lWydzial = nullptr; // the department's caption, hidden with its field
    QLineEdit* eWydzial = nullptr;
    QPushButton* bWydzial = nullptr;
    QLineEdit* ePass = nullptr; // "#" marks while a new password is held
    QPushButton* bPass = nullptr;
    QLineEdit* ePassA = nullptr; // typed only; a stored one shows as a placeholder
    QLineEdit* eK1 = nullptr;
    QLineEdit* eK2 = nullptr;
    QSpinBox* ePin = nullptr;
    QComboBox* cProfil = nullptr;
    QTabWidget* tabs = nullptr;
    QListWidget* lPerm = nullptr;
    QPushButton* bClip = nullptr;
    QPlainTextEdit* mOpis = nullptr;
    QLabel* photo = nullptr;
    QPushButton* bPhotoAdd = nullptr;
    QPushButton* bPhotoDel = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

    // Fills the window for its mode (edit and clone read row idd).
    void Build();
    // Asks for a new password (the dialog facade); a password any user has is refused.
    void AskPassword();
    bool LoadPhoto(const QString& path);
    void RemovePhoto();
    void PermToClip();
    void PermFromClip();
    // Validates and writes; true when the row was written (the window then closes).
    bool Save();
    bool HoldsPassword() const { return !new_pass_.isEmpty(); }

private:
    THBX_USR& usr_;
    QString new_pass_; // typed in this window; never shown
    bool has_stored_pass_ = false;
    bool has_stored_passa_ = false;
    bool pin_stored_ = false;
    int32_t w_id_ = 0;
    QImage photo_;
    bool photo_removed_ = false;
    bool photo_changed_ = false;
    int old_profil_ = -1;
    int old_status_ = -1;
};

class THBX_USR_LIST : public QDialog {
    Q_OBJECT
public:
    explicit THBX_USR_LIST(THBX_USR& usr, QWidget* parent = nullptr);

    QCheckBox* cbActive = nullptr;
    TMultiFiltr* fWydzial = nullptr; // the department chip
    QWidget* listPanel = nullptr;
    THBXC_DataObject UDO;
    THBXC_DataView UDV;
    QLabel* photo = nullptr;
    QTabWidget* tabs = nullptr;
    QPlainTextEdit* mOpis = nullptr;
    THBX_HTMLabel* lPerm = nullptr;

    // Reads the list again and moves to user moveTo when it is listed (tellMissing: say so
    // when it is not).
    void Read(int32_t moveTo = 0, bool tellMissing = false);
    // However the list closes, its view keeps its settings (order, column widths).
    void done(int r) override;
    // The list view's action numbers: 0 and 10 read again (one-record mode left, "Odśwież"),
    // 1 add, 2 edit, 3 clone, 5 delete.
    void Action(int action);
    void Delete();
    int32_t CurrentId() const;
    bool LocateId(int32_t id);
    // The photo and the permission tab of the current row.
    void Scrolled();

private:
    THBX_USR& usr_;
};

class THBX_USR_GET : public QDialog {
    Q_OBJECT
public:
    explicit THBX_USR_GET(THBX_USR& usr, QWidget* parent = nullptr);
    int Tag = 0;
    int32_t ret_id = 0;
    QString ret_name;
    QString ret_full_name;
    int32_t k_up = 0;
    QString k_up_name;
    QLineEdit* eSearch = nullptr;
    THBXC_DataObject DataO;
    THBXC_DataViewSimple view;
    QWidget* listPanel = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    void Read();
    int Count() const { return view.DSA.View(1) ? view.DSA.View(1)->rowCount() : 0; }
    void Pick();

private:
    THBX_USR& usr_;
};

// What one user is: names, function, profile, department, contacts, photo and, unless mini,
// the permission summary.
class THBX_USR_Uinfo : public QDialog {
    Q_OBJECT
public:
    THBX_USR_Uinfo(THBX_USR& usr, bool mini, QWidget* parent = nullptr);
    bool mini = false;
    THBX_HTMLabel* info = nullptr;
    QLabel* photo = nullptr;
    THBX_HTMLabel* perm = nullptr;
    // False when the user cannot be read.
    bool Build(int32_t id);

private:
    THBX_USR& usr_;
};

// The auto-login settings of this copy of the program: the switch and the password it logs in
// with, kept protected in the per-user settings file.
class THBX_USR_AutoLoginSet : public QDialog {
    Q_OBJECT
public:
    explicit THBX_USR_AutoLoginSet(THBX_USR& usr, QWidget* parent = nullptr);
    int Tag = 0;
    bool autologin_state = false;
    QCheckBox* cbAuto = nullptr;
    QLineEdit* ePass = nullptr; // masked
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    bool Save();

private:
    THBX_USR& usr_;
};

// Lets an administrator try the program with another profile and permissions (for this run
// only; nothing is written).
class THBX_USR_Tester : public QDialog {
    Q_OBJECT
public:
    explicit THBX_USR_Tester(THBX_USR& usr, QWidget* parent = nullptr);
    QComboBox* cProfil = nullptr;
    QListWidget* lPerm = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    void Apply();

private:
    THBX_USR& usr_;
};

class THBX_USR_WindowsUI : public THBX_USR_Windows {
public:
    void UsersList(const QString& caption, bool editmode) override;
    int32_t UserGet(const QString& caption, const QString& kuname, int32_t ku, bool sw,
                    QString& user, QString& user2) override;
    void UserInfo(int32_t id) override;
    void AutoLoginSet() override;
    // Opens only while an administrator (profile 0) is logged in.
    void tester() override;
};

// User picks put into the fields of a window: "surname first-name" as the text, the user's id
// as the "Tag" property (the filter chip's id). Nothing changes when nobody was picked.
struct THBX_USR_Bind {
    // The id picked, or 0.
    static int32_t ToMultiEdit(THBX_USR& usr, TMultiEdit* field, const QString& caption);
    // The field's button picks a user (no caption).
    static void ToMultiEditBind(THBX_USR& usr, TMultiEdit* field);
    static int32_t ToMultiFiltr(THBX_USR& usr, TMultiFiltr* chip);
};
