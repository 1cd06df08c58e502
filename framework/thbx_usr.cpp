/*
 * Keeps the session of the logged-in user, checks typed passwords and PINs against zq_users, and
 * answers permission questions from flags read at login. A login runs from logowanie to
 * logowanie_s, which derives a digest with the database's salt and rounds, lets
 * THBX_UserSecret::FindActive look for its owner, and then fills CU through GetUserData. Salt()
 * reads salt_ and rounds_ together and caches them per database, so it has to run before rounds_
 * is used. The statements share one query object, so a statement replaces the rows of the one
 * before it. Session time is kept as a monotonic deadline, checked by a timer tick and again when
 * a guarded action asks.
 */
#include "thbx_usr.h"

#include "platform/clock.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Starts both stored forms. A user column holds the prefix, optional rounds and the key in hex; a
// setting also has its own salt in hex and a '$' before the key. Older values are found by this
// prefix too, so changing it would make them read as clear text.
const QString kDigestPrefix = QStringLiteral("$pbkdf2-sha256$");
const QString kAutoSection = QStringLiteral("spec_sys_set");
// Marks an auto-login value that is encrypted and sealed; GetAutologin reads a value without it as
// plain base64.
const QString kAutoPrefix = QStringLiteral("p1:");

// Draws from the system's random source, one byte per call; the upper bound is exclusive, so the
// values are 0 to 255.
QByteArray RandomBytes(int n) {
    QByteArray out(n, '\0');
    QRandomGenerator* gen = QRandomGenerator::system();
    for (int i = 0; i < n; ++i)
        out[i] = char(gen->bounded(256));
    return out;
}

