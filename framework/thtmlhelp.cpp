/*
 * Resolves a help topic number to an address and opens it. Go picks the link, GoLink completes it
 * through Address and hands it to Viewer, or to HBX_OpenHelpAddress when no viewer is set.
 * HBX_FastHelpSection stands apart and works on text lines alone.
 */
#include "thtmlhelp.h"

#include "uHBXL.h"

#include <QtCore/QFileInfo>

QString HBX_HelpFileCase(const QString& path) {
    const QFileInfo fi(path);
    const QString lower = fi.path() + u'/' + fi.fileName().toLower();
    if (QFileInfo::exists(lower))
        return lower;
    if (QFileInfo::exists(path))
        return path;
    return lower;
}

bool HBX_OpenHelpAddress(const QString& address) {
    const QString a = address.trimmed();
    if (a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return SystemShell().OpenUrl(a);
    QString file = a;
    if (file.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        file = file.mid(7);
    if (file.contains(QLatin1String("://")) || !QFileInfo(file).isFile())
        return false;
    return SystemShell().OpenDocument(file);
}

QString THtmlHelp::Address(const QString& aLink) const {
    const QString a = ((local ? disk_link : www_link) + aLink);
    return local ? HBX_HelpFileCase(a) : a.toLower();
}

void THtmlHelp::Go(int nr) {
    QString link = nr >= 0 && nr <= 1000 ? lt[size_t(nr)] : QString();
    if (link.isEmpty())
        link = default_link;
    GoLink(link);
}

void THtmlHelp::GoLink(const QString& aLink) {
    const QString address = Address(aLink);
    const QString strip =
        local ? QStringLiteral("Pomoc z dysku") : QStringLiteral("Pomoc z serwera producenta");
    if (Viewer)
        Viewer(address, strip);
    else
        HBX_OpenHelpAddress(address);
}

// The four characters must hold nothing but the number and blanks: "###12  Title" opens section
// 12, while "###12 Title" yields "12 T", which fails to parse and ends the current section.
// Sections with equal numbers are joined.
QString HBX_FastHelpSection(const QStringList& lines, int nr) {
    QString out;
    bool on = false;
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1String("###"))) {
            bool ok = false;
            const int n = l.mid(3, 4).trimmed().toInt(&ok);
            on = ok && n == nr;
            continue;
        }
        if (on && !l.startsWith(u'#'))
            out += l;
    }
    return out;
}
