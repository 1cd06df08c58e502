/*
 * Builds a photo box inside a given panel and keeps it in step with a photo id stored in a
 * database record. MakeView creates the image label and, unless ReadOnly is set, a strip with add
 * and delete buttons. Both button actions write the id through WritePhotoId and then redraw with
 * ViewImage, which leaves the shown id in fid for the double click. Set the public fields before
 * MakeView, and call login_change after it, since it acts on buttons that MakeView creates.
 */
#include "thbxc_dataviewphoto.h"

#include "thbx_usr.h"
#include "thbx_vcl_ui.h"
#include "uHBXC_DSA.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

QString Phrase(int nr) {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

void Colour(QWidget* w, const QColor& c) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// Not owned here. A photo box copies this pointer when it is constructed, so a later Install does
// not reach boxes that already exist.
THBXC_PhotoBase* installed_photos = nullptr;

} // namespace

THBXC_PhotoBase* THBXC_PhotoBase::Installed() {
    return installed_photos;
}

void THBXC_PhotoBase::Install(THBXC_PhotoBase* base) {
    installed_photos = base;
}

// The panel is the QObject parent, so deleting the panel deletes this object too.
THBXC_DataViewPhoto::THBXC_DataViewPhoto(QWidget* panel_b)
    : QObject(panel_b), panel_baza(panel_b) {}

void THBXC_DataViewPhoto::MakeView() {
    if (!panel_baza)
        return;
    QWidget* panel = panel_baza;
    if (!OryginalSize)
        panel->resize(193, 170);
    Colour(panel, QColor(0x80, 0x00, 0x00));
    f_image = new QLabel(panel);
    // Leaves a two-pixel border of the panel's colour: a 193 x 170 panel gets a 189 x 166 image.
    f_image->setGeometry(2, 2, panel->width() - 4, panel->height() - 4);
    f_image->setAlignment(Qt::AlignCenter);
    // QLabel has no double-click signal, so eventFilter picks the event out.
    f_image->installEventFilter(this);
    if (!ReadOnly) {
        f_panel_top = new QWidget(panel);
        f_panel_top->setGeometry(0, 0, panel->width(), 20);
        Colour(f_panel_top, Qt::red);
        auto* l = new QHBoxLayout(f_panel_top);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        fbutton_add = THBX_VCLWidgets::CreateXIButton(f_panel_top, THBX_ButtonScheme::NeoDesert,
                                                      120, 19, 0, 0, Phrase(157));
        fbutton_delete = THBX_VCLWidgets::CreateXIButton(
            f_panel_top, THBX_ButtonScheme::NeoRose, panel->width() - 120, -1, 1, 0, Phrase(153));
        connect(fbutton_add, &QPushButton::clicked, this, [this] { AddClick(); });
        connect(fbutton_delete, &QPushButton::clicked, this, [this] { DeleteClick(); });
        // The strip covers the top 20 pixels of the image and must stay above it to be clickable.
        f_panel_top->raise();
    }
}

bool THBXC_DataViewPhoto::eventFilter(QObject* o, QEvent* e) {
    if (o == f_image && e->type() == QEvent::MouseButtonDblClick)
        ImageDoubleClick();
    // False lets the label handle the event as usual.
    return false;
}

void THBXC_DataViewPhoto::ImageDoubleClick() {
    if (photos && fid != 0)
        photos->BigView(fid, QStringLiteral("grafika"));
}

bool THBXC_DataViewPhoto::NoRecord() const {
    return !DSA || DSA->NoRecord(dsa_nr);
}

// Callers must have passed NoRecord first, because DSA is used here without a test. A photo id of
// 0 stands for no photo.
bool THBXC_DataViewPhoto::WritePhotoId(int32_t id, int32_t photo) {
    if (!FIB_IsSafeIdentifier(foto_table) || !FIB_IsSafeIdentifier(foto_field))
        return false;
    return myFib.UpdateInt(DSA->A[size_t(dsa_nr)].Q.get(), id, foto_table, foto_field, photo);
}

void THBXC_DataViewPhoto::AddClick() {
    // Stays 0 unless the write succeeds, so OnAfterEdit finds the id of the changed record here.
    idd_out = 0;
    if (NoRecord() || !photos)
        return;
    const int32_t current = DSA->FBNI(dsa_nr, foto_field);
    const int32_t loaded = photos->LoadPicture(current);
    if (loaded == 0)
        return;
    const int32_t id = DSA->ID(dsa_nr);
    if (!WritePhotoId(id, loaded))
        return;
    idd_out = id;
    // Passing the id directly keeps the view independent of whether the list has reread its
    // record.
    ViewImage(true, loaded);
    if (OnAfterEdit)
        OnAfterEdit(this);
}

void THBXC_DataViewPhoto::DeleteClick() {
    idd_out = 0;
    if (NoRecord() || !HBX.D || !HBX.D->YesNo(QStringLiteral("usunąć zdjęcie ?")))
        return;
    const int32_t id = DSA->ID(dsa_nr);
    // Clears just the column; the photo itself is not removed from the photo base here.
    if (!WritePhotoId(id, 0))
        return;
    idd_out = id;
    ViewImage(true, 0);
    if (OnAfterEdit)
        OnAfterEdit(this);
}

void THBXC_DataViewPhoto::ViewImage(bool use_simple_id, int32_t single_id) {
    // Set before the label is tested, so fid is right even when MakeView has not run.
    fid = use_simple_id ? single_id : (DSA ? DSA->FBNI(dsa_nr, foto_field) : 0);
    if (!f_image)
        return;
    if (fid != 0 && photos) {
        const QPixmap p = photos->Thumbnail(fid);
        // Fits the picture without distortion: 400 x 200 in a 189 x 166 label becomes 189 x 94. A
        // null thumbnail goes in unscaled and leaves the label empty.
        f_image->setPixmap(
            p.isNull() ? p
                       : p.scaled(f_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        f_image->setCursor(Qt::PointingHandCursor);
    } else {
        f_image->clear();
        f_image->unsetCursor();
    }
}

void THBXC_DataViewPhoto::login_change() {
    login_change_ex(true);
}

void THBXC_DataViewPhoto::login_change_ex(bool ed) {
    // MakeView creates both buttons together, so testing one covers the other.
    if (ReadOnly || !fbutton_add)
        return;
    const bool on = ed && HBX.USR && HBX.USR->CU.zalogowany;
    fbutton_add->setEnabled(on);
    fbutton_delete->setEnabled(on);
}