// An empty text passes, so the callers check the length themselves. Upper-case digits are refused
// because digests are compared as text and toHex writes lower case.
bool IsLowerHex(QStringView s) {
    for (QChar c : s)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

// Equal texts take the same time to compare whatever their first difference.
bool SameText(const QByteArray& a, const QByteArray& b) {
    // A different length returns at once. The two callers compare values of equal length, a hex
    // key of fixed size and a 32-byte seal, so the loop below does the deciding.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Differences are collected with OR and looked at after the last byte; leaving the loop early
    // would make the time depend on where the first difference lies.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// PBKDF2-HMAC-SHA256 (RFC 8018), the same bytes QPasswordDigestor::deriveKeyPbkdf2 gives.
// Written on QtCore's HMAC so the framework does not load QtNetwork into every program that
// only needs a digest (the tests compare both).
QByteArray Pbkdf2(const QString& text, const QByteArray& salt, int iterations) {
    // Folding to upper case here makes every digest case-blind: "Abc" and "ABC" give the same key.
    // Changing this line would invalidate the digests already stored.
    const QByteArray password = text.toUpper().toUtf8();
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray key;
    // Each block yields 32 bytes and numbering starts at 1, as the standard requires. A 40-byte
    // key would take two blocks, 64 bytes, cut to 40 at the end.
    for (quint32 block = 1; key.size() < THBX_PassDigest::kKeyBytes; ++block) {
        QByteArray index(4, '\0');
        // The block number goes in as four bytes, highest first; block 1 is 00 00 00 01.
        index[0] = char(block >> 24);
        index[1] = char(block >> 16);
        index[2] = char(block >> 8);
        index[3] = char(block);
        // reset() drops the message but keeps the key, so one object serves all rounds without
        // being set up again.
        mac.reset();
        mac.addData(salt);
        mac.addData(index);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the first round was done above with salt and block number. A count
        // of 1 therefore skips the loop.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        key += t;
    }
    return key.left(THBX_PassDigest::kKeyBytes);
}

// A typed password loses its leading blanks (as a login does), never its trailing ones.
QString TrimLeft(const QString& s) {
    // Everything up to the blank in code order is dropped, so leading tabs and line breaks go as
    // well.
    qsizetype i = 0;
    while (i < s.size() && s[i] <= QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

// A text bound as a value: an empty text is stored as '' (a null QString binds as NULL).
QVariant TextValue(const QString& s) {
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

// One statement in a fresh transaction of q with every value bound; writers commit, readers
// end their transaction after the rows are read (they stay in q).
bool Run(TpFIBQuery* q, const QString& sql, const QVariantList& values, bool writer,
         QString* error) {
    // The error text is overwritten on success too, so an older message does not survive a good
    // statement.
    const TFIBError e = FIB_Execute(q, {sql, values, writer});
    if (error)
        *error = e.text;
    return e.IsEmpty();
}

// Names the database that a cached salt belongs to; the name is empty when the query, its
// transaction or its database is missing.
QString DatabaseOf(TpFIBQuery* q) {
    if (!q || !q->Transaction() || !q->Transaction()->DefaultDatabase())
        return QString();
    return q->Transaction()->DefaultDatabase()->DBName;
}

// The names a permission line shows; restrictions in red.
QString EntryName(const THBX_USR_UPR& e) {
    if (e.reduce)
        return QStringLiteral("<font color=\"clRed\">") + e.name + QStringLiteral("</font>");
    return e.name;
}

// ---- protection of the stored auto-login password -----------------------------------------
// A key only this account can read (a 0600 file in its own settings folder) encrypts the text
// with an HMAC-SHA256 key stream and seals it with an HMAC, so a copied settings file is of no
// use on another account and a changed value is refused rather than misread.

QByteArray KeyStream(const QByteArray& key, const QByteArray& nonce, int n) {
    // Block n is the HMAC of a label, the nonce and the counter n, 32 bytes each; 40 bytes of text
    // use blocks 0 and 1, and the rest is cut off. The same key and nonce give the same stream, so
    // one XOR encrypts and the same XOR decrypts. For that reason each stored value needs a fresh
    // nonce.
    QByteArray out;
    for (quint32 block = 0; out.size() < n; ++block) {
        // This label differs from the one in Seal, so a single key can serve both uses without a
        // stream block ever being the seal of the same data.
        QByteArray msg = QByteArrayLiteral("vintu-autologin-enc") + nonce;
        msg.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8));
        msg.append(char(block));
        out += QMessageAuthenticationCode::hash(msg, key, QCryptographicHash::Sha256);
    }
    return out.left(n);
}

// Covers the nonce as well as the encrypted text, so a change to either makes the seal differ.
QByteArray Seal(const QByteArray& key, const QByteArray& nonce, const QByteArray& body) {
    return QMessageAuthenticationCode::hash(QByteArrayLiteral("vintu-autologin-mac") + nonce + body,
                                            key, QCryptographicHash::Sha256);
}

// Returns the 32-byte key, or an empty array when there is none. With create false a missing file
// stays missing, which is what reading wants: a new key could not open an old value.
QByteArray AccountKey(QString file, bool create) {
    if (file.isEmpty())
        file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/vintu/autologin.key");
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        // Asks for more than 32 bytes so that a file which is too long is noticed: 33 bytes are
        // refused here, while reading just 32 would accept them. A file of the wrong size is not
        // replaced, even with create.
        const QByteArray key = f.read(64);
        return key.size() == 32 ? key : QByteArray();
    }
    if (!create)
        return QByteArray();
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QByteArray key = RandomBytes(32);
    QFile out(file);
    // NewOnly makes the open fail if another program has created the file since the check above,
    // so its key is not overwritten. The owner-only permissions are given at creation, leaving no
    // moment with wider ones.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QByteArray();
    // A partly written key is removed; left in place, it would be refused by size on later calls
    // and also keep a new one from being made.
    if (out.write(key) != key.size() || !out.flush()) {
        out.close();
        out.remove();
        return QByteArray();
    }
    return key;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// THBX_PassDigest

namespace {

// The rounds written in a digest after the prefix ("i56000$"); the older form has none.
// Returns the rounds and moves pos past them; 0 when the text after pos is not a count.
int ParseRounds(const QString& stored, qsizetype& pos) {
    // The letter 'i' is no hex digit, so it cannot be the start of an older digest's key or salt.
    // Without it pos stays where it is and the older count applies.
    if (pos >= stored.size() || stored[pos] != QLatin1Char('i'))
        return THBX_PassDigest::kLegacyIterations;
    const qsizetype end = stored.indexOf(QLatin1Char('$'), pos);
    if (end < 0)
        return 0;
    bool ok = false;
    const int n = QStringView(stored).mid(pos + 1, end - pos - 1).toInt(&ok);
    // Comparing the number written back with the text allows one spelling per count: "i056000$"
    // and "i+56000$" are refused although both convert to 56000.
    if (!ok || !THBX_PassDigest::ValidIterations(n) ||
        QString::number(n) != QStringView(stored).mid(pos + 1, end - pos - 1))
        return 0;
    pos = end + 1;
    return n;
}

// The counterpart of ParseRounds. The older count is written as nothing, so a digest made with it
// is character for character what an older installation stored and can be found by equality.
QString RoundsPart(int iterations) {
    if (iterations == THBX_PassDigest::kLegacyIterations)
        return QString();
    return QLatin1Char('i') + QString::number(iterations) + QLatin1Char('$');
}

} // namespace

bool THBX_PassDigest::ValidIterations(int n) {
    return n >= kMinIterations && n <= kMaxIterations;
}

// The same text, salt and rounds always give the same string, which lets a login find its user
// with a plain SQL equality. The result is empty when the rounds are out of range.
QString THBX_PassDigest::Digest(const QString& text, const QByteArray& salt, int iterations) {
    if (!ValidIterations(iterations))
        return QString();
    return kDigestPrefix + RoundsPart(iterations) +
           QString::fromLatin1(Pbkdf2(text, salt, iterations).toHex());
}

// Returns the rounds a column digest was made with, or 0 when the text is none. What follows the
// rounds must be exactly one hex key, so a setting digest, longer by its salt and '$', gives 0 as
// well.
int THBX_PassDigest::Iterations(const QString& stored) {
    if (!stored.startsWith(kDigestPrefix))
        return 0;
    qsizetype pos = kDigestPrefix.size();
    const int n = ParseRounds(stored, pos);
    if (n == 0 || stored.size() - pos != 2 * kKeyBytes || !IsLowerHex(QStringView(stored).mid(pos)))
        return 0;
    return n;
}

bool THBX_PassDigest::IsDigest(const QString& stored) {
    return Iterations(stored) != 0;
}

// Draws a new salt on each call, so two digests of one text differ; check them with
// SettingMatches, not by comparing the strings.
QString THBX_PassDigest::MakeSettingDigest(const QString& text, int iterations) {
    if (!ValidIterations(iterations))
        return QString();
    const QByteArray salt = RandomBytes(16);
    return kDigestPrefix + RoundsPart(iterations) + QString::fromLatin1(salt.toHex()) +
           QLatin1Char('$') + QString::fromLatin1(Pbkdf2(text, salt, iterations).toHex());
}

namespace {

// The parts of a setting digest; rounds 0 when the text has not its form.
struct TSettingParts {
    int rounds = 0;
    QByteArray salt;
    QByteArray key; // hex
};

// The rounds are filled in last, after every part has passed, so a result with rounds other than 0
// has a usable salt and key.
TSettingParts ParseSetting(const QString& setting) {
    TSettingParts out;
    if (!setting.startsWith(kDigestPrefix))
        return out;
    qsizetype pos = kDigestPrefix.size();
    const int rounds = ParseRounds(setting, pos);
    if (rounds == 0)
        return out;
    const QStringList parts = setting.mid(pos).split(QLatin1Char('$'));
    // fromHex skips characters it does not know instead of failing, so the form is checked before
    // decoding: two parts, a salt of whole bytes, and a key of the full length.
    if (parts.size() != 2 || parts[0].isEmpty() || parts[0].size() % 2 != 0 ||
        !IsLowerHex(parts[0]) || parts[1].size() != 2 * THBX_PassDigest::kKeyBytes ||
        !IsLowerHex(parts[1]))
        return out;
    out.rounds = rounds;
    out.salt = QByteArray::fromHex(parts[0].toLatin1());
    out.key = parts[1].toLatin1();
    return out;
}

} // namespace

bool THBX_PassDigest::IsSettingDigest(const QString& setting) {
    return ParseSetting(setting).rounds != 0;
}

// An empty or malformed setting matches nothing, and the rounds test comes first so that no key is
// derived for it.
bool THBX_PassDigest::SettingMatches(const QString& setting, const QString& text) {
    const TSettingParts p = ParseSetting(setting);
    return p.rounds != 0 && SameText(Pbkdf2(text, p.salt, p.rounds).toHex(), p.key);
}

// Reads the salt, makes the row if it is missing, and reads again; what is returned always comes
// from the table. The bytes are the stored text itself, not decoded from hex, so a salt made here
// counts as 64 bytes. Existing digests depend on that.
QByteArray THBX_PassDigest::DatabaseSalt(TpFIBQuery* q, QString* error) {
    const QString read = QStringLiteral("select salt from ZQ_SECRET where id = 1");
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Run(q, read, {}, false, error))
            return QByteArray();
        if (q->RecordCount() > 0) {
            const QString salt = q->Fields(0).AsString().trimmed();
            // An empty salt is reported and the row left as it is; the insert below is for a
            // missing row.
            if (salt.isEmpty()) {
                if (error)
                    *error = QStringLiteral("the password salt of the database is empty");
                return QByteArray();
            }
            return salt.toUtf8();
        }
        if (attempt == 0) {
            // Another program may make the row at the same moment; its insert then wins and
            // ours fails on the key, so the row is read again either way.
            const QString salt = QString::fromLatin1(RandomBytes(32).toHex());
            Run(q, QStringLiteral("insert into ZQ_SECRET (id, salt) values (1, ?)"), {salt}, true,
                nullptr);
        }
    }
    if (error)
        *error = QStringLiteral("the password salt of the database cannot be made");
    return QByteArray();
}

// Works like DatabaseSalt on row 2, whose salt column holds the number of rounds. make_with counts
// just when the row is missing, so a later change of the configured rounds has no effect on a
// database that has its row. Returns 0 on failure.
int THBX_PassDigest::DatabaseIterations(TpFIBQuery* q, int make_with, QString* error) {
    const QString read = QStringLiteral("select salt from ZQ_SECRET where id = 2");
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Run(q, read, {}, false, error))
            return 0;
        if (q->RecordCount() > 0) {
            bool ok = false;
            const int n = q->Fields(0).AsString().trimmed().toInt(&ok);
            if (!ok || !ValidIterations(n)) {
                if (error)
                    *error = QStringLiteral("the digest rounds of the database are not valid");
                return 0;
            }
            return n;
        }
        // With a make_with out of range nothing is inserted, the second read finds nothing either,
        // and the call ends in the error below.
        if (attempt == 0 && ValidIterations(make_with)) {
            // As with the salt: a concurrent maker's row wins, and it is read again either way.
            Run(q, QStringLiteral("insert into ZQ_SECRET (id, salt) values (2, ?)"),
                {QString::number(make_with)}, true, nullptr);
        }
    }
    if (error)
        *error = QStringLiteral("the digest rounds of the database cannot be made");
    return 0;
}

