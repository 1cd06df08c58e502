/*
 * Polls the input concentrators over their lines, decodes the answering frames and publishes the
 * input bits, counters and time-out state. On a link's thread the exchange keeps itself going: a
 * complete frame, good or damaged, makes dekoder send the next poll, and Timer1Timer sends the
 * first one and steps in after 4 s without a poll. The main thread opens and closes links through
 * RunOnLinkThread, which blocks, and otherwise reads atomics. The manager must run Init, which
 * creates the links, before Start opens them; Release closes and destroys them.
 */
#include "uRS_Matrix.h"

#include "thbx_crashreport.h"
#include "tmessatacjainfo.h"
#include "tsimrsline.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uS_Inputs.h"
#include "uS_TOOL.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtSerialPort/QSerialPort>

TPortsMenager PortsMenager;

namespace {

constexpr int kPollPauseMs = 4;
constexpr int kReopenPauseMs = 10;
constexpr int kTickMs = 50;

// QSerialPort and its tick live on a thread of their own, so bytes are decoded and the next
// poll goes out however busy the main thread is.
class TSerialRSLine final : public IRSLine {
public:
    // QSerialPort and QTimer must be created on the thread that runs them, so context_ moves there
    // first and both are made inside the blocking call. When the constructor returns, port_ and
    // timer_ are set and the thread is idle in its event loop.
    TSerialRSLine() {
        context_.moveToThread(&thread_);
        thread_.setObjectName(QStringLiteral("rs_link"));
        thread_.start();
        RunOnLinkThread([this] {
            THBX_CrashReport::PrepareThread();
            port_ = new QSerialPort(&context_);
            timer_ = new QTimer(&context_);
            timer_->setInterval(kTickMs);
            QObject::connect(port_, &QSerialPort::readyRead, &context_, [this] {
                // One read may hold part of a frame or more than one; dekoder keeps its position
                // between calls, so the split does not matter.
                const QByteArray bytes = port_->readAll();
                if (OnBytes && !bytes.isEmpty())
                    OnBytes(reinterpret_cast<const uint8_t*>(bytes.constData()),
                            static_cast<int>(bytes.size()));
            });
            QObject::connect(timer_, &QTimer::timeout, &context_, [this] {
                if (OnTick)
                    OnTick();
            });
        });
    }

    // The port and timer are deleted on their own thread while its event loop still runs. The wait
    // is needed because destroying a QThread that is still running aborts the program.
    ~TSerialRSLine() override {
        RunOnLinkThread([this] {
            timer_->stop();
            if (port_->isOpen())
                port_->close();
            delete timer_;
            delete port_;
            timer_ = nullptr;
            port_ = nullptr;
        });
        thread_.quit();
        thread_.wait();
    }

    void RunOnLinkThread(const std::function<void()>& f) override {
        if (QThread::currentThread() == &thread_) {
            f();
            return;
        }
        QMetaObject::invokeMethod(&context_, f, Qt::BlockingQueuedConnection);
    }

    bool Open(const QString& device) override {
        // QSerialPort refuses to open a port that is already open, so a repeated Open closes it
        // first.
        if (port_->isOpen())
            port_->close();
        port_->setPortName(device);
        port_->setBaudRate(QSerialPort::Baud9600);
        port_->setDataBits(QSerialPort::Data8);
        port_->setParity(QSerialPort::NoParity);
        port_->setStopBits(QSerialPort::OneStop);
        port_->setFlowControl(QSerialPort::NoFlowControl);
        if (!port_->open(QIODevice::ReadWrite))
            return false;
        // Some lines (pseudo-terminals among them) have no modem lines; that is no error.
        port_->setDataTerminalReady(true);
        port_->setRequestToSend(true);
        port_->clearError();
        return true;
    }
    void Close() override {
        if (port_->isOpen())
            port_->close();
    }
    bool IsOpen() const override { return port_->isOpen(); }
    // True means that the port took the byte into its buffer, not that it has left. The flush
    // starts sending without waiting for the return to the event loop.
    bool Write(uint8_t byte) override {
        const char c = static_cast<char>(byte);
        if (port_->write(&c, 1) != 1)
            return false;
        port_->flush();
        return true;
    }
    void StartTimer() override { timer_->start(); }
    void StopTimer() override { timer_->stop(); }
    // Blocks the link thread's event loop, so received bytes and ticks wait until the pause ends.
    void Pause(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }

private:
    QThread thread_;
    QObject context_;
    QSerialPort* port_ = nullptr; // link thread
    QTimer* timer_ = nullptr;     // link thread
};

} // namespace

