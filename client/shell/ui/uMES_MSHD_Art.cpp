/*
 * Paints the station pictures and the logo in code and stores them in the picture holder under
 * fixed names; a name already there keeps its picture. Asking for the menu images runs the
 * installation first, so that caller needs no separate install step.
 */
#include "uMES_MSHD_Art.h"

#include "uMES_G_Art.h"
#include "uMES_G_Res.h"
#include "uMGUI.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

namespace {

QImage Station(const QColor& c) {
    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    p.setBrush(QColor(70, 76, 84));
    p.drawRoundedRect(6, 4, 36, 40, 4, 4);
    p.setBrush(c);
    // The bars start at y 10, 21 and 32 and are 6 high, so the last ends at 38, inside the body
    // that ends at 44.
    for (int i = 0; i < 3; ++i)
        p.drawRect(12, 10 + 11 * i, 24, 6);
    return img;
}

} // namespace

void MshdInstallArt(TMES_G_Res& res) {
    auto put = [&res](const char* name, const QImage& img) {
        if (!res.HasPicture(QString::fromLatin1(name)))
            res.SetPicture(QString::fromLatin1(name), img);
    };
    put("Image_s0", Station(QColor(0, 190, 90)));
    put("Image_s1", Station(QColor(0, 150, 255)));
    put("Image_s2", Station(QColor(230, 40, 40)));
    QImage logo(360, 90, QImage::Format_ARGB32);
    logo.fill(QColor(100, 106, 113));
    {
        // The inner block ends the painter before the logo is handed to the holder.
        QPainter p(&logo);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(34);
        f.setBold(true);
        p.setFont(f);
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("VINTU OEE MES"));
    }
    put("Image_logo", logo);
    InstallMesMenuImages(res);
}

QList<QIcon> MshdMenuImages() {
    MshdInstallArt(MES_G_Res);
    return MesImageList(QString::fromLatin1(kMesMenuImages));
}
