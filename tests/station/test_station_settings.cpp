// serwer.ini as the station reads it, and the start-delay count.

#include "station_fixture.h"
#include "uS_TOOL.h"

// The rows below fill these fields by position. The six ints are of one type, so two of them
// swapped would still compile and only shift the expectations.
struct SettingsCase {
    const char* name;
    QByteArray ini; // empty: no file
    int start_delay, status_delay, mail, http_port, rpin, thlevel;
    bool thlock, eureka, logcmms;
    uint8_t sysnr;
};

class StationSettings : public StationFolder, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(StationSettings, KeysAndDefaults) {
    const SettingsCase& c = GetParam();
    // Without the write the ini path names no file, which is how the MissingFile row gets its
    // defaults.
    if (!c.ini.isEmpty())
        write("serwer.ini", c.ini);
    Tstacjatool t;
    TIniFile ini(path("serwer.ini"));
    t.LoadConfig(ini);
    EXPECT_EQ(t.CFG.Start_Delay, c.start_delay);
    EXPECT_EQ(t.CFG.ststus_delay, c.status_delay);
    EXPECT_EQ(t.CFG.mail_set, c.mail);
    EXPECT_EQ(t.CFG.server_http_port, c.http_port);
    EXPECT_EQ(t.CFG.server_http_rpin, c.rpin);
    EXPECT_EQ(t.CFG.server_http_thlevel, c.thlevel);
    EXPECT_EQ(t.CFG.server_http_thlock, c.thlock);
    EXPECT_EQ(t.CFG.use_eureka, c.eureka);
    EXPECT_EQ(t.CFG.logcmms, c.logcmms);
    EXPECT_EQ(t.CFG.SysNr, c.sysnr);
    // Expected alike for every row, AllKeys included: none of the keys used in these files may
    // change these two.
    EXPECT_FALSE(t.CFG.use_script);
    EXPECT_EQ(t.CFG.ResetTime, 0);
}

