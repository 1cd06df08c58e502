#pragma once
// The link to the maintenance program's database (global CMMS_Engine): failure reports when a
// linked machine enters the failure status or calls technical andon, and the machines'
// motor-hour counters. The texts are built on the caller's thread from the state of that
// moment; the statements run on the link's own worker thread over its own attachment, with
// connect and lock time-outs, so a slow or absent maintenance database never holds the
// station's main thread.
//
// Counters are added in the database's own arithmetic (counter = counter + :hours); the
// minutes taken from a machine are kept pending until their update committed, so a failed
// pass adds them at the next one. Reports take their id from their own insert.

#include "tsdbconnection.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

struct TCMMSLinkSettings {
    QString dbname; // as the framework writes it
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("UTF8");
    bool kelda = false;
    int connect_timeout_s = 10;
    int lock_timeout_s = 10;
};

// What one worker job did, for the log and for checks.
struct TCMMSJobResult {
    enum class Kind { Report, Counter } kind = Kind::Report;
    int machine = 0;
    bool ok = false;
    int32_t id = 0;     // the report's id
    QString barcode;    // Kelda edition
    double counter = 0; // the counter after the update
    QString error;
};

class TCMMS_Engine {
public:
    TCMMS_Engine();
    ~TCMMS_Engine();
    TCMMS_Engine(const TCMMS_Engine&) = delete;
    TCMMS_Engine& operator=(const TCMMS_Engine&) = delete;

    // Only the first counter updates are logged: the first of the standard edition's passes,
    // the first of each machine in the Kelda edition.
    std::atomic<bool> first_mg{false};
    std::array<std::atomic<bool>, 513> first_hs{};

    // Every finished job (on the worker thread).
    std::function<void(const TCMMSJobResult&)> OnJob;

    // Starts the worker on the maintenance database the MES start-up connected
    // (TQMES_DB_Provider::ConnectCMMS); nothing when the link is off.
    void StartFromProvider();
    void Start(const TCMMSLinkSettings& s);
    // Finishes the queued jobs within waitMs (what is left is dropped with a log line) and
    // ends the worker.
    void Stop(int waitMs = 5000);
    // Waits until every queued job ran (tests, the orderly stop).
    void Drain();
    bool Running() const { return running_; }
    // Attaches the link's own connection on its worker, in the link's character set, and
    // answers whether it stands; error then holds the engine's text. The start-up says
    // "connect CMMS OK" only after this.
    bool CheckConnection(QString& error);
    bool Kelda() const { return settings_.kelda; }

    int32_t cmms_id(int m) const;
    bool _use(int m) const;

    // At 07:59 and 15:59 (standard edition): every linked machine's motor minutes.
    void Motogodziny_loop();
    void Motogodziny(int m);
    // With every production-data row (Kelda edition): the row's motor-hour seconds.
    void MotogodzinyKelda(int m, int32_t seconds);
    // kind 0: the machine entered the failure status; kind 1: technical andon.
    void ZA(int kind, int32_t user_id, int m, const QString& comment);

    // The report's name and body as the maintenance program shows them.
    static QString ReportName(int kind, const QString& comment);
    static QString ReportBody(int kind, int m, const QString& comment, const QString& user);
    // Minutes taken from the machine and not yet committed.
    int32_t PendingMinutes(int m) const;

private:
    void Submit(std::function<void(TSDBConnection&)> job);
    void Run();
    // Attaches when not attached; error gets "brak połączenia: " and the engine's text.
    bool Connected(TSDBConnection& db, QString& error);
    // counter := counter + hours; false (and *error) when it did not commit.
    bool AddCounter(TSDBConnection& db, int32_t mid, double hours, double& counter, QString& error);
    void Log(const QString& text);
    void Done(const TCMMSJobResult& r);

    TCMMSLinkSettings settings_;
    std::array<std::atomic<int32_t>, 513> pending_{};
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void(TSDBConnection&)>> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::atomic<bool> running_{false};
    std::thread worker_;
};

extern TCMMS_Engine CMMS_Engine;
