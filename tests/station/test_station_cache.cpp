// The machine-state cache and the small state files beside the program.

#include "station_fixture.h"
#include "tmessatacjainfo.h"
#include "uHBXL.h"
#include "uS_TOOL.h"
#include "uServerTrend.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// The test program's own fsync and rename stand before the C library's, so the order in which
// the cache reaches the disk can be watched; while nothing watches they only pass the call on.
namespace {

std::atomic<bool> g_watch{false};
std::mutex g_calls_lock;
std::vector<std::string> g_calls;

void Record(const std::string& call) {
    if (!g_watch.load())
        return;
    std::lock_guard<std::mutex> g(g_calls_lock);
    g_calls.push_back(call);
}

std::string PathOf(int fd) {
    char buf[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string("?");
}

} // namespace

// While set: every fsync takes g_slowMs more and is counted by the thread that asked for it.
std::atomic<bool> g_slow{false};
std::atomic<int> g_slowMs{0};
std::atomic<int> g_mainSyncs{0};
std::atomic<int> g_otherSyncs{0};
std::thread::id g_mainThread;

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (g_watch.load())
        Record("fsync " + PathOf(fd));
    if (g_slow.load()) {
        (std::this_thread::get_id() == g_mainThread ? g_mainSyncs : g_otherSyncs).fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(g_slowMs.load()));
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real =
        reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    Record(std::string("rename ") + from + " " + to);
    return real(from, to);
}

namespace {

constexpr qint64 kImage = 1879632;

QByteArray readAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void fillMachine(int n, uint8_t status) {
    TSVData& r = SVData[static_cast<size_t>(n)];
    r.NrStatus = status;
    r.NrStatusR = 3;
    r.ct[1].status_times[6] = 3600 + n;
    r.ct[6].dt_d[0] = 12.5 * n;
    r.CzasCyklu = 155;
    r.wydajnosc = 40;
    r.svDT.tev_cpakiet = 46000.5;
    r.svDT.tevstatus = 46000.25;
    r.cmms2 = 77;
}

} // namespace

TEST_F(StationFolder, FirstStartWithoutCacheFiles) {
    SVData[7].ct[0].dt_i[2] = 5; // must stay: only the statuses and times are set
    EXPECT_EQ(stacja.File_svData_Load(), TSVDataLoad::Fresh);
    const TDateTime now = clock.Now();
    for (int n : {1, 250, 512}) {
        EXPECT_EQ(SVData[static_cast<size_t>(n)].NrStatus, 0);
        EXPECT_EQ(SVData[static_cast<size_t>(n)].svDT.tev, now);
        EXPECT_EQ(SVData[static_cast<size_t>(n)].svDT.tevoff, now);
    }
    EXPECT_EQ(SVData[0].svDT.tev, 0.0); // slot 0 is no machine
    EXPECT_EQ(SVData[7].ct[0].dt_i[2], 5);
}

TEST_F(StationFolder, SaveWritesTheWholeImageAndLoadRestoresIt) {
    cfg_sv[3].use = true;
    cfg_sv[9].use = true;
    fillMachine(3, 5);
    fillMachine(512, 2);
    svData_last_aw_comment[3] = QStringLiteral("zerwany pasek; wymiana łożyska");
    svData_last_andon_comment[9] = QStringLiteral("brak materiału");
    ASSERT_TRUE(stacja.File_svData_Save());
    EXPECT_EQ(QFileInfo(path(Tstacjatool::kCacheFile)).size(), kImage);
    EXPECT_EQ(QFileInfo(path(Tstacjatool::kCacheTwin)).size(), kImage);
    const QByteArray image = readAll(path(Tstacjatool::kCacheFile));
    // The file is the raw array: machine 3's record starts at 3 * 3664.
    EXPECT_EQ(static_cast<uint8_t>(image[3 * 3664]), 5);
    EXPECT_EQ(image, readAll(path(Tstacjatool::kCacheTwin)));

    const TSVDataArray saved = SVData;
    SVData = TSVDataArray{};
    svData_last_aw_comment[3].clear();
    svData_last_andon_comment[9].clear();
    write("data_pds.dat", "[zr0]\r\nzrb=202603070600\r\nzre=202603071400\r\nznr=1\r\n"
                          "[zr1]\r\nzrb=bad\r\n");
    ASSERT_EQ(stacja.File_svData_Load(), TSVDataLoad::Loaded);
    EXPECT_EQ(SVData[3].NrStatus, 5);
    EXPECT_EQ(SVData[3].ct[1].status_times[6], saved[3].ct[1].status_times[6]);
    EXPECT_EQ(SVData[512].ct[6].dt_d[0], 12.5 * 512);
    EXPECT_EQ(SVData[3].svDT.tevstatus, 46000.25);
    EXPECT_EQ(SVData[3].cmms2, 77);
    // No cycle runs after a restart.
    EXPECT_EQ(SVData[3].CzasCyklu, 0);
    EXPECT_EQ(SVData[3].wydajnosc, 0);
    EXPECT_EQ(SVData[3].svDT.tev_cpakiet, 0.0);
    EXPECT_EQ(svData_last_aw_comment[3], QStringLiteral("zerwany pasek; wymiana łożyska"));
    EXPECT_EQ(svData_last_andon_comment[9], QStringLiteral("brak materiału"));
    EXPECT_EQ(MesStacjaInfo.ZRRange[0].shift, 1);
    EXPECT_EQ(MesStacjaInfo.ZRRange[0].from_dt, plat::EncodeDateTime(2026, 3, 7, 6, 0, 0));
    EXPECT_EQ(MesStacjaInfo.ZRRange[0].to_dt, plat::EncodeDateTime(2026, 3, 7, 14, 0, 0));
    EXPECT_EQ(MesStacjaInfo.ZRRange[1].from_dt, 0.0); // a bad code reads as no date
    EXPECT_EQ(MesStacjaInfo.ZRRange[2].shift, 0);
    EXPECT_TRUE(dialog->shown.isEmpty());
}

