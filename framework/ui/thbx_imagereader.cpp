/*
 * Decodes pictures from bytes or from a file. Both entry points only set up a reader; Read then
 * does the size check, the decoding and the logging for both.
 */
#include "thbx_imagereader.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

namespace {

QImage Read(QImageReader& r, const QString& what) {
    r.setAllocationLimit(THBX_ImageReader::kMaxMB);
    const QSize size = r.size();
    // The 64-bit product cannot overflow as an int could. Both sides may be within kMaxSide and
    // the picture still be refused: 8192 x 8192 x 4 bytes is 256 MB, above the 128 allowed.
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (size.isValid() &&
        (size.width() > THBX_ImageReader::kMaxSide || size.height() > THBX_ImageReader::kMaxSide ||
         bytes > qint64(THBX_ImageReader::kMaxMB) * 1024 * 1024)) {
        qWarning("picture %s refused: %d x %d pixels is more than %d x %d or %d MB",
                 qPrintable(what), size.width(), size.height(), THBX_ImageReader::kMaxSide,
                 THBX_ImageReader::kMaxSide, THBX_ImageReader::kMaxMB);
        return QImage();
    }
    const QImage img = r.read();
    // A header without its size, or one that lies, still meets the allocation limit.
    if (img.isNull() && r.error() != QImageReader::UnknownError)
        qWarning("picture %s not read: %s", qPrintable(what), qPrintable(r.errorString()));
    return img;
}

} // namespace

QImage THBX_ImageReader::FromData(const QByteArray& bytes, const QString& what,
                                  const char* format) {
    // An empty field gives a null image without a log line.
    if (bytes.isEmpty())
        return QImage();
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader r(&buf, format ? QByteArray(format) : QByteArray());
    // Without a format name the bytes alone choose the decoder.
    r.setDecideFormatFromContent(format == nullptr);
    return Read(r, what);
}

QImage THBX_ImageReader::FromFile(const QString& path, bool autoTransform) {
    QImageReader r(path);
    r.setAutoTransform(autoTransform);
    return Read(r, path);
}
