#include "uHBX_MAIL_Sender.h"

#include "platform/codepage.h"
#include "platform/inifile.h"
#include "thbx_mailreport.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <cstring>
#include <vector>

Q_LOGGING_CATEGORY(lcMail, "vintu.framework.mail")

THBX_MailSender HBX_MailSender;

namespace {

// Senders still running when the bridge closes get this long to finish their mail.
constexpr int kCloseWaitMs = 10000;

QString ProgramFolder() {
    return HBX_ProgramPlace().folder;
}

// The sender comes with the programs, not with the plant: it lies beside the running program
// file, also when --home makes another folder the program folder.
QString DefaultSender() {
    return QDir(HBX_RunningProgramFolder()).filePath(QString::fromLatin1(kMailSenderProgram));
}

QString UserFolder() {
    const QByteArray user = HBX.CFG ? HBX.CFG->A.path_user_folder : QByteArray();
    if (user.isEmpty())
        return ProgramFolder();
    QString folder = QFile::decodeName(user);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

int Len8(const QString& s) {
    return int(plat::ToCp1250(s).size());
}

// The lines joined with CR LF, as many whole lines as fit: a recipient or a file name cut in
// half would send to a wrong address or miss its file. What does not fit goes into notes.
QString FitLines(const QStringList& entries, int max, const char* what, QStringList* notes) {
    QStringList lines;
    for (const QString& e : entries)
        lines << HBX_MailLines(e);
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const int need = Len8(line) + (out.isEmpty() ? 0 : 2);
        if (used + need > max) {
            if (notes)
                *notes << QStringLiteral("%1: %2 of %3 entries do not fit into %4 characters and "
                                         "are left out")
                              .arg(QString::fromLatin1(what))
                              .arg(lines.size() - i)
                              .arg(lines.size())
                              .arg(max);
            break;
        }
        if (!out.isEmpty())
            out += QStringLiteral("\r\n");
        out += line;
        used += need;
    }
    return out;
}

// The body, cut when it is longer than the block holds, with a last line that says so.
QString FitBody(const QStringList& body, QStringList* notes) {
    const QString text = body.join(QStringLiteral("\r\n"));
    const QByteArray bytes = plat::ToCp1250(text);
    const auto max = qsizetype(hbx_mail::kBodyChars);
    if (bytes.size() <= max)
        return text;
    const QString cutLine =
        QStringLiteral("[...] treść obcięta: %1 z %2 znaków").arg(max).arg(bytes.size());
    qsizetype keep = max - 2 - Len8(cutLine);
    // Never split a line break in two.
    if (keep > 0 && bytes.at(keep - 1) == '\r' && bytes.at(keep) == '\n')
        --keep;
    if (notes)
        *notes << QStringLiteral("body of %1 characters cut to %2").arg(bytes.size()).arg(max);
    return plat::FromCp1250(bytes.left(keep)) + QStringLiteral("\r\n") + cutLine;
}

QString PermissionsNote(const QString& file) {
    const QFileDevice::Permissions p = QFile::permissions(file);
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                        QFileDevice::WriteOther;
    if (p & others)
        return QStringLiteral("%1 holds a mail password and can be read by other users; "
                              "it should have mode 0600")
            .arg(file);
    return QString();
}

// A reason on one line, with the account's password blanked wherever a server or a library
// echoed it.
QString ReasonLine(const QString& reason, const QString& password) {
    QString text = THBX_MailReport::OneLine(reason);
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    return text.trimmed();
}

// A sender that prints no end of line keeps no more than this of its output.
constexpr qsizetype kMaxLine = 4096;

} // namespace

struct THBX_MailSender::Impl {
    // One mail on its way: its block and the sender reading it.
    struct TFlight {
        std::unique_ptr<THBX_Mail_map> block;
        QProcess* process = nullptr;
        QString name;
        QString password; // only to keep it out of the reason
        TMailDone done;
        QByteArray out;    // the sender's output not yet ended by a line break
        bool said = false; // the sender said how the mail ended
        THBX_MailOutcome outcome;
        QString lastError; // the sender's last line on standard error
    };
    std::vector<std::unique_ptr<TFlight>> flights;
    uint32_t seq = 0;

