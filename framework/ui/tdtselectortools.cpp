/*
 * Builds captions from an icon tag, phrases of the language layer and a date detail, mostly set
 * off by the indent tag. The current date is read from the platform clock at each call that needs
 * it, so no caption goes stale here. The global instance stores only the tag when it is
 * constructed; phrases are looked up later, when a caption is asked for.
 */
#include "tdtselectortools.h"

#include "uHBXL.h"
#include "uHBX_CORE.h"

#include "platform/clock.h"

TDTSelectorTools DtStTool;

namespace {

QString L(int nr) {
    return slang(nr);
}

QDate Today() {
    return plat::ToQDate(plat::Clock().Now());
}

} // namespace

TDTSelectorTools::TDTSelectorTools() : sind(QStringLiteral("<IND x=\"130\">")) {}

QString TDTSelectorTools::sico(bool date_only) const {
    return date_only ? QStringLiteral("<IMG src=\"idx:36\" align=\"top\">  ")
                     : QStringLiteral("<IMG src=\"idx:37\" align=\"top\">  ");
}

QString TDTSelectorTools::caption_dt(bool date_only, TDateTime startdt, TDateTime stopdt) const {
    return sico(date_only) + QStringLiteral("<b>od </b><font color=\"clgreen\">") +
           myTime.AsStr(startdt, 1, date_only) +
           QStringLiteral("</font>  <b>do</b> <font color=\"clred\">") +
           myTime.AsStr(stopdt, 1, date_only) + QStringLiteral("</font>");
}

QString TDTSelectorTools::caption_rok(bool date_only) const {
    return sico(date_only) + L(42) + QStringLiteral(" <b>") + L(23) + QStringLiteral("</b>") +
           sind + u'(' + QString::number(Today().year()) + u')';
}

QString TDTSelectorTools::caption_bmc(bool date_only) const {
    const QDate t = Today();
    return sico(date_only) + L(42) + QStringLiteral(" <b>") + L(24) + QStringLiteral("</b>") +
           sind + u'(' + myTime.MiesiacAsString(t.month()) + u' ' + QString::number(t.year()) +
           u')';
}

QString TDTSelectorTools::caption_bweek(bool date_only) const {
    // The detail in brackets is today's date, not the bounds of the week.
    return sico(date_only) + L(43) + QStringLiteral(" <b>") + L(29) + QStringLiteral("</b>") +
           sind + u'(' + myTime.DateStr(plat::Clock().Now()) + u')';
}

QString TDTSelectorTools::caption_mc(bool date_only, int nr, TDateTime sdt) const {
    // nr 3 gives "03" and phrase 32; 1 to 12 reach phrases 30 to 41. The year comes from sdt, not
    // from today.
    return sico(date_only) + QStringLiteral("<b>%1</b>  <i>").arg(nr, 2, 10, QChar(u'0')) +
           L(29 + nr) + QStringLiteral("</i>") + sind + u'(' +
           QString::number(plat::ToQDate(sdt).year()) + u')';
}

QString TDTSelectorTools::caption_roknp(bool date_only, bool nr, TDateTime) const {
    // True means next year, false last year: in 2024 they give phrase 45 with 2025 and phrase 44
    // with 2023.
    return sico(date_only) + QStringLiteral("<b>") + L(nr ? 45 : 44) + QStringLiteral("</b>") +
           sind + u'(' + QString::number(Today().year() + (nr ? 1 : -1)) + u')';
}
