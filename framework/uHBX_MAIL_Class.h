#pragma once
// The mail block: one mail with its account, handed from a program of the suite to the outside
// mail-sender program through a named shared-memory block. The layout binds both sides (a site
// may use a sender of its own), so it is fixed byte for byte below.

#include "platform/shared_memory.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstddef>
#include <cstdint>

// The block as the sender reads it: little-endian, short strings are a length byte and the
// characters, long texts are zero-terminated, every text 8-bit Windows-1250. Code goes through
// the offsets below and the little-endian helpers, never through this struct.
struct THBX_Mail_controll {
    uint8_t work_path[201]; // folder the sender writes its report to, with trailing slash
    uint8_t padding1[3];
    int32_t rtime; // always 900: the sender's limit in seconds for one send
    uint8_t ServerName[101];
    uint8_t padding2[3];
    int32_t ServerPort;
    uint8_t ServerUser[101];
    uint8_t ServerPassword[101];
    uint8_t SMTPAuthenticationType; // connection security, THBX_MailSecurity
    uint8_t FromAdress[101];
    uint8_t subiect[251];
    char aAtth[1001];   // attachment file names, CR LF between them
    char aAdress[1001]; // recipient addresses, CR LF between them
    char aBody[30001];  // body, lines separated by CR LF
    uint8_t padding3[2];
};

namespace hbx_mail {
inline constexpr size_t kWorkPath = 0;
inline constexpr size_t kWorkPathChars = 200;
inline constexpr size_t kRtime = 204;
inline constexpr size_t kServerName = 208;
inline constexpr size_t kServerNameChars = 100;
inline constexpr size_t kServerPort = 312;
inline constexpr size_t kServerUser = 316;
inline constexpr size_t kServerUserChars = 100;
inline constexpr size_t kServerPassword = 417;
inline constexpr size_t kServerPasswordChars = 100;
inline constexpr size_t kAuthType = 518;
inline constexpr size_t kFromAdress = 519;
inline constexpr size_t kFromAdressChars = 100;
inline constexpr size_t kSubiect = 620;
inline constexpr size_t kSubiectChars = 250;
inline constexpr size_t kAtth = 871;
inline constexpr size_t kAtthChars = 1000;
inline constexpr size_t kAdress = 1872;
inline constexpr size_t kAdressChars = 1000;
inline constexpr size_t kBody = 2873;
inline constexpr size_t kBodyChars = 30000;
inline constexpr size_t kPadding = 32874;
inline constexpr size_t kBlockSize = 32876;
inline constexpr int32_t kRtimeValue = 900;
// The block name when the caller names none.
inline constexpr const char* kDefaultMapName = "Zq_Mail_senderFN";
} // namespace hbx_mail

static_assert(sizeof(THBX_Mail_controll) == hbx_mail::kBlockSize);
static_assert(offsetof(THBX_Mail_controll, work_path) == hbx_mail::kWorkPath);
static_assert(offsetof(THBX_Mail_controll, rtime) == hbx_mail::kRtime);
static_assert(offsetof(THBX_Mail_controll, ServerName) == hbx_mail::kServerName);
static_assert(offsetof(THBX_Mail_controll, ServerPort) == hbx_mail::kServerPort);
static_assert(offsetof(THBX_Mail_controll, ServerUser) == hbx_mail::kServerUser);
static_assert(offsetof(THBX_Mail_controll, ServerPassword) == hbx_mail::kServerPassword);
static_assert(offsetof(THBX_Mail_controll, SMTPAuthenticationType) == hbx_mail::kAuthType);
static_assert(offsetof(THBX_Mail_controll, FromAdress) == hbx_mail::kFromAdress);
static_assert(offsetof(THBX_Mail_controll, subiect) == hbx_mail::kSubiect);
static_assert(offsetof(THBX_Mail_controll, aAtth) == hbx_mail::kAtth);
static_assert(offsetof(THBX_Mail_controll, aAdress) == hbx_mail::kAdress);
static_assert(offsetof(THBX_Mail_controll, aBody) == hbx_mail::kBody);
static_assert(offsetof(THBX_Mail_controll, padding3) == hbx_mail::kPadding);
static_assert(hbx_mail::kSubiect + 1 + hbx_mail::kSubiectChars == hbx_mail::kAtth);
static_assert(hbx_mail::kAtth + hbx_mail::kAtthChars + 1 == hbx_mail::kAdress);
static_assert(hbx_mail::kAdress + hbx_mail::kAdressChars + 1 == hbx_mail::kBody);
static_assert(hbx_mail::kBody + hbx_mail::kBodyChars + 1 == hbx_mail::kPadding);

