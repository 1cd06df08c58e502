// libFuzzer target for the control-script interpreter: any text compiles or is refused with a
// message, and a compiled program's "f" and "task" run within a statement budget to their end
// or to a run-time error with a message, never to a crash. The scripts at and past the depth
// bounds end as their table says before the first input.

#include "../pascal/deep_scripts.h"
#include "fuzz_require.h"
#include "platform/pascal/pascal_script.h"

#include <cstddef>
#include <cstdint>

namespace {

bool DeepScriptsEndAsTheySay() {
    for (const pasdeep::TDeepScript& c : pasdeep::DeepScripts()) {
        pas::TScript s;
        const bool compiled = s.Compile(c.text);
        if (c.compileError) {
            Require(!compiled && s.Error().message == QString::fromUtf8(c.compileError));
            continue;
        }
        Require(compiled);
        pas::TValue r;
        const bool ran = s.Call(QStringLiteral("f"), {}, &r);
        Require(c.runError ? !ran && s.Error().message == QString::fromUtf8(c.runError)
                           : ran && QString::number(r.i) == QString::fromUtf8(c.result));
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool deep = DeepScriptsEndAsTheySay();
    Require(deep);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    pas::TScript s;
    s.SetBudget(20000, 0, nullptr);
    if (!s.Compile(text)) {
        Require(!s.Compiled() && !s.Error().message.isEmpty());
        return 0;
    }
    for (const QString& name : {QStringLiteral("f"), QStringLiteral("task")})
        if (s.FindRoutine(name) >= 0 && !s.Call(name))
            Require(!s.Error().message.isEmpty());
    return 0;
}
