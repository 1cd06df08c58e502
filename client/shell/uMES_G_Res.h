#pragma once
// The client's picture holder: every picture the drawing routines use, looked up by its
// component name ("Image_status_3_m", "Image12", "ImageList_z16" ...). The pictures themselves
// are put in by whoever owns the artwork (the drawing library installs its own at start); a
// name nobody put in gives a null picture, which every drawing routine skips.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <vector>

class TMES_G_Res {
public:
    // Named single pictures.
    void SetPicture(const QString& name, const QImage& picture);
    QImage Picture(const QString& name) const;
    bool HasPicture(const QString& name) const;

    // Named image lists: pictures of one size by index.
    void SetImageList(const QString& name, std::vector<QImage> images);
    // Picture index of list name; null when either is unknown.
    QImage ListImage(const QString& name, int index) const;
    int ListCount(const QString& name) const;

    bool IsEmpty() const { return pictures_.isEmpty() && lists_.isEmpty(); }

    // The one instance, created on first call and kept for the whole process.
    static TMES_G_Res& Instance();

private:
    QHash<QString, QImage> pictures_;
    QHash<QString, std::vector<QImage>> lists_;
};

// The process's picture holder.
#define MES_G_Res (TMES_G_Res::Instance())
