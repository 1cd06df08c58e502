#pragma once
// The mail bridge: the programs of the suite do not speak SMTP themselves. For each mail the
// bridge fills a shared-memory block of its own with the account, the recipients, the subject,
// the body and the attachment names, and starts the outside sender program with the block's
// name; the sender reads the block, sends the mail and leaves a report file.
//
// Each mail gets its own block (a sequence number in the name), so a second mail never
// overwrites one the sender has not read yet. The bridge removes a block as soon as its sender
// says it has read it, or when the sender ends. The sender is started with an argument list,
// never through a shell. The account password lives in the 0600 block and in memory only: it
// is never logged and never on a command line.
//
// The report file is one for all mails, so the next mail overwrites it: how each mail ended
// the bridge learns from the sender it started for that mail (its line on standard output, else
// its exit) and tells the one who fired the mail. Nothing is sent a second time.

#include "uHBX_MAIL_Class.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

struct THBX_MailReport;

struct TMailAccount {
    QString AccountName;
    QString ServerName;
    int32_t ServerPort = 0;
    QString ServerUser;
    QString ServerPassword;
    uint8_t SMTPAuthenticationType = 0;
    QString FromAdress;
};

// The line a sender prints on its standard output once it has read the block.
inline constexpr const char* kMailBlockReadLine = "ZQM block read";
// The line a sender prints on its standard output once the server has answered: the mail was
// sent, or it was not, with the reason after the prefix on the same line.
inline constexpr const char* kMailSentLine = "ZQM sent";
inline constexpr const char* kMailNotSentLine = "ZQM not sent: ";
// The first argument of the sender's command line.
inline constexpr const char* kMailCommand = "ZQM";
// Our sender program, beside the running program file.
inline constexpr const char* kMailSenderProgram = "vintu_mailsend";

// How one mail ended, as the bridge learns it from the sender it started for the mail.
struct THBX_MailOutcome {
    bool sent = false;
    QString block; // the mail's block; empty when none was made
    QString error; // why it was not sent, one line and never the password; empty when sent
};

class THBX_MailSender {
public:
    // Told once how a mail ended, on the main thread.
    using TMailDone = std::function<void(const THBX_MailOutcome&)>;

    THBX_MailSender();
    ~THBX_MailSender();
    THBX_MailSender(const THBX_MailSender&) = delete;
    THBX_MailSender& operator=(const THBX_MailSender&) = delete;

    bool active = false;
    QString MapFileName;       // block names are this + "_" + a sequence number
    bool local_folder = false; // settings, report and work folder in the program folder
    QString ini_file_name = QStringLiteral("zqmail.ini");
    bool password_code = false; // stored passwords are scrambled
    std::array<TMailAccount, 3> accounts{};
    uint8_t active_account = 0;
    QString Subiect;
    QStringList Body;      // body lines
    QStringList Attch;     // attachment file names
    QStringList mail_list; // recipient addresses
    QString mail_exe;      // the sender program; [mail] sender of the settings file names another
    QByteArray mail_ini_file;
    QString mail_report_file;
    bool is_ini_file = false;

    // Reads the accounts of the settings file and checks that a block can be made. Throws
    // THBX_StartError("error maped file") when it cannot.
    void SetConfig(bool local);
    // Configuration without a settings file: the accounts are what the caller put there.
    void SetNoIniConfig(const QString& mfname);
    // Sends the prepared mail: fills a new block and starts the sender without waiting for it.
    // False when nothing was started (inactive, no sender program, no block). done hears once
    // how the mail ended: when the sender ends, or at once when nothing was started. A mail
    // that fails is not sent again.
    bool FireMail(TMailDone done = {});
    // Shows the report file in the string-list viewer ("Raport").
    void ViewReport();
    // Removes every block; senders still running get a moment to finish, then are stopped.
    // The mails still under way are told how they ended (the destructor tells no one).
    void Close();
    void SetMailAccont() {}

    // The report file of the last sender that finished, parsed.
    bool ReadReport(THBX_MailReport& out, QString* why) const;
    // Senders started and not yet ended, and blocks not yet removed.
    int RunningSenders() const;
    int OpenBlocks() const;
    // The name the next block will get.
    QString NextBlockName() const;

    // The sender's arguments for a block, and their check on the sender's side: the block
    // name, or empty with *why.
    static QStringList CommandLine(const QString& blockName);
    static QString ParseCommandLine(const QStringList& args, QString* why);
    // The block of the prepared mail (what FireMail writes), for checks.
    THBX_MailBlockData PrepareBlock() const;

private:
    THBX_MailBlockData Prepare(QStringList* notes) const;
    // A new block under the next free number; false when none could be made.
    bool CreateBlock(THBX_Mail_map& block);
    // Throws THBX_StartError("error maped file") when no block can be made.
    void ProbeBlock();

    struct Impl;
    std::unique_ptr<Impl> d;
};

extern THBX_MailSender HBX_MailSender;
