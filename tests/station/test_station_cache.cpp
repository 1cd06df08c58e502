// The machine-state cache and the small state files beside the program.

#include "station_fixture.h"
#include "tmessatacjainfo.h"
#include "uHBXL.h"
#include "uS_TOOL.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <cstring>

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
