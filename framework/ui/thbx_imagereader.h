#pragma once
// Every picture taken from a database field or a file is decoded here. The size its header
// states is checked before anything is decoded, and the decoder may allocate no more than
// kMaxMB, so a crafted picture (a header claiming 100000 x 100000 pixels) cannot take the
// program's memory. A refused picture is a null image and one log line.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QImage>

class THBX_ImageReader {
public:
    static constexpr int kMaxSide = 16384; // pixels of either side
    static constexpr int kMaxMB = 128;     // the decoded image, 4 bytes a pixel

    // what names the picture in the log line ("cfg_graph.g 7", a file name). format: a
    // format name ("jpeg") or null to decide from the content.
    static QImage FromData(const QByteArray& bytes, const QString& what,
                           const char* format = nullptr);
    static QImage FromFile(const QString& path, bool autoTransform = false);
};
