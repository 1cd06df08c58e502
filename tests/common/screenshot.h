#pragma once
// The screenshots of the tests: <screens folder>/<window class>[_<what>].png, so that a picture
// is found by the class of the window it shows. A name that already starts with the class is
// taken as it stands.

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <cxxabi.h>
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

// The picture of something a class draws (a page, a chart) under that class's name.
inline bool SaveImage(const QImage& img, const QString& dir, const QString& cls,
                      const QString& what = QString()) {
    QDir().mkpath(dir);
    return img.save(dir + u'/' + FileName(cls, what));
}

inline bool Save(QWidget& w, const QString& dir, const QString& what = QString()) {
    return SaveImage(w.grab().toImage(), dir, ClassOf(w), what);
}

} // namespace shots