    void ReleaseBlock(TFlight* f) {
        if (f->block) {
            f->block->FreeMap();
            f->block.reset();
        }
    }

    void OnLine(TFlight* f, const QByteArray& line) {
        if (line == kMailBlockReadLine) {
            ReleaseBlock(f);
        } else if (line == kMailSentLine) {
            f->said = true;
            f->outcome.sent = true;
            f->outcome.error.clear();
        } else if (line.startsWith(kMailNotSentLine)) {
            f->said = true;
            f->outcome.sent = false;
            f->outcome.error =
                QString::fromUtf8(line.mid(qsizetype(std::strlen(kMailNotSentLine))));
        }
    }

    void TakeOutput(TFlight* f, bool all) {
        f->out += f->process->readAllStandardOutput();
        qsizetype nl = 0;
        while ((nl = f->out.indexOf('\n')) >= 0) {
            const QByteArray line = f->out.left(nl).trimmed();
            f->out.remove(0, nl + 1);
            OnLine(f, line);
        }
        if (all && !f->out.isEmpty()) {
            OnLine(f, f->out.trimmed());
            f->out.clear();
        }
        if (f->out.size() > kMaxLine)
            f->out = f->out.right(kMaxLine);
    }

    void TakeErrors(TFlight* f) {
        const QByteArray err = f->process->readAllStandardError();
        for (const QByteArray& line : err.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            qCInfo(lcMail, "sender of %s: %s", qUtf8Printable(f->name), line.constData());
            f->lastError = QString::fromUtf8(line.trimmed());
        }
    }

    // How the mail ended: what the sender said, else what its end tells. Senders that say
    // nothing (of another make) have sent the mail when they end with code 0.
    void Tell(TFlight* f, const QString& without) {
        THBX_MailOutcome o = f->outcome;
        o.block = f->name;
        if (!without.isEmpty()) {
            o.sent = false;
            o.error = without;
        } else if (!f->said) {
            const QProcess* p = f->process;
            o.sent = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
            if (!o.sent)
                o.error =
                    (p->exitStatus() == QProcess::NormalExit
                         ? QStringLiteral("sender ended with code %1").arg(p->exitCode())
                         : QStringLiteral("sender stopped by a signal")) +
                    (f->lastError.isEmpty() ? QString() : QStringLiteral(": ") + f->lastError);
        }
        if (o.sent)
            o.error.clear();
        else if (o.error.trimmed().isEmpty())
            o.error = QStringLiteral("sender gave no reason");
        o.error = ReasonLine(o.error, f->password);
        f->password.fill(QLatin1Char('\0'));
        f->password.clear();
        if (!o.sent)
            qCWarning(lcMail, "mail %s not sent: %s", qUtf8Printable(o.block),
                      qUtf8Printable(o.error));
        // Told once; the callback may fire another mail, so it is taken out first.
        const TMailDone done = std::move(f->done);
        f->done = nullptr;
        if (done)
            done(o);
    }

    // The sender has ended (or was stopped, or never started: without says why): what it
    // still said is read, and whoever fired the mail is told.
    void Finish(TFlight* f, const QString& without) {
        TakeOutput(f, true);
        TakeErrors(f);
        Tell(f, without);
    }

    void End(TFlight* f) {
        ReleaseBlock(f);
        if (f->process) {
            QObject::disconnect(f->process, nullptr, nullptr, nullptr);
            f->process->deleteLater();
            f->process = nullptr;
        }
        std::erase_if(flights, [f](const std::unique_ptr<TFlight>& x) { return x.get() == f; });
    }
};

namespace {

// A mail that never reached a sender.
void NotStarted(const THBX_MailSender::TMailDone& done, const QString& block, const QString& why) {
    if (done)
        done(THBX_MailOutcome{false, block, why});
}

} // namespace

