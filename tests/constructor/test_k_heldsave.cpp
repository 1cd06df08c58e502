// The supervisor and the assistant editor when another program holds row 1 of the
// configuration: the refused save leaves this program's text as it was loaded, so an edit the
// user then cancels is not stored by the next save of another window; a row let go while the
// save waits for it takes the edit.

#include "k_fixture.h"
#include "k_press.h"
#include "test_row_holder.h"

#include "uAsystent_edit.h"
#include "uK_DialogParts.h"
#include "uMODEL_0_EDYTOR.h"
#include "uNADZORCA_EDIT.h"

#include <QtCore/QDeadlineTimer>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Another program that holds row 1 until a save of this one waits for the row, then lets go.
// It watches for the wait through the database's monitoring tables on a connection of its
// own; a wait it does not see within the time given lets the row go all the same.
class LetGoWhenWaitedFor {
public:
    explicit LetGoWhenWaitedFor(const QString& path) : thread_([this, path] { Run(path); }) {
        std::unique_lock g(m_);
        cv_.wait(g, [this] { return started_; });
    }
    ~LetGoWhenWaitedFor() {
        if (thread_.joinable())
            thread_.join();
    }
    LetGoWhenWaitedFor(const LetGoWhenWaitedFor&) = delete;
    LetGoWhenWaitedFor& operator=(const LetGoWhenWaitedFor&) = delete;

