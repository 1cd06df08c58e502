#pragma once
// The HTML-like snippets of the labels and info boxes: parameter lines ("name: value"),
// yes/no values and links. Colours are TColor values written the platform's way (clRed for a
// named colour, else $ and eight hex digits). pBold, pAnchor and pValueColorOne apply to the
// next Par call only.

#include "uHBXL.h"

#include <QtCore/QString>

class THTMLProcessor {
public:
    THTMLProcessor() = default;
    virtual ~THTMLProcessor() = default;

    int32_t ident = 0;
    TColor color_yes = 0x008000;
    TColor color_no = 0x0000FF;
    TColor color_params = 0;
    TColor color_num = 0;
    TColor pNameColor = 0;
    TColor pValueColor = 0;
    TColor pValueColorOne = 0;
    bool pBold = false;
    QString pAnchor;

    void preset(int32_t aident, TColor color_p);
    void PSet(int32_t aident, TColor ParNameColor);

    QString P(const QString& pn, const QString& pw, bool bold) const;
    QString P(const QString& pn, int32_t pi, bool bold) const;
    QString P(const QString& pn, float pi, bool bold, const QString& fmt) const;
    QString PC(const QString& pn, const QString& pw, TColor color) const;
    QString Par(const QString& aName, const QString& aValue, bool br);
    QString Par(const QString& aName, int32_t aValue, bool br);
    QString Par(const QString& aName, float aValue, const QString& fmt, bool br);
    static QString Link(const QString& kod, const QString& adr);
    static QString LinkM(const QString& kod, const QString& caption) { return Link(kod, caption); }
    QString YN(bool b) const;
    QString YN(bool b, const QString& sN, const QString& sY) const;

    // "<font color =" + quote + the colour's text + quote + ">".
    static QString FontC(TColor c);
    // The platform's text of a colour: clRed for a named one, else "$00BBGGRR".
    static QString ColorToString(TColor c);

private:
    QString I() const;
    QString PNum(const QString& pn, const QString& text, bool bold) const;
};
