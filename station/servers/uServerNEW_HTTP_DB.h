#pragma once
// The database routes: tool, product and machine cards, messages, pick lists and the event
// history of a machine. Each request opens its own connection, runs one select with its
// values bound and closes the connection on every path.

#include "uServerHTTP.h"

#include <QtCore/QString>

void http_get_tool_info(const THttpRequest& req, THttpReply& r);
void http_get_product_info(const THttpRequest& req, THttpReply& r);
void http_get_sv_info(const THttpRequest& req, THttpReply& r);
void http_get_message(const THttpRequest& req, THttpReply& r);
void http_get_id_list(const THttpRequest& req, THttpReply& r);
void http_get_ev_list(const THttpRequest& req, THttpReply& r);

// The event text in web texts; break_line separates its parts with a line feed.
QString LGNModeName(int mode, int nrsv, int old_s, int new_s, int32_t p1, int32_t p2, float v1,
                    float v2, bool break_line);
// The icon number of an event mode.
int EventIcon(int mode);
