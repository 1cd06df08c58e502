#pragma once
// What the tests of a run's one moment share: a count of the messages that reads in whatever
// reading its query joins, a message another program commits, and a button of another window
// whose click, let through by a run's pump, opens a modal window a person closes.

#include "modal_keys.h"
#include "test_db_fixture.h"
#include "user_input.h"

#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <thread>

namespace moments {

// The messages as a reader of the statement cycle on q counts them; -1 on failure.
inline int CountMessages(TpFIBQuery& q) {
    const TFIBError e = FIB_Execute(&q, {QStringLiteral("select count(*) from messages")});
    EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
    return q.RecordCount() == 1 ? q.Fields(0).AsInteger() : -1;
}

// Another program's message, committed on a connection of its own to the framework's database.
inline void CommitMessageElsewhere(int id) {
    std::thread other([id, path = HBX.DB->BaseDataBase->DBName] {
        dbtest::Conn o(path);
        EXPECT_TRUE(o.Exec(QStringLiteral("insert into messages (id) values (?)"), {id}))
            << o.q.LastError().text.toStdString();
    });
    other.join();
}

// Another window's "Opcje" button, which opens a modal window.
class TBoxButton {
public:
    TBoxButton() : button_(new QPushButton(QStringLiteral("Opcje"), &window_)) {
        QObject::connect(button_, &QPushButton::clicked, [this] {
            ++boxes;
            QDialog box(&window_);
            modalkeys::EscWhenShown(&box);
            box.exec();
        });
        window_.show();
    }
    // A person clicks the button while a run pumps, and closes the window it opens.
    void ClickWhilePumping() {
        bool clicked = false;
        QTimer::singleShot(0, button_, [&] {
            userinput::ClickButton(button_);
            clicked = true;
        });
        for (int i = 0; i < 1000 && !clicked; ++i)
            TFIBReportRead::ProcessEvents();
        EXPECT_TRUE(clicked);
    }
    int boxes = 0; // modal windows it opened

private:
    QWidget window_;
    QPushButton* button_;
};

} // namespace moments
