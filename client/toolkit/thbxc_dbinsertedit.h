#pragma once
// The editor of one record of one table without per-window SQL: an edit window binds each of
// its editors to a column, then reads the record into them, checks the required ones and
// writes them back with one generated insert or update. Table and column names are spliced
// into the statements, so every one of them must be an identifier or nothing is sent; the
// values are always bound. User-interface thread only.
//
// Typical window:
//     DIE = std::make_unique<THBXC_DBInsertEdit>(this, HBX.DB->BaseDataBase);
//     DIE->mode = 1; DIE->idd = id; DIE->tabela = "TOOLS"; DIE->barcode_field = "CODE_NR";
//     DIE->AddME(me_name, "NAME", "Nazwa", "");
//     DIE->AddVint("STATE");
//     DIE->GetData(false);
//     ... on OK: if (!DIE->ME_NotNullTest()) { DIE->SetIntByName("STATE", 1); DIE->OK(); }

#include "uHBXL_FIB.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;
class TMultiEdit;

// The id a join binding or a dictionary pick keeps on an editor (the property "Tag").
int32_t HBXC_EditorTag(const QWidget* w);
void HBXC_SetEditorTag(QWidget* w, int32_t tag);

// One column binding.
struct TCg {
    bool use = false;
    uint8_t mode = 0;   // 0 value editor, 1 memo, 2 combo box, 3 fixed integer, 4 memo, 5 fixed
                        // text, 6 memo on a blob
    QString field;      // the column (a join binding: the column or alias holding the text)
    QString field_join; // a join binding: the column holding the id that is written
    bool join = false;
    bool notnull = false; // not consulted: required editors are marked on the editor
    int32_t vint = 0;
    QString vstr;
    int32_t no_sl = 0; // not consulted
    bool slist_id = false;
    QPointer<TMultiEdit> me;
    QString me_caption;
    QPointer<QPlainTextEdit> memo;
    QPointer<QPlainTextEdit> advmemo;
    int32_t advmemo_maxlength = 0;
    QPointer<QProgressBar> advmemo_progress;
    bool advmemo_progress_use = false;
    QPointer<QComboBox> cb;

    // The column written: the id column of a join binding, else the field.
    const QString& Column() const { return join ? field_join : field; }
};

class THBXC_DBInsertEdit {
public:
    static constexpr int kBindings = 101;
    static constexpr int kBlobLength = 100000;

    // Centres the window on the screen as a tool window; the data set and the query get
    // transactions of their own on db.
    THBXC_DBInsertEdit(QWidget* aForm, TpFIBDatabase* db);
    ~THBXC_DBInsertEdit();
    THBXC_DBInsertEdit(const THBXC_DBInsertEdit&) = delete;
    THBXC_DBInsertEdit& operator=(const THBXC_DBInsertEdit&) = delete;

    int32_t mode = 0; // 0 new record, 1 edit record idd, 2 new record prefilled from idd
    int32_t idd = 0;
    QString tabela;
    std::array<TCg, kBindings> C;
    int32_t id_key = 0;
    QString id_key_field;       // when set, written with id_key on inserts
    bool use_generator = false; // the caller supplies the new id in idd
    QString barcode_field;      // when set, takes the record's EAN-13 code after every write
    std::unique_ptr<TpFIBTransaction> TRDS;
    std::unique_ptr<TpFIBTransaction> TRQ;
    std::unique_ptr<TpFIBDataSet> DS;
    std::unique_ptr<TpFIBQuery> Q;
    int32_t idx = -1;
    QString validation_str;
    // Why the last read or write failed; empty after a success.
    QString LastError;

    // Bindings; each answers its index (-1 when the table of bindings is full).
    int AddME(TMultiEdit* me, const QString& fieldName, const QString& aCaption,
              const QString& sCaption);
    int AddMEwithDict(TMultiEdit* me, const QString& fieldName, const QString& aCaption,
                      int32_t nrsl);
    int AddME_join(TMultiEdit* ME, const QString& field, const QString& fieldj,
                   const QString& aCaption);
    int AddME_join_withDict(TMultiEdit* ME, const QString& field, const QString& fieldj,
                            const QString& aCaption, int32_t nrsl);
    int AddME_slid(TMultiEdit* ME, const QString& field, const QString& aCaption, int32_t ld_nr);
    int AddMemo(QPlainTextEdit* memo, const QString& field_name);
    int AddADVMemo(QPlainTextEdit* memo, const QString& field_name);
    int AddADVMemoBlob(QPlainTextEdit* memo, const QString& field_name);
    int AddVint(const QString& field_name);
    int AddVStr(const QString& field_name);
    // Binds a combo box (mode 2) whose item index is the column's integer.
    int AddCombo(QComboBox* cb, const QString& field_name);
    void AddProgress(QProgressBar* b);

    // Caption left of the editor (translated), c2 right of it one point smaller. An editor a
    // layout places gets no label here (its row carries it); the row's label is answered.
    static QLabel* LabelForME(TMultiEdit* me, const QString& c, const QString& c2 = QString());
    static QLabel* LabelForMemo(QWidget* m, const QString& c);

    // Fills the editors from record idd (modes 1 and 2). With external_select the window has
    // opened DS itself. False when the record could not be read (LastError tells why).
    bool GetData(bool external_select);
    // True when a required editor is empty; those editors turn light red.
    bool ME_NotNullTest();
    // Mode 1: updates idd and answers it (0 when the update failed or no record idd is left;
    // the user is told why).
    // Modes 0 and 2: inserts and answers the new id, 0 when the insert failed.
    int32_t OK();

    int32_t GetIntByName(const QString& aField) const;
    QString GetStrByName(const QString& aField) const;
    void SetIntByName(const QString& aField, int32_t value);

    // The generated statements (for the window's log and the tests).
    QString SelectText() const;
    QString InsertText() const;
    QString UpdateText() const;

private:
    int Next(uint8_t m, const QString& field);
    int AddEditor(TMultiEdit* me, const QString& field, const QString& aCaption,
                  const QString& meCaption, const QString& sCaption);
    int Find(const QString& aField) const;
    bool NamesSafe(bool forInsert) const;
    TFIBStatement::TNamedValues Params(bool forInsert) const;
    void ReadSizes();
    void WriteBarcode(int32_t id);
    QStringList Columns() const;
    QPointer<QWidget> form_;
    // Character lengths of the table's text columns (upper-case names).
    QHash<QString, int> sizes_;
};
