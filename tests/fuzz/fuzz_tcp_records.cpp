// libFuzzer target for the command port's outside input: the wire records' decoders, the text
// of a command, the stream cutting and the acceptance and index checks of the dispatcher. Any
// input must decode or be refused without a crash, an overread or undefined behaviour, and
// what is accepted must stay within the tables it indexes.

#include "fuzz_require.h"
#include "uServerTCP_Rec.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void Records(const QByteArray& in) {
    if (const auto r = TMesTcpGetSV::Decode(
            in.left(TMesTcpGetSV::kSize).leftJustified(TMesTcpGetSV::kSize, '\0')))
        Require(TMesTcpGetSV::Decode(r->Encode()).has_value());
    if (const auto b = TMesTcpBase::Decode(in.leftJustified(TMesTcpBase::kSize, '\0', true)))
        Require(b->Encode().size() == TMesTcpBase::kSize);
    if (const auto i = DecodeSatacjaInfo(in.leftJustified(kMesSatacjaInfoSize, '\0', true)))
        Require(EncodeSatacjaInfo(*i).size() == kMesSatacjaInfoSize);
    if (const auto ok =
            TMesTcpCommandOK::Decode(in.leftJustified(TMesTcpCommandOK::kSize, '\0', true)))
        Require(ok->Encode().size() == TMesTcpCommandOK::kSize);
}

void Command(const QByteArray& bytes, bool fromStation) {
    const auto rec = TMesTcpNcommand::Decode(bytes);
    Require(rec.has_value());
    // The text: bounded, and what is set again never grows past the field nor splits a letter.
    const QString text = rec->Text();
    Require(text.size() <= kMesTcpTextBytes);
    TMesTcpNcommand again = *rec;
    again.SetText(text);
    Require(again.sxl <= kMesTcpTextBytes);
    Require(again.Text().toUtf8().size() == again.sxl);
    Require(TMesTcpNcommand::Decode(again.Encode()).has_value());

    const TMesTcpRefusal r = MesTcpCheckCommand(*rec, kMesTcpCommandMarker, fromStation,
                                                [](int32_t u) { return u == 5; });
    if (r != TMesTcpRefusal::None)
        return;
    Require(rec->auth_key == kMesTcpCommandMarker);
    Require(rec->sv >= 1 && rec->sv <= kMaxSlots);
    Require(rec->u_id < kMesTcpFirstSystemUser ? rec->u_id == 5 : fromStation);
    if (!MesTcpIndexesInRange(*rec))
        return;
    switch (rec->command) {
    case 30:
        Require(rec->p1 >= 0 && rec->p1 <= 5);
        break;
    case 100:
    case 101:
        Require(rec->p2 >= 1 && rec->p2 <= 10);
        break;
    case 3:
    case 4:
    case 18:
    case 19:
        Require(rec->p2 >= 0 && rec->p2 <= kMesTcpMaxGroup);
        break;
    case 70:
        Require(rec->p1 >= 0 && rec->p1 <= 3);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    Records(in);
    // The input as a stream cut at the first byte's choice of piece sizes: every whole record
    // is handled once and in order, the rest waits.
    QByteArray buf;
    qsizetype at = 0, handled = 0;
    const int piece = size > 0 ? 1 + data[0] % 97 : 1;
    while (at < in.size()) {
        buf.append(in.mid(at, piece));
        at += piece;
        MesTcpCutRecords(buf, TMesTcpNcommand::kSize, [&](const QByteArray& r) {
            Require(r.size() == TMesTcpNcommand::kSize);
            Require(r == in.mid(handled * TMesTcpNcommand::kSize, TMesTcpNcommand::kSize));
            ++handled;
            // A record as it comes, then with the marker and a machine in range, so the checks
            // behind the acceptance are reached too.
            Command(r, (r[1] & 1) != 0);
            QByteArray fixed = r;
            const int32_t marker = kMesTcpCommandMarker;
            std::memcpy(fixed.data() + 8, &marker, 4);
            const uint16_t sv = uint16_t(1 + uint8_t(r[12]) % kMaxSlots);
            std::memcpy(fixed.data() + 12, &sv, 2);
            Command(fixed, (r[1] & 2) != 0);
        });
        Require(buf.size() < TMesTcpNcommand::kSize);
    }
    Require(handled == in.size() / TMesTcpNcommand::kSize);
    return 0;
}
