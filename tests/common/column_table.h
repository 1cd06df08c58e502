#pragma once
// A list's columns as a test's table gives them, to compare with what the list shows
// (shown_columns.h): each column's caption and width, where a table may leave either open (a
// column without a title of its own, a width left to the grid), so that the list shows there
// whatever it shows.

#include "shown_columns.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

namespace shown {

constexpr int kAnyWidth = -1;

struct Want {
    QString caption;
    bool named = true; // false: the table names no caption
    int width = kAnyWidth;
    // A UTF-8 caption, nullptr for none.
    Want(const char* c, int w) : caption(QString::fromUtf8(c)), named(c != nullptr), width(w) {}
    Want(const QString& c, int w) : caption(c), width(w) {}
};

// What the list shows, with the parts the table leaves open taken as shown.
inline std::vector<Column> Compared(std::vector<Column> got, const std::vector<Want>& want) {
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
        if (!want[i].named)
            got[i].caption.clear();
        if (want[i].width == kAnyWidth)
            got[i].width = kAnyWidth;
    }
    return got;
}

// The table's columns as the list would show them; captions go through shownAs (the window's
// translation of phrase markers) when given.
inline std::vector<Column> Wanted(const std::vector<Want>& want,
                                  const std::function<QString(const QString&)>& shownAs = {}) {
    std::vector<Column> out;
    for (const Want& w : want)
        out.push_back({!w.named ? QString() : shownAs ? shownAs(w.caption) : w.caption, w.width});
    return out;
}

} // namespace shown
