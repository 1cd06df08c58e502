#pragma once
// Which controls of a settings window the person changed. A window shows what it read from a
// settings file, but a spin box clamps a value beyond its range and a list shows nothing for a
// number it has no entry for; writing every control back would change such keys behind the
// person's back. The window watches its controls once they show what was read and writes a
// key only when the person changed its control, or when the file has no such key yet (the
// window then stores the default it shows).

#include <QtCore/QObject>
#include <QtCore/QSet>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;
class TCustomIniFile;

class THBX_EditedControls : public QObject {
public:
    explicit THBX_EditedControls(QObject* parent) : QObject(parent) {}

    // From now on the person's changes of the control count: a step or a typed text of a spin
    // box (also one typing the value it shows), a choice from a list (also of the entry it
    // shows), a click on a check box, a typed text of an edit.
    void Watch(QSpinBox* c);
    void Watch(QComboBox* c);
    void Watch(QAbstractButton* c);
    void Watch(QLineEdit* c);

    bool Edited(const QWidget* c) const { return edited_.contains(c); }
    // Whether the key of control c is to be written: the person changed c, or ini lacks it.
    bool Writes(const QWidget* c, const TCustomIniFile& ini, const QString& section,
                const QString& key) const;

private:
    void Mark(const QWidget* c) { edited_.insert(c); }
    QSet<const QWidget*> edited_;
};
