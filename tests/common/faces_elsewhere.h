#pragma once
// A machine whose fontconfig answers the names only a machine's own aliases stand for ("Arial",
// "Courier New") with other faces than this one's: while a TFacesElsewhere lives, "Arial" is
// drawn in DejaVu Sans Mono and "Courier New" in DejaVu Sans (faces of the install, not those
// the names stand for here), as the face tests make a machine's fontconfig (a substitution). The
// faces looked up so far are forgotten at its start and at its end, so a font asked for by those
// names before is looked up anew; fonts made while it lives are not used after it. FacesDrawing
// tells which faces draw a text in a font.

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QGlyphRun>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>

class TFacesElsewhere {
public:
    TFacesElsewhere() {
        for (const auto& [name, face] : kElsewhere)
            QFont::insertSubstitution(name, face);
        ready_ = Forget();
    }
    ~TFacesElsewhere() {
        for (const auto& [name, face] : kElsewhere)
            QFont::removeSubstitutions(name);
        Forget();
    }
    TFacesElsewhere(const TFacesElsewhere&) = delete;
    TFacesElsewhere& operator=(const TFacesElsewhere&) = delete;

    // Whether the faces looked up before were forgotten: fontconfig gave a face's file, which
    // the font database took in and gave up again (which makes it look every face up anew).
    bool Ready() const { return ready_; }

private:
    struct TName {
        QString name, face;
    };
    inline static const TName kElsewhere[] = {
        {QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans")}};

    static bool Forget() {
        const QString fcMatch = QStandardPaths::findExecutable(QStringLiteral("fc-match"));
        if (fcMatch.isEmpty())
            return false;
        QProcess p;
        p.start(fcMatch,
                {QStringLiteral("-f"), QStringLiteral("%{file}"), QStringLiteral("DejaVu Sans")});
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            return false;
        QFile file(QString::fromLocal8Bit(p.readAllStandardOutput()));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
        return id >= 0 && QFontDatabase::removeApplicationFont(id);
    }

    bool ready_ = false;
};

// The faces that draw text in font, as its layout picks them, in order.
inline QStringList FacesDrawing(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        if (!faces.contains(run.rawFont().familyName()))
            faces << run.rawFont().familyName();
    return faces;
}
