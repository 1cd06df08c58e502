/*
 * Turns machine events and shift or order ends into mails for four address lists. The event side
 * first asks a Use method whether a machine wants mail, then hands over a finished mail
 * (AddEvMail) or a line to be kept for a summary (AddEvList). Mails and summaries meet in _add,
 * the one place that fills the bounded queue, and Tick takes one mail per call to the monitor and,
 * depending on the mode, to the log or the bridge. lock_ is not recursive, so it is held just for
 * short copies and changes, and released before logging, calling the bridge or calling another
 * method that locks.
 */
#include "uS_MailEngine.h"

#include "platform/clock.h"
#include "thbx_mailreport.h"
#include "tsvdatacrr.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_MAIL_Sender.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uS_TOOL.h"
#include "uS_microraports.h"

#include <QtCore/QTimer>
#include <atomic>

TS_MailEngine MailEngine;

namespace {

bool MachineOk(int m) {
    return m >= 1 && m <= kMaxSlots;
}

QString NowText() {
    return plat::ToQDateTime(plat::Clock().Now()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool LocalMail(int m) {
    // The flag can be read from more than one thread, hence the atomic access; relaxed order is
    // enough because no other data is published through it.
    return std::atomic_ref<bool>(stacja.LocalSV_CFG[size_t(m)].use_mail)
        .load(std::memory_order_relaxed);
}

constexpr int kProductionGroups[] = {1, 6, 7, 8, 10, 14, 16, 17, 18, 19};
constexpr int kRepairGroups[] = {2, 7, 9, 11, 17};

template <size_t N> bool In(const int (&set)[N], int v) {
    for (int x : set)
        if (x == v)
            return true;
    return false;
}

// The body of the summary mail to a list, started with the date-time on the list's first
// contribution; the mails keep the order in which their lists first contribute.
using TSummaryMails = std::vector<std::pair<int, QStringList>>;
// The returned reference points into the vector, and a later call that adds a list may move its
// elements, so finish with one body before asking for the next.
QStringList& Section(TSummaryMails& mails, int list) {
    for (auto& [l, body] : mails)
        if (l == list)
            return body;
    mails.emplace_back(list, QStringList{NowText()});
    return mails.back().second;
}

const QString kSeparator = QStringLiteral("======================================================");

} // namespace

TS_MailEngine::TS_MailEngine() = default;
TS_MailEngine::~TS_MailEngine() = default;

THBX_MailSender& TS_MailEngine::Bridge() {
    return Sender ? *Sender : HBX_MailSender;
}

void TS_MailEngine::Log(const QString& text) {
    if (OnLog)
        OnLog(text);
    else
        slog.DoLogu(text, 0);
}

// Actions 4 and 5 give false here because they ask for the shift and order summaries, which look
// for them on their own. Action 6 takes mode 31 and action 10 takes mode 35.
bool TS_MailEngine::RuleTakes(int action, int mode, int modeg) {
    switch (action) {
    case 1:
        return true;
    case 2:
        return In(kProductionGroups, modeg);
    case 3:
        return In(kRepairGroups, modeg);
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return mode == 25 + action; // andon states 1..5 are event modes 31..35
    default:
        return false;
    }
}

void TS_MailEngine::StartWith(uint8_t amode, const std::array<QStringList, kLists>& lists) {
    std::lock_guard<std::mutex> g(lock_);
    mode_ = amode;
    // Mode 0 leaves running_ as it was, which is false after construction or Reset, so _add keeps
    // refusing mails.
    if (amode == 0)
        return;
    mlist_ = lists;
    // A machine's flag needs both the station's local switch and mail_use from its configuration.
    // UseLocked tests the two again for each event, so it does not depend on this snapshot.
    for (int m = 1; m <= 510; ++m)
        SvStore(stacja.SFlag[size_t(m)].Email_Enable, LocalMail(m) && cfg_sv[size_t(m)].mail_use);
    running_ = true;
}

void TS_MailEngine::Start(uint8_t amode) {
    std::array<QStringList, kLists> lists;
    if (amode != 0) {
        THBX_MailSender& b = Bridge();
        b.ini_file_name = QStringLiteral("serwer.ini");
        b.MapFileName = QStringLiteral("VintuMesSenderMx") + QString::number(stacja.CFG.SysNr);
        b.password_code = true;
        // A failed bridge setup is only logged; the start goes on, so the queue, the monitor and
        // the summaries still work.
        try {
            b.SetConfig(true);
        } catch (const std::exception& e) {
            Log(QStringLiteral("mail: ") + QString::fromUtf8(e.what()));
        }
        b.active_account = 0;
        TpFIBQuery* q = HBX.DB ? HBX.DB->TOOLIBQ : nullptr;
        // The lists are read into a local array before StartWith takes the lock, so no event
        // thread waits for the database. If the row cannot be read the lists stay empty, and Tick
        // then skips each mail with a log line.
        if (q && q->Transaction() && q->Transaction()->StartTransaction()) {
            q->Close();
            q->SQL = QStringList{QStringLiteral("select * from cfg_ml where id = 1 ")};
            if (q->ExecQuery() && q->RecordCount() > 0) {
                q->First();
                for (int i = 0; i < kLists; ++i)
                    lists[size_t(i)] = HBX_MailLines(
                        q->FieldByName(QStringLiteral("mlist") + QString::number(i + 1))
                            .AsString());
                q->Transaction()->Commit();
            } else {
                q->Transaction()->Rollback();
                Log(QStringLiteral("mail: listy adresów nieczytelne"));
            }
        }
    }
    StartWith(amode, lists);
    if (amode == 0)
        return;
    // The timer is created and connected once; a second Start restarts the same one, so Tick is
    // not connected twice.
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setInterval(1000);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
    }
    timer_->start();
}

void TS_MailEngine::Stop() {
    if (timer_)
        timer_->stop();
    // Only mode 2 gives queued mails to the bridge, so only then is there something to close.
    // Mails still in the queue are not sent here.
    if (mail_mode() == 2)
        Bridge().Close();
}

void TS_MailEngine::Reset() {
    if (timer_)
        timer_->stop();
    std::lock_guard<std::mutex> g(lock_);
    mode_ = 0;
    running_ = false;
    for (auto& l : mlist_)
        l.clear();
    queue_.clear();
    for (auto& k : ev_list_)
        for (auto& l : k)
            l.clear();
    monitor_.clear();
}

QStringList TS_MailEngine::MailList(int list) const {
    std::lock_guard<std::mutex> g(lock_);
    if (list < 1 || list > kLists)
        return {};
    return mlist_[size_t(list - 1)];
}

// The caller must hold lock_, since locking here again would deadlock. MachineOk comes before the
// array reads and keeps them in range. With nine mails queued this already gives false, which
// leaves the tenth slot to callers that go straight to _add.
bool TS_MailEngine::UseLocked(int m) const {
    return running_ && MachineOk(m) && int(queue_.size()) < kUseLimit && LocalMail(m) &&
           cfg_sv[size_t(m)].mail_use;
}

// Does not check m itself; callers put UseLocked before it in the condition, which rules out a bad
// index.
bool TS_MailEngine::HasAction(int m, int action) const {
    for (const auto& r : cfg_sv[size_t(m)].mail)
        if (r.mode == action)
            return true;
    return false;
}

bool TS_MailEngine::mUse(int m) {
    std::lock_guard<std::mutex> g(lock_);
    return UseLocked(m);
}

// Mode and group are ignored: true only says that the machine has some event rule. Whether this
// event fits one is decided by RuleTakes in AddEvMail, so a true answer may still lead to no mail.
bool TS_MailEngine::UseEvMail(int m, int /*mode*/, int /*modeg*/) {
    std::lock_guard<std::mutex> g(lock_);
    if (!UseLocked(m))
        return false;
    for (const auto& r : cfg_sv[size_t(m)].mail)
        if (r.mode == 1 || r.mode == 2 || r.mode == 3 || (r.mode >= 6 && r.mode <= 10))
            return true;
    return false;
}

bool TS_MailEngine::UseRZMail(int m) {
    std::lock_guard<std::mutex> g(lock_);
    return UseLocked(m) && HasAction(m, 4);
}

bool TS_MailEngine::UseRTaskMail(int m) {
    std::lock_guard<std::mutex> g(lock_);
    return UseLocked(m) && HasAction(m, 5);
}

void TS_MailEngine::AddEvMail(int m, int mode, int modeg, const QString& title,
                              const QString& body) {
    if (!MachineOk(m))
        return;
    // Each matching rule queues its own mail, so two matching rules that name the same list send
    // the event to it twice and use two slots.
    for (const auto& r : cfg_sv[size_t(m)].mail)
        if (RuleTakes(r.mode, mode, modeg))
            _add(r.lista, title, QStringList{body});
}

// Kind 0 collects lines for the shift summary and kind 1 for the order summary. Lines are kept
// even while the engine is off; the next summary call clears them.
void TS_MailEngine::AddEvList(int kind, int m, const QString& line) {
    if ((kind != 0 && kind != 1) || m < 0 || m > kMaxSlots)
        return;
    std::lock_guard<std::mutex> g(lock_);
    ev_list_[size_t(kind)][size_t(m)] << line;
}

bool TS_MailEngine::_add(int list, const QString& title, const QStringList& body) {
    // The refusal text is built under the lock but logged after it is released, because OnLog may
    // be any function, including one that calls back into the engine.
    QString dropped;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!running_)
            return false;
        if (list < 1 || list > kLists) {
            dropped = QStringLiteral("mail odrzucony, lista nr ") + QString::number(list) +
                      QStringLiteral(" poza 1..4: ") + title;
        } else if (int(queue_.size()) >= kSlots) {
            // The queued mails stay; the new one is refused and named in the log.
            dropped = QStringLiteral("kolejka maili pełna, mail odrzucony: ") + title;
        } else {
            queue_.push_back(TSendRecord{uint8_t(list), title, body});
            return true;
        }
    }
    Log(dropped);
    return false;
}

