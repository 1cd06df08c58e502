/*
 * Stores, reads and deletes JPEG photos in a database table, and passes the picture windows on to
 * a replaceable object. Each database call goes through Query, which picks the query given to
 * SetQuery or else the one of HBX.DB. InsUpdFromMS checks format and size before it touches the
 * database, then updates or inserts; BigView reads with ReadFoto and hands the bytes to windows_.
 * Reads and stores keep the database's error text in last_error_.
 */
#include "thbx_fotoid.h"

#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"

// With no window nothing can be picked, so this answers as a cancel would: the given id stays, and
// a negative id gives 0.
int32_t THBX_FotoID_Windows::LoadPicture(int32_t id) {
    return id < 0 ? 0 : id;
}

void THBX_FotoID_Windows::BigView(const QByteArray&, const QString&) {}

THBX_FotoID::THBX_FotoID()
    : IsJpeg(&THBX_FotoID::LooksLikeJpeg), windows_(std::make_unique<THBX_FotoID_Windows>()) {}

THBX_FotoID::~THBX_FotoID() = default;

void THBX_FotoID::SetQuery(TpFIBQuery* q) {
    query_ = q;
}

TpFIBQuery* THBX_FotoID::Query() const {
    if (query_)
        return query_;
    return HBX.DB ? HBX.DB->Foto_TOOL_IBQ : nullptr;
}

// A null argument puts the default object back, so windows_ is never null and LoadPicture and
// BigView can call it unchecked.
void THBX_FotoID::InstallWindows(std::unique_ptr<THBX_FotoID_Windows> windows) {
    windows_ = windows ? std::move(windows) : std::make_unique<THBX_FotoID_Windows>();
}

// Start marker, then well-formed segments up to the start of the scan, and the end marker
// last: enough to refuse text, other picture formats and cut-off files.
bool THBX_FotoID::LooksLikeJpeg(const QByteArray& b) {
    const auto at = [&b](qsizetype i) { return uint8_t(b[i]); };
    if (b.size() < 4 || at(0) != 0xFF || at(1) != 0xD8)
        return false;
    if (at(b.size() - 2) != 0xFF || at(b.size() - 1) != 0xD9)
        return false;
    qsizetype i = 2;
    while (i + 4 <= b.size()) {
        if (at(i) != 0xFF)
            return false;
        const uint8_t marker = at(i + 1);
        if (marker == 0xDA) // start of scan: the entropy-coded data follows
            return true;
        // The length is big-endian and counts its own two bytes but not the marker. Bytes 00 10
        // give 16, so a segment at 2 puts the next marker at 20; a length below 2 cannot be valid.
        const int len = (at(i + 2) << 8) | at(i + 3);
        if (len < 2)
            return false;
        i += 2 + len;
    }
    return false;
}

bool THBX_FotoID::NewBase() const {
    return foto_table.compare(QLatin1String("FOTOG"), Qt::CaseInsensitive) == 0;
}

bool THBX_FotoID::ReadFoto(int32_t id, QByteArray& jpeg) {
    jpeg.clear();
    TpFIBQuery* q = Query();
    // The table name is joined into the SQL text, since a parameter can stand only for a value;
    // that is why the name is checked first.
    if (!q || !FIB_IsSafeIdentifier(foto_table)) {
        last_error_ = QStringLiteral("no photo base");
        return false;
    }
    const TFIBError e = FIB_Execute(q, {QStringLiteral("select FOTO as xfoto from  ") + foto_table +
                                            QStringLiteral(" Where id=:id "),
                                        {id}});
    last_error_ = e.text;
    if (!e.IsEmpty() || q->RecordCount() == 0)
        return false;
    q->First();
    jpeg = q->Fields(0).AsBytes();
    return !jpeg.isEmpty();
}

int32_t THBX_FotoID::InsUpdFromMS(const QByteArray& stream, int32_t id, const QString& filen) {
    if (!IsJpeg || !IsJpeg(stream)) {
        HBX.D->OK_Stop(QStringLiteral("Plik nie jest zdjęciem w formacie jpg !"));
        return 0;
    }
    if (maxsize == 0)
        maxsize = 3;
    // The limit is decimal and exclusive: with maxsize 3, a photo of 3000000 bytes is refused and
    // one of 2999999 passes.
    if (stream.size() >= qsizetype(maxsize) * 1000000) {
        HBX.D->OK_Info(QStringLiteral("Rozmiar zdjęcia przekracza ") + QString::number(maxsize) +
                       QStringLiteral("Mb ! "));
        return 0;
    }
    TpFIBQuery* q = Query();
    if (!q) {
        last_error_ = QStringLiteral("no photo base");
        return 0;
    }
    // A foto_table other than FOTOG, compared without regard to case, writes to fotografie; the
    // two tables name their size column differently.
    const bool nb = NewBase();
    const QString sizeCol = nb ? QStringLiteral("fsize") : QStringLiteral("rozmiar");
    const QString table = nb ? QStringLiteral("FOTOG") : QStringLiteral("fotografie");
    const QVariant size = qlonglong(stream.size());
    // A positive id without a row is no error: the code falls through to the insert and the photo
    // gets a new id, which the caller must keep.
    if (id > 0 && myFib.IsIDinTable(q, id, table)) {
        const TFIBError e =
            FIB_Execute(q, {QStringLiteral("update ") + table +
                                QStringLiteral(" set FOTO =:FOTO, orgfilename=:orgfilename,") +
                                sizeCol + QStringLiteral("=:rozmiar Where id=:idd  "),
                            {stream, filen, size, id},
                            true});
        last_error_ = e.text;
        return e.IsEmpty() ? id : 0;
    }
    // The new row's id comes back from the insert itself: another program may insert a photo
    // at the same time, so the highest id need not be ours.
    const int32_t nid = myFib.InsertReturningId(
        q,
        QStringLiteral("Insert into ") + table + QStringLiteral(" ( FOTO, orgfilename,") + sizeCol +
            QStringLiteral(") values (:FOTO, :orgfilename,:") + sizeCol +
            QStringLiteral(") returning id"),
        {stream, filen, size});
    last_error_ = q->LastError().text;
    return nid;
}

int32_t THBX_FotoID::LoadPicture(int32_t id) {
    return windows_->LoadPicture(id);
}

void THBX_FotoID::BigView(int32_t id, const QString& nazwa) {
    QByteArray jpeg;
    if (ReadFoto(id, jpeg))
        windows_->BigView(jpeg, nazwa);
}

bool THBX_FotoID::DeleteFoto(int32_t id) {
    TpFIBQuery* q = Query();
    return q && FIB_IsSafeIdentifier(foto_table) && myFib.DeleteRecords(q, id, foto_table);
}