namespace {

void readByte(const TCustomIniFile& ini, const QString& key, uint8_t& value) {
    const QString section = QStringLiteral("rs_frame");
    if (!ini.ValueExists(section, key))
        return;
    int v = 0;
    const bool number = ini.TryReadInteger(section, key, v);
    if (number && v >= 0 && v <= 255) {
        value = static_cast<uint8_t>(v);
        return;
    }
    // A number out of range is logged as parsed and anything else as its raw text: start1=300 is
    // reported as 300 and, with the built-in keys, the link keeps 90.
    const QString written = number ? QString::number(v) : ini.ReadString(section, key, QString());
    slog.DoLogu(QStringLiteral("serwer.ini [rs_frame] %1=%2 is not a byte value 0..255 "
                               "(decimal, $hex or 0xhex); the concentrators are read with %1=%3")
                    .arg(key, written, QString::number(int(value))),
                0);
}

} // namespace

TRSFrameKeys ReadRSFrameKeys(const TCustomIniFile& ini) {
    // Starts from the built-in keys, and readByte overwrites only those with a valid entry.
    // Setting names count from 1 and the arrays from 0, so start1 fills start[0], which is also
    // the poll byte.
    TRSFrameKeys k;
    for (size_t i = 0; i < k.start.size(); ++i)
        readByte(ini, QStringLiteral("start") + QString::number(i + 1), k.start[i]);
    for (size_t i = 0; i < k.addend.size(); ++i)
        readByte(ini, QStringLiteral("addend") + QString::number(i + 1), k.addend[i]);
    return k;
}

std::unique_ptr<IRSLine> MakeSerialRSLine() {
    return std::make_unique<TSerialRSLine>();
}

// --- TMES_RS_Rec ---

TMES_RS_Rec::TMES_RS_Rec(std::unique_ptr<IRSLine> line, const TRSFrameKeys& keys)
    : line_(line ? std::move(line) : MakeSerialRSLine()), keys_(keys) {
    // Both callbacks run on the line's thread, one after the other, so the decoder's plain members
    // need no lock. They must be in place before OpenPort starts the timer.
    line_->OnBytes = [this](const uint8_t* data, int count) {
        ComPort1RxChar_handler(data, count);
    };
    line_->OnTick = [this] { Timer1Timer(); };
}

TMES_RS_Rec::~TMES_RS_Rec() {
    ClosePort();
    // The line's thread ends before the callbacks into this object go away.
    line_.reset();
}

QString TMES_RS_Rec::DeviceOf(int32_t nr, const QString& dev) {
    if (!dev.isEmpty())
        return dev;
    // Port 1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS") + QString::number(nr - 1);
}

bool TMES_RS_Rec::OpenPort(int32_t nr, int32_t timeout, int32_t /*nrk*/, int32_t pmode,
                           int32_t ropen) {
    // The settings are stored before the line opens, because the tick on the link thread reads
    // them from then on.
    port_nr = nr;
    port_timeout = timeout;
    port_mode = static_cast<uint8_t>(pmode);
    reopen_mode = ropen;
    const QString dev = DeviceOf(nr, device);
    bool ok = false;
    // Capturing ok and dev by reference works only because the call returns after the lambda has
    // finished.
    line_->RunOnLinkThread([&] {
        ok = line_->Open(dev);
        if (ok)
            line_->StartTimer();
        else
            line_->Close();
    });
    opened = ok;
    l_timeout = 0;
    // A link that failed to open does not wait for a first poll, so testTimeOut starts counting at
    // once and reports it as timed out after the limit.
    awaiting_first_poll = ok;
    if (!ok) {
        stacja.MERROR.ErrorRCOpenConfig(true);
        if (HBX.D)
            HBX.D->OK_Stop(QStringLiteral("Błąd otwarcia portu COM") + QString::number(nr) +
                           QStringLiteral("<br> Niewłaściwy numer lub port zajęty!"));
    }
    return ok;
}

