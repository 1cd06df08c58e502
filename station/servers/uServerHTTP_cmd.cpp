#include "uServerHTTP_cmd.h"

#include "tsvdatacrr.h"
#include "uMES_BASE.h"
#include "uS_SVDATA.h"
#include "uServerTCP.h"

#include <atomic>
#include <thread>

TWebCommandTiming web_command_timing;

namespace {

const char* kAnswer = "{\"key\":999,\"id\":1}";

} // namespace

TWebCommand MapWebCommand(int32_t g2, int32_t q3, int32_t q4, int32_t q5, int32_t q8,
                          const TWebCommandState& st, bool hasText) {
    TWebCommand c;
    auto send = [&](int32_t command, int32_t p1, bool wait) {
        c.send = true;
        c.command = command;
        c.p1 = p1;
        c.wait = wait;
    };
    switch (g2) {
    case 0:
        send(0, q3, false);
        break;
    case 1:
        if (st.status != q3)
            send(1, q3, true);
        break;
    case 2:
        if (st.reason != q3)
            send(2, q3, true);
        break;
    case 10:
    case 12:
    case 13: {
        const int32_t who = g2 == 10 ? st.op : g2 == 12 ? st.ur : st.setter;
        if (who != q8) {
            send(10, q8, false);
            c.p2 = g2;
        }
        break;
    }
    case 14:
    case 16:
    case 17: {
        const int32_t who = g2 == 14 ? st.op : g2 == 16 ? st.ur : st.setter;
        if (who != 0) {
            send(10, q8, false);
            c.p2 = g2;
        }
        break;
    }
    case 20:
        if (st.task == 0 && q3 != 0) {
            if (q5 == 0) {
                send(20, 2, true);
                c.p2 = q3;
            } else if (q5 == 1) {
                send(20, 1, false);
                c.p2 = q3;
                c.p3 = q4;
            }
        }
        break;
    case 21:
    case 29:
        if (st.task == q3)
            send(g2, q3, false);
        break;
    case 26:
        send(26, q3, true);
        break;
    case 27:
        if (st.task == 0)
            send(27, q3, true);
        break;
    case 30:
        if (st.andon != q3)
            send(30, q3, true);
        break;
    case 35:
        send(35, q3, false);
        c.p2 = q4;
        c.p3 = q5;
        c.withText = false;
        break;
    case 40:
        send(40, 0, false);
        c.p4 = float(q4);
        c.withText = false;
        break;
    default:
        return c;
    }
    // A command its condition skips still carries what the person wrote: the comment goes to
    // the machine as a plain one (topic 0), as the command port keeps the comment of a request
    // it ignores. Answered 200, it must not be lost. A task's name (code 20 from a product) or
    // the text of a code 20 that names no source is no comment and goes nowhere.
    const bool textIsComment = g2 != 20 || q5 == 0;
    if (!c.send && hasText && textIsComment)
        send(0, 0, false);
    return c;
}

void http_send_command(const THttpRequest& req, THttpReply& r) {
    const auto q = TJsonQuery::Parse(req.params);
    if (!q) {
        r.a.status = 400;
        return;
    }
    const int32_t m = q->Int("q1");
    if (!ValidSv(m)) {
        r.a.status = 400;
        return;
    }
    const int32_t q8 = q->Int("q8");
    const int32_t key = q->Int("q7");
    // The acting user: the key its login issued, and still an active user.
    QString error;
    if (!hbx_server.CheckKey(q8, key) || !hbx_server.UserActive(q8, &error)) {
        if (!error.isEmpty())
            qWarning("http command: the user table cannot be read: %s", qPrintable(error));
        r.a.status = 403;
        return;
    }
    // Without its own command port the station sends no command: say so rather than answer
    // 200 for a command that never runs.
    if (!TCPServer.CommandPortOwned()) {
        r.a.status = 503;
        return;
    }
    const uint16_t old = http_command_flag[size_t(m)].load();
    TWebCommandState st;
    const TSVData& d = SVData[size_t(m)];
    st.status = SvLoad(d.NrStatus);
    st.reason = SvLoad(d.NrStatusR);
    st.andon = SvLoad(d.Andon_status);
    {
        TSVDataCrrReadLock l;
        const TSVDataCrr& c = SVDataCrr[size_t(m)];
        st.op = c.UUser[0].id;
        st.ur = c.UUser[2].id;
        st.setter = c.UUser[3].id;
        st.task = c.Task.id;
    }
    const QString text = q->Str("q6");
    const TWebCommand c = MapWebCommand(q->Int("g2"), q->Int("q3"), q->Int("q4"), q->Int("q5"), q8,
                                        st, !text.trimmed().isEmpty());
    if (c.send)
        TCPServer.call_command_with_comment(m, q8, c.command, c.p1, c.withText ? text : QString(),
                                            c.p2, c.p3, c.p4);
    r.a.status = 200;
    r.a.body = kAnswer;
    if (c.send && c.wait) {
        // The wait holds no lock: the handler lock is left before it runs.
        r.after_unlock = [m, old] {
            const auto until = std::chrono::steady_clock::now() + web_command_timing.deadline;
            while (std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(web_command_timing.step);
                if (http_command_flag[size_t(m)].load() != old)
                    break;
            }
        };
    }
}
