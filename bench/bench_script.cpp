// The control script's routine "task" runs every 100 ms on the station's main thread, so one
// call must stay far below that period. This measures one call of a typical plant script that
// walks every machine slot, reads its inputs, status and counters, keeps per-machine state in
// arrays and sends an occasional command. Reference: 1 ms per call.

#include "uS_SVDATA.h"
#include "uS_Script.h"

#include <benchmark/benchmark.h>

namespace {

const char* const kPlantScript = R"(
const MAXSV = 512;
var
  last: array[1..512] of integer;
  idle: array[1..512] of integer;
  made: array[1..512, 0..2] of integer;
  total: integer;
  tick: integer;

function Busy(sv: integer): boolean;
begin
  Result := GetSVin(sv, true) or (GetNrStatus(sv) = 6);
end;

procedure Watch(sv: integer; var count: integer);
var st: integer;
begin
  st := GetNrStatus(sv);
  case st of
    0, 1: count := 0;
    2..5: Inc(count);
    6: if GetState(sv, 1) then Inc(count) else count := 0;
  else
    count := count div 2;
  end;
end;

procedure task;
var sv, r: integer;
begin
  tick := tick + 1;
  total := 0;
  for sv := 1 to MAXSV do
  begin
    if GetSVin_flag(sv) or GetStatus_flag(sv) then
      last[sv] := tick;
    Watch(sv, idle[sv]);
    for r := 0 to 2 do
      made[sv, r] := GetCount(sv, 1, r);
    total := total + made[sv, 1];
    if Busy(sv) and (idle[sv] > 600) and (GetAndon(sv) = 0) then
      SetAndon(sv, 1);
    if GetKin(1 + sv mod 8, 1 + sv mod 64) and not GetKin_flag(1, 65) then
      Console_num(1, total);
  end;
  if GetTimer_flag(1) then SetTimer(1, 60);
end;
)";

class NoCommands : public IScriptCommandSink {
public:
    void ScriptCommand(const TScriptCommand&) override { ++sent; }
    int sent = 0;
};

// The counters and cycle states the engine would answer.
class QuietEngine : public IScriptEngineOps {
public:
    void AddDefects(int, int) override {}
    void ResetPseudoTask(int) override {}
    bool CycleState(int sv, int nr) override { return (sv + nr) % 3 == 0; }
};

void BM_TaskOver512Machines(benchmark::State& state) {
    for (int sv = 1; sv <= kMaxSlots; ++sv) {
        SVData[size_t(sv)].NrStatus = uint8_t(sv % 8);
        SVData[size_t(sv)].ct[1].dt_d[0] = 100.5 + sv;
    }
    NoCommands sink;
    QuietEngine engine;
    S_Script.SetCommandSink(&sink);
    S_Script.SetEngineOps(&engine);
    if (!S_Script.Compile(QString::fromUtf8(kPlantScript), nullptr)) {
        state.SkipWithError(S_Script.compile_message.toStdString().c_str());
        return;
    }
    S_Script.TimerEnable(true);
    for (auto _ : state) {
        ScriptVar[size_t(state.iterations() % kMaxSlots + 1)].f_status = true;
        S_Script.call_Task();
        if (S_Script.Stopped()) {
            state.SkipWithError(S_Script.RunError().message.toStdString().c_str());
            break;
        }
    }
    state.SetLabel("one call of task over 512 machines; reference: 1000 us");
    S_Script.Reset();
    S_Script.SetCommandSink(nullptr);
    S_Script.SetEngineOps(nullptr);
}

} // namespace

BENCHMARK(BM_TaskOver512Machines)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
