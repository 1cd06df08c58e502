// The station's diagnostic report and pages: secrets masked in the configuration report, the
// /st_log and /st_sv fragments with every outside text escaped.

#include "servers_fixture.h"
#include "uS_PP.h"

#include <QtCore/QFile>

using namespace srvtest;

namespace {

// Fixture for the report and the two pages, which read the station's shared objects. A test fills
// those directly, and TearDown clears the error flags so that they do not show up in the next
// test's page.
class Diagnostics : public ServersTest {
protected:
    void TearDown() override {
        stacja.MERROR.ErrorReset();
        ServersTest::TearDown();
    }
    // Opened without text mode, so the CR LF pairs reach the file just as the test wrote them.
    void WriteIni(const QByteArray& text) {
        QFile f(home.filePath(QStringLiteral("serwer.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(Diagnostics, SecretKeysAreMasked) {
    // The key decides, whatever its case, and everything after the equals sign is replaced by
    // eight asterisks, so the length of the value does not show. In the third row even the space
    // after the sign goes. An empty value stays empty, which tells the reader that nothing is set.
    struct Case {
        const char* name;
        const char* line;
        const char* shown;
    } cases[] = {
        {"mail password", "ServerPassword=Xq12ab", "ServerPassword=********"},
        {"reload pin", "rpin=4711", "rpin=********"},
        {"pwd in any case", "DbPwd = tajne", "DbPwd =********"},
        {"key", "ApiKey=abc", "ApiKey=********"},
        {"secret", "client_secret=s", "client_secret=********"},
        {"empty secret stays empty", "ServerPassword=", "ServerPassword="},
        {"plain key", "ServerName=smtp.plant.test", "ServerName=smtp.plant.test"},
        {"section", "[mail1]", "[mail1]"},
        {"comment", ";password=old", ";password=old"},
        {"no value", "garbage line", "garbage line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TS_PPClass::MaskSecrets({QString::fromUtf8(c.line)}),
                  QStringList{QString::fromUtf8(c.shown)});
    }
}

TEST_F(Diagnostics, ConfigurationReportMasksSerwerIni) {
    WriteIni("[Config]\r\nsysno=1\r\nmail_mode=1\r\n[http]\r\nrpin=4711\r\n[mail1]\r\n"
             "ServerName=smtp.plant.test\r\nServerPassword=Xq12ab\r\n");
    masterCFG.firma = QStringLiteral("Zakład");
    QString error;
    // Each pair becomes one line without its tags, the two parts joined by a colon and two spaces.
    // A pair with an empty second part gives the first part alone.
    const QStringList l =
        stpp.CfgReport({{"<u>Konfiguracja</u>", "program ID: <b>X</b>"}, {"start", ""}},
                       {QStringLiteral("start line")}, {QStringLiteral("log line")}, false, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(l[0], QStringLiteral("2026-03-07 09:00:00"));
    EXPECT_EQ(l[1], QStringLiteral("Zakład"));
    EXPECT_TRUE(l.contains(QStringLiteral("Konfiguracja:  program ID: X")));
    EXPECT_TRUE(l.contains(QStringLiteral("start")));
    EXPECT_TRUE(l.contains(QStringLiteral("start line")));
    EXPECT_TRUE(l.contains(QStringLiteral("log line")));
    EXPECT_TRUE(l.contains(QStringLiteral("1)  sym.")));
    EXPECT_TRUE(l.contains(QStringLiteral("rpin=********")));
    EXPECT_TRUE(l.contains(QStringLiteral("ServerPassword=********")));
    EXPECT_TRUE(l.contains(QStringLiteral("ServerName=smtp.plant.test")));
    // On a list, contains matches whole elements, so the report is joined into one string to find
    // the value anywhere inside a line.
    EXPECT_FALSE(l.join('\n').contains(QStringLiteral("Xq12ab")));
    EXPECT_FALSE(l.join('\n').contains(QStringLiteral("4711")));
    // The machine section depends on the fourth argument, which is false here and true in the
    // second report.
    EXPECT_FALSE(l.contains(QStringLiteral("Konfiguracja SV")));

    masterCFG.script_use = true;
    // The script is split at its line break, so its last line must be found as an element of its
    // own.
    masterCFG.script = QStringLiteral("begin\nend.");
    const QStringList withSv = stpp.CfgReport({}, {}, {}, true, &error);
    EXPECT_TRUE(withSv.contains(QStringLiteral("Konfiguracja SV")));
    EXPECT_TRUE(withSv.contains(QStringLiteral("SKRYPT")));
    EXPECT_TRUE(withSv.contains(QStringLiteral("end.")));
}

TEST_F(Diagnostics, ConfigurationReportWithoutSerwerIniFails) {
    QString error;
    // No serwer.ini was written in this test. The report then comes back empty, and the error text
    // names the file.
    EXPECT_TRUE(stpp.CfgReport({}, {}, {}, false, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("serwer.ini")));
}

TEST_F(Diagnostics, StationLogPage) {
    // A fixed start time makes the head of the page predictable. With no error set, the list of
    // ports follows it directly.
    slog.start_stacji = plat::EncodeDateTime(2026, 3, 7, 6, 0, 0);
    slog.DoLogu(QStringLiteral("<script>alert(1)</script>"), 0);
    QString page = stpp.httpstreport();
    EXPECT_TRUE(page.startsWith(QStringLiteral("start:2026-03-07 06:00:00<br><br>Porty RS<br>")));
    EXPECT_FALSE(page.contains(QStringLiteral("ERRORS")));
    EXPECT_TRUE(page.contains(
        QStringLiteral("<tr><td>1</td><td>sym.</td><td></td><td></td><td></td><td></td></tr>")));
    // Counts the rows whose tag has no attributes, across the whole page.
    EXPECT_EQ(page.count(QStringLiteral("<tr>")), 9);
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));

    // Two flags are set to check that each gets its own bracketed entry and that the block stands
    // before the ports.
    stacja.MERROR.ErrorNoConnect();
    stacja.MERROR.ErrorScript();
    page = stpp.httpstreport();
    const QString red =
        QStringLiteral("<div style=\"background-color: red;color: white;padding: 5px;\">ERRORS [ ");
    ASSERT_TRUE(page.contains(red));
    // Cut from the start of the red block, so the entries are looked for in it and not in the
    // page's head.
    const QString block = page.mid(page.indexOf(red));
    EXPECT_TRUE(block.contains(
        QStringLiteral("]<br>[ Połaczenie z bazą SQL ]<br>[ Script ]<br></div><br>Porty RS")));
}

TEST_F(Diagnostics, MachinePage) {
    cfg_sv[kSV].we.koncentrator = 2;
    cfg_sv[kSV].we.weG = 17;
    cfg_sv[kSV].we.an1 = 5;
    cfg_sv[kSV].we.an2 = 6;
    // Andon mode 5 is the two-position switch. It uses the inputs an1 and an2, whose numbers 5 and
    // 6 appear in the cells below.
    cfg_model[1].andon.mode = 5;
    cfg_as[3].use = true;
    // The assistant is tied to the machine by this number, which is how it gets on the machine's
    // page.
    cfg_as[3].sv = kSV;
    cfg_as[3].nazwa = QStringLiteral("Licznik <b>");
    SVData[kSV].NrStatus = 6;
    QString page = stpp.httpsv(kSV);
    EXPECT_TRUE(page.startsWith(
        QStringLiteral("SV:7 <b>Prasa &lt;7&gt; &amp; co</b><br>STATUS:[6\\0] <b>")));
    EXPECT_TRUE(page.contains(QStringLiteral("K:2  We:17")));
    EXPECT_TRUE(page.contains(
        QStringLiteral("<hr>Wejścia sterujące statusem: status nie jest ster. wejsciami<br><hr>")));
    EXPECT_FALSE(page.contains(QStringLiteral("zakodowany numer")));
    EXPECT_TRUE(page.contains(QStringLiteral(
        "Wejścia sterujące Andon: Andon sterowany przełącznikiem 2p<br>Koncentrator nr:2<br>")));
    EXPECT_TRUE(page.contains(QStringLiteral("min-width:200px \">we1: 5</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("min-width:200px \">we1: 6</td>")));
    // Inputs without a number are shown as n.c., four of them in this set-up.
    EXPECT_EQ(page.count(QStringLiteral("min-width:200px \">n.c.</td>")), 4);
    EXPECT_TRUE(page.contains(QStringLiteral("<hr>Asystent nr 3 Licznik &lt;b&gt; [ ")));
    EXPECT_FALSE(page.contains(QStringLiteral("Wejścia PT")));

    // Status mode 4 takes the status from the inputs weA and weB, so the page now lists both and
    // adds the encoded number that was absent before.
    cfg_model[1].status.tryb = 4;
    cfg_sv[kSV].we.weA = 1;
    cfg_sv[kSV].we.weB = 2;
    page = stpp.httpsv(kSV);
    EXPECT_TRUE(page.contains(QStringLiteral("status ster. we. AB<br>Koncentrator nr:2<br>")));
    EXPECT_TRUE(page.contains(QStringLiteral(">weA: 1</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral(">weB: 2</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<br>zakodowany numer: <b>")));

    // Numbers just outside the machine range give an empty page.
    EXPECT_TRUE(stpp.httpsv(0).isEmpty());
    EXPECT_TRUE(stpp.httpsv(513).isEmpty());
}

} // namespace
