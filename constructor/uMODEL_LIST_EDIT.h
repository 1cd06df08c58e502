#pragma once
// The name-and-mode dialog of a model slot. A new mode, or the same mode with an emptied name,
// erases the model's settings before the name, description and mode are written.

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

class QButtonGroup;
class QLineEdit;

// A label that chooses its item when clicked.
class TKClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent*) override { emit clicked(); }
};

class TMODEL_LIST_EDIT : public QDialog {
    Q_OBJECT
public:
    explicit TMODEL_LIST_EDIT(QWidget* parent = nullptr);

    QString section;
    int32_t nr = 0;
    int32_t old_mode = 0;
    QLineEdit* nazwa = nullptr;
    QLineEdit* opis = nullptr;
    QButtonGroup* tryb = nullptr;

    // Fills the fields from the section (done on first showing).
    void Fill();
    void SetMode(int mode);
    bool OK();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first_ = true;
};
