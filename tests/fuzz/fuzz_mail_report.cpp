// libFuzzer target for the report file the mail sender leaves: any bytes are read or refused
// without a crash or an overread; a refused file leaves the empty report and says why; a report
// read writes back lines that read back to the same report.

#include "fuzz_require.h"
#include "thbx_mailreport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    // Half the inputs start as a report does, so the fuzzer spends its runs past the title.
    if (size > 0 && (data[0] & 1))
        in.prepend("vintu mail report\r\nresult: sent\r\n");
    THBX_MailReport r;
    r.subject = QStringLiteral("before");
    r.attachments = 7;
    QString why;
    const bool ok = THBX_MailReport::ParseBytes(in, r, &why);
    if (!ok) {
        Require(!why.isEmpty());
        Require(r.Lines() == THBX_MailReport().Lines());
        return 0;
    }
    Require(r.attachments >= 0);
    const QStringList lines = r.Lines();
    THBX_MailReport again;
    QString why2;
    Require(THBX_MailReport::Parse(lines, again, &why2));
    Require(again.Lines() == lines && again.sent == r.sent);
    // The same through the file's own form, CR LF lines.
    THBX_MailReport fromFile;
    Require(
        THBX_MailReport::ParseBytes(lines.join(QStringLiteral("\r\n")).toUtf8(), fromFile, &why2));
    Require(fromFile.Lines() == lines);
    return 0;
}
