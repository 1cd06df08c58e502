#pragma once
// A photo box bound to the current record of a list window: shows the record's photo from the
// photo base, lets a logged-in user add, replace or remove it, and opens it large on a double
// click. The record keeps the photo's id in a column of its table; table and column are
// spliced into the update and must be identifiers, otherwise nothing is written.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;
class THBXC_DSA;

// What the photo box asks of the photo base; the program installs the real one.
class THBXC_PhotoBase {
public:
    virtual ~THBXC_PhotoBase() = default;
    // The photo-load window for the current photo id: the new photo's id, 0 when cancelled.
    virtual int32_t LoadPicture(int32_t fid) = 0;
    // The photo as a thumbnail; null when there is none.
    virtual QPixmap Thumbnail(int32_t fid) = 0;
    // The big picture window.
    virtual void BigView(int32_t fid, const QString& caption) = 0;

    // The photo base a new photo box takes: the one the program installed, null for none. The
    // installed base must outlive every photo box made after it.
    static THBXC_PhotoBase* Installed();
    static void Install(THBXC_PhotoBase* base);
};

class THBXC_DataViewPhoto : public QObject {
public:
    explicit THBXC_DataViewPhoto(QWidget* panel_b);

    QPointer<QWidget> panel_baza;
    THBXC_DSA* DSA = nullptr;
    int32_t dsa_nr = 1;
    bool ReadOnly = false;
    bool OryginalSize = false;
    QString foto_field;
    QString foto_table;
    std::function<void(THBXC_DataViewPhoto*)> OnAfterEdit;
    int32_t idd_out = 0;
    int32_t fid = 0;
    QWidget* f_panel_top = nullptr;
    QPushButton* fbutton_add = nullptr;
    QPushButton* fbutton_delete = nullptr;
    QLabel* f_image = nullptr;
    // The photo base; without one no photo is shown or loaded.
    THBXC_PhotoBase* photos = THBXC_PhotoBase::Installed();

    void MakeView();
    void ViewImage(bool use_simple_id, int32_t single_id);
    void login_change();
    void login_change_ex(bool ed);

    // The button actions.
    void AddClick();
    void DeleteClick();
    // A double click on the image: the photo large.
    void ImageDoubleClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool NoRecord() const;
    bool WritePhotoId(int32_t id, int32_t photo);
};
