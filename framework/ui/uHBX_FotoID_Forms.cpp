/*
 * Lets the user pick, crop and store a photo, and shows a stored one full size for copying, saving
 * or printing. In the load window a picture goes from file or clipboard into CropImage1,
 * RefreshPreview copies the cropped region into preview_, and Accept encodes that region and hands
 * it to the photo base. THBX_FotoID_WindowsUI runs both windows modally; LoadPicture sets idd and
 * max_size before exec and reads idd or Tag afterwards. The free functions move pictures between
 * the photo base and labels, with HBXF_DecodeImage turning unreadable bytes into a null image that
 * each of them tests.
 */
#include "uHBX_FotoID_Forms.h"

#include "TCropImage.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Forms.h"

#include "thbx_imagereader.h"
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

THBX_FotoId_LoadForm::THBX_FotoId_LoadForm(QWidget* parent) : QDialog(parent), foto(HBX.FotoID) {
    setObjectName(QStringLiteral("THBX_FotoId_LoadForm"));
    setWindowTitle(QStringLiteral("Zdjęcie"));
    resize(820, 520);
    auto* root = new QVBoxLayout(this);
    auto* hint = new QLabel(
        HBXF_Text(QStringLiteral("Załaduj i wykadruj przesówając niebieskie linie^L73 ")), this);
    root->addWidget(hint);
    auto* body = new QHBoxLayout;
    CropImage1 = new TCropImage(this);
    CropImage1->setObjectName(QStringLiteral("CropImage1"));
    CropImage1->SetBorder(true);
    CropImage1->SetToolColor(Qt::blue);
    CropImage1->SetToolWidth(3);
    CropImage1->setMinimumSize(400, 400);
    body->addWidget(CropImage1, 1);
    auto* right = new QVBoxLayout;
    scroll_ = new QScrollArea(this);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    // The scroll area takes ownership of Image1 here, which is why the label is created without a
    // parent. The area does not resize its widget, so RefreshPreview has to fit the label to each
    // new pixmap itself.
    scroll_->setWidget(Image1);
    scroll_->setMinimumSize(300, 360);
    right->addWidget(scroll_, 1);
    SizeLabel = new QLabel(QStringLiteral("-- --"), this);
    SizeLabel->setObjectName(QStringLiteral("SizeLabel"));
    right->addWidget(SizeLabel);
    body->addLayout(right);
    root->addLayout(body, 1);
    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const char* name, const QString& caption) {
        return HBXF_Button(this, bar, name, caption);
    };
    bFile = button("bFile", QStringLiteral("Ładuj z pliku^L70"));
    bClipboard = button("bClipboard", QStringLiteral("Ładuj ze schowka^L71"));
    bClear = button("bClear", QStringLiteral("Wyczyść^L020"));
    bPreview = button("bPreview", QStringLiteral("Odśwież podgląd^L72"));
    bar->addStretch(1);
    bOK = button("bOK", QStringLiteral("OK"));
    bCancel = button("bCancel", QStringLiteral("Anuluj"));
    root->addLayout(bar);

    connect(bFile, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(
            this, {}, {}, QStringLiteral("Bmp, JPG (*.jpg *.jpeg *.bmp)"));
        if (!f.isEmpty())
            LoadFile(f);
    });
    connect(bClipboard, &QPushButton::clicked, this, [this] { LoadClipboard(); });
    connect(bClear, &QPushButton::clicked, this, [this] { Clear(); });
    connect(bPreview, &QPushButton::clicked, this, [this] { RefreshPreview(); });
    // A click on the crop control refreshes the preview too, so the user sees the new cut without
    // pressing bPreview.
    connect(CropImage1, &TCropImage::clicked, this, [this] { RefreshPreview(); });
    connect(bOK, &QPushButton::clicked, this, [this] { Accept(); });
    connect(bCancel, &QPushButton::clicked, this, [this] {
        // LoadPicture returns Tag for a negative id, so 0 is what its caller sees after a cancel.
        Tag = 0;
        reject();
    });
}

// Only a readable picture replaces the current one: on failure the crop control and GetFileName
// stay as they were. The name is kept without its folder, as Accept passes it on to be stored with
// the photo.
bool THBX_FotoId_LoadForm::LoadFile(const QString& path) {
    const QImage img = THBX_ImageReader::FromFile(path, true);
    if (img.isNull()) {
        HBX.D->OK_Warning(QStringLiteral("Plik nie jest zdjęciem: ") + QFileInfo(path).fileName());
        return false;
    }
    CropImage1->SetPicture(img);
    GetFileName = QFileInfo(path).fileName();
    RefreshPreview();
    return true;
}

