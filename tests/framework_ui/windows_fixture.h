#pragma once
// What the framework window tests share: the widget application, an embedded database with
// the main schema and one with the photo-base schema, and a dialog facade that records what
// the windows show and answers their questions and prompts from a script.

#include "test_app.h"
#include "test_db_fixture.h"
#include "test_dialog.h"

#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "ui_driver.h"

#include <QtCore/QDir>
#include <QtWidgets/QAbstractButton>

#include <deque>

namespace fwwin {

class ScriptDialog : public TTestDialog {
public:
    std::deque<QString> newPasswords;
    std::deque<int> popups;
    std::deque<bool> yesNo; // answers in order; `answer` once they run out
    QStringList notes;      // timed messages
    QString GetNewPassword() override {
        if (newPasswords.empty())
            return {};
        QString p = newPasswords.front();
        newPasswords.pop_front();
        return p;
    }
    int TagPopUpEx(const TTagPUPTable&, const QString&) override {
        if (popups.empty())
            return -1;
        const int i = popups.front();
        popups.pop_front();
        return i;
    }
    bool YesNo(const QString& html, bool red) override {
        if (!yesNo.empty()) {
            answer = yesNo.front();
            yesNo.pop_front();
        }
        return TTestDialog::YesNo(html, red);
    }
    void MSG_Show(const QString& html, int, int) override { notes << html; }
    QString folder; // the folder picker's answer; empty: cancelled
    QString GetFolder(const QString&, const QString&, const QString&) override { return folder; }
};

// A click on a save button answered with a name whose file, with the extension the window
// adds, cannot be written (a folder holds that name): the window warns that it could not.
inline void SaveIsRefused(QAbstractButton* save, const QString& folder, const QString& extension,
                          ScriptDialog* dialog) {
    const qsizetype before = dialog->warnings.size();
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("zajete.") + extension));
    ui_driver::Answer(ui_driver::ChooseFile(folder + QStringLiteral("/zajete")));
    userinput::ClickButton(save);
    EXPECT_TRUE(ui_driver::AllAnswered());
    ASSERT_EQ(dialog->warnings.size(), before + 1);
    EXPECT_TRUE(dialog->warnings.last().startsWith(QStringLiteral("Nie można zapisać pliku ")));
}

inline ScriptDialog* InstallDialog() {
    TestApp();
    auto d = std::make_unique<ScriptDialog>();
    ScriptDialog* p = d.get();
    HBX.InstallDialog(std::move(d));
    return p;
}

inline QString MainPath() {
    TestApp();
    static const QString p =
        dbtest::MakeDatabase(QStringLiteral("fw_windows.fdb"), HBX_SchemaScript(THBX_Schema::Main));
    return p;
}

inline QString FotoPath() {
    TestApp();
    static const QString p =
        dbtest::MakeDatabase(QStringLiteral("fw_foto.fdb"), HBX_SchemaScript(THBX_Schema::Foto));
    return p;
}

// A test on the main-schema database with the scripted dialog; every queued window answer
// must have run by the end.
class MainDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = InstallDialog();
        const QString path = MainPath();
        ASSERT_FALSE(path.isEmpty());
        conn = std::make_unique<dbtest::Conn>(path);
        ASSERT_TRUE(conn->db.Connected());
    }
    void TearDown() override { EXPECT_TRUE(ui_driver::AllAnswered()); }
    ScriptDialog* dialog = nullptr;
    std::unique_ptr<dbtest::Conn> conn;
};

} // namespace fwwin
