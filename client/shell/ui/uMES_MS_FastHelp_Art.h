#pragma once
// The illustrations of the fast-help pages: what each legend explains, drawn with the
// program's own drawing routines, pictures and colours over fixed sample data, with a round
// mark bearing each legend number ("1", "2", "A" ...) beside the part it explains.

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <vector>

// The legends that have a picture, by the label they stand beside.
enum class TFastHelpPicture {
    Status,   // the status classes and the division of the work status
    Oee,      // the OEE cascade
    Kpi,      // the abbreviations as the panels show them, with their icons
    Lamp,     // the machine's signal tower in its seven states
    Icons,    // the supervisor's information icons
    Range,    // the time-range buttons and the synoptic screens' switch
    Filter,   // the notification filter
    Selector, // the time selector
    Hours24,  // the hourly bars of the 24-hour axis
    Trend72,  // the strips of the 72-hour trend
};

struct TFastHelpMark {
    QString label; // the legend's number or letter, without its bracket
    QPoint at;     // the centre of the mark in the picture
    QPoint target; // the point of the drawing it explains; at itself for a heading
};

struct TFastHelpImage {
    QImage image;
    std::vector<TFastHelpMark> marks; // in the legend's order
};

// The radius of a mark and the colour of its disc (every mark is drawn whole in its picture).
inline constexpr int kFastHelpMarkRadius = 9;
inline constexpr unsigned kFastHelpMarkRgb = 0xFFD21E; // as 0xRRGGBB

TFastHelpImage FastHelpPicture(TFastHelpPicture which);
