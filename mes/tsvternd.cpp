/*
 * Holds the process's trend record and moves it between memory, its zlib form and the history
 * database. A load checks the upd mark, fetches the blob, inflates it into a scratch record and
 * copies it to the target only after the whole stream has passed the checks. Clearing SVTrend or
 * loading into it takes the write guard here.
 */
#include "tsvternd.h"

#include "uHBXL.h"
#include "uHBXL_FIB.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

TSVTernd SVTrend{};

std::shared_mutex& SVTrend_Lock() {
    // A function-local static is built on first use, thread-safely, so the lock is ready even for
    // code that runs during static initialisation.
    static std::shared_mutex lock;
    return lock;
}

void SVTrendClear() {
    TSVTrendWriteLock guard(SVTrend_Lock());
    // Zero bytes equal the default value of every field, so clearing gives the same record as a
    // fresh one.
    std::memset(static_cast<void*>(&SVTrend), 0, sizeof(SVTrend));
}

QByteArray SVTrendCompress(const TSVTernd& rec, int level) {
    // compressBound gives the worst-case size, so compress2 cannot run out of room; the block is
    // cut to its real length afterwards. No lock is taken here: a thread other than the writer
    // must hold the read guard while it passes SVTrend.
    const uLong bound = compressBound(uLong(sizeof(rec)));
    QByteArray block(qsizetype(bound), Qt::Uninitialized);
    uLongf size = bound;
    if (compress2(reinterpret_cast<Bytef*>(block.data()), &size,
                  reinterpret_cast<const Bytef*>(&rec), uLong(sizeof(rec)), level) != Z_OK)
        return QByteArray();
    block.resize(qsizetype(size));
    return block;
}

bool SVTrendDecompress(const QByteArray& block, TSVTernd& out, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (block.isEmpty())
        return fail(QStringLiteral("the trend block is empty"));
    // This check comes before the size is narrowed to uInt below; the limit of 18,056,992 bytes
    // fits in 32 bits.
    if (uint64_t(block.size()) > kSVTrendMaxBlock)
        return fail(QStringLiteral("the trend block is too large (%1 bytes)").arg(block.size()));
    // Inflated beside the record first, so a broken block never leaves half a trend behind.
    auto tmp = std::make_unique<TSVTernd>();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return fail(QStringLiteral("the trend block cannot be inflated"));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.constData()));
    zs.avail_in = uInt(block.size());
    zs.next_out = reinterpret_cast<Bytef*>(tmp.get());
    zs.avail_out = uInt(sizeof(TSVTernd));
    int rc = inflate(&zs, Z_FINISH);
    bool tooLong = false;
    // A full output buffer separates a stream with more to give from one whose input ran out; the
    // latter skips this block and is reported as ending early.
    if (zs.avail_out == 0 && (rc == Z_OK || rc == Z_BUF_ERROR)) {
        // A longer record (written by a station that keeps more) gives its first record's
        // worth; the rest is inflated only to check that the stream is whole, and only up to
        // kSVTrendMaxExtra bytes, so a stream that inflates without end costs no more than that.
        std::vector<Bytef> rest(64 * 1024);
        do {
            // The limit is tested between pieces of 64 KB, so the total can pass it by less than
            // one piece before the loop stops.
            if (zs.total_out >= sizeof(TSVTernd) + kSVTrendMaxExtra) {
                tooLong = true;
                break;
            }
            zs.next_out = rest.data();
            zs.avail_out = uInt(rest.size());
            // Z_OK means progress was made. The loop ends at the stream's end, on damaged data, or
            // with Z_BUF_ERROR once the input is used up.
            rc = inflate(&zs, Z_NO_FLUSH);
        } while (rc == Z_OK);
    }
    const uint64_t produced = zs.total_out;
    const uInt leftIn = zs.avail_in;
    // Released before the verdicts, so none of the returns below leaks the zlib state.
    inflateEnd(&zs);
    if (tooLong)
        return fail(QStringLiteral("the trend block inflates to more than %1 bytes")
                        .arg(sizeof(TSVTernd) + kSVTrendMaxExtra));
    // zlib reports the stream's end only after its checksum has matched, so length and trailing
    // bytes are all that is left to check.
    if (rc == Z_STREAM_END) {
        if (produced < sizeof(TSVTernd))
            return fail(QStringLiteral("the trend block inflates to %1 bytes instead of %2")
                            .arg(produced)
                            .arg(sizeof(TSVTernd)));
        if (leftIn != 0)
            return fail(QStringLiteral("the trend block has %1 bytes after its end").arg(leftIn));
        // The guard covers just the copy, so readers do not wait for the inflating. The caller
        // must not already hold the lock when out is SVTrend: shared_mutex is not recursive and
        // the thread would deadlock.
        if (&out == &SVTrend) {
            TSVTrendWriteLock guard(SVTrend_Lock());
            std::memcpy(static_cast<void*>(&out), tmp.get(), sizeof(TSVTernd));
        } else {
            std::memcpy(static_cast<void*>(&out), tmp.get(), sizeof(TSVTernd));
        }
        return true;
    }
    if (rc == Z_BUF_ERROR)
        return fail(QStringLiteral("the trend block ends early (%1 bytes inflated)").arg(produced));
    return fail(QStringLiteral("the trend block is not a valid zlib stream"));
}

TSVTrendRead SVTrendReadFromDatabase(TpFIBQuery* query, TSVTernd& out, QString* error,
                                     int64_t* blockSize) {
    if (!query) {
        if (error)
            *error = QStringLiteral("no query for the trend block");
        return TSVTrendRead::DbError;
    }
    const int32_t upd =
        myFib.GetInteger(query, kTrendMapaId, QStringLiteral("mapa"), QStringLiteral("upd"));
    if (upd != kTrendMapaValid) {
        if (error)
            *error = QStringLiteral("no valid trend block stored");
        return TSVTrendRead::NotValid;
    }
    QByteArray block;
    if (!myFib.GetBlob(query, kTrendMapaId, QStringLiteral("mapa"), QStringLiteral("dat"), block)) {
        if (error)
            *error = QStringLiteral("the trend block cannot be read: ") + query->LastError().text;
        return TSVTrendRead::DbError;
    }
    // Set before inflating, so a refused block still reports its size; the earlier returns leave
    // blockSize untouched.
    if (blockSize)
        *blockSize = block.size();
    return SVTrendDecompress(block, out, error) ? TSVTrendRead::Loaded : TSVTrendRead::Refused;
}

QString SVTrendDatabaseSize(TpFIBDatabase& db) {
    if (!db.Connected())
        return QString();
    // Declared before the query, so it is destroyed after the query that uses it.
    TpFIBTransaction tr(&db);
    TpFIBQuery q;
    q.Database = &db;
    q.SetTransaction(&tr);
    const TFIBError e =
        FIB_Execute(&q, {QStringLiteral("select mon$pages, mon$page_size from mon$database")});
    if (!e.IsEmpty() || q.RecordCount() == 0)
        return QString();
    return myStr.MyFormatFloat(QStringLiteral("#,###,##0"),
                               double(q.Fields(0).AsInt64()) * double(q.Fields(1).AsInt64()));
}