bool THBX_FotoId_LoadForm::LoadClipboard() {
    // A clipboard picture has no file name, so the name of a file loaded earlier must not be
    // stored with it.
    GetFileName.clear();
    const QImage img = QGuiApplication::clipboard()->image();
    if (img.isNull()) {
        HBX.D->MSG_Note(HBXF_Phrase(74, QStringLiteral("W schowku nie ma grafiki")), 5);
        return false;
    }
    CropImage1->SetPicture(img);
    RefreshPreview();
    return true;
}

void THBX_FotoId_LoadForm::Clear() {
    GetFileName.clear();
    CropImage1->SetPicture(QImage());
}

// Keeps the cropped region in preview_, the image Accept encodes, and shows it from its top left
// corner. A region 300 wide and 400 high gives the text "300 / 400".
void THBX_FotoId_LoadForm::RefreshPreview() {
    scroll_->horizontalScrollBar()->setValue(0);
    scroll_->verticalScrollBar()->setValue(0);
    preview_ = CropImage1->GetRegion();
    Image1->setPixmap(QPixmap::fromImage(preview_));
    // Without this the label would keep its former size and cut off a larger picture, or leave
    // room around a smaller one.
    Image1->adjustSize();
    if (!preview_.isNull())
        SizeLabel->setText(QString::number(preview_.width()) + QStringLiteral(" / ") +
                           QString::number(preview_.height()));
}

void THBX_FotoId_LoadForm::Accept() {
    // The crop lines may have moved since the last preview, so the region is read again before it
    // is encoded.
    RefreshPreview();
    // With nothing to store the dialog stays open and Tag keeps its value.
    if (preview_.isNull())
        return;
    m_stream = HBXF_EncodeJpeg(preview_);
    if (!foto)
        return;
    // A negative idd means there is no record to write: the JPEG is only left in JMemoryStream for
    // the caller to pick up. Otherwise InsUpdFromMS stores it and its result replaces idd, which
    // LoadPicture returns.
    if (idd < 0) {
        foto->JMemoryStream = m_stream;
    } else {
        // A max_size of 0 leaves the limit of the photo base as it is.
        if (max_size > 0)
            foto->maxsize = max_size;
        idd = foto->InsUpdFromMS(m_stream, idd, GetFileName);
    }
    Tag = 10;
    accept();
}

THBX_FotoId_View::THBX_FotoId_View(const QImage& image, const QString& caption, QWidget* parent)
    : QDialog(parent), image_(image) {
    setObjectName(QStringLiteral("THBX_FotoId_View"));
    setWindowTitle(caption);
    // The class selector limits this rule to the dialog itself, so the buttons keep their normal
    // look; the scroll area gets its own rule below.
    setStyleSheet(QStringLiteral("THBX_FotoId_View { background: #800000; }"));
    auto* root = new QVBoxLayout(this);
    scroll_ = new QScrollArea(this);
    scroll_->setStyleSheet(QStringLiteral("background: #800000;"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(image_));
    // A QLabel has no clicked signal, so mouse events on the picture are caught in eventFilter.
    Image1->installEventFilter(this);
    scroll_->setWidget(Image1);
    root->addWidget(scroll_, 1);
    auto* bar = new QHBoxLayout;
    bClipboard = new QPushButton(QStringLiteral("Do schowka"), this);
    bClipboard->setObjectName(QStringLiteral("bClipboard"));
    bSave = new QPushButton(QStringLiteral("Zapisz na dysk"), this);
    bSave->setObjectName(QStringLiteral("bSave"));
    bPrint = new QPushButton(QStringLiteral("Drukuj"), this);
    bPrint->setObjectName(QStringLiteral("bPrint"));
    ZoomFit = new QCheckBox(QStringLiteral("Zoom/Fit"), this);
    ZoomFit->setObjectName(QStringLiteral("ZoomFit"));
    ZoomFit->setStyleSheet(QStringLiteral("color: white;"));
    for (QWidget* w : {static_cast<QWidget*>(bClipboard), static_cast<QWidget*>(bSave),
                       static_cast<QWidget*>(bPrint), static_cast<QWidget*>(ZoomFit)})
        bar->addWidget(w);
    bar->addStretch(1);
    root->addLayout(bar);
    bwidth = image_.width();
    bheight = image_.height();
    connect(ZoomFit, &QCheckBox::toggled, this, [this](bool on) { SetZoomFit(on); });
    connect(bClipboard, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setImage(image_); });
    connect(bSave, &QPushButton::clicked, this, [this] {
        QString f = QFileDialog::getSaveFileName(this, {}, {}, QStringLiteral("JPG (*.jpg)"));
        if (f.isEmpty())
            return;
        // A name typed without an extension gets one: "scan" becomes "scan.jpg", while "scan.jpeg"
        // stays as typed.
        if (QFileInfo(f).suffix().isEmpty())
            f += QStringLiteral(".jpg");
        if (!SaveTo(f) && HBX.D)
            HBX.D->OK_Warning(QStringLiteral("Nie można zapisać pliku ") + f.toHtmlEscaped());
    });
    connect(bPrint, &QPushButton::clicked, this, [this] { Print(); });
    setWindowState(Qt::WindowMaximized);
}

