/*
 * Builds label markup by joining strings: a name, an indent tag from ident, then the value inside
 * font, bold and link tags. The P family colours values with color_params or color_num, which
 * preset fills; the Par family uses the pName and pValue colours, which PSet fills. Par also
 * consumes one-shot settings, so it changes the object, while P, PC and YN leave it as it was.
 */
#include "thtmlprocessor.h"

#include "uHBX_CORE.h"

namespace {

struct Named {
    TColor c;
    const char* name;
};

// The values are laid out as 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
const Named kNamed[] = {
    {0x000000, "clBlack"},     {0x000080, "clMaroon"},     {0x008000, "clGreen"},
    {0x008080, "clOlive"},     {0x800000, "clNavy"},       {0x800080, "clPurple"},
    {0x808000, "clTeal"},      {0x808080, "clGray"},       {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},       {0x00FF00, "clLime"},       {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},      {0xFF00FF, "clFuchsia"},    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},     {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},     {0xA4A0A0, "clMedGray"},    {0x1FFFFFFF, "clNone"},
    {0x20000000, "clDefault"},
};

} // namespace

// Needs an exact match for a name; anything else is padded to eight digits, so 0x123456 gives
// "$00123456".
QString THTMLProcessor::ColorToString(TColor c) {
    for (const Named& n : kNamed)
        if (n.c == c)
            return QLatin1String(n.name);
    return QStringLiteral("$%1").arg(c, 8, 16, QChar(u'0')).toUpper();
}

QString THTMLProcessor::FontC(TColor c) {
    return QStringLiteral("<font color =\"") + ColorToString(c) + QStringLiteral("\">");
}

QString THTMLProcessor::I() const {
    return QStringLiteral("<ind=\"%1\">").arg(ident);
}

void THTMLProcessor::preset(int32_t aident, TColor color_p) {
    ident = aident;
    color_params = color_num = color_p;
    color_no = 0x0000FF;
    color_yes = 0x008000;
}

// Leaves color_params and color_num alone, so the P methods still need preset. Both value colours
// go back to black; pBold and pAnchor are not touched.
void THTMLProcessor::PSet(int32_t aident, TColor ParNameColor) {
    ident = aident;
    pNameColor = ParNameColor;
    pValueColor = pValueColorOne = 0;
    color_no = 0x0000FF;
    color_yes = 0x008000;
}

QString THTMLProcessor::P(const QString& pn, const QString& pw, bool bold) const {
    return pn + I() + (bold ? QStringLiteral("<b>") : QString()) + FontC(color_params) + pw +
           QStringLiteral("</font>") + (bold ? QStringLiteral("</b>") : QString());
}

QString THTMLProcessor::PNum(const QString& pn, const QString& text, bool bold) const {
    return pn + I() + (bold ? QStringLiteral("<b>") : QString()) + FontC(color_num) + text +
           QStringLiteral("</font>") + (bold ? QStringLiteral("</b>") : QString());
}

QString THTMLProcessor::P(const QString& pn, int32_t pi, bool bold) const {
    return PNum(pn, QString::number(pi), bold);
}

QString THTMLProcessor::P(const QString& pn, float pi, bool bold, const QString& fmt) const {
    return PNum(pn, myStr.MyFormatFloat(fmt, double(pi)), bold);
}

QString THTMLProcessor::PC(const QString& pn, const QString& pw, TColor color) const {
    return pn + I() + FontC(color) + pw + QStringLiteral("</font>");
}

// The numeric overloads end here as well, so the one-shot settings act on them in the same way.
// Tags close in reverse order of opening: b, font, a. The name goes through slangf, the value is
// inserted as given.
QString THTMLProcessor::Par(const QString& aName, const QString& aValue, bool br) {
    QString s = FontC(pNameColor) + slangf(aName) + QStringLiteral("</font>") + I();
    const bool bold = pBold;
    const bool anchor = !pAnchor.isEmpty();
    if (bold)
        s += QStringLiteral("<b>");
    s += FontC(pValueColorOne);
    if (anchor)
        s += QStringLiteral("<a href=\"") + pAnchor + QStringLiteral("\">");
    s += aValue;
    if (anchor)
        s += QStringLiteral("</a>");
    s += QStringLiteral("</font>");
    if (bold)
        s += QStringLiteral("</b>");
    if (br)
        s += QStringLiteral("<br>");
    // Ends the one-shot settings. The next line's colour is copied from pValueColor here, so a
    // pValueColor assigned by the caller shows from the second Par on, unless pValueColorOne is
    // set too.
    pValueColorOne = pValueColor;
    pBold = false;
    pAnchor.clear();
    return s;
}

QString THTMLProcessor::Par(const QString& aName, int32_t aValue, bool br) {
    return Par(aName, QString::number(aValue), br);
}

QString THTMLProcessor::Par(const QString& aName, float aValue, const QString& fmt, bool br) {
    return Par(aName, myStr.MyFormatFloat(fmt, double(aValue)), br);
}

QString THTMLProcessor::Link(const QString& kod, const QString& adr) {
    return QStringLiteral("<a href=\"") + kod + QStringLiteral("\">") + adr +
           QStringLiteral("</a>");
}

QString THTMLProcessor::YN(bool b) const {
    return YN(b, QStringLiteral("NIE"), QStringLiteral("TAK"));
}

QString THTMLProcessor::YN(bool b, const QString& sN, const QString& sY) const {
    if (b)
        return QStringLiteral("<b>") + FontC(color_yes) + sY + QStringLiteral("</font></b>");
    return FontC(color_no) + sN + QStringLiteral("</font>");
}