void TS_MailEngine::addEndSchift() {
    {
        std::lock_guard<std::mutex> g(lock_);
        // The test is for more than nine, not nine: with nine queued the summary is still built
        // and its first mail takes the last slot, and _add refuses and logs any further one. With
        // ten queued nothing could be added, so the shift's lines are dropped.
        if (!running_ || int(queue_.size()) > kUseLimit) {
            for (auto& l : ev_list_[0])
                l.clear();
            return;
        }
    }
    // The sections of each list, in the order the lists first contribute.
    TSummaryMails mails;
    for (int m = 0; m <= kMaxSV; ++m) {
        if (!cfg_sv[size_t(m)].use || !LocalMail(m))
            continue;
        for (const auto& r : cfg_sv[size_t(m)].mail) {
            if (r.mode != 4 || r.lista < 1 || r.lista > kLists)
                continue;
            // If machines 3 and 5 both have a rule with action 4 for list 2, their sections follow
            // each other in one mail. EvLines locks by itself, so this loop must run without the
            // lock.
            QStringList& body = Section(mails, r.lista);
            TMicroRaports::ForEndShift(m, body);
            body << QString();
            body << EvLines(0, m);
        }
    }
    for (const auto& [list, body] : mails)
        _add(list, QStringLiteral("Podsumowanie zmiany roboczej "), body);
    // Cleared only after the mails are queued, and for machines without a matching rule too, so
    // that the next shift starts with no old lines.
    std::lock_guard<std::mutex> g(lock_);
    for (auto& l : ev_list_[0])
        l.clear();
}

