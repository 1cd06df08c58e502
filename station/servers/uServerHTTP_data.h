#pragma once
// The live-data JSON routes: group data, group information and configuration, a machine's
// lamp, extended-reason view, 72-hour trend and task information. Every answer is built from
// memory, each record read under its own read lock, never two at once.

#include "uServerHTTP.h"

#include <functional>
#include <string>

void http_get_group_data(const THttpRequest& req, THttpReply& r);
void http_get_group_info(const THttpRequest& req, THttpReply& r);
void http_get_group_cfg(const THttpRequest& req, THttpReply& r);
void http_get_view_sr(const THttpRequest& req, THttpReply& r);
void http_get_trend72(const THttpRequest& req, THttpReply& r);
void http_get_sv_light(const THttpRequest& req, THttpReply& r);
void http_get_task_info(const THttpRequest& req, THttpReply& r);

// The group-data answer of "q0"/"q1"; false for a number out of range.
bool BuildGroupData(int32_t q0, bool machine, std::string& out);
// The members of one machine's group-data object.
void GroupDataObject(std::string& out, int nrsv);
// Lamp code from the status, the technical-break state and the lamp flags.
int LampCode(int status, int tfpt, bool red, bool yellow, bool green);

// The engine's technical-break state of a machine (0 none, 1 or 2 the active input while in
// status 6); the station installs the engine's reader, until then 0.
extern std::function<int(int nrsv)> http_tfpt;

// Locale-free number texts: fixed decimals, or up to that many without trailing zeros.
void AppendFixed(std::string& out, double v, int decimals, bool trimZeros);
std::string FixedStr(double v, int decimals, bool trimZeros);
