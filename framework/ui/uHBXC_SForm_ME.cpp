// The edit form's operations on value editors: they live with the editor in the list-window
// library, so the form helpers build without it.

#include "UMultiEdit.h"
#include "uHBXC_SForm.h"
#include "uHBXL_FIB.h"

#include <QtWidgets/QLineEdit>

void THBX_SDBEditForm::ToMEasString(TMultiEdit* me, const QString& field) const {
    if (!me || !DS)
        return;
    me->SetvString(DS->FieldByName(field).AsString());
    const int i = DS->FieldIndex(field);
    const int size = i >= 0 ? DS->FieldSize(i) : 0;
    // An unknown size leaves the editor unlimited rather than refusing every character.
    me->Fedit->setMaxLength(size > 0 ? size : 32767);
}

void THBX_SDBEditForm::ToMEasStrID(TMultiEdit* me, const QString& field,
                                   const QString& field_id) const {
    if (!me || !DS)
        return;
    ToMEasString(me, field);
    me->setProperty("Tag", DS->FieldByName(field_id).AsInteger());
}
