#pragma once
// Language facade: phrases by number and texts with phrase markers.

#include <QtCore/QString>

class THBX_LANG_CORE {
public:
    THBX_LANG_CORE() = default;
    virtual ~THBX_LANG_CORE() = default;
    // The phrase of that number; empty while no phrase table is loaded.
    virtual QString fraza(int nr) const;
    // The text with its phrase markers replaced; a text without markers comes back unchanged.
    virtual QString frazaL(const QString& text) const;
};
