#pragma once
// The report tests' fixture: the offscreen application, the report fixture database behind
// the framework's main connection, the plant's configuration and a simulated clock at the
// fixture's "today".

#include "report_fixture.h"
#include "report_pdf_check.h"
#include "test_app.h"
#include "test_db_fixture.h"
#include "test_dialog.h"

#include "platform/clock.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_FALSE(rfix::Database().isEmpty());
        conn_ = std::make_unique<dbtest::Conn>(rfix::Database());
        ASSERT_TRUE(conn_->db.Connected());
        before_ = HBX.DB->BaseDataBase;
        HBX.DB->BaseDataBase = &conn_->db;
        rfix::InstallPlant();
        clock_.Set(rfix::Today());
        plat::SetClock(&clock_);
        if (auto* d = dynamic_cast<TTestDialog*>(HBX.D))
            d->inReading.clear();
    }
    void TearDown() override {
        // No box of a report waits inside its reading.
        if (auto* d = dynamic_cast<TTestDialog*>(HBX.D)) {
            EXPECT_TRUE(d->inReading.isEmpty()) << d->inReading.join(u'\n').toStdString();
        }
        plat::SetClock(nullptr);
        rfix::ClearPlant();
        HBX.DB->BaseDataBase = before_;
        conn_.reset();
    }
    static QString OutDir(const char* sub) {
        const QString d = QStringLiteral(VINTU_BUILD_DIR "/") + QLatin1String(sub);
        QDir().mkpath(d);
        return d;
    }

    // The text of a PDF by pdftotext -layout; *missing set when the tool is not installed.
    static QString PdfText(const QString& pdf, bool* missing) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        *missing = tool.isEmpty();
        if (*missing)
            return {};
        QProcess proc;
        proc.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        proc.waitForFinished(30000);
        return QString::fromUtf8(proc.readAllStandardOutput());
    }

    // The words of the energy picture on the PDF's first page, from its "PRACA" row down to
    // its "kWh/1000szt" line: each pair of them that touch at all, one line each. A word's
    // box spans its font's ascent and descent, so two value lines drawn closer than a line's
    // height touch, which the page-wide layout check (a third of the smaller word) allows.
    static QStringList EnergyWordsTouching(const QString& pdf) {
        const std::vector<rpdf::TPage> pages = rpdf::Words(pdf);
        if (pages.empty())
            return {QStringLiteral("no words")};
        const std::vector<rpdf::TWord>& words = pages.front().words;
        const auto find = [&](const char* text) {
            return std::find_if(words.begin(), words.end(), [&](const rpdf::TWord& w) {
                return w.text == QLatin1String(text);
            });
        };
        const auto top = find("PRACA");
        const auto bottom = find("kWh/1000szt");
        if (top == words.end() || bottom == words.end())
            return {QStringLiteral("no energy picture")};
        const QRectF area(QPointF(top->box.left() - 5, top->box.top() - 2),
                          QPointF(pages.front().size.width(), bottom->box.bottom() + 2));
        std::vector<const rpdf::TWord*> in;
        for (const rpdf::TWord& w : words)
            if (area.contains(w.box))
                in.push_back(&w);
        QStringList touching;
        for (size_t a = 0; a < in.size(); ++a)
            for (size_t b = a + 1; b < in.size(); ++b)
                if (!in[a]->box.intersected(in[b]->box).isEmpty())
                    touching << in[a]->text + QStringLiteral(" / ") + in[b]->text;
        return touching;
    }

    plat::TSimClock clock_;
    std::unique_ptr<dbtest::Conn> conn_;
    TpFIBDatabase* before_ = nullptr;
};
