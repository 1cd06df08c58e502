// A reload while other threads read the configuration: a reader holding the read lock sees
// one whole configuration, before or after the reload, never parts of both, and the shift
// calendar of the scheme it names. The lock's rules are counted as they are broken.

#include "cfg_fixture.h"
#include "uMES_BASE.h"
#include "uMES_SVARRAY.h"
#include "uMES_Shift.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A plant whose every machine name, group size, port and shift scheme tell which text it came
// from.
QByteArray Plant(char tag, int port, int members, int scheme) {
    std::string t = "[gbl]\ntcp=" + std::to_string(port) + "\nshift=" + std::to_string(scheme) +
                    "\n[M1]\nname=" + tag + "\n";
    for (int n = 1; n <= kMaxSV; ++n)
        t += "[V" + std::to_string(n) + "]\nuse=1\nmodel=1\nname=" + tag + std::to_string(n) + "\n";
    for (int g = 1; g <= kMaxGroups; ++g) {
        t += "[G" + std::to_string(g) + "]\nuse=1\nname=" + tag + "\nlistax=";
        for (int k = 1; k <= members; ++k)
            t += (k > 1 ? "," : "") + std::to_string((g + k) % kMaxSV + 1);
        t += "\n";
    }
    return QByteArray::fromStdString(t);
}

struct PlantShape {
    char tag;
    int port;
    int members;
    int scheme;
};

// A ends on the scheme every text without one has, for the tests after this one.
constexpr PlantShape kA{'A', 7500, 60, 0};
constexpr PlantShape kB{'B', 7700, 20, 2};

TShiftDef SchemeOf(const PlantShape& p) {
    TMes_shift s;
    s.SetDef(uint8_t(p.scheme));
    return s.def;
}

// One consistent read; false when the tables mix two configurations.
bool ReadIsWhole() {
    TMesCfgReadLock lock;
    const PlantShape& p = masterCFG.port_bazowy == kA.port ? kA : kB;
    const QChar tag = QLatin1Char(p.tag);
    if (masterCFG.port_bazowy != p.port || cfg_model[1].nazwa != QString(tag))
        return false;
    // The calendar of the scheme the text names, every hour in a shift.
    static const TShiftDef kSchemes[2] = {SchemeOf(kA), SchemeOf(kB)};
    const TShiftDef& scheme = kSchemes[&p == &kA ? 0 : 1];
    if (mes_shift.def_nr != p.scheme || mes_shift.def.ztable != scheme.ztable ||
        mes_shift.def.hstart != scheme.hstart)
        return false;
    for (int n = 1; n <= kMaxSV; ++n) {
        const QString& name = cfg_sv[size_t(n)].nazwa;
        if (name.isEmpty() || name[0] != tag)
            return false;
    }
    for (int g = 1; g <= kMaxGroups; ++g) {
        const TcfgGrupa& gr = cfg_grupa[size_t(g)];
        int count = 0;
        for (const TcfgGrupaSV& s : gr.lsv) {
            if (s.id == 0)
                continue;
            ++count;
            if (s.nazwa.isEmpty() || s.nazwa[0] != tag)
                return false;
        }
        if (count != p.members || gr.nazwa != QString(tag))
            return false;
    }
    return true;
}

TEST(CfgReload, ReadersSeeOneWholeConfiguration) {
    MES_ResetGlobals();
    TQMES_CFG_Set set;
    const QByteArray a = Plant(kA.tag, kA.port, kA.members, kA.scheme);
    const QByteArray b = Plant(kB.tag, kB.port, kB.members, kB.scheme);
    ASSERT_TRUE(set.LoadConfigFromText(a));
    ASSERT_TRUE(ReadIsWhole());

    constexpr int kReaders = 4;
    constexpr int kReloads = 16;
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::atomic<long> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                if (!ReadIsWhole())
                    torn.fetch_add(1);
                reads.fetch_add(1);
            }
        });
    }
    // Each reload starts only after the readers have made progress, so reads and reloads
    // really interleave; no clock is involved.
    auto waitForReads = [&](long atLeast) {
        while (reads.load() < atLeast)
            std::this_thread::yield();
    };
    const uint64_t generation = MES_CFG_Generation();
    for (int i = 0; i < kReloads; ++i) {
        waitForReads(reads.load() + kReaders);
        ASSERT_TRUE(set.LoadConfigFromText(i % 2 == 0 ? b : a));
    }
    waitForReads(reads.load() + kReaders);
    stop = true;
    for (std::thread& t : readers)
        t.join();

    EXPECT_EQ(torn.load(), 0);
    EXPECT_GE(reads.load(), long(kReaders) * (kReloads + 1));
    EXPECT_EQ(MES_CFG_Generation(), generation + kReloads);
    // The last text loaded was A: its longer member lists are whole again.
    EXPECT_TRUE(ReadIsWhole());
    EXPECT_EQ(masterCFG.port_bazowy, kA.port);
    MES_ResetGlobals();
}

// Every breach of the lock's rules is counted where it happens, whether or not a reload meets
// it: the order (the configuration before the model), one hold per thread, a hold for a read
// off the main thread, and one hold for a read that must be of one configuration.
TEST(CfgReload, BreachesOfTheLockRulesAreCounted) {
    TestCoreApp();
    struct Case {
        const char* name;
        bool offMain;
        std::function<void()> run;
        uint64_t breaches;
    };
    const Case cases[] = {
        {"the configuration, then the model", true,
         [] {
             TMesCfgReadLock cfg;
             TSVAReadLock sva;
             (void)ModelOfSV(1);
         },
         0},
        {"the model, then the configuration", true,
         [] {
             TSVAReadLock sva;
             TMesCfgReadLock cfg;
         },
         1},
        {"the main thread's model write, then the configuration", false,
         [] {
             TSVAWriteLock sva;
             TMesCfgWriteLock cfg;
         },
         1},
        {"a second hold on one thread", true,
         [] {
             TMesCfgReadLock cfg;
             TMesCfgReadLock again;
         },
         1},
        {"a hold after the first one ended", true,
         [] {
             { TMesCfgReadLock cfg; }
             TMesCfgReadLock again;
             (void)ModelOfSV(1);
         },
         0},
        {"one read of one configuration under one hold", true,
         [] {
             TMesCfgOneRead one;
             TMesCfgReadLock cfg;
         },
         0},
        {"one read of one configuration under two holds", true,
         [] {
             TMesCfgOneRead one;
             { TMesCfgReadLock cfg; }
             TMesCfgReadLock again;
         },
         1},
        {"a read off the main thread without a hold", true, [] { (void)ModelOfSV(1); }, 1},
        {"a read on the main thread", false, [] { (void)ModelOfSV(1); }, 0},
    };
    for (const Case& c : cases) {
        const uint64_t before = MES_CFG_LockFaults();
        if (c.offMain)
            std::thread(c.run).join();
        else
            c.run();
        EXPECT_EQ(MES_CFG_LockFaults() - before, c.breaches) << c.name;
    }
}

} // namespace