THBX_MailSender::THBX_MailSender() : d(std::make_unique<Impl>()) {
    mail_exe = QString::fromLatin1(kMailSenderProgram);
}

THBX_MailSender::~THBX_MailSender() {
    // At the program's end those who would be told may be gone already.
    for (const auto& f : d->flights)
        f->done = nullptr;
    Close();
}

QString THBX_MailSender::NextBlockName() const {
    const QString base =
        MapFileName.isEmpty() ? QString::fromLatin1(hbx_mail::kDefaultMapName) : MapFileName;
    return base + QLatin1Char('_') + QString::number(d->seq + 1);
}

void THBX_MailSender::SetConfig(bool local) {
    active = true;
    local_folder = local;
    mail_exe = DefaultSender();
    const QString folder = local ? ProgramFolder() : UserFolder();
    const QString settings = folder + ini_file_name;
    mail_ini_file = QFile::encodeName(settings);
    mail_report_file = folder + QString::fromLatin1(kMailReportFileName);
    is_ini_file = QFileInfo::exists(settings);
    if (is_ini_file) {
        TIniFile ini(settings);
        bool anyPassword = false;
        for (int k = 1; k <= 3; ++k) {
            const QString sec = QStringLiteral("mail") + QString::number(k);
            TMailAccount& a = accounts[size_t(k - 1)];
            a.AccountName = ini.ReadString(sec, QStringLiteral("account"), QString());
            a.ServerName = ini.ReadString(sec, QStringLiteral("servername"), QString());
            a.ServerPort = ini.ReadInteger(sec, QStringLiteral("serverport"), 25);
            a.ServerUser = ini.ReadString(sec, QStringLiteral("serveruser"), QString());
            const QString stored = ini.ReadString(sec, QStringLiteral("ServerPassword"), QString());
            a.ServerPassword = stored;
            if (password_code && !stored.isEmpty() &&
                !TryQDecryptStr(stored, ScramblerSettings().key, a.ServerPassword)) {
                // Never the stored text itself in the log: it may be the password in clear.
                qCWarning(lcMail,
                          "%s [%s] ServerPassword is not a scrambled text; the account "
                          "has no password",
                          qUtf8Printable(settings), qUtf8Printable(sec));
                a.ServerPassword.clear();
            }
            anyPassword = anyPassword || !stored.isEmpty();
            a.SMTPAuthenticationType =
                uint8_t(ini.ReadInteger(sec, QStringLiteral("SMTPAuthenticationType"), 1));
            a.FromAdress = ini.ReadString(sec, QStringLiteral("FromAdress"), QString());
        }
        const QString sender =
            ini.ReadString(QStringLiteral("mail"), QStringLiteral("sender"), QString());
        if (!sender.isEmpty())
            mail_exe = QDir(ProgramFolder()).absoluteFilePath(sender);
        const QString note = anyPassword ? PermissionsNote(settings) : QString();
        if (!note.isEmpty())
            qCWarning(lcMail, "%s", qUtf8Printable(note));
    }
    if (MapFileName.isEmpty())
        MapFileName = QString::fromLatin1(hbx_mail::kDefaultMapName);
    // The blocks are made per mail; this one only shows that they can be.
    ProbeBlock();
}

void THBX_MailSender::SetNoIniConfig(const QString& mfname) {
    active_account = 0;
    mail_exe = DefaultSender();
    local_folder = true;
    mail_report_file = ProgramFolder() + QString::fromLatin1(kMailReportFileName);
    MapFileName = mfname;
    ProbeBlock();
    active = true;
}

THBX_MailBlockData THBX_MailSender::PrepareBlock() const {
    return Prepare(nullptr);
}

