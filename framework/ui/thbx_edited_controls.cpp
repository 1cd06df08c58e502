#include "thbx_edited_controls.h"

#include "platform/inifile.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

void THBX_EditedControls::Watch(QSpinBox* c) {
    connect(c, &QSpinBox::valueChanged, this, [this, c] { Mark(c); });
    // Typing the value the box already shows changes no value, yet it is the person's choice:
    // a clamped value typed in is then stored as shown.
    if (auto* text = c->findChild<QLineEdit*>())
        connect(text, &QLineEdit::textEdited, this, [this, c] { Mark(c); });
}

void THBX_EditedControls::Watch(QComboBox* c) {
    connect(c, &QComboBox::activated, this, [this, c] { Mark(c); });
}

void THBX_EditedControls::Watch(QAbstractButton* c) {
    connect(c, &QAbstractButton::clicked, this, [this, c] { Mark(c); });
}

void THBX_EditedControls::Watch(QLineEdit* c) {
    connect(c, &QLineEdit::textEdited, this, [this, c] { Mark(c); });
}

bool THBX_EditedControls::Writes(const QWidget* c, const TCustomIniFile& ini,
                                 const QString& section, const QString& key) const {
    return Edited(c) || !ini.ValueExists(section, key);
}
