#pragma once
// The screenshots of the tests: <screens folder>/<window class>[_<what>].png, so that a picture
// is found by the class of the window it shows. A name that already starts with the class is
// taken as it stands.

#include "window_check.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <cxxabi.h>
#include <initializer_list>
#include <typeinfo>

namespace shots {

// The widget's own class (the most derived one, also where it declares no meta-object), without
// its namespace.
inline QString ClassOf(const QWidget& w) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(w).name(), nullptr, nullptr, &status);
    QString cls = status == 0 && name ? QString::fromLatin1(name)
                                      : QString::fromLatin1(w.metaObject()->className());
    std::free(name);
    const qsizetype colon = cls.lastIndexOf(QLatin1String("::"));
    return colon < 0 ? cls : cls.mid(colon + 2);
}

inline QString FileName(const QString& cls, QString what) {
    if (what.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        what.chop(4);
    if (what.isEmpty() || what == cls)
        return cls + QStringLiteral(".png");
    if (what.startsWith(cls + u'_'))
        return what + QStringLiteral(".png");
    return cls + u'_' + what + QStringLiteral(".png");
}

// The picture of something a class draws (a page, a chart) under that class's name, after the
// check of the texts drawn into it.
inline bool SaveImage(const QImage& img, const QString& dir, const QString& cls,
                      const QString& what = QString()) {
    // What was drawn into it (and into the pictures it was made of) passes the check.
    wcheck::CheckPictures(cls);
    QDir().mkpath(dir);
    return img.save(dir + u'/' + FileName(cls, what));
}

// The window as a person sees it once its layouts have followed the texts just set (only the
// layouts' own pending requests run: no timer, no input).
inline QImage Grab(QWidget& w) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return w.grab().toImage();
}

// The picture of a window (or a part of one), after the check every pictured window passes.
inline bool Save(QWidget& w, const QString& dir, const QString& what = QString()) {
    const QImage img = Grab(w);
    wcheck::Check(w, ClassOf(w));
    return SaveImage(img, dir, ClassOf(w), what);
}

// The picture of a window under the name of a class of its own choosing (a host named after
// the window it stands for).
inline bool SaveAs(QWidget& w, const QString& dir, const QString& cls,
                   const QString& what = QString()) {
    const QImage img = Grab(w);
    wcheck::Check(w, cls);
    return SaveImage(img, dir, cls, what);
}

// The same under a file path of its own.
inline bool SaveFile(QWidget& w, const QString& path) {
    const QImage img = Grab(w);
    wcheck::Check(w, ClassOf(w));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return img.save(path);
}

// A picture of what a person sees of windows at once (a menu over the window it opened from, a
// menu's own grab the test reads pixels of), under a file path of its own, after the check of
// each window and of what was drawn into the picture.
inline bool SaveSeen(const QImage& img, std::initializer_list<const QWidget*> shown,
                     const QString& path) {
    for (const QWidget* w : shown)
        wcheck::Check(*w, ClassOf(*w));
    wcheck::CheckPictures(QFileInfo(path).completeBaseName());
    QDir().mkpath(QFileInfo(path).absolutePath());
    return img.save(path);
}

} // namespace shots
