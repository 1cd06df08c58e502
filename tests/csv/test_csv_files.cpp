// The console's file model and live-data files: quoting, number and duration cells, the bytes
// of the timer and list files for the fixture plant, the list limit and the timers.

#include "csv_fixture.h"
#include "uPI_csv_data.h"

#include <QtCore/QFile>

namespace {

// The UTF-8 byte order mark, expected once at the head of a file and not on its later lines.
const QByteArray kBom("\xEF\xBB\xBF");

// One cell to quote: the delimiter in force, the raw text and the cell expected. The name also
// becomes part of the test's name.
struct QuoteCase {
    const char* name;
    char16_t delimiter;
    const char* text;
    const char* expected;
};

// A semicolon is quoted under a comma delimiter too, while a comma is quoted only when it is the
// delimiter. A quote inside the text is doubled and the whole cell enclosed.
const QuoteCase kQuoteCases[] = {
    {"plain", u';', "abc", "abc"},
    {"semicolon", u';', "a;b", "\"a;b\""},
    {"semicolon with comma delimiter", u',', "a;b", "\"a;b\""},
    {"comma with comma delimiter", u',', "a,b", "\"a,b\""},
    {"comma with semicolon delimiter", u';', "a,b", "a,b"},
    {"tab delimiter", u'\t', "a\tb", "\"a\tb\""},
    {"pipe delimiter", u'|', "a|b", "\"a|b\""},
    {"one quote", u';', "5\" pipe", "\"5\"\" pipe\""},
    {"line feed", u';', "a\nb", "\"a\nb\""},
    {"carriage return", u';', "a\rb", "\"a\rb\""},
};

class CsvQuote : public ::testing::TestWithParam<QuoteCase> {};

// The settings are reset before the model is made, so that values left by another test cannot
// reach it; the delimiter is then set on this model alone.
TEST_P(CsvQuote, QuotesCellsAReaderWouldSplit) {
    const QuoteCase& c = GetParam();
    Pi_csv_model_set.Reset();
    TPi_csv_model m(QStringLiteral("x.csv"));
    m.Delimiter = QChar(c.delimiter);
    EXPECT_EQ(m.quote(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cells, CsvQuote, ::testing::ValuesIn(kQuoteCases),
                         [](const auto& param_info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so spaces are replaced. Two cases whose names differ only in
                             // such characters would collide.
                             std::string n = param_info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

struct DurationCase {
    const char* name;
    int64_t seconds;
    int format;
    char16_t decimal;
    const char* expected;
};

// 90061 seconds are 86400 + 3600 + 60 + 1, hence 1D 01:01:01, while exactly 86400 still shows as
// 24:00:00. In minutes, 5430 is 90.5 and goes to 90, and 5490 is 91.5 and goes to 92: halves round
// to the even number. 4000 seconds are 1.111 hours, cut to two decimals. A format outside 0 to 3
// gives an empty cell.
const DurationCase kDurationCases[] = {
    {"clock_zero", 0, 0, u'.', "00:00:00"},
    {"clock_negative", -5, 0, u'.', "00:00:00"},
    {"clock_one_day", 86400, 0, u'.', "24:00:00"},
    {"clock_days", 90061, 0, u'.', "1D 01:01:01"},
    {"seconds", 90061, 1, u'.', "90061"},
    {"minutes_half_to_even_down", 5430, 2, u'.', "90"},
    {"minutes_half_to_even_up", 5490, 2, u'.', "92"},
    {"hours", 5400, 3, u'.', "1.5"},
    {"hours_decimal_comma", 5400, 3, u',', "1,5"},
    {"hours_two_decimals", 4000, 3, u'.', "1.11"},
    {"unknown_format", 5400, 4, u'.', ""},
};

class CsvDurationCells : public ::testing::TestWithParam<DurationCase> {};

// CsvDuration takes the decimal mark from the shared settings, so the last reset keeps a comma
// from reaching later tests. A failed EXPECT does not skip it.
TEST_P(CsvDurationCells, FormatsTheSecondsAsAsked) {
    const DurationCase& c = GetParam();
    Pi_csv_model_set.Reset();
    Pi_csv_model_set.DecimalSeparator = QChar(c.decimal);
    EXPECT_EQ(CsvDuration(c.seconds, c.format), QString::fromUtf8(c.expected));
    Pi_csv_model_set.Reset();
}

INSTANTIATE_TEST_SUITE_P(Cells, CsvDurationCells, ::testing::ValuesIn(kDurationCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Zeros after the decimal mark are dropped, so 3 has no mark at all, and 12.345 rounds up to
// 12,35. The reset brings the period back.
TEST(CsvNumbers, AtMostTwoDecimalsWithTheConfiguredMark) {
    Pi_csv_model_set.Reset();
    Pi_csv_model_set.DecimalSeparator = u',';
    EXPECT_EQ(CsvNumber(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(CsvNumber(3), QStringLiteral("3"));
    EXPECT_EQ(CsvNumber(12.345), QStringLiteral("12,35"));
    Pi_csv_model_set.Reset();
    EXPECT_EQ(CsvNumber(12.5), QStringLiteral("12.5"));
}

using CsvLiveFiles = CsvFolder;

TEST_F(CsvLiveFiles, SettingsTakeTheirDefaultsAndBounds) {
    // An empty Delimiter falls back to the semicolon. The timer of 3 is raised to 5 seconds, and
    // the slow timer of 1 minute to two, which is read back as 120 seconds.
    start("[set]\r\nDelimiter=\r\ntimer=3\r\ntimerSlow=1\r\ndecimal=,\r\n");
    const TPi_csv_model_set& s = Pi_csv_model_set;
    EXPECT_EQ(s.Delimiter, u';');
    EXPECT_EQ(s.QuoteChar, u'"');
    EXPECT_EQ(s.DecimalSeparator, u',');
    EXPECT_EQ(s.getTimerTime(), 5);
    EXPECT_EQ(s.getTimerSlowTime(), 120);
    EXPECT_EQ(s.path_data, dataDir());
    EXPECT_EQ(s.path_cmd, cmdDir());
    // The console counts as working only while its settings file exists; removing the file is
    // enough to switch the answer, with no new start.
    EXPECT_TRUE(PT_Engine.pi_work());
    QFile::remove(home.filePath(QStringLiteral("csv_set.ini")));
    EXPECT_FALSE(PT_Engine.pi_work());
}

TEST_F(CsvLiveFiles, TimerFileBytesForTheFixturePlant) {
    start("[set]\r\ndecimal=,\r\n"
          "[set_crr0]\r\nenable=1\r\ngroup=1\r\nnrc=1\r\ntime_format=0\r\n"
          "c1=72^OEE\r\nc2=2^Nazwa\r\nc3=82\r\nc4=30\r\nc5=500\r\n");
    EXPECT_TRUE(PT_Engine.DAT->save_crr(0).isEmpty());
    EXPECT_EQ(data("crr0.csv"), kBom + "SV;OEE;Nazwa;c3;c4;c5\r\n"
                                       "3;85,5;\"Prasa; 1\";1D 01:01:01;ZL-11;??500\r\n"
                                       "5;3;\"Prasa \"\"2\"\"\";00:00:00;;??500\r\n"
                                       "9;12,35;Prasa 3;01:30:30;;??500\r\n");
}

// Machine 5 has no field here: its duration is zero, so its row depends only on whether the format
// is the clock.
struct FormatCase {
    int format;
    const char* row3;
    const char* row9;
};

TEST_F(CsvLiveFiles, DurationFormatsOfTheTimerFile) {
    // For 90061 seconds the minutes are 1501.02, shown as 1501, and the hours 25.017, shown as
    // 25.02. For 5430 they are 90.5 and 1.508, shown as 90 and 1.51.
    const FormatCase cases[] = {
        {0, "3;1D 01:01:01", "9;01:30:30"},
        {1, "3;90061", "9;5430"},
        {2, "3;1501", "9;90"},
        {3, "3;25.02", "9;1.51"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        // The engine still holds the previous format's start, so it is reset before each new one.
        PT_Engine.Reset();
        start("[set_crr1]\r\nenable=1\r\nheaders=0\r\nc1=82\r\ntime_format=" +
              QByteArray::number(c.format) + "\r\n");
        PT_Engine.DAT->save_crr(1);
        EXPECT_EQ(data("crr1.csv"), kBom + c.row3 + "\r\n5;" + (c.format == 0 ? "00:00:00" : "0") +
                                        "\r\n" + c.row9 + "\r\n");
    }
}

TEST_F(CsvLiveFiles, AGapInTheColumnKeysLeavesAnEmptyParameter) {
    // Two column keys give two columns, read as c1 and c2. The missing c2 prints as nul, and the
    // value asked for under c3 does not appear.
    start("[set_crr0]\r\nenable=1\r\nc1=1\r\nc3=2\r\n");
    PT_Engine.DAT->save_crr(0);
    EXPECT_EQ(data("crr0.csv"), kBom + "SV;c1;c2\r\n3;3;nul\r\n5;5;nul\r\n9;9;nul\r\n");
}

TEST_F(CsvLiveFiles, AGroupOutsideTheTableExportsGroupOne) {
    // Groups 0 and 999 both fall back to group 1, so the first two files must be equal. The third
    // is disabled, and saving it must leave no file.
    start("[set_crr0]\r\nenable=1\r\ngroup=0\r\nheaders=0\r\nc1=1\r\n"
          "[set_crr1]\r\nenable=1\r\ngroup=999\r\nheaders=0\r\nc1=1\r\n"
          "[set_crr2]\r\nenable=0\r\nc1=1\r\n");
    PT_Engine.DAT->save_crr(0);
    PT_Engine.DAT->save_crr(1);
    PT_Engine.DAT->save_crr(2);
    EXPECT_EQ(data("crr0.csv"), kBom + "3;3\r\n5;5\r\n9;9\r\n");
    EXPECT_EQ(data("crr1.csv"), data("crr0.csv"));
    EXPECT_FALSE(QFile::exists(dataDir() + QStringLiteral("crr2.csv")));
}

TEST_F(CsvLiveFiles, OnlyTaskKeepsTheValuesOfTheLastExportWithATask) {
    start("[set_crr0]\r\nenable=1\r\nheaders=0\r\nonlytask=1\r\nc1=30\r\n");
    SVDataCrr[5].Task.id = 12;
    SVDataCrr[5].Task.nazwa = QStringLiteral("ZL-12");
    PT_Engine.DAT->save_crr(0);
    // Between the exports machine 5 loses its task and machine 3 has its task renamed. The second
    // export shows the new name for 3, repeats ZL-12 for 5, and leaves 9 empty because it had no
    // task in either export.
    SVDataCrr[5].Task = TMesTaskRec();
    SVDataCrr[3].Task.nazwa = QStringLiteral("ZL-11b");
    PT_Engine.DAT->save_crr(0);
    EXPECT_EQ(data("crr0.csv"), kBom + "3;ZL-11b\r\n5;ZL-12\r\n9;\r\n");
}

TEST_F(CsvLiveFiles, AListFileKeepsOneHundredTwentyLinesNewestFirst) {
    start("[set_crr_list0]\r\nenable=1\r\ntrigger=shift\r\nheaders=1\r\nc1=7^Zmiana\r\n");
    QByteArray old = kBom + "SV;Zmiana\r\n";
    // The old file is full: a header and 119 rows, numbered downwards so that the newest is on
    // top.
    for (int i = 119; i >= 1; --i)
        old += "old;" + QByteArray::number(i) + "\r\n";
    WriteFile(dataDir() + QStringLiteral("crrlist0.csv"), old);
    // The shift change adds one row for each of the three machines under the header. The limit of
    // 120 includes the header, so 1 + 3 + 116 lines remain: old rows 119 to 4 stay, and 3, 2 and 1
    // fall off the end.
    PT_Engine.change_shift(4);
    const QList<QByteArray> lines = data("crrlist0.csv").split('\n');
    ASSERT_EQ(lines.size(), 121); // 120 lines and the empty rest after the last CR LF
    EXPECT_EQ(lines[0], kBom + "SV;Zmiana\r");
    EXPECT_EQ(lines[1], "3;4\r");
    EXPECT_EQ(lines[3], "9;4\r");
    EXPECT_EQ(lines[4], "old;119\r");
    EXPECT_EQ(lines[119], "old;4\r");
    EXPECT_EQ(Pi_csv_model_set.shift_count, 1);
}

TEST_F(CsvLiveFiles, ATaskListTakesOneRowOfTheClosedTask) {
    start("[set_crr_list1]\r\nenable=1\r\ntrigger=TASK\r\nc1=30\r\nc2=32\r\n"
          "[set_crr_list2]\r\nenable=1\r\ntrigger=month\r\nc1=30\r\n");
    // A task change adds one row for the machine named, not one for each machine of the group. The
    // trigger is matched in capitals here and in small letters in the shift test. The list waiting
    // for a month gets no file.
    PT_Engine.change_task(3);
    PT_Engine.change_task(3);
    EXPECT_EQ(data("crrlist1.csv"), kBom + "3;ZL-11;11\r\n3;ZL-11;11\r\n");
    EXPECT_FALSE(QFile::exists(dataDir() + QStringLiteral("crrlist2.csv")));
    EXPECT_EQ(Pi_csv_model_set.task_count, 2);
}

TEST_F(CsvLiveFiles, TheFastTimerWritesEveryPeriodOnTheStationClock) {
    start("[set]\r\ntimer=7\r\ntimeron=1\r\n[set_crr0]\r\nenable=1\r\nc1=1\r\n");
    const QString file = dataDir() + QStringLiteral("crr0.csv");
    // Six seconds pass without a file; the seventh completes the period.
    for (int s = 1; s <= 6; ++s) {
        clock.AdvanceMs(1000);
        PT_Engine.Poll();
    }
    EXPECT_FALSE(QFile::exists(file));
    clock.AdvanceMs(1000);
    PT_Engine.Poll();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(PT_Engine.DAT->csv_crr[0]->count_save, 1);
    // A jump of a whole period needs just one poll to give one more save.
    clock.AdvanceMs(7000);
    PT_Engine.Poll();
    EXPECT_EQ(PT_Engine.DAT->csv_crr[0]->count_save, 2);
}

// An edit of the period in csv_set.ini acts when the running period next restarts, without a
// restart of the station; the timer line shows the period read.
TEST_F(CsvLiveFiles, AnEditedPeriodActsAtTheNextRestartOfTheTimer) {
    start("[set]\r\ntimer=7\r\ntimeron=1\r\n[set_crr0]\r\nenable=1\r\nc1=1\r\n");
    const auto seconds = [&](int n) {
        for (int s = 0; s < n; ++s) {
            clock.AdvanceMs(1000);
            PT_Engine.Poll();
        }
    };
    // A reference, so each check reads the counter as it is then. It relies on the same file
    // object staying in place when the settings are read again.
    const int& saves = PT_Engine.DAT->csv_crr[0]->count_save;
    seconds(7);
    ASSERT_EQ(saves, 1);
    // The file is written directly, because start would initialise the engine again and the
    // running period would not be tested.
    WriteFile(home.filePath(QStringLiteral("csv_set.ini")),
              "[set]\r\ntimer=10\r\ntimeron=1\r\n[set_crr0]\r\nenable=1\r\nc1=1\r\n");
    seconds(7); // the period running when the file changed keeps its 7 s
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(Pi_csv_model_set.getTimesStatus().contains(QStringLiteral("[00:10s.]")))
        << Pi_csv_model_set.getTimesStatus().toStdString();
    // The 10-second period began with the save at second 14, so the next is due at second 24: nine
    // seconds bring nothing and the tenth brings the third save.
    seconds(9);
    EXPECT_EQ(saves, 2) << "the old period of 7 s still in force";
    seconds(1);
    EXPECT_EQ(saves, 3);
}

TEST_F(CsvLiveFiles, AFileThatCannotBeWrittenIsCountedAndNamed) {
    // path_data names a folder that is not created, so the file cannot be opened for writing.
    start("[set]\r\npath_data=" + home.filePath(QStringLiteral("missing")).toUtf8() +
          "\r\n[set_crr0]\r\nenable=1\r\nc1=1\r\n");
    // Read after the start, so that the difference counts only the failure of save_crr; the file's
    // own counter must be exactly 1.
    const int before = Pi_csv_model_set.count_err_open;
    EXPECT_EQ(PT_Engine.DAT->save_crr(0),
              QStringLiteral("err open Upd ") + home.filePath(QStringLiteral("missing/crr0.csv")));
    EXPECT_EQ(PT_Engine.DAT->csv_crr[0]->count_err_open, 1);
    EXPECT_EQ(Pi_csv_model_set.count_err_open, before + 1);
}

TEST_F(CsvLiveFiles, InformationTextsNameTheSettings) {
    start("[set_crr0]\r\nenable=1\r\nnrc=2\r\ntime_format=1\r\nonlytask=1\r\nc1=1\r\n");
    const QString info = PT_Engine.DAT->csv_crr[0]->html_config_info();
    // The section has no group key, so group 1 is shown with its name.
    EXPECT_TRUE(info.contains(QStringLiteral("grupa<ind=\"100\">[1]   Tłocznia<br>")));
    EXPECT_TRUE(info.contains(QStringLiteral("podstawa<ind=\"100\">[2] b. zlecenie<br>")));
    EXPECT_TRUE(info.contains(QStringLiteral("format czasu<ind=\"100\">[1] czas w sekundach")));
    EXPECT_TRUE(info.contains(QStringLiteral("Tylko act. task<ind=\"100\">TAK<br>")));
    // The timer key is absent as well, and the text shows the 5 seconds in force.
    EXPECT_TRUE(
        Pi_csv_model_set.html_info.contains(QStringLiteral("Timer czas<ind=\"140\">5 sec.")));
}

} // namespace