THBX_MailBlockData THBX_MailSender::Prepare(QStringList* notes) const {
    const TMailAccount& a = accounts[active_account < accounts.size() ? active_account : 0];
    THBX_MailBlockData m;
    m.ServerName = a.ServerName;
    m.ServerPort = a.ServerPort;
    m.ServerUser = a.ServerUser;
    m.ServerPassword = a.ServerPassword;
    m.SMTPAuthenticationType = a.SMTPAuthenticationType;
    m.FromAdress = a.FromAdress;
    m.rtime = hbx_mail::kRtimeValue;
    m.work_path = local_folder ? ProgramFolder() : UserFolder();
    m.aBody = FitBody(Body, notes);
    m.aAtth = FitLines(Attch, int(hbx_mail::kAtthChars), "attachments", notes);
    m.aAdress = FitLines(mail_list, int(hbx_mail::kAdressChars), "recipients", notes);
    m.subiect = Subiect;
    if (notes) {
        if (Len8(m.ServerPassword) > int(hbx_mail::kServerPasswordChars))
            *notes << QStringLiteral("the account password is longer than the block holds; "
                                     "the login will fail");
        for (const QString& name : HBX_MailLines(m.aAtth)) {
            if (plat::FromCp1250(plat::ToCp1250(name)) != name)
                *notes << QStringLiteral("attachment %1 has characters the block cannot carry; "
                                         "the sender will not find it")
                              .arg(name);
        }
    }
    // A cut folder would send the report into some other folder: better none at all.
    if (Len8(m.work_path) > int(hbx_mail::kWorkPathChars)) {
        if (notes)
            *notes << QStringLiteral("work folder %1 is longer than the block holds; the mail "
                                     "goes out without a report file")
                          .arg(m.work_path);
        m.work_path.clear();
    }
    return m;
}

bool THBX_MailSender::CreateBlock(THBX_Mail_map& block) {
    // A block left by an earlier run under the same number must not stop the mail: the next
    // numbers are tried before giving up.
    constexpr int kAttempts = 8;
    for (int i = 0; i < kAttempts; ++i) {
        block.MailMapFileName = NextBlockName();
        ++d->seq;
        try {
            block.CreateMap();
            return true;
        } catch (const THBX_StartError&) {
            qCWarning(lcMail, "no block %s: %s", qUtf8Printable(block.MailMapFileName),
                      qUtf8Printable(block.ErrorText()));
        }
    }
    return false;
}

void THBX_MailSender::ProbeBlock() {
    THBX_Mail_map probe;
    if (!CreateBlock(probe))
        throw THBX_StartError("error maped file");
    probe.FreeMap();
}

bool THBX_MailSender::FireMail(TMailDone done) {
    if (!active) {
        NotStarted(done, QString(), QStringLiteral("the mail bridge is not configured"));
        return false;
    }
    if (!QFileInfo(mail_exe).isFile()) {
        qCWarning(lcMail, "mail not sent: no sender program %s", qUtf8Printable(mail_exe));
        HBX.D->OK_Stop(QStringLiteral("brak pliku ") + mail_exe);
        NotStarted(done, QString(), QStringLiteral("brak pliku ") + mail_exe);
        return false;
    }
    auto f = std::make_unique<Impl::TFlight>();
    f->block = std::make_unique<THBX_Mail_map>();
    if (!CreateBlock(*f->block)) {
        qCWarning(lcMail, "mail not sent: no block %s: %s",
                  qUtf8Printable(f->block->MailMapFileName), qUtf8Printable(f->block->ErrorText()));
        HBX.D->OK_Stop(QStringLiteral("error maped file"));
        NotStarted(done, QString(), QStringLiteral("error maped file"));
        return false;
    }
    QStringList notes;
    const THBX_MailBlockData mail = Prepare(&notes);
    f->block->Write(mail);
    for (const QString& n : notes)
        qCWarning(lcMail, "mail %s: %s", qUtf8Printable(f->block->MailMapFileName),
                  qUtf8Printable(n));

    auto* p = new QProcess();
    f->process = p;
    f->name = f->block->MailMapFileName;
    f->password = mail.ServerPassword;
    f->done = std::move(done);
    Impl::TFlight* fp = f.get();
    Impl* impl = d.get();
    p->setProgram(mail_exe);
    p->setArguments(CommandLine(f->name));
    p->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::readyReadStandardOutput, p,
                     [impl, fp]() { impl->TakeOutput(fp, false); });
    QObject::connect(p, &QProcess::readyReadStandardError, p,
                     [impl, fp]() { impl->TakeErrors(fp); });
    QObject::connect(p, &QProcess::finished, p, [impl, fp](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            qCWarning(lcMail, "sender of %s ended with %s %d", qUtf8Printable(fp->name),
                      status == QProcess::NormalExit ? "code" : "signal", code);
        impl->Finish(fp, QString());
        impl->End(fp);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [impl, fp](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        const QString why = QStringLiteral("sender did not start: ") + fp->process->errorString();
        qCWarning(lcMail, "mail %s: %s", qUtf8Printable(fp->name), qUtf8Printable(why));
        impl->Tell(fp, why);
        impl->End(fp);
    });
    d->flights.push_back(std::move(f));
    qCInfo(lcMail, "mail to %d recipients handed to %s with block %s",
           int(HBX_MailLines(mail.aAdress).size()), qUtf8Printable(mail_exe),
           qUtf8Printable(fp->name));
    p->start();
    return true;
}

