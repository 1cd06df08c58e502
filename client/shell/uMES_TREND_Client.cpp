/*
 * Keeps the client's copy of the station's trend current and works out chart figures from it. Loop
 * sleeps on the loader thread and wakes into Step, which compares the station's trend byte with
 * the one kept from the last load and calls LoadFromDatabase when they differ. That opens a
 * connection of its own, has the block read into SVTrend and publishes sizes and error text
 * through SetTexts. textMx_ guards those texts, sleepMx_ only the stop flag. For the chart,
 * calculate copies one machine's samples out of SVTrend under the read lock and does its
 * arithmetic on the copy.
 */
#include "uMES_TREND_Client.h"

#include "platform/clock.h"
#include "tmessatacjainfo.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"

#include <QtCore/QThread>
#include <algorithm>
#include <chrono>

TTREND_performance TREND_performance;

namespace {

const QString kHistoryDatabase = QStringLiteral("vintu_station.fdb");

int SecondOf(TDateTime t) {
    int h = 0;
    int m = 0;
    int s = 0;
    int ms = 0;
    plat::DecodeTime(t, h, m, s, ms);
    return s;
}

QString Bytes(double v) {
    return myStr.MyFormatFloat(QStringLiteral("#,###,##0"), v);
}

} // namespace

TTRENDClient::TTRENDClient() = default;

TTRENDClient::~TTRENDClient() {
    Stop();
    // A load that outlived Stop ends on its own; the thread object must not go before it.
    if (thread_)
        thread_->wait();
}

TTRENDClient& TTRENDClient::Instance() {
    static TTRENDClient client;
    return client;
}

QString TTRENDClient::rozmiarDBasStr() const {
    const std::lock_guard<std::mutex> g(textMx_);
    return rozmiarDBasStr_;
}

QString TTRENDClient::rozmiarPakietuStr() const {
    const std::lock_guard<std::mutex> g(textMx_);
    return rozmiarPakietuStr_;
}

QString TTRENDClient::last_error() const {
    const std::lock_guard<std::mutex> g(textMx_);
    return lastError_;
}

// A null size pointer leaves that text as it was, so each stage of a load can report just what it
// has measured; the error text is replaced on every call.
void TTRENDClient::SetTexts(const QString* dbSize, const QString* blockSize, const QString& error) {
    const std::lock_guard<std::mutex> g(textMx_);
    if (dbSize)
        rozmiarDBasStr_ = *dbSize;
    if (blockSize)
        rozmiarPakietuStr_ = *blockSize;
    lastError_ = error;
}

void TTRENDClient::Start() {
    if (thread_)
        return;
    {
        const std::lock_guard<std::mutex> g(sleepMx_);
        stop_ = false;
    }
    thread_.reset(QThread::create([this] { Loop(); }));
    thread_->setObjectName(QStringLiteral("trend loader"));
    thread_->start(QThread::NormalPriority);
}

bool TTRENDClient::Stop() {
    if (!thread_)
        return true;
    {
        // The flag is set under the mutex the sleep's predicate is checked under; otherwise the
        // notify could fall between check and wait, and the loader would sleep on.
        const std::lock_guard<std::mutex> g(sleepMx_);
        stop_ = true;
    }
    sleepCv_.notify_all();
    if (!thread_->wait(kStopWaitMs)) {
        qWarning("trend loader: a load still runs at the close; it ends on its own");
        // thread_ is kept here, so Start does nothing until a later Stop has seen the thread end.
        return false;
    }
    thread_.reset();
    return true;
}

bool TTRENDClient::Running() const {
    return thread_ && thread_->isRunning();
}

void TTRENDClient::Loop() {
    for (;;) {
        {
            std::unique_lock<std::mutex> g(sleepMx_);
            // True means stop was asked, false that the 800 ms passed. The lock is released before
            // Step, so Stop can set its flag while a load runs.
            if (sleepCv_.wait_for(g, std::chrono::milliseconds(kSleepMs), [this] { return stop_; }))
                return;
        }
        Step();
    }
}

void TTRENDClient::Step() {
    const TDateTime now = plat::Clock().Now();
    // Only the seconds fields are compared: of wakes at 10.1, 10.9 and 11.7 s, the one at 10.9
    // returns here.
    if (SecondOf(now) == SecondOf(rwpOldtime))
        return;
    rwpOldtime = now;
    reload_timer.fetch_add(1, std::memory_order_relaxed);
    if (int32_t(SvLoad(MesStacjaInfo.flag_trend_reload)) == reload_flag.load())
        return;
    // The result is not looked at: after a failed load too the byte is stored, and the next
    // attempt waits until it changes.
    LoadFromDatabase();
    // Read anew: a store during the load is then caught by the next change only, as the
    // station's byte is one flag per store.
    reload_flag.store(int32_t(SvLoad(MesStacjaInfo.flag_trend_reload)));
    reload_timer.store(0, std::memory_order_relaxed);
}

QString TTRENDClient::DatabaseName() const {
    if (!databasePath.isEmpty())
        return databasePath;
    if (HBX.DBTool && HBX.CFG)
        return HBX.DBTool->ServerDatabaseName(kHistoryDatabase);
    return QString();
}