// How the sender secures the connection (the account's SMTPAuthenticationType).
enum class THBX_MailSecurity : uint8_t {
    Default = 0,     // as NoTLS
    NoTLS = 1,       // plain SMTP
    ImplicitTLS = 2, // TLS from the first byte (SMTPS)
    RequireTLS = 3,  // STARTTLS, refused when the server does not offer it
    ExplicitTLS = 4, // STARTTLS as well: a password never travels unencrypted after a downgrade
};

// One mail as the block carries it.
struct THBX_MailBlockData {
    QString work_path;
    int32_t rtime = hbx_mail::kRtimeValue;
    QString ServerName;
    int32_t ServerPort = 0;
    QString ServerUser;
    QString ServerPassword;
    uint8_t SMTPAuthenticationType = 0;
    QString FromAdress;
    QString subiect;
    QString aAtth;   // CR LF between names
    QString aAdress; // CR LF between addresses
    QString aBody;
};

// The lines of a block text (CR LF, LF or CR between them), empty lines left out.
QStringList HBX_MailLines(const QString& text);

// The mapping of one mail block. The writers and readers do nothing while no block is mapped.
class THBX_Mail_map {
public:
    THBX_Mail_map() = default;
    THBX_Mail_map(const THBX_Mail_map&) = delete;
    THBX_Mail_map& operator=(const THBX_Mail_map&) = delete;

    QString MailMapFileName;
    uint32_t hMapFile = 0; // nonzero while mapped

    // Creates the block (mode 0600, zero-filled) under MailMapFileName; throws
    // THBX_StartError("error maped file") when it cannot be made.
    void CreateMap();
    // Maps an existing block (the sender's side); false with ErrorText when there is none.
    bool OpenMap(const QString& name);
    // Unmaps; the creator also removes the name.
    void FreeMap();
    bool IsActive() const { return hMapFile != 0; }
    const QString& ErrorText() const { return error_; }

    // The long texts, each cut to its maximum and zero-terminated.
    void SaveBody(const QString& s);
    void SaveATTH(const QString& s);
    void SaveAdress(const QString& s);
    QString GetBody() const;
    QString GetATTH() const;
    QString GetAdress() const;

    // The whole mail: the block is cleared first, so nothing of an earlier mail stays.
    void Write(const THBX_MailBlockData& m);
    // Reads and checks the whole mail; false with ErrorText for a block that is not a mail
    // block (wrong size, a length byte above its field, a text without its terminating zero).
    bool Read(THBX_MailBlockData& m);
    // Clears the password field, once the sender holds what it needs.
    void WipePassword();
    // The bytes of the block, for checks.
    QByteArray Bytes() const;

private:
    void WriteShort(size_t offset, size_t max, const QString& s);
    void WriteZ(size_t offset, size_t max, const QString& s);
    QString ReadZ(size_t offset, size_t max) const;

    plat::TSharedMemoryBlock block_;
    QString error_;
};

// The process-wide block object made at program load, for code that hands over one mail at a
// time itself; the mail bridge makes a block of its own for every mail.
extern THBX_Mail_map HBX_Mail_map;