// Returns once the link thread has stopped the tick and closed the line. The decoded bits and
// counters keep their last values.
void TMES_RS_Rec::ClosePort() {
    line_->RunOnLinkThread([this] {
        line_->StopTimer();
        line_->Close();
    });
    opened = false;
}

bool TMES_RS_Rec::testTimeOut() {
    if (port_error.load())
        return true;
    if (awaiting_first_poll.load())
        return false;
    // With a time-out of 3, the calls that count 1, 2 and 3 return false and the fourth returns
    // true. From then on port_error answers without counting, so count_reopen rises once per
    // time-out, until a good frame clears the error.
    const int32_t l = l_timeout.fetch_add(1) + 1;
    if (l > port_timeout.load()) {
        port_error = true;
        count_reopen.fetch_add(1);
        return true;
    }
    return false;
}

QString TMES_RS_Rec::countStr() const {
    // The counters are loaded one by one, so figures shown together may belong to slightly
    // different moments.
    return QStringLiteral("zapytań:") + QString::number(count_q.load()) +
           QStringLiteral("    odebranych bajtów:") + QString::number(count_bytes.load()) +
           QStringLiteral("    pakietów dobrych:") + QString::number(count_pakiet.load()) +
           QStringLiteral("    wadliwych:") + QString::number(count_error.load()) +
           QStringLiteral("     port reopen:") + QString::number(count_reopen.load());
}

bool TMES_RS_Rec::bity_rs(int n, int i) const {
    if (i < 0 || i > 7)
        return false;
    // n = 2, i = 1 reads bit 9, which is input 10. Separate calls may see different frames; use
    // one Inputs() value where bits must belong together.
    if (n >= 1 && n <= 8)
        return (Inputs() >> (8 * (n - 1) + i)) & 1U;
    if (n == 9 || n == 10)
        return (VirtualInputs() >> (8 * (n - 9) + i)) & 1U;
    return false;
}

void TMES_RS_Rec::ComPort1RxChar_handler(const uint8_t* data, int count) {
    for (int k = 0; k < count; ++k) {
        count_bytes.fetch_add(1, std::memory_order_relaxed);
        dekoder(data[k]);
    }
}

void TMES_RS_Rec::dekoder(uint8_t b) {
    if (ls_ < 3) {
        // A mismatching byte is not retried as a first start byte: the pattern is searched
        // for from the next byte on.
        ls_ = (b == keys_.start[static_cast<size_t>(ls_)]) ? ls_ + 1 : 0;
        return;
    }
    // The three start bytes are matched but not stored, so inbuff_ is filled from index 3 to 15.
    inbuff_[static_cast<size_t>(ls_)] = b;
    if (ls_ < kFrameSize - 1) {
        ++ls_;
        return;
    }
    // Reset before the checksum test, so the search for a start pattern begins anew after a
    // damaged frame too.
    ls_ = 0;
    // The seed stands in for the start bytes absent from inbuff_; with the built-in keys it is
    // 0x5A ^ 0xA5 ^ 0x3C = 0xC3.
    uint8_t sum = keys_.Seed();
    for (int k = 3; k <= 14; ++k)
        sum ^= inbuff_[static_cast<size_t>(k)];
    // A damaged frame leaves the inputs, l_timeout and port_error alone, so a link that receives
    // only such frames still times out. The next poll goes out all the same.
    if (sum != inbuff_[15]) {
        count_error.fetch_add(1, std::memory_order_relaxed);
        sendrs();
        return;
    }
    // Must follow the checksum test, because the sum covers the bytes as they were scrambled.
    zdekoduj_rs();
    port_error = false;
    count_pakiet.fetch_add(1, std::memory_order_relaxed);
    decode_buffer();
    l_timeout = 0;
    sendrs();
}

