// The control-script editor on a 2,000-line script: "Kompiluj" (the interface registered again
// and the text compiled) after the text was put in and coloured, beside the colouring alone;
// and the word-at-cursor lookup the editor's timer runs. Targets: "Kompiluj" within 200 ms,
// the lookup within 1 ms.

#include "bench_window_main.h"
#include "uScript_Edit.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

#include <benchmark/benchmark.h>

namespace {

// Procedures of 20 lines each, with every kind of token the styler colours, then a main block.
QString Script2000() {
    QStringList l;
    l << QStringLiteral("var licznik: integer;") << QStringLiteral("    tekst: string;");
    int n = 0;
    while (l.size() < 1985) {
        ++n;
        l << QStringLiteral("// maszyna %1").arg(n) << QStringLiteral("procedure Krok%1;").arg(n)
          << QStringLiteral("var i, s: integer;") << QStringLiteral("begin")
          << QStringLiteral("  s := 0; { suma wejść }") << QStringLiteral("  for i := 1 to 8 do")
          << QStringLiteral("    if GetKin(%1, i) then s := s + i * $10;").arg(n % 16 + 1)
          << QStringLiteral("  (* stan maszyny") << QStringLiteral("     i licznik *)")
          << QStringLiteral("  while s > 100 do s := s div 2;")
          << QStringLiteral("  if (s mod 3 = 0) and GetSVin(%1, true) then").arg(n % 512 + 1)
          << QStringLiteral("    SetKIn(%1, 1, true)").arg(n % 16 + 1) << QStringLiteral("  else")
          << QStringLiteral("    SetKIn(%1, 1, false);").arg(n % 16 + 1)
          << QStringLiteral("  tekst := 'krok %1';").arg(n)
          << QStringLiteral("  licznik := licznik + 1;") << QStringLiteral("  repeat")
          << QStringLiteral("    s := s - 1;") << QStringLiteral("  until s <= 0;")
          << QStringLiteral("end;");
    }
    l << QStringLiteral("Procedure TASK;") << QStringLiteral("Begin");
    for (int k = 1; k <= n; ++k)
        l << QStringLiteral("  Krok%1;").arg(k);
    l << QStringLiteral("End;") << QString() << QStringLiteral("Begin")
      << QStringLiteral("  licznik := 0;") << QStringLiteral("End.");
    return l.join(u'\n');
}

void BM_KompilujAfterColouring(benchmark::State& state) {
    const QString text = Script2000();
    TScript_Edit w;
    for (auto _ : state) {
        w.Memo->setPlainText(text);
        if (!w.Compile()) {
            state.SkipWithError("the script does not compile");
            break;
        }
    }
    state.SetLabel("target: Kompiluj <= 200 ms; " +
                   std::to_string(w.Memo->document()->blockCount()) + " lines");
}
BENCHMARK(BM_KompilujAfterColouring)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ColouringAlone(benchmark::State& state) {
    QTextDocument doc;
    doc.setPlainText(Script2000());
    TPascalScriptStyler styler(&doc);
    for (auto _ : state)
        styler.rehighlight();
    state.SetLabel("reference: the styler over the same text");
}
BENCHMARK(BM_ColouringAlone)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WordAtCursor(benchmark::State& state) {
    TScript_Edit w;
    w.Memo->setPlainText(Script2000());
    // The cursor in the last routine name of the completion list's lines.
    QTextCursor c(w.Memo->document()->findBlockByNumber(1000));
    w.Memo->setTextCursor(c);
    w.Memo->moveCursor(QTextCursor::NextWord);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.LineForWord(w.WordAtCursor()));
    state.SetLabel("target: <= 1 ms");
}
BENCHMARK(BM_WordAtCursor)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return BenchWindowMain(argc, argv);
}
