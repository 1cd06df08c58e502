#include "uServerNEW_HTTP_DB.h"

void http_get_tool_info(const THttpRequest&, THttpReply& r) {
    r.a.status = 404;
}
void http_get_product_info(const THttpRequest&, THttpReply& r) {
    r.a.status = 404;
}
void http_get_sv_info(const THttpRequest&, THttpReply& r) {
    r.a.status = 404;
}
void http_get_message(const THttpRequest&, THttpReply& r) {
    r.a.status = 404;
}
void http_get_id_list(const THttpRequest&, THttpReply& r) {
    r.a.status = 404;
}
void http_get_ev_list(const THttpRequest&, THttpReply& r) {
    r.a.status = 404;
}
QString LGNModeName(int, int, int, int, int32_t, int32_t, float, float, bool) {
    return {};
}
int EventIcon(int) {
    return 0;
}
