#pragma once
// The photo base: JPEG photos of the catalogues kept as blobs in a database of their own and
// addressed by id (the owning tables keep only the id). Reads, stores and deletes them; the
// windows that take a picture from a file or the clipboard, crop it and show it full size are
// installed by the windowed programs.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>

class TpFIBQuery;
class QWidget;

// The load and view windows of the photo base; the default has none: nothing is loaded and
// nothing is shown.
class THBX_FotoID_Windows {
public:
    virtual ~THBX_FotoID_Windows() = default;
    // The load window for photo id; see THBX_FotoID::LoadPicture for the result.
    virtual int32_t LoadPicture(int32_t id);
    // Shows the JPEG full size in the view window titled caption.
    virtual void BigView(const QByteArray& jpeg, const QString& caption);
};

class THBX_FotoID {
public:
    THBX_FotoID();
    virtual ~THBX_FotoID();
    THBX_FotoID(const THBX_FotoID&) = delete;
    THBX_FotoID& operator=(const THBX_FotoID&) = delete;

    // The largest photo accepted, in millions of bytes; 0 until the first store makes it 3.
    int32_t maxsize = 0;
    // The photo last accepted by the load window when no record id was given.
    QByteArray JMemoryStream;
    // "fotografie" (the old base) until the new photo base is selected ("FOTOG").
    QString foto_table = QStringLiteral("fotografie");

    // The query the photo base works on; null (the default) means HBX.DB's photo-base query.
    void SetQuery(TpFIBQuery* q);
    TpFIBQuery* Query() const;
    void InstallWindows(std::unique_ptr<THBX_FotoID_Windows> windows);
    // Whether bytes decode as a JPEG picture. The default checks the file's structure (start
    // marker, segments, end marker); windowed programs install a full decode.
    std::function<bool(const QByteArray&)> IsJpeg;
    static bool LooksLikeJpeg(const QByteArray& bytes);

    // The JPEG of photo id; false (and empty) for a missing photo or a failed read.
    bool ReadFoto(int32_t id, QByteArray& jpeg);
    // Stores a JPEG under id: replaces photo id when it exists, else inserts a new one. The
    // photo's id, or 0 when it was refused (not a JPEG, too large) or could not be written.
    int32_t InsUpdFromMS(const QByteArray& stream, int32_t id, const QString& filen);
    // For id >= 0 the stored photo's id (the given id after a cancel, 0 when storing was
    // refused); for a negative id 10 when a picture was accepted into JMemoryStream, else 0.
    int32_t LoadPicture(int32_t id);
    // Shows photo id in the view window; a missing photo shows nothing.
    void BigView(int32_t id, const QString& nazwa);
    bool DeleteFoto(int32_t id);
    void test() {}
    const QString& LastError() const { return last_error_; }

private:
    bool NewBase() const;
    TpFIBQuery* query_ = nullptr;
    std::unique_ptr<THBX_FotoID_Windows> windows_;
    QString last_error_;
};
