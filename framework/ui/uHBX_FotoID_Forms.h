#pragma once
// The photo base's windows: the load window (a picture from a file or the clipboard, cropped
// with the crop control, previewed, then stored) and the view window (a photo full size, to
// the clipboard, to a file or to the printer).

#include "thbx_fotoid.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TCropImage;

class THBX_FotoId_LoadForm : public QDialog {
    Q_OBJECT
public:
    explicit THBX_FotoId_LoadForm(QWidget* parent = nullptr);

    int Tag = 0;
    QByteArray m_stream;
    QString GetFileName;
    int32_t max_size = 0;
    int32_t idd = 0;
    // The photo base that stores the picture.
    THBX_FotoID* foto = nullptr;

    TCropImage* CropImage1 = nullptr;
    QLabel* Image1 = nullptr; // the preview
    QLabel* SizeLabel = nullptr;
    QPushButton* bFile = nullptr;
    QPushButton* bClipboard = nullptr;
    QPushButton* bClear = nullptr;
    QPushButton* bPreview = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

    // A picture file into the crop control; false when it cannot be read.
    bool LoadFile(const QString& path);
    bool LoadClipboard();
    void Clear();
    void RefreshPreview();
    void Accept();

private:
    QScrollArea* scroll_ = nullptr;
    QImage preview_;
};

class THBX_FotoId_View : public QDialog {
    Q_OBJECT
public:
    explicit THBX_FotoId_View(const QImage& image, const QString& caption,
                              QWidget* parent = nullptr);

    int bwidth = 0;
    int bheight = 0;
    QLabel* Image1 = nullptr;
    QCheckBox* ZoomFit = nullptr;
    QPushButton* bClipboard = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bPrint = nullptr;

    void SetZoomFit(bool on);
    bool SaveTo(const QString& path) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Print();
    QImage image_;
    QScrollArea* scroll_ = nullptr;
};

// The image operations of the photo base on widgets.
// Photo id into the label: a thumbnail on a maroon background when mini, else the picture.
// The photo's size in bytes; a missing, empty or undecodable photo clears the label and gives 0.
int32_t HBX_FotoIMGView(THBX_FotoID& foto, QLabel* image, bool mini, int32_t id);
// The picture encoded as JPEG and stored under id with an empty file name.
int32_t HBX_FotoInsUpdFromImage(THBX_FotoID& foto, const QImage& image, int32_t id);
// The JPEG held in JMemoryStream into the label (cleared when invalid); always false.
bool HBX_FotoJMSToImg(const THBX_FotoID& foto, QLabel* image);
// A copy of the window's client area in the view window, untitled.
void HBX_FotoViewSS(QWidget* form);

class THBX_FotoID_WindowsUI : public THBX_FotoID_Windows {
public:
    int32_t LoadPicture(int32_t id) override;
    void BigView(const QByteArray& jpeg, const QString& caption) override;
};
