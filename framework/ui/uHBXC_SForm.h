#pragma once
// Form helpers: saving and restoring a window's placement and a tab widget's page in the
// per-user settings file, the standard set-up and header strip of edit forms, and the edit
// form's helper object with its queries and validation messages.

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <memory>

class QImage;
class QLabel;
class TMultiEdit;
class QTabWidget;
class QWidget;
class TCustomIniFile;
class TpFIBDatabase;
class TpFIBDataSet;
class TpFIBQuery;
class TpFIBTransaction;

inline int swin_width = 1280;
inline int swin_height = 720;

class TsForm {
public:
    TsForm() = delete;

    // Memos tagged 0 get the styler without menu and turn read-only; tag 111 the full styler.
    // The tag is the widget's "Tag" property.
    static void xForms(QWidget* f);
    static void ADV_PG_Memo(QWidget* aForm);

    // "FormSize" (left,top,right,bottom of the normal placement) and "FormState" (0, 1, 2).
    static void SavePosition(QWidget* f, const QString& ini_key);
    static void SavePosition(QWidget* f, const QString& ini_key, TCustomIniFile& ini);
    static void LoadPosition(QWidget* f, const QString& ini_key);
    static void LoadPosition(QWidget* f, const QString& ini_key, TCustomIniFile& ini);
    // Where a saved rectangle goes: unchanged when it touches a monitor, otherwise to the
    // primary monitor's top left corner + (1, 1) (a single monitor's case of the rule).
    static QRect FixPlacement(const QRect& r, const QList<QRect>& monitors, const QRect& primary);
    // "l,t,r,b" to a rectangle; false when it does not hold four integers (the strict reader's)
    // with right > left and bottom > top whose width and height an int holds. r is left as it
    // was then.
    static bool ParseFormSize(const QString& s, QRect& r);
    static void WindowPositionRestoreHD(QWidget* aF);

    static void PGSave(QTabWidget* pg, const QString& ini);
    static void PGSave(QTabWidget* pg, const QString& ini, TCustomIniFile& file);
    static void PGLoad(QTabWidget* pg, const QString& ini);
    static void PGLoad(QTabWidget* pg, const QString& ini, TCustomIniFile& file);

    // The white 42 px header strip of an edit form: mode verb (0 Dodaj, 1 Edytuj, 2 Klonuj)
    // and caption, the description below, the picture at the right edge.
    static void EditHeader(QWidget* f, QWidget* p, int mode, const QString& fCaption,
                           const QString& eCaption, const QString& hDesc, const QImage* bmp);
};

// What an edit form keeps: two queries and two data sets on the main database, each with its
// own transaction, and the validation messages shown in one warning before saving.
class THBX_SDBEditForm {
public:
    // db: the main database (HBX.DB->BaseDataBase when null).
    explicit THBX_SDBEditForm(QWidget* aForm, const QString& inikey = {},
                              TpFIBDatabase* db = nullptr);
    ~THBX_SDBEditForm();

    TpFIBQuery* Q = nullptr;
    TpFIBQuery* Q2 = nullptr;
    TpFIBDataSet* DS = nullptr;
    TpFIBDataSet* DS2 = nullptr;
    QString validation_msg = QStringLiteral("Oznaczone pola nie mogą być puste");
    QString validation_str;

    // The highest id of the table (0 when empty or on a table name that is not a plain
    // identifier); key, when given, is the caller's own condition text.
    int32_t GetMaxId(const QString& tabela);
    int32_t GetMaxIdEx(const QString& tabela, const QString& key);

    // The value editor shows the text of the field of DS's current row and takes no more
    // characters than the field holds; ToMEasStrID also gives the editor the row's id (its
    // "Tag" property) from field_id. Defined with the value editor, in the list-window library.
    void ToMEasString(TMultiEdit* me, const QString& field) const;
    void ToMEasStrID(TMultiEdit* me, const QString& field, const QString& field_id) const;
    // Labels beside a value editor on its parent: c to its left, c2 (when given) to its right
    // in a font one point smaller; both through the phrase markers. The labels made.
    std::pair<QLabel*, QLabel*> LabelForME(QWidget* me, const QString& c,
                                           const QString& c2 = {}) const;

    void ValidationReset() { validation_str.clear(); }
    void ValidationAdd(const QString& s);
    // True (after one warning with every message) when messages were collected.
    bool ValidationTest();

private:
    std::unique_ptr<TpFIBTransaction> TRDS, TRDS2, TRQ, TRQ2;
    std::unique_ptr<TpFIBQuery> q_, q2_;
    std::unique_ptr<TpFIBDataSet> ds_, ds2_;
};
