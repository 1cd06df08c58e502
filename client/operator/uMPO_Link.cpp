#include "uMPO_Link.h"

#include "uMES_TCP_klient.h"

void MPO_LinkSend(const TMPO_Command& c) {
    // The link makes the line ends CR LF and cuts the text to the record's field.
    if (c.withComment)
        MESTCP_klient.send_command_with_comment(c.nrsv, c.command, c.p1, c.note, c.p2, c.p3, c.p4);
    else
        MESTCP_klient.send_command(c.nrsv, c.command, c.p1, c.p2, c.p3, int(c.p4));
}

void MPO_SetOneSV(int32_t nrsv) {
    MESTCP_klient.get_one_sv = nrsv;
}

int32_t MPO_OneSV() {
    return MESTCP_klient.get_one_sv;
}
