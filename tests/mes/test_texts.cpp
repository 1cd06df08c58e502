// The texts of the counters and OEE objects are formatted when first read: they must read
// exactly as the texts formatted with the figures always did (recorded in data/), whatever was
// read before, and the same on every thread that reads them at once.

#include "text_cases.h"

#define TXT_ST ct.STText()
#define TXT_PB ct.PBText()
#define TXT_CYKL ct.CyklText()
#define TXT_ANDON(k) ct.AndonText()[k]
#define TXT_COP oee.COPText()
#define TXT_D oee.DText()
#define TXT_W oee.WText()
#define TXT_J oee.JText()
#define TXT_UR oee.URText()
#define TXT_OEE oee.OEEText()
#define TXT_CAV oee.CAVText()
#include "text_dump.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace mestest;

// The recorded texts per case name (cases with the same name are numbered from 1 on).
std::map<std::string, QStringList> Recorded() {
    std::map<std::string, QStringList> out;
    QFile f(QStringLiteral(MES_TEST_DATA "counter_oee_texts.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QString name;
    std::map<std::string, int> seen;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        if (raw.isEmpty())
            continue;
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QStringLiteral("# "))) {
            name = line.mid(2);
            name += QLatin1Char('#') + QString::number(++seen[name.toStdString()]);
            continue;
        }
        out[name.toStdString()] << line;
    }
    return out;
}

std::vector<std::pair<std::string, TTextCase>> NamedCases() {
    std::vector<std::pair<std::string, TTextCase>> out;
    std::map<std::string, int> seen;
    for (const TTextCase& c : TextCases())
        out.emplace_back(std::string(c.name) + "#" + std::to_string(++seen[c.name]), c);
    return out;
}

void ExpectSame(const QStringList& got, const QStringList& want) {
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], want[i]);
}

TEST(LazyTexts, ReadAsTheRecordedTexts) {
    const auto recorded = Recorded();
    ASSERT_FALSE(recorded.empty()) << "no recorded texts in " MES_TEST_DATA;
    for (const auto& [name, c] : NamedCases()) {
        SCOPED_TRACE(name);
        TSVCountersClass ct;
        TMesOEE oee;
        Apply(c, ct, oee);
        const auto it = recorded.find(name);
        ASSERT_NE(it, recorded.end());
        ExpectSame(DumpTexts(ct, oee), it->second);
    }
}

// Texts read right after the figures (eager) against texts read after other records and
// settings went through the same objects, with and without reads in between.
TEST(LazyTexts, LaterReadsEqualReadsRightAfterTheFigures) {
    const auto cases = NamedCases();
    TSVCountersClass ct;
    TMesOEE oee;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        TSVCountersClass fresh;
        TMesOEE freshOee;
        Apply(cases[i].second, fresh, freshOee);
        const QStringList eager = DumpTexts(fresh, freshOee);

        // The previous case was read fully; the one before it only in part.
        Apply(cases[(i + 1) % cases.size()].second, ct, oee);
        (void)ct.PBText();
        (void)oee.OEEText();
        Apply(cases[i].second, ct, oee);
        ExpectSame(DumpTexts(ct, oee), eager);
        // A second calc over the same record keeps the texts as they are.
        oee.calc();
        ExpectSame(DumpTexts(ct, oee), eager);
        // Settings changed after the figures, before any read, do not reach their texts.
        TSVCountersClass unread;
        TMesOEE unreadOee;
        Apply(cases[i].second, unread, unreadOee);
        unread.CFG.time_str_zero = !unread.CFG.time_str_zero;
        unreadOee.dwe.oee_format = QStringLiteral("0%");
        unreadOee.dwe.mp_notloss = !unreadOee.dwe.mp_notloss;
        unreadOee.dwe.przezbrajanie_tryb = uint8_t((unreadOee.dwe.przezbrajanie_tryb + 1) % 4);
        ExpectSame(DumpTexts(unread, unreadOee), eager);
        // A copy keeps the texts of its original.
        const TSVCountersClass copy = unread;
        const TMesOEE copyOee = unreadOee;
        EXPECT_EQ(copy.STText().time_str, fresh.STText().time_str);
        EXPECT_EQ(copyOee.OEEText().AsString, freshOee.OEEText().AsString);
    }
}

TEST(LazyTexts, EmptyBeforeAnyFigures) {
    TSVCountersClass ct;
    TMesOEE oee;
    for (const QString& line : DumpTexts(ct, oee))
        EXPECT_TRUE(line.endsWith(QLatin1Char('='))) << line.toStdString();
}

// Several readers ask for the texts of freshly computed objects at the same moment; each must
// get the whole text, formatted once.
TEST(LazyTexts, ReadersOnSeveralThreadsGetTheSameTexts) {
    const auto cases = NamedCases();
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        TSVCountersClass ct;
        TMesOEE oee;
        Apply(c, ct, oee);
        TSVCountersClass ref;
        TMesOEE refOee;
        Apply(c, ref, refOee);
        const QStringList want = DumpTexts(ref, refOee);
        std::vector<QStringList> got(6);
        std::vector<std::thread> readers;
        for (size_t r = 0; r < got.size(); ++r)
            readers.emplace_back([&, r] { got[r] = DumpTexts(ct, oee); });
        for (std::thread& t : readers)
            t.join();
        for (const QStringList& g : got)
            ExpectSame(g, want);
    }
}

} // namespace