    // Empty when the row is held.
    QString Error() const {
        std::lock_guard g(m_);
        return error_;
    }
    // Once the row is let go.
    bool SawTheWait() {
        if (thread_.joinable())
            thread_.join();
        return sawWait_;
    }

private:
    void Run(const QString& path) {
        const QString name = QStringLiteral("dbtest_watch_%1").arg(quintptr(this));
        {
            dbtest::RowHolder other(
                path, QStringLiteral("update CFG_CFG set ini = 'zajete' where id = 1"));
            QSqlDatabase watch = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            watch.setDatabaseName(path);
            watch.setUserName(QStringLiteral("SYSDBA"));
            const bool watching = other.Holding() && watch.open();
            {
                std::lock_guard g(m_);
                error_ = !other.Holding() ? other.Error()
                         : !watching      ? QStringLiteral("no watching connection")
                                          : QString();
                started_ = true;
            }
            cv_.notify_all();
            QDeadlineTimer deadline(10000);
            while (watching && !sawWait_ && !deadline.hasExpired()) {
                // Each look in a transaction of its own: the monitoring tables hold still
                // within one.
                watch.transaction();
                QSqlQuery q(watch);
                sawWait_ = q.exec(QStringLiteral(
                               "select count(*) from mon$statements s "
                               "where s.mon$attachment_id <> current_connection "
                               "and s.mon$state = 1 and s.mon$sql_text containing 'CFG_CFG' "
                               "and s.mon$sql_text containing 'WITH LOCK'")) &&
                           q.next() && q.value(0).toInt() > 0;
                q.finish();
                watch.commit();
                if (!sawWait_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            other.Release();
            watch.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    mutable std::mutex m_;
    std::condition_variable cv_;
    bool started_ = false;
    QString error_;
    bool sawWait_ = false;
    std::thread thread_;
};

class KHeldSave : public ktest::Fixture {
protected:
    // The plant as loaded, with assistant 1 as well, and no message shown yet.
    void Plant() {
        dialog->stops.clear();
        StorePlant(ktest::PlantLines() << QStringLiteral("[AS1]") << QStringLiteral("use=1")
                                       << QStringLiteral("name=Licznik") << QStringLiteral("asv=1")
                                       << QStringLiteral("mode=2"));
    }

    // One of the two editors, built on its section, shown, with the name typed over.
    struct Editor {
        const char* name;
        const char* section;
        const char* loadedName;
        std::function<std::unique_ptr<QDialog>(TpFIBQuery*)> open;
    };
    static std::vector<Editor> Editors() {
        return {{"supervisor editor", "V1", "Prasa 1",
                 [](TpFIBQuery* q) -> std::unique_ptr<QDialog> {
                     auto e = std::make_unique<TNADZORCA_EDIT>();
                     e->nr = 1;
                     e->query = q;
                     e->BuildForm();
                     return e;
                 }},
                {"assistant editor", "AS1", "Licznik", [](TpFIBQuery*) -> std::unique_ptr<QDialog> {
                     auto e = std::make_unique<TAsystent_edit>();
                     e->nr = 1;
                     e->Build();
                     return e;
                 }}};
    }
    std::unique_ptr<QDialog> OpenAndType(const Editor& ed, const QString& text) {
        auto d = ed.open(&conn->q);
        d->show();
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("name"));
        EXPECT_NE(name, nullptr);
        if (name) {
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, text);
        }
        return d;
    }
    static void Click(QDialog& d, const char* button) {
        auto* b = d.findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString StoredName(const char* section) {
        return Stored().ReadString(QLatin1String(section), QStringLiteral("name"),
                                   QStringLiteral("-"));
    }
};

TEST_F(KHeldSave, ARefusedSaveThenCancelLeavesNothingForTheNextSaveToStore) {
    for (const Editor& ed : Editors()) {
        SCOPED_TRACE(ed.name);
        Plant();
        const QString loaded = QString::fromUtf8(ed.loadedName);
        auto d = OpenAndType(ed, QStringLiteral("Odrzucona"));
        {
            dbtest::RowHolder other(
                conn->db.DBName, QStringLiteral("update CFG_CFG set ini = 'zajete' where id = 1"));
            ASSERT_TRUE(other.Holding()) << other.Error().toStdString();
            Click(*d, "OK");
            ASSERT_EQ(dialog->stops.size(), 1);
            EXPECT_TRUE(dialog->stops[0].contains(U("zapisywana przez inny program")))
                << dialog->stops[0].toStdString();
            EXPECT_TRUE(d->isVisible()) << "the window stays open with the edit";
            ktest::Screenshot(d.get(), QStringLiteral("refused_save"));
        }
        // This program's text is the loaded one again.
        EXPECT_EQ(
            MES_CFG_Set.masterini.ReadString(QLatin1String(ed.section), QStringLiteral("name"), {}),
            loaded);
        Click(*d, "Anuluj");
        EXPECT_FALSE(d->isVisible());
        d.reset();

        // The next save, from another window, stores its own edit and nothing of the cancelled.
        auto model = std::make_unique<TMODEL_0_EDYTOR>();
        model->nr = 3;
        model->BuildForm();
        K_SetBound(*model->sOB, QStringLiteral("mptime"), [](TSEditValue& v) { v.number = 44; });
        ASSERT_TRUE(ktest::PressOK(*model)) << dialog->stops.join(u'\n').toStdString();
        EXPECT_EQ(Stored().ReadString(QStringLiteral("M3"), QStringLiteral("mptime"), {}),
                  QStringLiteral("44"));
        EXPECT_EQ(StoredName(ed.section), loaded);
    }
}

TEST_F(KHeldSave, ARowLetGoWhileTheSaveWaitsTakesTheEdit) {
    for (const Editor& ed : Editors()) {
        SCOPED_TRACE(ed.name);
        Plant();
        auto d = OpenAndType(ed, QStringLiteral("Po chwili"));
        LetGoWhenWaitedFor other(conn->db.DBName);
        ASSERT_TRUE(other.Error().isEmpty()) << other.Error().toStdString();
        Click(*d, "OK");
        EXPECT_TRUE(other.SawTheWait()) << "the save waited for the row";
        EXPECT_TRUE(dialog->stops.isEmpty()) << dialog->stops.join(u'\n').toStdString();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), THBX_Dialog::kAccepted);
        EXPECT_EQ(StoredName(ed.section), QStringLiteral("Po chwili"));
    }
}

} // namespace
