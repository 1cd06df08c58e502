#pragma once
// The help-link table: a help page per topic number, on disk or on the maker's server. Links
// open only as local files or http/https addresses, through the installed viewer or the
// desktop service, never through a shell.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>

class THtmlHelp {
public:
    std::array<QString, 1001> lt;
    QString www_link;
    QString disk_link;
    QString default_link;
    bool local = false;
    QString base_link;

    // Shows a page: the address and the strip text ("Pomoc z dysku" or "Pomoc z serwera
    // producenta"). The windowed toolkit installs its viewer; without one the address goes to
    // the desktop service.
    std::function<void(const QString& address, const QString& strip)> Viewer;

    void Go(int nr);
    void GoLink(const QString& aLink);
    // The address GoLink opens: prefix + link, lower-cased; a local file whose lower-cased
    // name is missing keeps the given case.
    QString Address(const QString& aLink) const;
};

// Opens a help address: http and https through the desktop's browser, an existing local file
// through its desktop handler. Anything else (other schemes, missing files) is refused.
bool HBX_OpenHelpAddress(const QString& address);
// The file if it exists, else the same path with its last part lower-cased or as given, the
// first that exists; the lower-cased path when none does.
QString HBX_HelpFileCase(const QString& path);
// Section nr of a fast-help text: "###" lines open sections (characters 4 to 7 the number),
// "#" lines are comments, the section's other lines are joined without separators.
QString HBX_FastHelpSection(const QStringList& lines, int nr);
