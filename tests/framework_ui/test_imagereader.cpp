// The size-checked picture reader: pictures whose header claims a huge size are refused with a
// log line before anything is decoded; ordinary ones decode from bytes and from files.

#include "test_app.h"
#include "test_common.h"
#include "thbx_imagereader.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImageWriter>

#include <gtest/gtest.h>

namespace {

QByteArray Encoded(const char* format) {
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter(&buf, format).write(img);
    return out;
}

uint32_t Crc32(const QByteArray& b) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : b) {
        c ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void PutBE(QByteArray& b, int at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * (bytes - 1 - i))) & 0xFF);
}

// A real PNG whose IHDR chunk claims w x h, with its check sum made right.
QByteArray PngClaiming(uint32_t w, uint32_t h) {
    QByteArray png = Encoded("png");
    // signature (8), length (4), "IHDR" (4), width, height, ...; the CRC covers type + data.
    PutBE(png, 16, w, 4);
    PutBE(png, 20, h, 4);
    PutBE(png, 29, Crc32(png.mid(12, 17)), 4);
    return png;
}

// A real JPEG whose frame header claims w x h.
QByteArray JpegClaiming(uint16_t w, uint16_t h) {
    QByteArray jpg = Encoded("jpeg");
    for (int i = 2; i + 9 < jpg.size(); ++i) {
        const uint8_t m = uint8_t(jpg[i + 1]);
        if (uint8_t(jpg[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            PutBE(jpg, i + 5, h, 2);
            PutBE(jpg, i + 7, w, 2);
            break;
        }
    }
    return jpg;
}

QStringList g_log;
void Capture(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_log << text;
}

struct ImageCase {
    const char* name;
    QByteArray bytes;
    bool decodes;
    const char* logged; // part of the one line written, or null for none
};

TEST(ImageReader, HugeHeadersAreRefusedBeforeDecoding) {
    TestApp();
    const ImageCase cases[] = {
        {"small png", Encoded("png"), true, nullptr},
        {"small jpeg", Encoded("jpeg"), true, nullptr},
        {"png of 100000 x 100000", PngClaiming(100000, 100000), false, "100000 x 100000"},
        {"png wider than a side may be", PngClaiming(20000, 10), false, "20000 x 10"},
        {"jpeg of 65000 x 65000", JpegClaiming(65000, 65000), false, "65000 x 65000"},
        {"not a picture", QByteArray("no picture here"), false, nullptr},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        const QtMessageHandler old = qInstallMessageHandler(Capture);
        const QImage img = THBX_ImageReader::FromData(c.bytes, QStringLiteral("cfg_graph.g 7"));
        qInstallMessageHandler(old);
        EXPECT_EQ(!img.isNull(), c.decodes);
        if (c.logged) {
            ASSERT_EQ(g_log.size(), 1) << g_log.join('\n').toStdString();
            EXPECT_TRUE(g_log[0].contains(QStringLiteral("cfg_graph.g 7")));
            EXPECT_TRUE(g_log[0].contains(QLatin1String(c.logged))) << g_log[0].toStdString();
        }
        if (c.decodes) {
            EXPECT_EQ(img.size(), QSize(8, 6));
        }
    }
    // The same rule for a file.
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    WriteFile(huge, PngClaiming(100000, 100000));
    EXPECT_TRUE(THBX_ImageReader::FromFile(huge).isNull());
    const QString small = dir.filePath(QStringLiteral("small.png"));
    WriteFile(small, Encoded("png"));
    EXPECT_EQ(THBX_ImageReader::FromFile(small).size(), QSize(8, 6));
}

} // namespace