// When on, the scroll area sizes the label to its viewport and the label stretches the pixmap to
// fill it, without keeping the proportions; scroll bars have no use then. When off, the label must
// be put back to the pixmap's own size, since the scroll area no longer sizes it.
void THBX_FotoId_View::SetZoomFit(bool on) {
    scroll_->setWidgetResizable(on);
    scroll_->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    scroll_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    Image1->setScaledContents(on);
    if (!on)
        Image1->adjustSize();
}

bool THBX_FotoId_View::SaveTo(const QString& path) const {
    // The format is given explicitly, so the extension in path does not decide it.
    return image_.save(path, "jpeg");
}

// Releasing any mouse button over the picture closes the window. Returning true keeps the label
// from handling the event after that.
bool THBX_FotoId_View::eventFilter(QObject* o, QEvent* e) {
    if (o == Image1 && e->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void THBX_FotoId_View::Print() {
    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPrintPreviewDialog preview(&printer, this);
    // The preview dialog asks for a repaint whenever it needs the page again, for instance after a
    // change of paper or orientation, so all positions are computed from the current viewport.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        QPainter painter(p);
        const QRect page = painter.viewport();
        painter.drawText(QRect(page.left(), page.top(), page.width(), 60), Qt::AlignLeft,
                         windowTitle());
        // The top 80 device units are kept for the caption. On a viewport of 800 by 1000 the
        // picture gets 800 by 920, and one of 1600 by 1200 is scaled by 0.5 to 800 by 600. Smaller
        // pictures are enlarged in the same way.
        const QRect area(page.left(), page.top() + 80, page.width(), page.height() - 80);
        const QImage scaled = image_.scaled(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(area.topLeft(), scaled);
    });
    preview.exec();
}

int32_t HBX_FotoIMGView(THBX_FotoID& foto, QLabel* image, bool mini, int32_t id) {
    QByteArray jpeg;
    // A failed read and bytes that do not decode both end as a null image, so one test below
    // covers them.
    const QImage img = foto.ReadFoto(id, jpeg) ? HBXF_DecodeImage(jpeg) : QImage();
    if (img.isNull()) {
        image->clear();
        return 0;
    }
    // The colour has red in its lowest byte: 0x000080 is red 128, the maroon written #800000 in
    // the view window's style sheet.
    if (mini)
        myGraph.miniaturka(img, image, 0x000080); // maroon
    else
        image->setPixmap(QPixmap::fromImage(img));
    return int32_t(jpeg.size());
}

int32_t HBX_FotoInsUpdFromImage(THBX_FotoID& foto, const QImage& image, int32_t id) {
    return foto.InsUpdFromMS(HBXF_EncodeJpeg(image), id, QString());
}

bool HBX_FotoJMSToImg(const THBX_FotoID& foto, QLabel* image) {
    // Shows, among others, the picture Accept leaves in JMemoryStream when the load window ran
    // with a negative id.
    const QImage img = HBXF_DecodeImage(foto.JMemoryStream);
    if (img.isNull())
        image->clear();
    else
        image->setPixmap(QPixmap::fromImage(img));
    return false;
}

void HBX_FotoViewSS(QWidget* form) {
    if (!form)
        return;
    // The form is grabbed before the view window exists, so that window cannot appear in the
    // picture.
    THBX_FotoId_View v(form->grab().toImage(), QString(), form);
    v.exec();
}

int32_t THBX_FotoID_WindowsUI::LoadPicture(int32_t id) {
    THBX_FotoId_LoadForm f(QApplication::activeWindow());
    f.idd = id;
    f.max_size = HBX.FotoID->maxsize;
    f.exec();
    // The result has two meanings. For an id of 0 or more it is the record number: the value
    // InsUpdFromMS gave after OK, or the unchanged id after a cancel, so 7 comes back as 7. For a
    // negative id it is 10 after OK and 0 after a cancel.
    return id >= 0 ? f.idd : f.Tag;
}

void THBX_FotoID_WindowsUI::BigView(const QByteArray& jpeg, const QString& caption) {
    const QImage img = HBXF_DecodeImage(jpeg);
    // Bytes that do not decode open no window and give no message here.
    if (img.isNull())
        return;
    THBX_FotoId_View v(img, caption, QApplication::activeWindow());
    v.exec();
}
