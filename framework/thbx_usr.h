#pragma once
// Users, profiles and permissions of the program; the current user is CU. Passwords identify
// their user on their own, so they are kept only as salted digests and found by digest.

#include "platform/tdatetime.h"
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TpFIBQuery;

// Digests of passwords and PINs: PBKDF2-HMAC-SHA256 of the upper-cased UTF-8 text. Rows of
// zq_users use the salt of their database (so a login can search by digest); settings carry a
// salt of their own (so they do not depend on which database the program opens). A digest
// names its rounds ("$pbkdf2-sha256$i56000$..."); one without them was made with
// kLegacyIterations by an older installation and is still read.
class THBX_PassDigest {
public:
    // About 100 ms per digest on the reference machine (bench/bench_digest measures it).
    static constexpr int kIterations = 56000;
    static constexpr int kLegacyIterations = 20000;
    static constexpr int kMinIterations = 1000;
    static constexpr int kMaxIterations = 10000000;
    static constexpr int kKeyBytes = 32;
    static bool ValidIterations(int n);
    // "$pbkdf2-sha256$i<rounds>$" + 64 hex digits ("$pbkdf2-sha256$" + 64 hex digits for
    // kLegacyIterations); empty for rounds outside the valid range.
    static QString Digest(const QString& text, const QByteArray& salt, int iterations);
    // The rounds of a stored value in the digest form; 0 for anything else (an older
    // clear-text value).
    static int Iterations(const QString& stored);
    static bool IsDigest(const QString& stored);
    // "$pbkdf2-sha256$i<rounds>$" + salt hex + "$" + 64 hex digits, with a fresh random salt.
    static QString MakeSettingDigest(const QString& text, int iterations = kIterations);
    // True when setting has the form MakeSettingDigest gives (of any valid rounds, or of the
    // older form without them).
    static bool IsSettingDigest(const QString& setting);
    // False for an empty or malformed setting.
    static bool SettingMatches(const QString& setting, const QString& text);
    // The salt of the database behind q (table ZQ_SECRET, row 1); made once, on first use,
    // from the system's random source. Empty when the database cannot be read.
    static QByteArray DatabaseSalt(TpFIBQuery* q, QString* error = nullptr);
    // The rounds of the new digests of that database (ZQ_SECRET row 2, kept beside the salt);
    // made once, on first use, with make_with. 0 when the database cannot be read.
    static int DatabaseIterations(TpFIBQuery* q, int make_with, QString* error = nullptr);
};

// Finds the active user a typed password or PIN belongs to, on any connection (the desktop
// login on the program's own, the HTTP login on one of its request). A value an older
// installation stored (a digest of fewer rounds, or the text in the clear) matches too and is
// rewritten at once as today's digest, so every user is moved on at the first good login.
class THBX_UserSecret {
public:
    enum class Kind { Password, Pin };
    // The id, 0 when nobody matches, -1 when the database cannot be read (error says why; it
    // never holds the text). rounds: those of the database's new digests. A PIN is compared by
    // its value (leading zeros do not count); PIN 0 never matches.
    static int32_t FindActive(TpFIBQuery* q, const QByteArray& salt, int rounds, Kind kind,
                              const QString& text, QString* error);
};

// One permission entry: the name shown in lists and the key the code asks by.
struct THBX_USR_UPR {
    QString name;
    QString prefix;
    bool reduce = false; // a restriction rather than a right
};

// The settings HBX.USR.Cfg.
struct THBX_USR_SET {
    bool encryption = false;
    int32_t log_time = 10; // seconds a timed session stays open after an action
    bool profil_pomocniczo = false;
    bool profil_start_at_1 = false;
    std::array<THBX_USR_UPR, 31> uprawnienia{};
    QStringList profil;
    int32_t wydzial_dic = 0;
    QString htmlInfo;
    bool close_em_pass = false;
    bool lcd = false;
    QString
        em_master_pass; // setting digest (THBX_PassDigest::MakeSettingDigest); empty never matches
    // The rounds a database gets for its digests when it has none yet.
    int32_t digest_iterations = THBX_PassDigest::kIterations;
};

struct THBX_USER {
    int32_t id = 0;
    bool zalogowany = false;
    TDateTime logtime = 0; // the login or the last renewal of the timed session
    QString user;
    QString user2;
    QString usser_full;
    QString funkcja;
    int32_t profil = 0;
    QString profil_str;
    QString wydzial;
    QString kontakt1;
    QString kontakt2;
    std::array<bool, 31> uprawnienia{};
    QString uprawnienia_html;
    bool em_pass = false;
};

// The last picked user.
struct THBX_usr_rtu {
    int32_t id = 0;
    QString user;
    QString user2;
    QString usser_full;
    QString funkcja;
    QString wydzial;
    bool su = false;
};

// The windows of the user layer; windowed programs install theirs. The default has no window:
// lists show nothing and pickers choose nobody.
class THBX_USR_Windows {
public:
    virtual ~THBX_USR_Windows() = default;
    virtual void UsersList(const QString& caption, bool editmode);
    virtual void UserInfo(int32_t id);
    virtual void AutoLoginSet();
    virtual void tester();
    // Picks an active ordinary user (ku > 0: only those with flag column ku set or profile 0);
    // returns the id with surname and "surname first-name" in user/user2, 0 when none.
    virtual int32_t UserGet(const QString& caption, const QString& kuname, int32_t ku, bool sw,
                            QString& user, QString& user2);
};

