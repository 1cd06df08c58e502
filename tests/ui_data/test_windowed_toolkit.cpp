// The one start-up call of a windowed program: the windowed facade, the value dialogs of the
// editor fields, the export window and Qt's own texts in Polish are all in place after it.

#include "UQ_dialog_link.h"
#include "hbx_windowed_toolkit.h"
#include "thbx_dialog_window.h"
#include "uHBXC_Export_Form.h"
#include "uHBXC_export.h"
#include "uHBX_CORE.h"
#include "uHBX_RES_DM.h"

#include "drawn_faces.h"
#include "hbx_program_face.h"
#include "test_app.h"
#include "test_common.h"
#include "window_check.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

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

// What a face has no character for is drawn by the DejaVu face it asks for behind it, not by
// whatever face a machine falls back to: on a machine whose fontconfig answers the face's missing
// characters with another face first (here another face of the install that has them all, put
// before the machine's own fallbacks), each of the captions' symbols is still drawn in the DejaVu
// face. (The size is one no other case draws, so the faces are looked up anew.)
TEST(WindowedToolkit, TheSymbolsAreDrawnInTheDejaVuFaceBehindEachFace) {
    TestApp();
    struct Case {
        THBX_Face face;
        QString machines; // the face a machine falls back to first
        QString symbols;  // the face that draws the symbols
    };
    const Case cases[] = {
        {THBX_Face::Sans, QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans")},
        {THBX_Face::Mono, QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")},
    };
    for (const Case& c : cases) {
        const QString first = HBX_Families(c.face).first();
        SCOPED_TRACE(first.toStdString());
        QFont::insertSubstitution(first, c.machines);
        const auto back = qScopeGuard([&] { QFont::removeSubstitutions(first); });
        const QFont f = HBX_Font(c.face, 27);
        for (const char32_t s : QStringLiteral("⌨↻✓▦◷⌫⇧▾").toUcs4()) {
            SCOPED_TRACE(uint(s));
            EXPECT_EQ(wcheck::detail::FaceOf(f, s), c.symbols);
        }
    }
}

// Every face the programs' windows draw with is of a package the install names: a window of a
// text in each face the programs ask for, upright and bold, with the captions' symbols is
// checked, and every face the check found drawing a character in this program, in that window
// and in those pictured before it, comes from a file fontconfig gives of a Debian package of
// scripts/install-deps. A font asked for by a generic name fails it wherever fontconfig answers
// that name with a face of another package.
TEST(WindowedToolkit, TheInstallNamesThePackageOfEveryFace) {
    TestApp();
    if (QStandardPaths::findExecutable(QStringLiteral("fc-match")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty())
        GTEST_SKIP() << "no fontconfig or no Debian package database here";
    QDialog w;
    auto* rows = new QVBoxLayout(&w);
    for (const THBX_Face face : {THBX_Face::Sans, THBX_Face::Mono, THBX_Face::Code})
        for (const bool bold : {false, true}) {
            QFont f = HBX_Font(face, 9);
            f.setBold(bold);
            auto* l = new QLabel(QStringLiteral("Zażółć gęślą jaźń 0123 ⌨↻✓▦◷⌫⇧▾"), &w);
            l->setFont(f);
            rows->addWidget(l);
        }
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(wcheck::Check(w, QStringLiteral("QDialog")), 6);
    const std::vector<wcheck::TDrawnFace> faces = wcheck::DrawnFaces();
    QStringList drawn;
    for (const wcheck::TDrawnFace& f : faces) {
        SCOPED_TRACE(QStringLiteral("%1 weight %2 style %3")
                         .arg(f.family)
                         .arg(f.weight)
                         .arg(int(f.style))
                         .toStdString());
        drawn << f.family;
        EXPECT_TRUE(f.judged);
        ASSERT_FALSE(f.file.isEmpty()) << "fontconfig gives no file";
        EXPECT_FALSE(f.package.isEmpty()) << f.file.toStdString() << " is of no package";
        EXPECT_TRUE(f.named) << f.file.toStdString() << " is of " << f.package.toStdString()
                             << ", which scripts/install-deps does not install";
    }
    for (const QString& face : HBX_ProgramFaces())
        EXPECT_TRUE(drawn.contains(face)) << face.toStdString() << " drew none of the texts";
}