// ---------------------------------------------------------------------------------------------
// THBX_UserSecret

namespace {

// The columns a kind of secret is kept in, and how a typed one is put before its digest is
// made: a password as typed, a PIN as its value.
struct SecretForm {
    QStringList columns;
    QString canonical; // empty: the typed text can match nothing
};

// Decides which columns to search and the text to digest. For a PIN " 0815" becomes "815", while
// "abc", "0" and "-5" leave canonical empty, which the caller takes as no match.
SecretForm FormOf(THBX_UserSecret::Kind kind, const QString& text) {
    SecretForm f;
    if (kind == THBX_UserSecret::Kind::Pin) {
        f.columns = {QStringLiteral("uc4")};
        bool ok = false;
        const int pin = text.trimmed().toInt(&ok);
        if (ok && pin > 0)
            f.canonical = QString::number(pin);
    } else {
        // A password may stand in either column, so both are searched for one typed text.
        f.columns = {QStringLiteral("pass"), QStringLiteral("passa")};
        f.canonical = text;
    }
    return f;
}

// A value kept in the clear by an older installation: a password equal without regard to
// case, a PIN of the same value.
bool ClearValueMatches(THBX_UserSecret::Kind kind, const QString& stored, const SecretForm& f) {
    // Empty columns match nobody, and a stored digest is not compared as clear text, so typing the
    // digest itself finds no user here.
    if (stored.isEmpty() || THBX_PassDigest::IsDigest(stored))
        return false;
    if (kind == THBX_UserSecret::Kind::Pin) {
        bool ok = false;
        const int pin = stored.trimmed().toInt(&ok);
        return ok && pin > 0 && QString::number(pin) == f.canonical;
    }
    return stored.toUpper() == f.canonical.toUpper();
}

// "c1 <op> x or c2 <op> x ..." over the columns of f, each with its own copy of the clause.
QString AnyColumn(const SecretForm& f, const QString& clause) {
    // For a password and the clause "%c = :d" the result is "(pass = :d or passa = :d)". A
    // parameter name may thus occur several times while the callers give one value per name.
    QStringList parts;
    for (const QString& c : f.columns)
        parts << QString(clause).replace(QStringLiteral("%c"), c);
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The text ends in "and ", so the caller must add a condition. The id is field 0 and the secret
// columns follow from field 1, which is why the readers use Fields(c + 1).
QString SelectColumns(const SecretForm& f, const QString& first = QString()) {
    return QStringLiteral("select ") + first + QStringLiteral("id, ") +
           f.columns.join(QStringLiteral(", ")) +
           QStringLiteral(" from zq_users where status = 0 and ");
}

// The first active user (by id) whose column holds digest; 0 none, -1 failure.
int32_t FindByDigest(TpFIBQuery* q, const SecretForm& f, const QString& digest, QString* column,
                     QString* error) {
    if (!Run(q,
             SelectColumns(f) + AnyColumn(f, QStringLiteral("%c = :d")) +
                 QStringLiteral(" order by id"),
             {digest}, false, error))
        return -1;
    // Id 0 means nobody in the result, so a row with that id counts as no match.
    if (q->RecordCount() == 0 || q->Fields(0).AsInteger() == 0)
        return 0;
    // Finds out which column held the digest, so that Rewrite can replace the value in the same
    // place.
    for (int c = 0; c < f.columns.size(); ++c) {
        if (q->Fields(c + 1).AsString() == digest) {
            if (column)
                *column = f.columns[c];
            break;
        }
    }
    return q->Fields(0).AsInteger();
}

// Whether an active user still has a digest of the older form (no rounds in the text), so a
// login spends no time on a second digest once every such value was rewritten.
bool HasOlderDigests(TpFIBQuery* q, const SecretForm& f, QString* error) {
    // An older digest has the prefix without the 'i' of the rounds after it. One row is enough for
    // the answer.
    if (!Run(q,
             SelectColumns(f, QStringLiteral("first 1 ")) +
                 AnyColumn(f, QStringLiteral("(%c starting with :p and %c not starting with :r)")),
             {kDigestPrefix, kDigestPrefix + QLatin1Char('i')}, false, error))
        return true; // unknown: look
    return q->RecordCount() > 0;
}

// Today's digest in place of an older value of the same secret.
void Rewrite(TpFIBQuery* q, int32_t id, const QString& column, const QString& digest) {
    // A failed rewrite is logged and nothing more: the login has already succeeded, and the older
    // value is still there to match next time.
    if (!myFib.UpdateString(q, id, digest, QStringLiteral("zq_users"), column))
        qWarning("login: the older stored form of user %d could not be rewritten: %s", int(id),
                 qPrintable(q->LastError().text));
}

} // namespace

// Returns the user's id, 0 when nobody matches and -1 when the search failed. It tries three
// stored forms in turn: the current digest, the older digest with fewer rounds, and clear text. A
// match in one of the last two is rewritten as the current digest, so that user's next login ends
// at the first search.
int32_t THBX_UserSecret::FindActive(TpFIBQuery* q, const QByteArray& salt, int rounds, Kind kind,
                                    const QString& text, QString* error) {
    if (error)
        error->clear();
    const SecretForm f = FormOf(kind, text);
    // Comes before the salt check, so a text that cannot be a secret gives 0 without an error even
    // when the salt is not known.
    if (f.canonical.isEmpty())
        return 0;
    if (salt.isEmpty() || !THBX_PassDigest::ValidIterations(rounds)) {
        if (error)
            *error = QStringLiteral("the password salt or rounds of the database are not known");
        return -1;
    }
    const QString digest = THBX_PassDigest::Digest(f.canonical, salt, rounds);
    const int32_t id = FindByDigest(q, f, digest, nullptr, error);
    // Passes on -1 as well as a found id; after a failed statement the other forms are not tried.
    if (id != 0)
        return id;

    // A digest of an older installation, with its fewer rounds.
    if (rounds != THBX_PassDigest::kLegacyIterations && HasOlderDigests(q, f, error)) {
        // Reached when the database uses another count than the older one; with equal counts the
        // first search has covered this form.
        QString column;
        const int32_t old = FindByDigest(
            q, f, THBX_PassDigest::Digest(f.canonical, salt, THBX_PassDigest::kLegacyIterations),
            &column, error);
        if (old > 0)
            Rewrite(q, old, column, digest);
        if (old != 0)
            return old;
    }

    // Values kept in the clear: compared here, not in SQL, so the typed text never travels to
    // the server.
    if (!Run(q,
             SelectColumns(f) +
                 AnyColumn(f, QStringLiteral("(%c <> '' and %c not starting with :p)")) +
                 QStringLiteral(" order by id"),
             {kDigestPrefix}, false, error))
        return -1;
    // Rows come in id order, so with equal clear values the lowest id wins, as in the digest
    // searches.
    for (q->First(); !q->Eof(); q->Next()) {
        const int32_t rowId = q->Fields(0).AsInteger();
        if (rowId == 0)
            continue;
        for (int c = 0; c < f.columns.size(); ++c) {
            if (ClearValueMatches(kind, q->Fields(c + 1).AsString(), f)) {
                // Rewrite uses the same query whose rows are being walked, so the loop ends here
                // instead of moving to another row.
                Rewrite(q, rowId, f.columns[c], digest);
                return rowId;
            }
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// THBX_USR_Windows: without windows nothing is shown and nobody is picked.

void THBX_USR_Windows::UsersList(const QString&, bool) {}
void THBX_USR_Windows::UserInfo(int32_t) {}
void THBX_USR_Windows::AutoLoginSet() {}
void THBX_USR_Windows::tester() {}
int32_t THBX_USR_Windows::UserGet(const QString&, const QString&, int32_t, bool, QString&,
                                  QString&) {
    return 0;
}

// ---------------------------------------------------------------------------------------------
// THBX_USR

// Built while the framework object is being made: nothing global may be touched here.
THBX_USR::THBX_USR() : windows_(std::make_unique<THBX_USR_Windows>()) {}

// The timer is a child of the application and its callback holds this object, so it must go before
// this object does.
THBX_USR::~THBX_USR() {
    delete timer_lt_.data();
}

void THBX_USR::SetQuery(TpFIBQuery* q) {
    query_ = q;
}

// A query set with SetQuery takes precedence over the framework's own. The result is null when
// neither exists.
TpFIBQuery* THBX_USR::Query() const {
    if (query_)
        return query_;
    return HBX.DB ? HBX.DB->TOOLIBQ : nullptr;
}

// A null argument is ignored, so windows_ always points to an object and the calls through it need
// no check.
void THBX_USR::InstallWindows(std::unique_ptr<THBX_USR_Windows> windows) {
    if (windows)
        windows_ = std::move(windows);
}

// Monotonic time, so setting the computer's clock neither lengthens nor cuts a session.
int64_t THBX_USR::NowMs() const {
    return plat::Clock().MonotonicMs();
}

// The once-a-second tick needs the application's event loop; before it exists (or off the
// main thread) the session still ends on time, checked at the next guarded action.
void THBX_USR::EnsureTimer() {
    QCoreApplication* app = QCoreApplication::instance();
    if (timer_lt_ || !app || QThread::currentThread() != app->thread())
        return;
    timer_lt_ = new QTimer(app);
    timer_lt_->setInterval(1000);
    QObject::connect(timer_lt_.data(), &QTimer::timeout, [this] { timer_lt_timer(); });
    timer_lt_->start();
}

void THBX_USR::AddProfil(const QString& name) {
    Cfg.profil << name;
}

// Describes the permission in slot nr, 0 to 30; other numbers are refused. While nobody is logged
// in the flag in CU is set as well: a restriction (desc true) applies, a right does not. Slot 0
// gets no such flag.
bool THBX_USR::AddUP(int32_t nr, const QString& name, const QString& prefix, bool desc) {
    if (nr < 0 || nr > 30)
        return false;
    THBX_USR_UPR& e = Cfg.uprawnienia[size_t(nr)];
    e.name = slangf(name);
    e.prefix = prefix;
    e.reduce = desc;
    if (!CU.zalogowany && nr > 0)
        CU.uprawnienia[size_t(nr)] = desc;
    return true;
}

// Numbers the slots itself, from 1 to 30, and refuses the 31st. The overload with a number does
// not move up_count_, so a program using both must keep its own numbers apart from the counted
// ones.
bool THBX_USR::AddUP(const QString& name, const QString& prefix, bool desc) {
    if (up_count_ >= 30)
        return false;
    ++up_count_;
    THBX_USR_UPR& e = Cfg.uprawnienia[size_t(up_count_)];
    e.name = name;
    e.prefix = prefix;
    e.reduce = desc;
    if (!CU.zalogowany)
        CU.uprawnienia[size_t(up_count_)] = desc;
    return true;
}

// Puts CU in the state of nobody logged in. The session time is not touched here; wyloguj resets
// that too.
void THBX_USR::ClearCurrentUser() {
    CU.id = 0;
    CU.profil = 0;
    CU.zalogowany = false;
    CU.user.clear();
    CU.user2.clear();
    CU.usser_full.clear();
    CU.funkcja.clear();
    CU.profil_str.clear();
    CU.wydzial.clear();
    CU.kontakt1.clear();
    CU.kontakt2.clear();
    CU.uprawnienia_html.clear();
    CU.uprawnienia[0] = false;
    // A flag means "allowed" for a right but "limited" for a restriction, so with nobody logged in
    // the restrictions are on and the rights off.
    for (size_t n = 1; n <= 30; ++n)
        CU.uprawnienia[n] = Cfg.uprawnienia[n].reduce;
}

void THBX_USR::wyloguj() {
    ClearCurrentUser();
    logowanie_z_timerem_reset();
}

// Reads salt and rounds once per database and keeps them until the query points to another one. An
// empty result means failure, with the reason in last_error_.
QByteArray THBX_USR::Salt() {
    TpFIBQuery* q = Query();
    const QString db = DatabaseOf(q);
    if (!salt_.isEmpty() && rounds_ > 0 && db == salt_db_)
        return salt_;
    QString error;
    salt_ = THBX_PassDigest::DatabaseSalt(q, &error);
    rounds_ =
        salt_.isEmpty() ? 0 : THBX_PassDigest::DatabaseIterations(q, Cfg.digest_iterations, &error);
    salt_db_ = db;
    // Salt and rounds are kept as a pair or not at all; half of it would give digests that match
    // nobody. After a failure the next call reads again.
    if (salt_.isEmpty() || rounds_ == 0) {
        last_error_ = error;
        salt_.clear();
        rounds_ = 0;
    }
    return salt_;
}

// Salt() is called for its effect of filling rounds_; the result is 0 when either value could not
// be read.
int THBX_USR::Rounds() {
    Salt();
    return rounds_;
}

// Returns -1 when the salt is not available, which logowanie_s keeps apart from 0, a wrong
// password.
int32_t THBX_USR::FindUserByPassword(const QString& password) {
    const QByteArray salt = Salt();
    if (salt.isEmpty())
        return -1;
    return THBX_UserSecret::FindActive(Query(), salt, rounds_, THBX_UserSecret::Kind::Password,
                                       password, &last_error_);
}

// The first two failures cost nothing, then the wait doubles: 1000 ms for the third, 2000, 4000
// and 8000 for the next three, and 16000 from the seventh on.
int32_t THBX_USR::LoginDelayMs(int32_t failures) {
    if (failures <= 2)
        return 0;
    return 1000 << std::min(failures - 3, 4);
}

void THBX_USR::SetLoginSleeper(std::function<void(int32_t)> sleeper) {
    sleeper_ = std::move(sleeper);
}

// Each wrong password in a row costs more waiting, so guessing through the login is slow.
// What was typed is never logged.
void THBX_USR::LoginFailed() {
    // The wait stops growing at the seventh failure, so the limit just keeps the counter from
    // running on.
    if (failed_logins_ < 1000)
        ++failed_logins_;
    const int32_t wait = LoginDelayMs(failed_logins_);
    qWarning("login: wrong password, %d in a row; waiting %d ms", int(failed_logins_), int(wait));
    if (wait <= 0)
        return;
    // Without a sleeper the calling thread stands still for the whole wait, up to 16 seconds.
    if (sleeper_)
        sleeper_(wait);
    else
        QThread::msleep(static_cast<unsigned long>(wait));
}

// Logs in with a given password and asks for nothing. An empty one, or one of blanks alone, is
// refused without counting as a failure.
bool THBX_USR::logowanie_s(const QString& password) {
    last_error_.clear();
    const QString pw = TrimLeft(password);
    if (pw.isEmpty())
        return false;
    // The setting passwords are tried before the users' own. A match returns false because no user
    // is logged in; EmAction has done its work by then and left asEMAction_ set.
    if (EmPassTest(pw))
        return false;
    const int32_t id = FindUserByPassword(pw);
    // A wrong password and a failed search both end the previous user's session, but just the
    // wrong one (0) is counted and waited for; a database error (-1) is not the user's mistake.
    if (id <= 0) {
        ClearCurrentUser();
        if (id == 0)
            LoginFailed();
        return false;
    }
    failed_logins_ = 0;
    CU.id = id;
    CU.zalogowany = true;
    GetUserData(id, CU);
    CU.logtime = plat::Clock().Now();
    return true;
}

// Compares with up to two passwords from the settings, the second just while close_em_pass is off.
// True means that EmAction has already run.
bool THBX_USR::EmPassTest(const QString& password) {
    if (THBX_PassDigest::SettingMatches(Cfg.em_master_pass, password)) {
        EmAction();
        return true;
    }
    if (!Cfg.close_em_pass && HBX.CFG &&
        THBX_PassDigest::SettingMatches(HBX.CFG->S.a_pass, password)) {
        EmAction();
        return true;
    }
    return false;
}

// Opens the users' list in edit mode and logs out after it returns. The flag tells logowanie that
// the refused login was this case and not a wrong stored password.
void THBX_USR::EmAction() {
    HBX.D->OK_Warning(slang(95));
    windows_->UsersList(QStringLiteral("Lista użytkownikow"), true);
    wyloguj();
    asEMAction_ = true;
}

// Mode 0 asks for the password. Mode 1 uses the stored one if auto-login is on and asks otherwise.
// Mode 2 uses the stored one or gives up. A stored password that fails ends the call in both
// modes, without asking.
bool THBX_USR::logowanie(int32_t mode) {
    if (mode == 1 || mode == 2) {
        if (AutoLoginTest()) {
            if (logowanie_s(GetAutologin()))
                return true;
            // The stored password was one of the setting passwords, so the message about a wrong
            // auto-login password is skipped and the flag used up.
            if (asEMAction_) {
                asEMAction_ = false;
                return false;
            }
            HBX.D->OK_Stop(QStringLiteral(
                "<b>Nieprawidłowe Hasło AutoLogowania</b><br><br>Załączyłeś opcję automatycznego "
                "logowania za pomocą hasła zapamiętanego w ustawieniach programu<br>To hasło jest "
                "<b>nieprawidłowe</b> Zaloguj się swoim hasłem<br>potem wprowadź poprawne hasło "
                "albo wyłącz autologowanie"));
            return false;
        }
        if (mode == 2)
            return false;
    } else if (mode != 0) {
        return false;
    }
    QString pw;
    if (Cfg.lcd) {
        HBX.D->touch_key_pass = true;
        pw = HBX.D->GetTouchKey(QStringLiteral("Podaj Hasło"), true);
    } else {
        pw = HBX.D->GetPassword();
    }
    // An empty entry ends the login without a message and without counting as a failure.
    if (pw.isEmpty())
        return false;
    if (logowanie_s(pw)) {
        // The message is shown as markup, so name and function from the database are escaped
        // first.
        HBX.D->MSG_Show(QStringLiteral("Zalogowany <b>") + CU.user2.toHtmlEscaped() +
                            QStringLiteral("</B><br>") + CU.funkcja.toHtmlEscaped(),
                        3, 3);
        return true;
    }
    HBX.D->OK_Stop(QStringLiteral("Hasło nieprawidłowe ! "));
    return false;
}

// Guards an action: a user with session time left goes on without a password, anyone else has to
// log in. The time is then held while the action runs, until logowanie_z_timerem_restart starts it
// afresh.
bool THBX_USR::logowanie_z_timerem() {
    bool ok = CU.zalogowany && logowanie_z_timerem_time() > 0;
    if (!ok)
        ok = logowanie(0);
    if (ok) {
        CU.logtime = plat::Clock().Now();
        // Has to come before counting is switched off. While counting, the time comes from the
        // deadline; afterwards it comes from log_timer_, which would still hold the full time: 300
        // instead of, say, the 120 seconds left.
        log_timer_ = logowanie_z_timerem_time();
        log_counting_ = false;
        log_timer_lock_ = true;
    }
    return ok;
}

// Gives the session its full time again and releases the hold. With a log_time of 0 nothing counts
// down, the time left reads 0, and the next guarded action asks for the password.
void THBX_USR::logowanie_z_timerem_restart() {
    CU.logtime = plat::Clock().Now();
    log_timer_ = Cfg.log_time;
    // Widened before multiplying, as a long time in seconds could overflow 32 bits once turned
    // into milliseconds.
    log_deadline_ms_ = NowMs() + int64_t(Cfg.log_time) * 1000;
    log_counting_ = Cfg.log_time > 0;
    log_timer_lock_ = false;
    EnsureTimer();
}

// Ends the session time but leaves the user in CU; wyloguj clears both.
void THBX_USR::logowanie_z_timerem_reset() {
    CU.logtime = plat::Clock().Now() - 1.0;
    log_timer_ = 0;
    log_counting_ = false;
}

// Returns the seconds left, never below 0. While the time is held or not counting it is the stored
// value, otherwise the distance to the deadline.
int32_t THBX_USR::logowanie_z_timerem_time() const {
    if (log_timer_lock_ || !log_counting_)
        return log_timer_ > 0 ? log_timer_ : 0;
    const int64_t left = log_deadline_ms_ - NowMs();
    // Rounds up: 1500 ms give 2 and 1 ms gives 1, so 0 appears no earlier than the deadline
    // itself.
    return left > 0 ? int32_t((left + 999) / 1000) : 0;
}

// Logs the user out once the deadline has passed. A late tick does no harm to the limit, since the
// time left already reads 0 for a guarded action. A held session is left alone.
void THBX_USR::timer_lt_timer() {
    if (log_timer_lock_ || !log_counting_)
        return;
    if (logowanie_z_timerem_time() > 0)
        return;
    log_counting_ = false;
    log_timer_ = 0;
    if (CU.zalogowany)
        wyloguj();
}

// Looks a permission up by its prefix without regard to case. The first slot that matches decides,
// and an unknown prefix gives false. The flag is returned as stored, so for a restriction true
// means that the limit applies.
bool THBX_USR::PTU(const QString& prefix, bool info) {
    const QString want = prefix.toUpper();
    bool result = false;
    for (size_t n = 0; n <= 30; ++n) {
        if (Cfg.uprawnienia[n].prefix.toUpper() == want) {
            result = CU.uprawnienia[n];
            break;
        }
    }
    if (info && !result)
        HBX.D->OK_Warning(QStringLiteral("nie masz uprawnień"));
    return result;
}

// Asks for a login first when nobody is logged in, and shows a message on refusal. With
// profil1_full a user of profile 1 passes whatever the flag says; TUNR is the silent test without
// either.
bool THBX_USR::TU(int32_t nr, bool profil1_full) {
    if (!CU.zalogowany && !logowanie(0))
        return false;
    if ((profil1_full && CU.profil == 1) || TUNR(nr))
        return true;
    HBX.D->OK_Stop(QStringLiteral("Nie masz uprawnień !!! "));
    return false;
}

// A number outside 0 to 30 gives false instead of reading past the array.
bool THBX_USR::TUNR(int32_t nr) const {
    return nr >= 0 && nr <= 30 && CU.uprawnienia[size_t(nr)];
}

void THBX_USR::nie_masz_uprawnien_msg() {
    HBX.D->MSG_Note(QStringLiteral("nie masz uprawnień"), 5);
}

bool THBX_USR::GetUserData(int32_t id, THBX_USER& rec) {
    TpFIBQuery* q = Query();
    // A missing row is a failure too: read as empty it would be profile 0, the administrator.
    if (!Run(q, QStringLiteral("select *  from zq_users where id = :id "), {id}, false,
             &last_error_) ||
        q->RecordCount() == 0) {
        // Ends a transaction still open after the failed or empty read, so it does not stay active
        // on the shared query.
        if (q && q->Transaction() && q->Transaction()->Active())
            q->Transaction()->Rollback();
        // Clears the permission flags on failure, so those of an earlier user do not remain in
        // rec; its other fields keep their values.
        for (size_t n = 1; n <= 30; ++n)
            rec.uprawnienia[n] = false;
        return false;
    }
    auto str = [q](const char* f) { return q->FieldByName(QString::fromLatin1(f)).AsString(); };
    rec.id = id;
    rec.user = str("NAZWISKO");
    rec.user2 = rec.user + QLatin1Char(' ') + str("IMIE");
    rec.funkcja = str("FUNKCJA");
    rec.wydzial = str("WYDZIAL");
    rec.usser_full =
        rec.user2 + QStringLiteral("  ") + rec.funkcja + QLatin1Char(' ') + rec.wydzial;
    rec.profil = q->FieldByName(QStringLiteral("PROFIL")).AsInteger();
    // With this setting a stored profile 0 becomes 1, so the administrator branch below is not
    // taken for it.
    if (Cfg.profil_start_at_1)
        rec.profil += 1;
    rec.kontakt1 = str("K1");
    rec.kontakt2 = str("K2");
    rec.profil_str = str("PROFILN");
    rec.uprawnienia[0] = false;
    for (size_t n = 1; n <= 30; ++n)
        rec.uprawnienia[n] = q->FieldByName(QStringLiteral("U%1").arg(n)).AsInteger() != 0;

    if (rec.profil == 0) {
        rec.uprawnienia_html = slangf(QStringLiteral("Profil <b>ADMINISTRATOR</b> daje pełne "
                                                     "uprawnienia^L134"));
        // The flags just read are overridden for an administrator: rights on, restrictions off,
        // the reverse of ClearCurrentUser.
        for (size_t n = 1; n <= 30; ++n)
            rec.uprawnienia[n] = !Cfg.uprawnienia[n].reduce;
    } else {
        QString html;
        for (size_t n = 1; n <= 30; ++n) {
            const THBX_USR_UPR& e = Cfg.uprawnienia[n];
            // Slots the program gave no name are left out of the list.
            if (e.name.isEmpty())
                continue;
            html += rec.uprawnienia[n] ? QStringLiteral("<b>") + slang(1) + QStringLiteral("</b>")
                                       : slang(2);
            html += QStringLiteral("<ind=\"40\">") + EntryName(e) + QStringLiteral("<br>");
        }
        rec.uprawnienia_html = html;
    }
    return true;
}

// Returns "surname first-name", or an empty text when the row is missing or the read failed;
// last_error_ tells the two apart.
QString THBX_USR::GetUserById(int32_t id) {
    TpFIBQuery* q = Query();
    if (!Run(q, QStringLiteral("select nazwisko, imie  from zq_users where id = :id "), {id}, false,
             &last_error_) ||
        q->RecordCount() == 0)
        return QString();
    return q->Fields(0).AsString() + QLatin1Char(' ') + q->Fields(1).AsString();
}

// Lists all 30 slots, including those without a name, unlike the text GetUserData builds.
QString THBX_USR::Permissionslist(const THBX_USER& rec) const {
    QString html;
    for (size_t n = 1; n <= 30; ++n) {
        html += rec.uprawnienia[n] ? QStringLiteral("TAK") : QStringLiteral("NIE");
        html +=
            QStringLiteral("<ind=\"40\">") + EntryName(Cfg.uprawnienia[n]) + QStringLiteral("<br>");
    }
    return html;
}

int32_t THBX_USR::UserGet(const QString& caption, int32_t fid) {
    return UserGet_KU(caption, QString(), fid, 0, false);
}

// RU changes just when somebody was picked; after a cancelled choice it still holds the earlier
// user, so callers must go by the returned id. The third argument is not used.
int32_t THBX_USR::UserGet_KU(const QString& caption, const QString& kuname, int32_t, int32_t ku,
                             bool sw) {
    QString user, user2;
    const int32_t id = windows_->UserGet(caption, kuname, ku, sw, user, user2);
    if (id > 0) {
        RU.id = id;
        RU.user = user;
        RU.user2 = user2;
        return id;
    }
    return 0;
}

void THBX_USR::UsersList(const QString& caption, bool editmode) {
    windows_->UsersList(caption, editmode);
}

void THBX_USR::UserInfo(int32_t id) {
    windows_->UserInfo(id);
}

void THBX_USR::AutoLoginSet() {
    windows_->AutoLoginSet();
}

void THBX_USR::tester() {
    windows_->tester();
}

bool THBX_USR::AutoLoginTest() const {
    const TIniFile* ini = HBX.CFG ? HBX.CFG->A.AppIniFile.get() : nullptr;
    return ini && ini->ReadBool(kAutoSection, QStringLiteral("dxskf"), false);
}

// Returns the stored auto-login password. Every failure, be it a missing setting, damaged base64,
// no key or a wrong seal, gives an empty text, which logowanie_s refuses.
QString THBX_USR::GetAutologin() const {
    const TIniFile* ini = HBX.CFG ? HBX.CFG->A.AppIniFile.get() : nullptr;
    if (!ini)
        return QString();
    QString value = ini->ReadString(kAutoSection, QStringLiteral("dxsk"), QString());
    while (!value.isEmpty() && value.back().isSpace())
        value.chop(1);
    if (value.isEmpty())
        return QString();
    // A value of the older form is base64 alone; text that does not decode is treated as no
    // password.
    if (!value.startsWith(kAutoPrefix)) {
        const auto old = QByteArray::fromBase64Encoding(value.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
        return old ? QString::fromUtf8(*old) : QString();
    }
    const auto decoded = QByteArray::fromBase64Encoding(value.mid(kAutoPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QByteArray raw = *decoded;
    // The value is a 16-byte nonce, the encrypted text and a 32-byte seal. Anything shorter than
    // 48 bytes cannot hold both ends, and the length computed below would be negative.
    if (raw.size() < 16 + 32)
        return QString();
    const QByteArray key = AccountKey(autologin_key_file, false);
    if (key.isEmpty())
        return QString();
    const QByteArray nonce = raw.left(16);
    // An 8-byte password is stored as 56 bytes, and 56 - 48 gives the 8 back.
    const QByteArray body = raw.mid(16, raw.size() - 48);
    // The seal is checked before decrypting, so an altered value, or one from another account's
    // key, is not turned into a garbled password.
    if (!SameText(Seal(key, nonce, body), raw.right(32)))
        return QString();
    const QByteArray ks = KeyStream(key, nonce, int(body.size()));
    QByteArray plain(body.size(), '\0');
    for (qsizetype i = 0; i < body.size(); ++i)
        plain[i] = char(body[i] ^ ks[i]);
    return QString::fromUtf8(plain);
}

// Stores the password and the switch separately: turning auto-login off can keep a password, and
// an empty password clears the stored one.
bool THBX_USR::SetAutologin(bool enabled, const QString& password) {
    TIniFile* ini = HBX.CFG ? HBX.CFG->A.AppIniFile.get() : nullptr;
    if (!ini)
        return false;
    QString stored;
    if (!password.isEmpty()) {
        const QByteArray key = AccountKey(autologin_key_file, true);
        // Returns before anything is written, so without a key the earlier setting stays as it
        // was.
        if (key.isEmpty())
            return false;
        // A fresh nonce for each value; using one again would encrypt two passwords with the same
        // key stream. It is stored in front of the text, since reading needs it.
        const QByteArray nonce = RandomBytes(16);
        const QByteArray plain = password.toUtf8();
        const QByteArray ks = KeyStream(key, nonce, int(plain.size()));
        QByteArray body(plain.size(), '\0');
        for (qsizetype i = 0; i < plain.size(); ++i)
            body[i] = char(plain[i] ^ ks[i]);
        stored =
            kAutoPrefix + QString::fromLatin1((nonce + body + Seal(key, nonce, body)).toBase64());
    }
    ini->WriteString(kAutoSection, QStringLiteral("dxsk"), stored);
    ini->WriteBool(kAutoSection, QStringLiteral("dxskf"), enabled);
    return true;
}

// Makes sure a user with a given id exists. An existing row just gets its missing texts filled in,
// its profile and status staying as they are; a missing row is inserted. The last argument is not
// used.
bool THBX_USR::RegisterSpecUsr(int32_t id, int32_t profil, int32_t status, const QString& imie,
                               const QString& nazwisko, const QString& funkcja,
                               const QString& profiln, bool) {
    TpFIBQuery* q = Query();
    if (!Run(q, QStringLiteral("select count(*) from zq_users where id = ?"), {id}, false,
             &last_error_))
        return false;
    if (q->Fields(0).AsInteger() > 0) {
        // A row an earlier start wrote with empty texts as NULL gets them, so the user's
        // name reads as text everywhere; texts already there stay.
        return Run(
            q,
            QStringLiteral("update zq_users set profiln = coalesce(profiln, ?), nazwisko = "
                           "coalesce(nazwisko, ?), imie = coalesce(imie, ?), funkcja = "
                           "coalesce(funkcja, ?) where id = ? and (profiln is null or nazwisko is "
                           "null or imie is null or funkcja is null)"),
            {TextValue(profiln), TextValue(nazwisko), TextValue(imie), TextValue(funkcja), id},
            true, &last_error_);
    }
    QString cols = QStringLiteral("id, m, profil, profiln, nazwisko, imie, funkcja, status, "
                                  "wydzial, w_id, pass, passa, k1, k2, opis, uc1, uc2, uc3, uc4");
    // The placeholders take seven values in column order: id, profil, profiln, nazwisko, imie,
    // funkcja, status. The secret columns start as empty texts, which no login matches, so the
    // user cannot log in until a password or PIN is set.
    QString vals = QStringLiteral("?, 0, ?, ?, ?, ?, ?, ?, '', 0, '', '', '', '', '', 0, 0, 0, ''");
    for (int n = 1; n <= 30; ++n) {
        cols += QStringLiteral(", u%1").arg(n);
        vals += QStringLiteral(", 0");
    }
    return Run(q,
               QStringLiteral("insert into zq_users (") + cols + QStringLiteral(") values (") +
                   vals + QLatin1Char(')'),
               {id, profil, TextValue(profiln), TextValue(nazwisko), TextValue(imie),
                TextValue(funkcja), status},
               true, &last_error_);
}

bool THBX_USR::SetUserPassword(int32_t id, const QString& field, const QString& password) {
    // The column name becomes part of the SQL text and cannot be bound as a value, so just the two
    // password columns are let through.
    const QString column = field.toLower();
    if (column != QLatin1String("pass") && column != QLatin1String("passa"))
        return false;
    // Trimmed as in logowanie_s; a leading blank kept here would give a digest that the login
    // could never produce.
    const QString pw = TrimLeft(password);
    QString stored;
    // An empty password needs no salt and no digest, so a password can be cleared even when the
    // salt cannot be read.
    if (!pw.isEmpty()) {
        const QByteArray salt = Salt();
        if (salt.isEmpty())
            return false;
        stored = THBX_PassDigest::Digest(pw, salt, rounds_);
    }
    // A statement that runs but changes no row, as with an unknown id, counts as failure too.
    return Run(Query(),
               QStringLiteral("update zq_users set ") + column +
                   QStringLiteral(" = ? where id = ?"),
               {stored, id}, true, &last_error_) &&
           Query()->RowsAffected() == 1;
}

// Takes 0 to 99999, where 0 removes the PIN. The digest is made from the plain number, the same
// text FormOf gives at login, so 815 is found whether "815" or "0815" is typed.
bool THBX_USR::SetUserPin(int32_t id, int32_t pin) {
    if (pin < 0 || pin > 99999)
        return false;
    QString stored;
    if (pin > 0) {
        const QByteArray salt = Salt();
        if (salt.isEmpty())
            return false;
        stored = THBX_PassDigest::Digest(QString::number(pin), salt, rounds_);
    }
    return Run(Query(), QStringLiteral("update zq_users set uc4 = ? where id = ?"), {stored, id},
               true, &last_error_) &&
           Query()->RowsAffected() == 1;
}

// Gives the digest SetUserPassword would store for the text, without writing it. The result is
// empty for an empty text and also when the salt is not available.
QString THBX_USR::StoredDigest(const QString& text) {
    const QString t = TrimLeft(text);
    if (t.isEmpty())
        return {};
    const QByteArray salt = Salt();
    if (salt.isEmpty())
        return {};
    return THBX_PassDigest::Digest(t, salt, rounds_);
}

// Tells whether another user, active or not, already has this PIN. A missing salt or failed read
// counts as in use.
bool THBX_USR::PinInUse(int32_t pin, int32_t except_id) {
    if (pin <= 0)
        return false;
    const QByteArray salt = Salt();
    TpFIBQuery* q = Query();
    if (salt.isEmpty() ||
        !Run(q, QStringLiteral("select id, uc4 from zq_users where id <> :e and uc4 <> ''"),
             {except_id}, false, &last_error_))
        return true;
    const QString typed = QString::number(pin);
    const SecretForm form = FormOf(THBX_UserSecret::Kind::Pin, typed);
    // Deriving a key is slow on purpose, so the typed PIN is digested once per number of rounds:
    // 200 rows with two different counts cost two digests, not 200.
    std::map<int, QString> digests;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString stored = q->Fields(1).AsString();
        const int rounds = THBX_PassDigest::Iterations(stored);
        if (rounds == 0) {
            // Compared as the login compares it: "0815" is PIN 815.
            if (ClearValueMatches(THBX_UserSecret::Kind::Pin, stored, form))
                return true;
            continue;
        }
        auto it = digests.find(rounds);
        if (it == digests.end())
            it = digests.emplace(rounds, THBX_PassDigest::Digest(typed, salt, rounds)).first;
        if (stored == it->second)
            return true;
    }
    return false;
}

// Counts the active administrators apart from except_id, so a caller can see whether one would
// remain without that user. Ids from 30000 up are left out. It goes by the stored profile 0,
// without the shift of profil_start_at_1, and returns -1 on failure.
int32_t THBX_USR::ActiveAdministrators(int32_t except_id) {
    TpFIBQuery* q = Query();
    if (!Run(q,
             QStringLiteral("select count(*) from zq_users where id < 30000 and status = 0 and "
                            "profil = 0 and id <> :e"),
             {except_id}, false, &last_error_) ||
        q->RecordCount() == 0)
        return -1;
    q->First();
    return q->Fields(0).AsInteger();
}

// Both columns count: a password that is another user's badge code would make the login
// ambiguous just as a shared main password would.
bool THBX_USR::PasswordInUse(const QString& password, int32_t except_id) {
    // Trimmed as the login trims it, so the text checked is the one a login would look for.
    const QString pw = TrimLeft(password);
    if (pw.isEmpty())
        return false;
    const QByteArray salt = Salt();
    TpFIBQuery* q = Query();
    if (salt.isEmpty() ||
        !Run(q, QStringLiteral("select id, pass, passa from zq_users where id <> :e"), {except_id},
             false, &last_error_))
        return true; // unknown counts as taken, so nothing ambiguous is saved
    // One digest per number of rounds found among the stored ones.
    std::map<int, QString> digests;
    // Values kept in the clear are compared in upper case, as the login does, so "Abc" collides
    // with a stored "ABC". For digests Pbkdf2 does the same folding.
    const QString typed = pw.toUpper();
    for (q->First(); !q->Eof(); q->Next()) {
        for (int c = 1; c <= 2; ++c) {
            const QString stored = q->Fields(c).AsString();
            if (stored.isEmpty())
                continue;
            // The query has no status condition, so an inactive user's password counts as taken
            // too. A result of 0 rounds means the column is not a digest and is compared as clear
            // text.
            const int rounds = THBX_PassDigest::Iterations(stored);
            if (rounds == 0) {
                if (stored.toUpper() == typed)
                    return true;
                continue;
            }
            auto it = digests.find(rounds);
            if (it == digests.end())
                it = digests.emplace(rounds, THBX_PassDigest::Digest(pw, salt, rounds)).first;
            if (stored == it->second)
                return true;
        }
    }
    return false;
}
