#pragma once
// The plant's definitions of extended status reasons and scrap categories: their two editors
// and the two pickers the model editor chooses from. The pickers offer what the configuration
// text holds.

#include "uK_defs.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QTableWidget;
class TQGridParams;
class THBX_HTMLabel;

// The editor of one kind of definition.
class TKDefEditor : public QDialog {
    Q_OBJECT
public:
    int32_t max_id = 0;
    TQGridParams* grid = nullptr;

    void Dodaj();
    void Usun(); // the current row
    bool OK();
    void Anuluj();
    // The rows as the grid holds them.
    std::vector<TDefRow> Rows() const;
    // Selects grid row r (1..).
    void SetCurrent(int r);

protected:
    TKDefEditor(TDefKind kind, const QString& caption, QWidget* parent);

private:
    void AddRow(const TDefRow& d);
    TDefKind kind_;
    QStringList before_;
    bool saveFailed_ = false;
};

class TDefEdit_StatusR : public TKDefEditor {
    Q_OBJECT
public:
    explicit TDefEdit_StatusR(QWidget* parent = nullptr);
};

class TDef_KB_Edit : public TKDefEditor {
    Q_OBJECT
public:
    explicit TDef_KB_Edit(QWidget* parent = nullptr);
};

// A picker of one kind of definition: outid after "OK" (tag 10).
class TKDefPicker : public QDialog {
    Q_OBJECT
public:
    int32_t outid = 0;
    QTableWidget* grid = nullptr;
    QComboBox* filter = nullptr; // reasons only: "wszystkie" and the base statuses

    void Fill();
    void Wybierz(); // "OK" on the current row
    void SetCurrent(int r);

protected:
    TKDefPicker(TDefKind kind, const QString& caption, QWidget* parent);

private:
    TDefKind kind_;
};

class TDef_StatusR_Get : public TKDefPicker {
    Q_OBJECT
public:
    explicit TDef_StatusR_Get(QWidget* parent = nullptr);
};

class TDef_KB_Get : public TKDefPicker {
    Q_OBJECT
public:
    explicit TDef_KB_Get(QWidget* parent = nullptr);
};