void THBX_MailSender::ViewReport() {
    QFile f(mail_report_file);
    if (!f.open(QIODevice::ReadOnly)) {
        HBX.D->OK_Stop(
            QStringLiteral("Cannot open file \"%1\". %2").arg(mail_report_file, f.errorString()));
        return;
    }
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    HBX.D->StringListView(QStringLiteral("Raport"), text.split(QLatin1Char('\n')));
}

void THBX_MailSender::Close() {
    active = false;
    const auto deadline = QDeadlineTimer(kCloseWaitMs);
    while (!d->flights.empty()) {
        Impl::TFlight* f = d->flights.front().get();
        // The block stays until its sender has ended: one that has not read it yet would
        // find no mail.
        if (QProcess* p = f->process) {
            QObject::disconnect(p, nullptr, nullptr, nullptr);
            QString stopped;
            if (p->state() != QProcess::NotRunning &&
                !p->waitForFinished(int(deadline.remainingTime()))) {
                qCWarning(lcMail, "sender still running at close; stopped");
                p->kill();
                p->waitForFinished(1000);
                stopped = QStringLiteral("sender stopped when the mail bridge closed");
            }
            if (p->error() == QProcess::FailedToStart)
                stopped = QStringLiteral("sender did not start: ") + p->errorString();
            d->Finish(f, stopped);
            delete p;
            f->process = nullptr;
        }
        d->ReleaseBlock(f);
        d->flights.erase(d->flights.begin());
    }
}

bool THBX_MailSender::ReadReport(THBX_MailReport& out, QString* why) const {
    return THBX_MailReport::Load(mail_report_file, out, why);
}

int THBX_MailSender::RunningSenders() const {
    int n = 0;
    for (const auto& f : d->flights)
        n += f->process ? 1 : 0;
    return n;
}

int THBX_MailSender::OpenBlocks() const {
    int n = 0;
    for (const auto& f : d->flights)
        n += f->block ? 1 : 0;
    return n;
}

QStringList THBX_MailSender::CommandLine(const QString& blockName) {
    return {QString::fromLatin1(kMailCommand), blockName};
}

QString THBX_MailSender::ParseCommandLine(const QStringList& args, QString* why) {
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9_.-]{1,200}$"));
    QStringList a = args;
    // The old shell form ended with a blank, which some launchers pass on as an empty word.
    while (!a.isEmpty() && a.last().trimmed().isEmpty())
        a.removeLast();
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return QString();
    };
    if (a.size() != 2 || a[0] != QLatin1String(kMailCommand))
        return fail(QStringLiteral("usage: %1 <block name>").arg(QLatin1String(kMailCommand)));
    if (!kName.match(a[1]).hasMatch())
        return fail(QStringLiteral("\"%1\" is not a block name").arg(a[1]));
    return a[1];
}