bool TTRENDClient::LoadFromDatabase() {
    inOperation.store(true);
    if (beforeLoad)
        beforeLoad();
    bool loaded = false;
    QString error;
    std::unique_ptr<TpFIBDatabase> db;
    if (!dbParams.isEmpty()) {
        db = std::make_unique<TpFIBDatabase>();
        db->DBParams = dbParams;
    } else if (HBX.DBTool && HBX.DB) {
        db = HBX.DBTool->createDB();
    }
    const QString name = DatabaseName();
    if (!db || name.isEmpty()) {
        error = QStringLiteral("no history database set");
    } else {
        db->Name = QStringLiteral("TrendClientDataBase");
        db->DBName = name;
        db->UseLoginPrompt = false;
        if (!db->Open()) {
            error = db->LastError().text; // the component's error never carries the password
        } else {
            QString dbSize;
            {
                TpFIBTransaction tr(db.get());
                TpFIBQuery q;
                q.Database = db.get();
                q.SetTransaction(&tr);
                int64_t size = -1;
                QString why;
                switch (SVTrendReadFromDatabase(&q, SVTrend, &why, &size)) {
                case TSVTrendRead::Loaded:
                    loaded = true;
                    break;
                // Neither loaded nor an error: the load returns false, last_error() is empty and
                // no warning is printed.
                case TSVTrendRead::NotValid:
                    break;
                case TSVTrendRead::DbError:
                case TSVTrendRead::Refused:
                    error = why;
                    break;
                }
                // The transaction is ended inside this scope, and the query and transaction
                // objects are gone before the connection closes below.
                if (tr.Active())
                    tr.Rollback();
                if (size >= 0) {
                    const QString block = Bytes(double(size));
                    SetTexts(nullptr, &block, error);
                }
            }
            dbSize = SVTrendDatabaseSize(*db);
            SetTexts(&dbSize, nullptr, error);
            db->Close();
        }
    }
    SetTexts(nullptr, nullptr, error);
    if (!error.isEmpty())
        qWarning("trend loader: the trend was not loaded: %s", qPrintable(error));
    if (loaded)
        load_count.fetch_add(1);
    inOperation.store(false);
    first_load.store(true);
    return loaded;
}

// ---------------------------------------------------------------------------------------------

TTREND_performance::TTREND_performance() : PData(size_t(kTrendMachines + 1)) {}

// 1080 samples over 72 hours are 15 an hour, so the last 8 hours are 120 samples and begin at 1080
// - 120 = 960.
int TTREND_performance::WindowStart(int baza) {
    switch (baza) {
    case 0:
        return 960;
    case 1:
        return 720;
    case 2:
        return 361;
    case 3:
        return 1;
    default:
        return -1;
    }
}

void TTREND_performance::calculate(int nrsv, int baza, bool filtr) {
    if (nrsv < 1 || nrsv > kTrendMachines)
        return;
    TTrendPerfBlock& b = PData[size_t(nrsv)];
    // An unknown baza keeps the block's earlier start; the clamp below holds it within the arrays,
    // as start is a public field.
    if (const int s = WindowStart(baza); s > 0)
        b.start = s;
    const int s = std::clamp(b.start, 1, kTrendSlots);
    b.minA = b.maxA = b.zero = b.maxB = b.scale = 0;
    {
        const TSVTrendReadLock lock(SVTrend_Lock());
        for (int i = s; i <= kTrendSlots; ++i) {
            b.A[i] = SVTrend.d(nrsv, i).Wydajnosc;
            b.B[i] = SVTrend.d(nrsv, i).WydajnoscBaza;
        }
        for (int i = 1; i <= kTrendSlots; ++i)
            ptime[size_t(i)] = myTime.CzasToStr(SVTrend.T[i].czas, 2);
    }
    for (int i = s; i <= kTrendSlots; ++i) {
        b.maxA = std::max(b.maxA, b.A[i]);
        b.maxB = std::max(b.maxB, b.B[i]);
    }
    b.scale = std::max(b.maxA, b.maxB);
    // A larger maximum of 200 gives 200 + 200 / 100 * 5 = 210, which leaves headroom above the
    // curve.
    if (b.scale > 0)
        b.scale = b.scale + b.scale / 100 * 5;
    b.minA = b.maxA;
    for (int i = s; i <= kTrendSlots - 2; ++i)
        if (b.A[i] != 0 && b.A[i] < b.minA)
            b.minA = b.A[i];
    if (filtr) {
        const float d = b.maxA / 10;
        // Each sample is compared with the one before it as already held, so a slow drift still
        // shows. With maxA 100, d is 10: 50, 55, 62 becomes 50, 50, 62. The maxima and minA were
        // taken before this and stay those of the raw samples.
        for (int i = s + 10; i <= kTrendSlots - 2; ++i)
            if (b.A[i] != 0 && b.A[i] > b.A[i - 1] - d && b.A[i] < b.A[i - 1] + d)
                b.A[i] = b.A[i - 1];
    }
}
