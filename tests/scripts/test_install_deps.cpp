// scripts/install-deps: with every package present it must not run the package manager (a
// machine without the package registry builds and tests all the same); with one missing it
// installs exactly that one. The package manager is replaced by recorders on PATH; the
// installed state comes from the real dpkg-query.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

void WriteScript(const QString& path, const QByteArray& body) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + body);
    f.close();
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

struct Case {
    const char* name;
    const char* hidden; // a package the dpkg-query stand-in reports as not installed; "" none
    std::vector<std::string> calls;
};

class InstallDeps : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(InstallDeps, RunsThePackageManagerOnlyForWhatIsMissing) {
    const Case& c = GetParam();
    const QString realQuery = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    if (realQuery.isEmpty())
        GTEST_SKIP() << "no dpkg-query: not a Debian system";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString log = dir.filePath(QStringLiteral("calls.log"));
    // Each stand-in records its arguments; sudo runs what it was given.
    for (const char* tool : {"apt-get", "debconf-set-selections"})
        WriteScript(bin + QLatin1Char('/') + QLatin1String(tool),
                    QByteArray("echo \"") + tool + " $*\" >> \"$CALLS_LOG\"\n");
    WriteScript(bin + QStringLiteral("/sudo"), "\"$@\"\n");
    if (*c.hidden)
        WriteScript(bin + QStringLiteral("/dpkg-query"),
                    QByteArray("for a; do last=\"$a\"; done\n"
                               "if [ \"$last\" = \"") +
                        c.hidden +
                        "\" ]; then echo 'unknown ok not-installed'; exit 0; fi\n"
                        "exec \"$REAL_DPKG_QUERY\" \"$@\"\n");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("CALLS_LOG"), log);
    env.insert(QStringLiteral("REAL_DPKG_QUERY"), realQuery);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(INSTALL_DEPS), {});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    std::vector<std::string> calls;
    QFile f(log);
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty() && !line.startsWith("debconf-set-selections"))
                calls.push_back(line.toStdString());
    }
    EXPECT_EQ(calls, c.calls) << "a package named in the script is not installed here, or is "
                                 "named by a name that is no installed package";
}

INSTANTIATE_TEST_SUITE_P(
    Packages, InstallDeps,
    ::testing::Values(Case{"EverythingPresent", "", {}},
                      Case{"OneMissing",
                           "qt6-svg-dev",
                           {"apt-get update -qq",
                            "apt-get install -y -qq --no-install-recommends qt6-svg-dev"}}),
    [](const auto& tc) { return std::string(tc.param.name); });
