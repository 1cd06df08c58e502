// The one start-up call of a windowed program: the windowed facade, the value dialogs of the
// editor fields, the export window and Qt's own texts in Polish are all in place after it.

#include "UQ_dialog_link.h"
#include "hbx_windowed_toolkit.h"
#include "thbx_dialog_window.h"
#include "uHBXC_Export_Form.h"
#include "uHBXC_export.h"
#include "uHBX_CORE.h"
#include "uHBX_RES_DM.h"

#include "hbx_program_face.h"
#include "test_app.h"
#include "test_common.h"
#include "window_check.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// The value dialogs and the export window the toolkit installs are taken away again at the end
// of a case: an editor field of a later case would otherwise open a modal day picker and wait.
struct ValueDialogsCleared {
    ValueDialogsCleared() { Clear(); }
    ~ValueDialogsCleared() { Clear(); }
    ValueDialogsCleared(const ValueDialogsCleared&) = delete;
    ValueDialogsCleared& operator=(const ValueDialogsCleared&) = delete;
    static void Clear() {
        fget_integer_pointer = nullptr;
        fget_float_pointer = nullptr;
        fget_date_pointer = nullptr;
        fget_datetime_pointer = nullptr;
        THBX_Exporter::InstallWindow(nullptr);
    }
};

} // namespace

TEST(WindowedToolkit, InstallsTheFacadeTheValueDialogsAndTheExportWindow) {
    TestApp();
    const ValueDialogsCleared cleared;

    HBX_InstallWindowedToolkit();
    EXPECT_NE(dynamic_cast<THBX_DialogWindow*>(HBX.D), nullptr);
    EXPECT_NE(HBX_RES_DM, nullptr);
    EXPECT_NE(fget_integer_pointer, nullptr);
    EXPECT_NE(fget_float_pointer, nullptr);
    EXPECT_NE(fget_date_pointer, nullptr);
    EXPECT_NE(fget_datetime_pointer, nullptr);

    // Firing an exporter opens the export window with its fields.
    THBX_Exporter e;
    e.DS.rowCount = [] { return 1; };
    e.DS.value = [](int, const QString&) { return QVariant(QStringLiteral("x")); };
    e.w_name = QStringLiteral("Towary");
    e.AddStr(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"));
    QString opened;
    QTimer::singleShot(0, [&] {
        if (auto* f = qobject_cast<THBXC_Export_Form*>(QApplication::activeModalWidget())) {
            opened = f->metaObject()->className();
            QTest::keyClick(f, Qt::Key_Escape);
        }
    });
    e.Fire();
    EXPECT_EQ(opened, QStringLiteral("THBXC_Export_Form"));
}

TEST(WindowedToolkit, QtsStandardButtonsSpeakPolishAfterIt) {
    TestApp();
    const ValueDialogsCleared cleared;
    HBX_InstallWindowedToolkit();
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(dir + QStringLiteral("/qtbase_pl.qm")))
        GTEST_SKIP() << "Qt's Polish translation is not installed in " << dir.toStdString()
                     << " (Debian: qt6-translations-l10n)";
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Anuluj"));
}

// The start sets the faces the windows draw in over whatever the machine gives: Liberation Sans
// 9 pt, the captions' symbols in DejaVu Sans; a window of those captions drawn after it passes
// the check, every character in a face the install names.
TEST(WindowedToolkit, TheWindowsDrawInTheFacesTheInstallNamesAfterIt) {
    TestApp();
    const ValueDialogsCleared cleared;
    const QFont kept = QApplication::font();
    const auto back = qScopeGuard([&] { QApplication::setFont(kept); });
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 12)); // a machine's own
    HBX_InstallWindowedToolkit();
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QApplication::font().pointSize(), 9);
    const QString symbols = QStringLiteral("⌨↻✓▦◷⌫⇧▾");
    QDialog w;
    auto* row = new QHBoxLayout(&w);
    for (const char32_t c : symbols.toUcs4()) {
        SCOPED_TRACE(uint(c));
        EXPECT_EQ(wcheck::detail::FaceOf(QApplication::font(), c), QStringLiteral("DejaVu Sans"));
        row->addWidget(new QPushButton(QString::fromUcs4(&c, 1) + QStringLiteral(" Zapisz"), &w));
    }
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(wcheck::Check(w, QStringLiteral("QDialog")), int(symbols.size()));
}

namespace {

// What a program prints when run with args, empty when it fails.
QString Output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

// Every face the programs draw with is of a package the install names: the file fontconfig
// finds for the face belongs to a Debian package of scripts/install-deps.
TEST(WindowedToolkit, TheInstallNamesThePackageOfEveryFace) {
    const QString deps =
        QString::fromUtf8(ReadFile(QStringLiteral(VINTU_SOURCE_DIR "/scripts/install-deps")));
    ASSERT_FALSE(deps.isEmpty());
    if (QStandardPaths::findExecutable(QStringLiteral("fc-match")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty())
        GTEST_SKIP() << "no fontconfig or no Debian package database here";
    for (const QString& face : HBX_ProgramFaces()) {
        SCOPED_TRACE(face.toStdString());
        const QStringList found =
            Output(QStringLiteral("fc-match"),
                   {QStringLiteral("-f"), QStringLiteral("%{family}|%{file}"), face})
                .split(u'|');
        ASSERT_EQ(found.size(), 2);
        EXPECT_TRUE(found[0].split(u',').contains(face))
            << "not installed: " << found[0].toStdString();
        const QString owner =
            Output(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), found[1]});
        const QString package = owner.section(u':', 0, 0).trimmed();
        ASSERT_FALSE(package.isEmpty()) << found[1].toStdString() << " is of no package";
        const QRegularExpression named(QStringLiteral("(^|\\s)") +
                                       QRegularExpression::escape(package) +
                                       QStringLiteral("(\\s|$)"));
        EXPECT_TRUE(named.match(deps).hasMatch())
            << package.toStdString() << " is not installed by scripts/install-deps";
    }
}