class THBX_USR {
public:
    THBX_USR();
    virtual ~THBX_USR();
    THBX_USR(const THBX_USR&) = delete;
    THBX_USR& operator=(const THBX_USR&) = delete;

    THBX_USR_SET Cfg;
    THBX_USER CU;
    THBX_usr_rtu RU;
    THBX_USER SU;

    // The query the user layer works on; null (the default) means HBX.DB's tool query.
    void SetQuery(TpFIBQuery* q);
    TpFIBQuery* Query() const;
    void InstallWindows(std::unique_ptr<THBX_USR_Windows> windows);

    void AddProfil(const QString& name);
    // Entry nr (0..30), the name translated by its phrase marker; false when nr is outside.
    bool AddUP(int32_t nr, const QString& name, const QString& prefix, bool desc);
    // The next entry (1, 2, ...) with the name as given; false once entries 1..30 are taken.
    bool AddUP(const QString& name, const QString& prefix, bool desc);
    int32_t RegisteredPermissions() const { return up_count_; }

    bool logowanie(int32_t mode);
    bool logowanie_s(const QString& password);
    bool logowanie_z_timerem();
    void logowanie_z_timerem_restart();
    void logowanie_z_timerem_reset();
    int32_t logowanie_z_timerem_time() const;
    void wyloguj();
    // The once-a-second session tick; the program's timer calls it, tests call it by hand.
    void timer_lt_timer();

    bool PTU(const QString& prefix, bool info);
    bool TU(int32_t nr, bool profil1_full);
    bool TUNR(int32_t nr) const;
    void nie_masz_uprawnien_msg();

    // False (and flags 1..30 cleared) when the row cannot be read.
    bool GetUserData(int32_t id, THBX_USER& rec);
    QString GetUserById(int32_t id);
    QString Permissionslist(const THBX_USER& rec) const;

    int32_t UserGet(const QString& caption, int32_t fid);
    int32_t UserGet_KU(const QString& caption, const QString& kuname, int32_t fid, int32_t ku,
                       bool sw);
    void UsersList(const QString& caption, bool editmode);
    void UserInfo(int32_t id);
    void AutoLoginSet();
    void tester();

    bool AutoLoginTest() const;
    // The stored auto-login password; empty when it cannot be read back.
    QString GetAutologin() const;
    // Stores the auto-login password protected for this account and the enabled flag.
    bool SetAutologin(bool enabled, const QString& password);
    // The per-account key that protects the stored auto-login password (created 0600); empty:
    // vintu/autologin.key in the account's settings folder.
    QString autologin_key_file;

    bool RegisterSpecUsr(int32_t id, int32_t profil, int32_t status, const QString& imie,
                         const QString& nazwisko, const QString& funkcja, const QString& profiln,
                         bool fup);

    // For the user editor: stores the digest of a password ("pass" or "passa") or a PIN (0
    // clears it), and tells whether a password already matches another user's "pass".
    bool SetUserPassword(int32_t id, const QString& field, const QString& password);
    bool SetUserPin(int32_t id, int32_t pin);
    bool PasswordInUse(const QString& password, int32_t except_id);
    // Whether another user (not except_id) already has PIN pin; unknown counts as taken.
    bool PinInUse(int32_t pin, int32_t except_id);
    // The digest a password or PIN text is stored as in this database; empty for an empty
    // text or when the database's salt cannot be read.
    QString StoredDigest(const QString& text);
    // The active user whose password (either of the two) this is: the id, 0 none, -1 when the
    // database cannot be read. Logs nobody in.
    int32_t ActiveUserId(const QString& password) { return FindUserByPassword(password); }
    // Active users of profile 0 among ordinary users, without except_id; -1 on failure.
    int32_t ActiveAdministrators(int32_t except_id);

    bool EmActionDone() const { return asEMAction_; }
    // Failed password logins in a row; a good login clears it.
    int32_t FailedLogins() const { return failed_logins_; }
    // The wait after the n-th failed login in a row, in ms: none for the first two (typing
    // slips), then 1 s doubling up to 16 s.
    static int32_t LoginDelayMs(int32_t failures);
    // Waits after a failed login (ms); the default sleeps the calling thread. Tests record.
    void SetLoginSleeper(std::function<void(int32_t ms)> sleeper);
    // Why the last database step failed (never holds a password).
    const QString& LastError() const { return last_error_; }

private:
    bool EmPassTest(const QString& password);
    void EmAction();
    void ClearCurrentUser();
    // The id of the active user the password belongs to; 0 none, -1 database failure.
    int32_t FindUserByPassword(const QString& password);
    QByteArray Salt();
    // The rounds of new digests of the current database; 0 when it cannot be read.
    int Rounds();
    void LoginFailed();
    int64_t NowMs() const;
    void EnsureTimer();

    int32_t up_count_ = 0;
    bool asEMAction_ = false;
    QPointer<QTimer> timer_lt_;   // owned by the application object once made
    int32_t log_timer_ = 0;       // seconds left when the count-down was last frozen or set
    int64_t log_deadline_ms_ = 0; // monotonic end of the running count-down
    bool log_counting_ = false;
    bool log_timer_lock_ = false;
    TpFIBQuery* query_ = nullptr;
    std::unique_ptr<THBX_USR_Windows> windows_;
    QByteArray salt_;
    QString salt_db_; // the database the cached salt came from
    int rounds_ = 0;  // of salt_db_
    int32_t failed_logins_ = 0;
    std::function<void(int32_t)> sleeper_;
    QString last_error_;
};
