#pragma once
// The command route: turns a web request into one command record for the station's own
// command port, so the command dispatcher carries it out as it does a client's command, and
// for the commands whose effect shows in the machine's HTTP command flag waits for it (outside
// the handler lock).

#include "uServerHTTP.h"

#include <chrono>
#include <functional>

void http_send_command(const THttpRequest& req, THttpReply& r);

// What one web command sends; send false when the conditions skip it and it carries no text.
struct TWebCommand {
    bool send = false;
    bool wait = false;
    int32_t command = 0;
    int32_t p1 = 0, p2 = 0, p3 = 0;
    float p4 = 0;
    bool withText = true;
};

// The live state the conditions read.
struct TWebCommandState {
    int status = 0;
    int reason = 0;
    int andon = 0;
    int32_t op = 0, ur = 0, setter = 0;
    int32_t task = 0;
};

// hasText: the request carries a text (q6); a skipped command whose text is a comment then
// sends it as a plain comment of topic 0. The text of code 20 from a product is the new task's
// name, never a comment.
TWebCommand MapWebCommand(int32_t g2, int32_t q3, int32_t q4, int32_t q5, int32_t q8,
                          const TWebCommandState& st, bool hasText = false);

// The wait of a waiting command and its poll step; tests shorten them.
struct TWebCommandTiming {
    std::chrono::milliseconds deadline{4000};
    std::chrono::milliseconds step{20};
};
extern TWebCommandTiming web_command_timing;