void TS_MailEngine::addEndTask(int m) {
    if (!MachineOk(m))
        return;
    {
        std::lock_guard<std::mutex> g(lock_);
        // Only this machine's order lines are dropped; the shift lines and those of other machines
        // stay for their own summaries.
        if (!running_ || int(queue_.size()) > kUseLimit) {
            ev_list_[1][size_t(m)].clear();
            return;
        }
    }
    TSummaryMails mails;
    if (LocalMail(m)) {
        for (const auto& r : cfg_sv[size_t(m)].mail) {
            if (r.mode != 5 || r.lista < 1 || r.lista > kLists)
                continue;
            QStringList& body = Section(mails, r.lista);
            TMicroRaports::ForEndTask(m, body);
            body << EvLines(1, m);
        }
    }
    QString order;
    {
        // The order name is copied in a scope of its own, so the read lock on the live data is
        // released before _add takes the engine's lock.
        TSVDataCrrReadLock lock;
        order = SVDataCrr[size_t(m)].Task.nazwa;
    }
    for (const auto& [list, body] : mails)
        _add(list, QStringLiteral("Koniec zlecenia ") + order, body);
    std::lock_guard<std::mutex> g(lock_);
    ev_list_[1][size_t(m)].clear();
}

void TS_MailEngine::Tick() {
    TSendRecord mail;
    QStringList addresses;
    uint8_t mode = 0;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (queue_.empty())
            return;
        // The mail leaves the queue before any attempt to send it, so a failure cannot bring it
        // back. Taking from the back means that older mails wait while newer ones keep arriving.
        mail = std::move(queue_.back());
        queue_.pop_back();
        // The index is in range because _add accepts only lists 1 to 4. Addresses and mode are
        // copied here so that the rest can run without the lock.
        addresses = mlist_[size_t(mail.list - 1)];
        mode = mode_;
    }
    QStringList lines;
    lines << QStringLiteral("Mail do listy nr:") + QString::number(mail.list);
    lines << addresses;
    lines << QStringLiteral("Tytuł:") << mail.aTitle << QStringLiteral("Treść:") << mail.aBody
          << kSeparator;
    // The mail is already out of the queue, so one for an empty list is lost in any mode; the
    // monitor and the log keep the trace.
    if (addresses.isEmpty()) {
        lines << QStringLiteral("!! Pusta lista adresów");
        Monitor(lines);
        Log(QStringLiteral("mail do listy nr:") + QString::number(mail.list) +
            QStringLiteral(" pominięty, pusta lista adresów: ") + mail.aTitle);
        return;
    }
    Monitor(lines);
    if (mode == 1) {
        Log(QStringLiteral("mail (symulacja) do listy nr:") + QString::number(mail.list) +
            QStringLiteral(" [") + addresses.join(QStringLiteral(", ")) + QStringLiteral("]: ") +
            mail.aTitle);
        return;
    }
    if (mode != 2)
        return;
    THBX_MailSender& b = Bridge();
    b.Subiect = mail.aTitle;
    b.mail_list = addresses;
    b.Body = mail.aBody;
    b.Attch.clear();
    b.FireMail(Failures(QStringLiteral("mail"), mail.list, mail.aTitle));
}