void TMES_RS_Rec::zdekoduj_rs() {
    // The key travels unscrambled in byte 12, and XOR with the same mask undoes the scrambling.
    // With key 0xD7 and addend 0x17 the mask is 0xEE, so a received 0xEF becomes 0x01. A second
    // run on the same frame would scramble it again.
    const uint8_t key = inbuff_[12];
    for (int k = 0; k < 4; ++k) {
        const auto mask = static_cast<uint8_t>(key + keys_.addend[static_cast<size_t>(k)]);
        inbuff_[static_cast<size_t>(3 + k)] ^= mask;
    }
}

void TMES_RS_Rec::decode_buffer() {
    // Each mode step adds one module of two input bytes, and the steps accumulate: mode 2 fills
    // bytes 1 to 4 and leaves 5 to 8 at their earlier values, zero on a new link.
    const int mode = port_mode.load(std::memory_order_relaxed);
    if (mode >= 1) {
        bajtyrs_[1] = inbuff_[4];
        bajtyrs_[2] = inbuff_[3];
        bajtyrs_[9] = inbuff_[13];
        bajtyrs_[10] = inbuff_[14];
    }
    if (mode >= 2) {
        bajtyrs_[3] = inbuff_[6];
        bajtyrs_[4] = inbuff_[5];
    }
    if (mode >= 3) {
        bajtyrs_[5] = inbuff_[9];
        bajtyrs_[6] = inbuff_[8];
    }
    if (mode >= 4) {
        bajtyrs_[7] = inbuff_[11];
        bajtyrs_[8] = inbuff_[10];
    }
    for (size_t n = 1; n <= 8; ++n) {
        if (bajtyrs_[n] == bajtyrs_old_[n])
            continue;
        // Counts differing frames since the last acceptance, not a run of them; eight bits
        // wide, so a frame count above 255 is never reached.
        ++bajtyrs_count_[n];
        // With p_time 3 and an accepted 0, frames carrying 1, 0, 1, 1 count 1, 1, 2, 3 and the
        // last one is accepted. With p_time 1 a change passes at once. The value taken is that of
        // the latest frame, even if earlier differing frames held other values.
        if (bajtyrs_count_[n] >= p_time) {
            // Byte 3 covers bits 16 to 23; the other seven bytes keep their accepted values.
            const uint64_t lane = uint64_t{0xFF} << (8 * (n - 1));
            bits_lo_local_ = (bits_lo_local_ & ~lane) | (uint64_t{bajtyrs_[n]} << (8 * (n - 1)));
            bajtyrs_old_[n] = bajtyrs_[n];
            bajtyrs_count_[n] = 0;
        }
    }
    // The word is assembled in the local copy and stored once, so other threads never see it half
    // updated. The virtual inputs below bypass the change filter and follow each good frame
    // directly.
    bits_lo_.store(bits_lo_local_, std::memory_order_release);
    bits_hi_.store(static_cast<uint16_t>(bajtyrs_[9] | (bajtyrs_[10] << 8)),
                   std::memory_order_release);
}

void TMES_RS_Rec::sendrs() {
    if (!line_->IsOpen())
        return;
    // Restarts the 4-s count, so Timer1Timer stays idle while polls keep going out.
    lw = 0;
    line_->Pause(kPollPauseMs);
    // Counted before it leaves, so whoever sees the poll on the line sees it counted.
    count_q.fetch_add(1, std::memory_order_relaxed);
    if (line_->IsOpen())
        line_->Write(keys_.Poll()); // a failed write is retried by the 4-s tick
}

// Runs on the link's thread with the tick, so no window messages wait on it.
void TMES_RS_Rec::reconnect() {
    line_->StopTimer();
    line_->Close();
    line_->Pause(kReopenPauseMs);
    // The result is not checked: the tick restarts either way and lw returns to zero, so a device
    // that is still absent gets another attempt after a further 80 ticks.
    line_->Open(DeviceOf(port_nr, device));
    line_->StartTimer();
    count_reopen.fetch_add(1);
    lw = 0;
}

