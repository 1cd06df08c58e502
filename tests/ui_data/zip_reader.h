/*
 * Unpacks an archive held whole in memory into a map, going from the end record to the central
 * directory and from there to each member's data. U32 and U16 decode the little-endian fields on
 * the way. Sizes and method come from the central directory; the local header serves just to find
 * where the data starts.
 */
#pragma once
// Reads the members of a zip file (stored or deflated) for tests that open xlsx files.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <zlib.h>

namespace ziptest {

// The casts to uint8_t keep a byte of 0x80 or more from being sign-extended; bytes 50 4B 01 02
// give 0x02014b50.
inline uint32_t U32(const QByteArray& b, qsizetype at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
inline uint16_t U16(const QByteArray& b, qsizetype at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Member name -> content; empty when the file is not a zip this reader understands.
inline QMap<QString, QByteArray> ReadZip(const QString& path) {
    QMap<QString, QByteArray> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray z = f.readAll();
    // Searched from the back because the end record closes the archive; its fixed part is 22
    // bytes.
    const qsizetype eocd = z.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0 || eocd + 22 > z.size())
        return out;
    qsizetype at = qsizetype(U32(z, eocd + 16));
    const int count = U16(z, eocd + 10);
    for (int i = 0; i < count && at + 46 <= z.size() && U32(z, at) == 0x02014b50; ++i) {
        const uint16_t method = U16(z, at + 10);
        const uint32_t csize = U32(z, at + 20), usize = U32(z, at + 24);
        const uint16_t nlen = U16(z, at + 28), xlen = U16(z, at + 30), clen = U16(z, at + 32);
        const qsizetype local = qsizetype(U32(z, at + 42));
        const QString name = QString::fromUtf8(z.mid(at + 46, nlen));
        at += 46 + nlen + xlen + clen;
        // The local header's extra field may differ in length from xlen, so its lengths are read
        // anew: an 8-byte name without extra puts the data at local + 38.
        const qsizetype data = local + 30 + U16(z, local + 26) + U16(z, local + 28);
        const QByteArray packed = z.mid(data, qsizetype(csize));
        if (method == 0) {
            out[name] = packed;
            continue;
        }
        QByteArray plain(qsizetype(usize), '\0');
        z_stream s{};
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
        s.avail_in = uInt(packed.size());
        s.next_out = reinterpret_cast<Bytef*>(plain.data());
        s.avail_out = uInt(plain.size());
        // Negative window bits select raw deflate, which has no zlib header; a member that does
        // not reach its stream end is left out of the map.
        if (inflateInit2(&s, -MAX_WBITS) == Z_OK) {
            const int rc = inflate(&s, Z_FINISH);
            inflateEnd(&s);
            if (rc == Z_STREAM_END)
                out[name] = plain;
        }
    }
    return out;
}

} // namespace ziptest