struct CacheFileCase {
    const char* name;
    qint64 mainSize; // -1: absent
    qint64 twinSize; // -1: absent
    TSVDataLoad result;
    uint8_t status; // status of machine 1 after the load (main file holds 4, twin 2)
};

class CacheFallback : public StationFolder, public ::testing::WithParamInterface<CacheFileCase> {
protected:
    void writeImage(const char* name, qint64 size, uint8_t status) {
        if (size < 0)
            return;
        QByteArray b(static_cast<int>(size), '\0');
        if (size > 3664)
            b[3664] = static_cast<char>(status);
        write(name, b);
    }
};

TEST_P(CacheFallback, ReadsWhatCanBeReadWhole) {
    const CacheFileCase& c = GetParam();
    writeImage(Tstacjatool::kCacheFile, c.mainSize, 4);
    writeImage(Tstacjatool::kCacheTwin, c.twinSize, 2);
    EXPECT_EQ(stacja.File_svData_Load(), c.result);
    if (c.result == TSVDataLoad::Unreadable) {
        ASSERT_EQ(dialog->shown.size(), 1);
        EXPECT_TRUE(dialog->shown[0].startsWith("stop: "));
        EXPECT_TRUE(dialog->shown[0].contains("_data_sv_data.dat"));
    } else {
        EXPECT_TRUE(dialog->shown.isEmpty());
        EXPECT_EQ(SVData[1].NrStatus, c.status);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CacheFallback,
    ::testing::Values(
        CacheFileCase{"MainOnly", kImage, -1, TSVDataLoad::Loaded, 4},
        CacheFileCase{"TwinOnly", -1, kImage, TSVDataLoad::Loaded, 2},
        CacheFileCase{"MainTruncatedTwinIntact", kImage - 1, kImage, TSVDataLoad::Loaded, 2},
        CacheFileCase{"LongerMainReadsItsStart", kImage + 100, kImage, TSVDataLoad::Loaded, 4},
        CacheFileCase{"BothTruncated", 100, kImage - 3664, TSVDataLoad::Unreadable, 0},
        CacheFileCase{"MainEmptyNoTwin", 0, -1, TSVDataLoad::Unreadable, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(StationFolder, FailedCacheWriteKeepsTheLastGoodFile) {
    fillMachine(1, 6);
    ASSERT_TRUE(stacja.File_svData_Save());
    const QByteArray good = readAll(path(Tstacjatool::kCacheFile));
    // The twin cannot be written: a folder stands in its place.
    QFile::remove(path(Tstacjatool::kCacheTwin));
    ASSERT_TRUE(QDir(home.path()).mkdir(Tstacjatool::kCacheTwin));
    fillMachine(1, 1);
    EXPECT_FALSE(stacja.File_svData_Save());
    EXPECT_EQ(readAll(path(Tstacjatool::kCacheFile)), good);
}

// Both files are on the disk before the new one takes the name, and the name change is synced
// with the folder: a power cut leaves the old cache or the new one, never an empty file.
TEST_F(StationFolder, CacheReachesTheDiskBeforeItTakesItsName) {
    fillMachine(1, 6);
    ASSERT_TRUE(stacja.File_svData_Save()); // a cache to overwrite
    const std::string folder = QFileInfo(home.path()).canonicalFilePath().toStdString();
    const std::string main = folder + "/" + Tstacjatool::kCacheFile;
    const std::string twin = folder + "/" + Tstacjatool::kCacheTwin;
    const std::string fresh = main + ".new";
    // rename names the files as the station does.
    const std::string asNamed = stacja.StateFolder().toStdString() + Tstacjatool::kCacheFile;
    {
        std::lock_guard<std::mutex> g(g_calls_lock);
        g_calls.clear();
    }
    g_watch = true;
    const bool saved = stacja.File_svData_Save();
    g_watch = false;
    ASSERT_TRUE(saved);
    std::vector<std::string> calls;
    {
        std::lock_guard<std::mutex> g(g_calls_lock);
        // Only the cache's own files and its folder (the comment cache has its own way).
        for (const std::string& c : g_calls)
            if (c.rfind("rename " + asNamed + ".new ", 0) == 0 || c == "fsync " + folder ||
                c == "fsync " + twin || c == "fsync " + fresh || c == "fsync " + main)
                calls.push_back(c);
    }
    const std::vector<std::string> expected = {"fsync " + twin, "fsync " + fresh,
                                               "rename " + asNamed + ".new " + asNamed,
                                               "fsync " + folder};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(QFileInfo(path(Tstacjatool::kCacheFile)).size(), kImage);
    EXPECT_FALSE(QFileInfo::exists(path(Tstacjatool::kCacheFile) + ".new"));
}

// The station's periodic save (every four minutes) takes the cache's image on the main thread
// and writes and syncs its files on a thread of their own: on a disk whose every sync takes
// 300 ms the timer's event returns at once, no sync runs on the main thread, and the files,
// replaced whole, hold the image once written.
TEST_F(StationFolder, ThePeriodicCacheSaveSyncsOffTheMainThread) {
    fillMachine(1, 6);
    ASSERT_TRUE(stacja.File_svData_Save()); // a cache to replace
    fillMachine(1, 4);
    TStacjaCore core;
    core.can_save_lbase = true;
    g_mainThread = std::this_thread::get_id();
    g_mainSyncs = 0;
    g_otherSyncs = 0;
    g_slowMs = 300;
    g_slow = true;
    const int writes = stacja.CacheWrites();
    QElapsedTimer t;
    t.start();
    core.stimer1Prog(4);
    const qint64 took = t.elapsed();
    const bool saved = stacja.WaitCacheSaved(20000);
    g_slow = false;
    stacja.StopCacheSaving();
    TRENDServer.StopStoring();
    ASSERT_TRUE(saved);
    EXPECT_LT(took, 250);
    EXPECT_EQ(stacja.CacheWrites(), writes + 1);
    EXPECT_EQ(g_mainSyncs.load(), 0);
    EXPECT_GE(g_otherSyncs.load(), 2);
    EXPECT_EQ(QFileInfo(path(Tstacjatool::kCacheFile)).size(), kImage);
    EXPECT_FALSE(QFileInfo::exists(path(Tstacjatool::kCacheFile) + ".new"));
    SVData = TSVDataArray{};
    ASSERT_EQ(stacja.File_svData_Load(), TSVDataLoad::Loaded);
    EXPECT_EQ(SVData[1].NrStatus, 4);
}

// Values a station never writes are brought into their ranges by the load.
TEST_F(StationFolder, LoadClampsStatusReasonAndAndon) {
    struct Case {
        const char* name;
        uint8_t status, reason, andon;
        uint8_t wantStatus, wantReason, wantAndon;
    };
    const Case cases[] = {
        {"in range", 5, 24, 5, 5, 24, 5},
        {"just above", 7, 25, 6, 6, 24, 5},
        {"far above", 255, 200, 99, 6, 24, 5},
        {"zero", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SVData = TSVDataArray{};
        TSVData& r = SVData[4];
        r.NrStatus = c.status;
        r.NrStatusR = c.reason;
        r.Andon_status = c.andon;
        ASSERT_TRUE(stacja.File_svData_Save());
        SVData = TSVDataArray{};
        ASSERT_EQ(stacja.File_svData_Load(), TSVDataLoad::Loaded);
        EXPECT_EQ(SVData[4].NrStatus, c.wantStatus);
        EXPECT_EQ(SVData[4].NrStatusR, c.wantReason);
        EXPECT_EQ(SVData[4].Andon_status, c.wantAndon);
    }
}

TEST_F(StationFolder, StopTimeFile) {
    // Absent key: now.
    EXPECT_EQ(stacja.Czas_Startu(), clock.Now());
    write("data_pk.dat", "[pk]\r\npkt1=2026130712\r\n");
    EXPECT_EQ(stacja.Czas_Startu(), clock.Now());
    stacja.Czas_Startu_zapis();
    EXPECT_TRUE(readAll(path("data_pk.dat")).contains("pkt1=202603070805"));
    clock.AdvanceMs(3LL * 86400 * 1000);
    // Minute resolution: the seconds of the stop are gone.
    EXPECT_EQ(stacja.Czas_Startu(), plat::EncodeDateTime(2026, 3, 7, 8, 5, 0));
}