std::function<void(const THBX_MailOutcome&)> TS_MailEngine::Failures(const QString& what, int list,
                                                                     const QString& title) {
    // The title and list are captured by value because the outcome may arrive after Tick has
    // returned and its mail is gone. The engine is captured by pointer and must outlive the
    // callback.
    return [this, what, list, title](const THBX_MailOutcome& o) {
        if (o.sent)
            return;
        Log(what + QStringLiteral(" do listy nr:") + QString::number(list) +
            QStringLiteral(" niewysłany, ") + o.error + QStringLiteral(": ") +
            THBX_MailReport::OneLine(title));
    };
}

void TS_MailEngine::Monitor(const QStringList& lines) {
    std::lock_guard<std::mutex> g(lock_);
    monitor_ << lines;
    // Drops the oldest lines beyond the limit: 20010 lines lose their first 10.
    if (monitor_.size() > kMonitorLines)
        monitor_.erase(monitor_.begin(), monitor_.begin() + (monitor_.size() - kMonitorLines));
}

QString TS_MailEngine::GetStatus() const {
    switch (mode_) {
    case 1:
        return QStringLiteral("w trybie symulacji, <a href=\"M\">podgląd monitora<a/> ");
    case 2:
        return QStringLiteral("ZAŁĄCZONY, , <a href=\"TML\">testowy mail<a/> ");
    default:
        return QStringLiteral("wyłączony");
    }
}

// Goes straight to the bridge, past the queue and the monitor, so it works even when the queue is
// full. Only the first address of list 1 is used.
void TS_MailEngine::TestMail() {
    const QStringList list = MailList(1);
    if (list.isEmpty()) {
        HBX.D->OK_Warning(QStringLiteral("grak adresów w grupie 0"));
        return;
    }
    const QString first = list.first();
    if (!HBX.D->YesNo(QStringLiteral("wysłać testowy mail na 1 adres z 1 grupy [ ") +
                      first.toHtmlEscaped() +
                      QStringLiteral(" ] ?<br>Raport pojawi się w pliku <b>zqmail_report.txt</b>")))
        return;
    THBX_MailSender& b = Bridge();
    b.Subiect = QStringLiteral("Vintu OEE MES mail test");
    b.mail_list = QStringList{first};
    b.Body = QStringList{QStringLiteral("testowy mail wysłany z systemu Vintu OEE MES")};
    b.Attch.clear();
    b.FireMail(Failures(QStringLiteral("testowy mail"), 1, b.Subiect));
}

int TS_MailEngine::Queued() const {
    std::lock_guard<std::mutex> g(lock_);
    return int(queue_.size());
}

// Gives a copy, so the caller can walk through it without the lock while events and Tick change
// the queue.
std::vector<TSendRecord> TS_MailEngine::QueueSnapshot() const {
    std::lock_guard<std::mutex> g(lock_);
    return {queue_.begin(), queue_.end()};
}

QStringList TS_MailEngine::EvLines(int kind, int m) const {
    if ((kind != 0 && kind != 1) || m < 0 || m > kMaxSlots)
        return {};
    std::lock_guard<std::mutex> g(lock_);
    return ev_list_[size_t(kind)][size_t(m)];
}

QStringList TS_MailEngine::MonitorLines() const {
    std::lock_guard<std::mutex> g(lock_);
    return monitor_;
}
