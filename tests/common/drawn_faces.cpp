/*
 * Turns a raw font into the name a caller can report, asking fontconfig and dpkg where the face
 * comes from. RecordFace looks the face up in one process-wide list; on a first meeting, Judge
 * builds a fontconfig pattern, runs both tools and checks the package against the text of the
 * install script. The list is guarded by a mutex, and later calls for the same family, weight and
 * style reuse the stored verdict.
 */
#include "drawn_faces.h"

#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtGui/QRawFont>

namespace wcheck {

namespace {

// What a program prints when run with args, empty when it fails.
QString Output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The weight and slant of a fontconfig pattern, by the names fontconfig knows them by.
QString WeightName(int weight) {
    static const std::pair<int, const char*> kNames[] = {
        {150, "thin"},   {250, "extralight"}, {350, "light"}, {450, "regular"},
        {550, "medium"}, {650, "demibold"},   {750, "bold"},  {850, "extrabold"}};
    // Each bound is inclusive and the first that fits wins: 400 gives "regular", 600 "demibold",
    // and 900 passes them all to "black".
    for (const auto& [upTo, name] : kNames)
        if (weight <= upTo)
            return QString::fromLatin1(name);
    return QStringLiteral("black");
}

QString SlantName(QFont::Style style) {
    switch (style) {
    case QFont::StyleItalic:
        return QStringLiteral("italic");
    case QFont::StyleOblique:
        return QStringLiteral("oblique");
    case QFont::StyleNormal:
        break;
    }
    return QStringLiteral("roman");
}

QString Escaped(QString family) {
    static const QRegularExpression special(QStringLiteral("([\\\\:,\\-])"));
    // In a fontconfig pattern these characters separate parts, so each gets a backslash: "A-B"
    // becomes "A\-B". The replacement holds a literal backslash followed by the back-reference \1.
    return family.replace(special, QStringLiteral("\\\\1"));
}

// Whether scripts/install-deps installs the package (it names it among its packages).
bool InstallNames(const QString& package) {
    static const QString deps = [] {
        QFile f(QStringLiteral(VINTU_SOURCE_DIR "/scripts/install-deps"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    // The name must stand between white space or the text's ends, so "fonts-a" is not found in
    // "fonts-a-core". An unreadable script leaves the text empty and names no package.
    const QRegularExpression named(QStringLiteral("(^|\\s)") + QRegularExpression::escape(package) +
                                   QStringLiteral("(\\s|$)"));
    return !package.isEmpty() && named.match(deps).hasMatch();
}

// The file fontconfig gives for the face and the package it belongs to.
void Judge(TDrawnFace& f) {
    static const bool can = !QStandardPaths::findExecutable(QStringLiteral("fc-match")).isEmpty() &&
                            !QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty();
    if (!can)
        return;
    f.judged = true;
    const QString pattern = QStringLiteral("%1:weight=%2:slant=%3")
                                .arg(Escaped(f.family), WeightName(f.weight), SlantName(f.style));
    f.file = Output(QStringLiteral("fc-match"),
                    {QStringLiteral("-f"), QStringLiteral("%{file}"), pattern});
    // The answer reads "package: path", so the part before the first colon is the package. It
    // stays empty when no file was found or the query fails.
    if (!f.file.isEmpty())
        f.package = Output(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), f.file})
                        .section(u':', 0, 0)
                        .trimmed();
    f.named = InstallNames(f.package);
}

struct TFaces {
    QMutex lock;
    std::vector<TDrawnFace> faces;
};

TFaces& Faces() {
    static TFaces s;
    return s;
}

} // namespace

QString RecordFace(const QRawFont& face) {
    TDrawnFace f;
    f.family = face.familyName();
    f.weight = face.weight();
    f.style = face.style();
    TFaces& s = Faces();
    const QMutexLocker hold(&s.lock);
    auto it = std::find_if(s.faces.begin(), s.faces.end(), [&](const TDrawnFace& o) {
        return o.family == f.family && o.weight == f.weight && o.style == f.style;
    });
    if (it == s.faces.end()) {
        // Judged under the lock, so a face met by two threads at once is still looked up and
        // stored once; the other thread waits for both programs.
        Judge(f);
        s.faces.push_back(f);
        // push_back may move the elements, so the iterator is taken anew.
        it = s.faces.end() - 1;
    }
    if (!it->judged || it->named)
        return it->family;
    return QStringLiteral("%1 (%2)").arg(
        it->family, it->package.isEmpty() ? QStringLiteral("of no package") : it->package);
}

std::vector<TDrawnFace> DrawnFaces() {
    TFaces& s = Faces();
    const QMutexLocker hold(&s.lock);
    return s.faces;
}

} // namespace wcheck