void TMES_RS_Rec::Timer1Timer() {
    int32_t ticks = lw.load(std::memory_order_relaxed);
    // Saturates: a policy that does not act stays silent for good instead of acting again when
    // the count wraps.
    if (ticks < kReopenTicks + 1)
        lw = ++ticks;
    // Acts only on the 80th tick after the last poll, 80 * 50 ms = 4 s; below that and at the
    // saturated 81 nothing happens.
    if (ticks != kReopenTicks)
        return;
    // On the first expiry the quiet seconds start from zero here, just before the first poll is
    // sent.
    if (awaiting_first_poll.exchange(false))
        l_timeout = 0;
    // Mode 0 reopens the port at each expiry, even the first after opening. Mode 1 only polls
    // again. Mode 2 reopens once the time-out has passed. Other values send nothing, so such a
    // link never starts polling by itself.
    switch (reopen_mode.load(std::memory_order_relaxed)) {
    case 0:
        reconnect();
        sendrs();
        break;
    case 1:
        sendrs();
        break;
    case 2:
        // testTimeOut stops counting once it has set port_error, so l_timeout stays above the
        // limit and reopening repeats until a good frame resets it.
        if (l_timeout.load() > port_timeout.load())
            reconnect();
        sendrs();
        break;
    default:
        break;
    }
}

// --- TPortsMenager ---

TPortsMenager::TPortsMenager() = default;

TPortsMenager::~TPortsMenager() {
    Release();
}

void TPortsMenager::Release() {
    // Closes all ports before the first link is destroyed. Afterwards rs holds only nulls, which
    // the loops over it skip, so the later call from the destructor finds nothing to do.
    Stop();
    for (auto& r : rs)
        r.reset();
}

void TPortsMenager::Init() {
    const TIniFile ini(HBX_ProgramPlace().folder + QStringLiteral("serwer.ini"));
    Init(ini);
}

void TPortsMenager::Init(const TCustomIniFile& ini) {
    // The old links end, with their threads, before the settings they were made from are replaced.
    for (auto& r : rs)
        r.reset();
    started = false;
    for (int i = 1; i <= 8; ++i) {
        const QString s = QStringLiteral("k") + QString::number(i);
        TRSConfig& c = cfg[static_cast<size_t>(i)];
        c.port_mode = ini.ReadInteger(s, QStringLiteral("port_mode"), 0);
        c.port_nr = ini.ReadInteger(s, QStringLiteral("port_nr"), 0);
        c.timeout = ini.ReadInteger(s, QStringLiteral("timeout"), 0);
        c.reopen = ini.ReadInteger(s, QStringLiteral("reopen"), 0);
        c.device = ini.ReadString(s, QStringLiteral("device"), QString());
        // The played line needs a module count of 1 to 4 but no port number. With port_mode 2 and
        // port_nr 0, simulator=1 gives a link on a played line, while without it the concentrator
        // counts as simulated and gets no link.
        c.simline = ini.ReadBool(s, QStringLiteral("simulator"), false) && c.port_mode >= 1 &&
                    c.port_mode <= 4;
        c.sim = !c.simline && (c.port_mode == 0 || c.port_nr == 0);
        tmout[static_cast<size_t>(i)] = false;
    }
    p_time = ini.ReadInteger(QStringLiteral("kk"), QStringLiteral("ptime"), 1);
    keys = ReadRSFrameKeys(ini);
    // A second loop, because a link copies keys and p_time when it is made and both must have been
    // read by then.
    for (int i = 1; i <= 8; ++i) {
        const auto k = static_cast<size_t>(i);
        TRSButton& b = btn[k];
        b.tag = i;
        b.scheme = cfg[k].sim ? QStringLiteral("csNeoDesert") : QStringLiteral("csNeoSky");
        b.bound = true;
        if (!cfg[k].sim) {
            std::unique_ptr<IRSLine> line;
            // An installed factory takes precedence over the played line as well. A null line
            // makes the link create a serial one.
            if (LineFactory)
                line = LineFactory(i);
            else if (cfg[k].simline)
                line = std::make_unique<TSimRSLine>(i, s_inputs, keys);
            rs[k] = std::make_unique<TMES_RS_Rec>(std::move(line), keys);
            rs[k]->device = cfg[k].device;
            rs[k]->p_time = p_time;
        }
        // rsinfo counts from 0, so concentrator 1 is entry 0.
        TRSInfo& info = MesStacjaInfo.rsinfo[k - 1];
        info.mode = static_cast<uint8_t>(cfg[k].port_mode);
        info.okcount = 0;
        info.tout = 0;
    }
}

