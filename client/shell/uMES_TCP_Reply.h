#pragma once
// What one reply of the station may change in the client: a data reply is believed only as the
// answer to a request this connection sent, and only its own fields reach the machine's record;
// a station-information record only of the plant's code replaces the client's copy. Plain code
// over the records, without the sockets and the program's tables, so a reply of any bytes can
// be checked against what it may touch.

#include "tmessatacjainfo.h"
#include "uMES_BASE.h"
#include "uServerTCP_Rec.h"

#include <QtCore/QByteArray>
#include <cstdint>
#include <deque>

// A data request sent and not yet answered.
struct TMesTcpAsked {
    uint16_t sv = 0;
    bool live = false; // current state (command 1), else the previous shifts
};

// How a data reply was taken.
enum class TMesTcpReply : uint8_t {
    Refused,  // not a whole data record, or a machine outside 1..kMaxSlots
    NotAsked, // no awaited request of its machine and kind
    Live,     // the answer to a current-state request
    Previous, // the answer to a previous-shifts request
};

// Reads one data reply against the awaited requests, oldest first. An answered request leaves
// the queue together with every older one (their replies were lost); a refused reply or one
// not asked for leaves the queue as it was. out holds the decoded reply unless it is refused.
TMesTcpReply MesTcpTakeDataReply(const QByteArray& bytes, std::deque<TMesTcpAsked>& asked,
                                 TMesTcpBase& out);

// The fields a current-state reply carries into the machine's record, and those of a
// previous-shifts reply; no other field changes. The caller holds the machine's lock.
void MesTcpStoreLive(const TMesTcpBase& r, TSVData& x);
void MesTcpStorePrevious(const TMesTcpBase& r, TSVData& x);

// A station-information record into the client's copy when it is whole and carries code;
// false (the copy unchanged) otherwise. The trend flag, which the trend loader reads on its
// own thread, goes in through an atomic store, every other byte plainly.
bool MesTcpStoreSInfo(const QByteArray& bytes, int32_t code, TMesSatacjaInfo& into);
