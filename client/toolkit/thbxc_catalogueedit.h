#pragma once
// The frame of the catalogues' record editors: a column of labelled editors, a memo, the foot
// with "OK" and "Anuluj", and the record's writer (`THBXC_DBInsertEdit`) for a new record
// (mode 0), a change of idd (mode 1) or a new copy of idd (mode 2) that keeps idd's photos.
// idd_out is the id written, 0 when nothing was; a required field left empty or a refused write
// keeps the editor open with its values.

#include "UMultiEdit.h"

#include <QtWidgets/QDialog>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class QFormLayout;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class THBXC_DBInsertEdit;

class THBXC_CatalogueEdit : public QDialog {
public:
    THBXC_CatalogueEdit(QWidget* parent, const char* name);
    ~THBXC_CatalogueEdit() override;

    std::unique_ptr<THBXC_DBInsertEdit> DIE;
    int32_t fotoid1 = 0;
    int32_t fotoid2 = 0;
    int32_t idd = 0;
    int mode = 0; // 0 new, 1 edit idd, 2 new copy of idd
    int32_t idd_out = 0;
    int Tag = 0;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // Binds the editors and fills them for the mode (the first activation's work).
    virtual void BuildForm() = 0;

    static TMultiEdit* Editor(QWidget* parent, const QString& name, TMultiEditTyp kind, int width,
                              bool button = false);
    // Stores the edited record: the required-field warning, or the write (a refused insert says
    // why; a refused update has already). The row's id, 0 when nothing was stored. derive runs
    // once every required field is filled, just before the write (values that follow from
    // others are then taken from what the write stores).
    static int32_t StoreRecord(THBXC_DBInsertEdit& die, int mode,
                               const std::function<void()>& derive = {});

protected:
    // A row of the editor column: caption, the editor and, when given, what stands right of it.
    void AddRow(const QString& caption, QWidget* editor, QWidget* extra = nullptr);
    // An editor of fixed width in a row of its own, with an optional text right of it; a yes/no
    // or a date editor shows its button, the only way to set it.
    TMultiEdit* AddEditor(const char* name, TMultiEditTyp kind, int width, const char* caption,
                          const char* second = nullptr);
    QPlainTextEdit* AddMemo(const char* name);
    // The foot: "OK", the given buttons, "Anuluj" (nothing written, result 0).
    void AddFoot(const QString& ok, std::initializer_list<QPushButton*> more = {});
    // The writer of table; false when it was made already (the form is built once).
    bool OpenWriter(const QString& table, const QString& barcode_field);
    // Modes 1 and 2: the record idd read by sql (parameter :id) into the writer and the editors;
    // a failure is said and leaves the editors empty. With photos, fotoid1 and fotoid2 are kept.
    bool ReadRecord(const QString& sql, bool photos);
    // Stores the record and closes with result; a copy takes the source's photos in photo_table.
    bool Store(int result, const QString& photo_table = QString());

    QVBoxLayout* root_ = nullptr;
    QFormLayout* form_ = nullptr;
};