void TPortsMenager::Start() {
    started = true;
    for (int i = 1; i <= 8; ++i) {
        const auto k = static_cast<size_t>(i);
        // A failed open reports itself and does not stop the others; the link stays in rs, closed.
        // The calls run in turn, each waiting for its link's thread.
        if (rs[k])
            rs[k]->OpenPort(cfg[k].port_nr, cfg[k].timeout, i, cfg[k].port_mode, cfg[k].reopen);
    }
}

void TPortsMenager::Stop() {
    for (auto& r : rs) {
        if (r)
            r->ClosePort();
    }
}

bool TPortsMenager::testTimeout() {
    bool any = false;
    for (size_t k = 1; k <= 8; ++k) {
        if (!rs[k])
            continue;
        // Called for each link even after one has timed out, because the call itself advances that
        // link's count of quiet seconds.
        tmout[k] = rs[k]->testTimeOut();
        any = any || tmout[k];
    }
    return any;
}

QString TPortsMenager::TimeoutList() const {
    QStringList out;
    for (size_t k = 1; k <= 8; ++k) {
        if (tmout[k])
            out << QString::number(k);
    }
    return out.join(QStringLiteral(", "));
}

void TPortsMenager::InfoTimeout() const {
    for (size_t k = 1; k <= 8; ++k)
        MesStacjaInfo.rsinfo[k - 1].tout = tmout[k] ? 1 : 0;
}

void TPortsMenager::InfoOkCount() const {
    for (size_t k = 1; k <= 8; ++k) {
        // Concentrators without a link keep the zero that Init wrote.
        if (rs[k])
            MesStacjaInfo.rsinfo[k - 1].okcount = rs[k]->count_pakiet.load();
    }
}

QString TPortsMenager::ModeText(int32_t port_mode) {
    // A module has 16 inputs, the two bytes that decode_buffer takes for each mode step.
    switch (port_mode) {
    case 1:
        return QStringLiteral("1 moduł wejść (16 wejść)");
    case 2:
        return QStringLiteral("2 moduły wejść (32 wejścia)");
    case 3:
        return QStringLiteral("3 moduły wejść (48 wejść)");
    case 4:
        return QStringLiteral("4 moduły wejść (64 wejścia)");
    default:
        return QString();
    }
}

QString TPortsMenager::GetConfigStr(int nr) const {
    if (nr < 1 || nr > 8)
        return QString();
    const TRSConfig& c = cfg[static_cast<size_t>(nr)];
    // A link on a played line is not sim, so it shows its full configuration like a serial one.
    if (c.sim)
        return QStringLiteral("Tryb symulacji");
    return QStringLiteral("konfiguracja: ") + ModeText(c.port_mode) +
           QStringLiteral("    port nr ") + QString::number(c.port_nr) +
           QStringLiteral("    time out: ") + QString::number(c.timeout) +
           QStringLiteral("s.   mropen:") + QString::number(c.reopen);
}

void TPortsMenager::btn_click_handler(int tag) {
    if (tag < 1 || tag > 8)
        return;
    // Concentrators without a link open the switch window; those with one, a played line included,
    // open the monitor.
    if (cfg[static_cast<size_t>(tag)].sim)
        showSimulator(tag);
    else
        showMonitor(tag);
}

void TPortsMenager::showSimulator(int nr) {
    // Until the UI installs the callback, a click has no effect.
    if (OnShowSimulator)
        OnShowSimulator(nr);
}

void TPortsMenager::showMonitor(int nr) {
    if (OnShowMonitor)
        OnShowMonitor(nr);
}
