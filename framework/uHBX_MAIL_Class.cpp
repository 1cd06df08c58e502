/*
 * Packs one mail with its account into a shared block of fixed layout and unpacks it again with
 * checks. The writing side calls CreateMap and then Write, the reading side OpenMap and then Read,
 * and FreeMap ends either use. hMapFile is the flag that tells whether block_ may be touched, so
 * it is set only after mapping succeeded. error_ keeps the reason of a failure until a later
 * success clears it. Texts are converted to Windows-1250 before they are measured, so limits count
 * bytes of the block.
 */
#include "uHBX_MAIL_Class.h"

#include "platform/codepage.h"
#include "uHBX_CORE.h"

#include <QtCore/QRegularExpression>
#include <algorithm>
#include <cstring>

using namespace hbx_mail;

THBX_Mail_map HBX_Mail_map;

namespace {

// A zero inside a text would end it early for the reader anyway; cut there explicitly.
QByteArray Bytes8(const QString& s) {
    QByteArray bytes = plat::ToCp1250(s);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

// A text field of the block: where it starts and how many characters it holds.
struct TField {
    // Position of the length byte for a short string, of the first character for a long text.
    size_t offset;
    // Leaves out the extra byte each field has for its length or its terminating zero.
    size_t max;
    const char* name;
};

constexpr TField kWorkPathField{kWorkPath, kWorkPathChars, "work_path"};
constexpr TField kServerNameField{kServerName, kServerNameChars, "ServerName"};
constexpr TField kServerUserField{kServerUser, kServerUserChars, "ServerUser"};
constexpr TField kPasswordField{kServerPassword, kServerPasswordChars, "ServerPassword"};
constexpr TField kFromField{kFromAdress, kFromAdressChars, "FromAdress"};
constexpr TField kSubiectField{kSubiect, kSubiectChars, "subiect"};

// These three end with a zero and have no length byte, so Read must take them through longText,
// not shortText.
constexpr TField kAtthField{kAtth, kAtthChars, "aAtth"};
constexpr TField kAdressField{kAdress, kAdressChars, "aAdress"};
constexpr TField kBodyField{kBody, kBodyChars, "aBody"};

} // namespace

QStringList HBX_MailLines(const QString& text) {
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList out;
    for (const QString& line : text.split(kBreak)) {
        // Trimming serves the test only: a line of blanks is dropped, but a kept line retains its
        // outer blanks. "a", an empty line and " b" give "a" and " b".
        if (!line.trimmed().isEmpty())
            out << line;
    }
    return out;
}

void THBX_Mail_map::CreateMap() {
    // The old mapping goes first, so after a failure the object is left unmapped.
    FreeMap();
    if (!block_.Create(MailMapFileName, kBlockSize)) {
        error_ = block_.ErrorText();
        throw THBX_StartError("error maped file");
    }
    error_.clear();
    hMapFile = 1;
}

bool THBX_Mail_map::OpenMap(const QString& name) {
    FreeMap();
    // The name is stored even when opening fails, and a later CreateMap would use it.
    MailMapFileName = name;
    if (!block_.Open(name)) {
        error_ = block_.ErrorText();
        return false;
    }
    error_.clear();
    hMapFile = 1;
    return true;
}

// MailMapFileName and error_ are kept, so a block can be created again under the same name.
void THBX_Mail_map::FreeMap() {
    block_.Close();
    hMapFile = 0;
}

// Has no IsActive test of its own; Write makes it beforehand. The largest maximum is 250, so the
// length always fits its byte. Bytes behind the text are not touched, which is why Write clears
// the block first.
void THBX_Mail_map::WriteShort(size_t offset, size_t max, const QString& s) {
    const QByteArray bytes = Bytes8(s);
    const size_t n = std::min(static_cast<size_t>(bytes.size()), max);
    block_.WriteU8(offset, static_cast<uint8_t>(n));
    block_.WriteBytes(offset + 1, bytes.constData(), n);
}

void THBX_Mail_map::WriteZ(size_t offset, size_t max, const QString& s) {
    if (!IsActive())
        return;
    const QByteArray bytes = Bytes8(s);
    const size_t n = std::min(static_cast<size_t>(bytes.size()), max);
    block_.WriteBytes(offset, bytes.constData(), n);
    // The zero lands at offset + max at the latest, the spare byte of the field: a full body puts
    // it at 2873 + 30000 = 32873, just before the padding. When a Save method is called alone, the
    // rest of a longer earlier text remains behind this zero.
    block_.WriteU8(offset + n, 0);
}

QString THBX_Mail_map::ReadZ(size_t offset, size_t max) const {
    // OpenMap accepts a block of another size, so the whole field with its zero must be inside
    // before it is read.
    if (!IsActive() || block_.Size() < offset + max + 1)
        return QString();
    const char* p = reinterpret_cast<const char*>(block_.Data() + offset);
    return plat::FromCp1250(QByteArray(p, static_cast<qsizetype>(strnlen(p, max))));
}

void THBX_Mail_map::SaveBody(const QString& s) {
    WriteZ(kBody, kBodyChars, s);
}

void THBX_Mail_map::SaveATTH(const QString& s) {
    WriteZ(kAtth, kAtthChars, s);
}

void THBX_Mail_map::SaveAdress(const QString& s) {
    WriteZ(kAdress, kAdressChars, s);
}

QString THBX_Mail_map::GetBody() const {
    return ReadZ(kBody, kBodyChars);
}

QString THBX_Mail_map::GetATTH() const {
    return ReadZ(kAtth, kAtthChars);
}

QString THBX_Mail_map::GetAdress() const {
    return ReadZ(kAdress, kAdressChars);
}

void THBX_Mail_map::Write(const THBX_MailBlockData& m) {
    if (!IsActive())
        return;
    std::memset(block_.Data(), 0, block_.Size());
    WriteShort(kWorkPath, kWorkPathChars, m.work_path);
    block_.WriteI32(kRtime, m.rtime);
    WriteShort(kServerName, kServerNameChars, m.ServerName);
    block_.WriteI32(kServerPort, m.ServerPort);
    WriteShort(kServerUser, kServerUserChars, m.ServerUser);
    WriteShort(kServerPassword, kServerPasswordChars, m.ServerPassword);
    block_.WriteU8(kAuthType, m.SMTPAuthenticationType);
    WriteShort(kFromAdress, kFromAdressChars, m.FromAdress);
    WriteShort(kSubiect, kSubiectChars, m.subiect);
    SaveATTH(m.aAtth);
    SaveAdress(m.aAdress);
    SaveBody(m.aBody);
}

bool THBX_Mail_map::Read(THBX_MailBlockData& m) {
    // Reset here and again after a bad field, so a caller never gets a half-filled mail.
    m = THBX_MailBlockData();
    if (!IsActive()) {
        error_ = QStringLiteral("no mail block is mapped");
        return false;
    }
    // The two lambdas below index the block without a bounds check and rely on this exact size.
    if (block_.Size() != kBlockSize) {
        error_ = QStringLiteral("block %1 has %2 bytes, a mail block has %3")
                     .arg(MailMapFileName)
                     .arg(block_.Size())
                     .arg(kBlockSize);
        return false;
    }
    const uint8_t* d = block_.Data();
    auto shortText = [&](const TField& f, QString& out) {
        const size_t n = d[f.offset];
        // A length byte of 101 in ServerName is refused, since only 100 characters fit and more
        // would run into the bytes after the field.
        if (n > f.max) {
            error_ = QStringLiteral("block %1: field %2 claims %3 characters, at most %4 fit")
                         .arg(MailMapFileName, QString::fromLatin1(f.name))
                         .arg(n)
                         .arg(f.max);
            return false;
        }
        out = plat::FromCp1250(
            QByteArray(reinterpret_cast<const char*>(d + f.offset + 1), static_cast<qsizetype>(n)));
        return true;
    };
    auto longText = [&](const TField& f, QString& out) {
        const char* p = reinterpret_cast<const char*>(d + f.offset);
        // Looks at one byte more than the text may hold: a result of max means the zero sits in
        // the last byte, max + 1 means there is none.
        const size_t n = strnlen(p, f.max + 1);
        if (n > f.max) {
            error_ = QStringLiteral("block %1: field %2 has no terminating zero")
                         .arg(MailMapFileName, QString::fromLatin1(f.name));
            return false;
        }
        out = plat::FromCp1250(QByteArray(p, static_cast<qsizetype>(n)));
        return true;
    };
    // The chain stops at the first bad field, so error_ names that one.
    if (!shortText(kWorkPathField, m.work_path) || !shortText(kServerNameField, m.ServerName) ||
        !shortText(kServerUserField, m.ServerUser) ||
        !shortText(kPasswordField, m.ServerPassword) || !shortText(kFromField, m.FromAdress) ||
        !shortText(kSubiectField, m.subiect) || !longText(kAtthField, m.aAtth) ||
        !longText(kAdressField, m.aAdress) || !longText(kBodyField, m.aBody)) {
        m = THBX_MailBlockData();
        return false;
    }
    m.rtime = block_.ReadI32(kRtime);
    m.ServerPort = block_.ReadI32(kServerPort);
    m.SMTPAuthenticationType = block_.ReadU8(kAuthType);
    error_.clear();
    return true;
}

void THBX_Mail_map::WipePassword() {
    if (!IsActive())
        return;
    // Covers the length byte and all 100 characters, offsets 417 to 517, and ends just before the
    // security byte at 518. A later Read finds an empty password.
    const uint8_t zeros[kServerPasswordChars + 1] = {};
    block_.WriteBytes(kServerPassword, zeros, sizeof zeros);
}

QByteArray THBX_Mail_map::Bytes() const {
    if (!IsActive())
        return QByteArray();
    // This constructor copies the bytes, so the result stays valid after FreeMap.
    return QByteArray(reinterpret_cast<const char*>(block_.Data()),
                      static_cast<qsizetype>(block_.Size()));
}