// Two narrow values are treated differently: status_delay=900 stops at 255, while sysno=258 wraps
// to 258 - 256 = 2. The Garbage bytes need an explicit length, since they begin with a zero byte
// that would otherwise end the string at once and leave no file to read. GoogleTest builds the
// test names from the name field, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, StationSettings,
    ::testing::Values(
        SettingsCase{"MissingFile", {}, 2, 4, 0, 80, 0, 0, false, false, false, 1},
        SettingsCase{"EmptySections", "[Config]\r\n[http]\r\n", 2, 4, 0, 80, 0, 0, false, false,
                     false, 1},
        SettingsCase{"AllKeys",
                     "[Config]\r\nsysno=3\r\nstart_delay=7\r\nstatus_delay=9\r\nmail_mode=2\r\n"
                     "eureka=1\r\nlogcmms=1\r\n[http]\r\nport=8080\r\nrpin=4321\r\nthlock=1\r\n"
                     "thlevel=2\r\n",
                     7, 9, 2, 8080, 4321, 2, true, true, true, 3},
        // Section and key names compare without case; [Config] and [config] are one section.
        SettingsCase{"OtherCase", "[CONFIG]\nSTART_DELAY=5\n[HTTP]\nPort=81\n", 5, 4, 0, 81, 0, 0,
                     false, false, false, 1},
        SettingsCase{"DelayZeroIsTwo", "[Config]\nstart_delay=0\n", 2, 4, 0, 80, 0, 0, false, false,
                     false, 1},
        // A negative delay is kept; the start-delay count turns it into 2.
        SettingsCase{"DelayNegativeKept", "[Config]\nstart_delay=-4\n", -4, 4, 0, 80, 0, 0, false,
                     false, false, 1},
        // "true" is not a number and reads as the default.
        SettingsCase{"BoolWords", "[config]\neureka=true\n[http]\nthlock=yes\n", 2, 4, 0, 80, 0, 0,
                     false, false, false, 1},
        // A system number above 255 gives the mail block its low byte.
        SettingsCase{"SysnoLowByte", "[Config]\nsysno=258\n", 2, 4, 0, 80, 0, 0, false, false,
                     false, 2},
        SettingsCase{"OutOfRangeStatusDelaySaturates", "[Config]\nstatus_delay=900\n", 2, 255, 0,
                     80, 0, 0, false, false, false, 1},
        SettingsCase{"Garbage", QByteArray("\x00\xff\xfe[Config\nstart_delay\n=\n\x01", 18), 2, 4,
                     0, 80, 0, 0, false, false, false, 1}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(StationFolder, HttpRootDefaultsToTheRootFolder) {
    Tstacjatool t;
    TIniFile ini(path("serwer.ini"));
    t.LoadConfig(ini);
    // With no file at all the root still follows the station's folder instead of staying empty.
    EXPECT_EQ(t.CFG.server_http_root, home.path() + "/root");
    write("serwer.ini", "[http]\nroot=/srv/www\n");
    TIniFile ini2(path("serwer.ini"));
    // The same t is loaded a second time, so a key in the file must replace the value left by the
    // first load. The new TIniFile is made after the write, so the test does not rely on the first
    // one noticing the change.
    t.LoadConfig(ini2);
    EXPECT_EQ(t.CFG.server_http_root, QStringLiteral("/srv/www"));
}

struct PeerCapCase {
    const char* name;
    const char* ini;
    // 0 stands for no cap, and a negative setting is brought to 0 on loading, unlike a negative
    // start_delay, which is kept.
    int cap;
};

TEST_F(StationFolder, HttpConnectionsPerPeer) {
    const PeerCapCase cases[] = {
        {"default", "[http]\n", 64},
        {"set", "[http]\nmax_conn_per_peer=8\n", 8},
        {"zero: no cap", "[http]\nmax_conn_per_peer=0\n", 0},
        {"negative: no cap", "[http]\nmax_conn_per_peer=-3\n", 0},
    };
    for (const PeerCapCase& c : cases) {
        write("serwer.ini", c.ini);
        // A fresh object for each round, so a cap left from the round before cannot pass for the
        // one just read.
        Tstacjatool t;
        TIniFile ini(path("serwer.ini"));
        t.LoadConfig(ini);
        EXPECT_EQ(t.CFG.server_http_max_conn_per_peer, c.cap) << c.name;
    }
}

struct DelayCase {
    const char* name;
    int configured;
    // Equals the configured delay when that is positive; 0 and -5 both count as 2.
    int ticks; // seconds until the start
};

class StartDelay : public StationFolder, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(StartDelay, CountsWholeSeconds) {
    const DelayCase& c = GetParam();
    Tstacjatool t;
    // Set directly, past LoadConfig, which would already turn 0 into 2: here the count itself has
    // to deal with 0 and negative delays.
    t.CFG.Start_Delay = c.configured;
    QString shown;
    // Keeps only the latest text, so the checks see the opening message first and the last
    // countdown text at the end.
    t.HLInfo = [&](const QString& html) { shown = html; };
    t.StartTimerStart();
    EXPECT_EQ(shown, QStringLiteral("Opóźniony start stacji "));
    // Several ticks within one second count once.
    EXPECT_FALSE(t.StartTimerTest());
    int seconds = 0;
    bool started = false;
    // The limit of 100 ends the loop if the start never comes, and the seconds then fail to match.
    // With a delay of 5 the test answers false after seconds 1 to 4 and true after the fifth.
    while (!started && seconds < 100) {
        // Time moves only through the simulated clock, so the count does not depend on how fast
        // the test runs.
        clock.AdvanceMs(1000);
        ++seconds;
        started = t.StartTimerTest();
        EXPECT_EQ(started, t.StartTimerTest()); // a second tick in the same second changes nothing
    }
    EXPECT_EQ(seconds, c.ticks);
    // By the time the start is reported, the countdown must have shown 0 seconds left.
    EXPECT_EQ(shown, QStringLiteral(" Czas do połączenia z bazą danych <b>0"));
}

INSTANTIATE_TEST_SUITE_P(Delays, StartDelay,
                         ::testing::Values(DelayCase{"One", 1, 1}, DelayCase{"Zero", 0, 2},
                                           DelayCase{"Negative", -5, 2}, DelayCase{"Five", 5, 5}),
                         [](const auto& tc) { return std::string(tc.param.name); });
