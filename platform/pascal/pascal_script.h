#pragma once
// An interpreter of the Pascal subset the station's control script is written in. The text is
// compiled once into a typed tree; calls then run that tree over preallocated storage, so a
// call allocates nothing beyond what its strings need. Global variables keep their values from
// one call to the next until the next compile.
//
// Routines of the host are declared by their Pascal heading and all reach one handler, which
// gets the routine's upper-case name, its registration index and the arguments converted to
// the declared types.

#include "platform/pascal/pascal_value.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace pas {

// One call of a host routine.
struct TCall {
    const QString& name; // upper case
    int index;           // order of AddMethod, from 0
    std::span<const TValue> args;
};
using THandler = std::function<TValue(const TCall&)>;

// Where and why compiling or running stopped. line and col are 1-based; 0 when unknown.
struct TError {
    int line = 0;
    int col = 0;
    QString message;
    QString routine; // run-time errors: the routine that was running
};

class TScript {
public:
    TScript();
    ~TScript();
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    // Forgets the compiled program, its globals and every host routine.
    void Clear();
    // Declares a host routine by its heading ("function GetKin(NrK,NrIn:integer):boolean").
    // False for a heading that does not parse or a name already declared.
    bool AddMethod(const QString& declaration, THandler handler);
    // Host routines declared so far; the next one gets this index.
    int MethodCount() const;

    // Compiles the text; false with Error() set. A main block is checked but never run.
    bool Compile(const QString& text);
    bool Compiled() const;
    const TError& Error() const { return error_; }
    // "W:" line " K:" column " > " message.
    QString CompileErrorText() const;

    // Limits of one call: statements executed and milliseconds by clockMs (checked every 1024
    // statements); 0 = no limit. Past a limit the call ends with a run-time error.
    void SetBudget(int64_t maxSteps, int64_t maxMs, std::function<int64_t()> clockMs);

    // A routine of the compiled program, -1 when there is none.
    int FindRoutine(const QString& name) const;
    // Runs routine id with the arguments; false after a run-time error (Error() tells). A call
    // is refused (false, Error() tells, no statement run) for a routine that is not there,
    // arguments that do not fit, or while another call runs (from one of its host routines).
    bool Call(int routine, std::span<const TValue> args = {}, TValue* result = nullptr);
    bool Call(const QString& name, std::span<const TValue> args = {}, TValue* result = nullptr);
    // Statements the last call executed.
    int64_t LastSteps() const;

    // A global variable or element [i] / [i, j] of a global array; false when there is none.
    bool Global(const QString& name, TValue* out) const;
    bool GlobalAt(const QString& name, int i, TValue* out) const;
    bool GlobalAt(const QString& name, int i, int j, TValue* out) const;

    struct TImpl;

private:
    bool Refuse(const TError& why);

    std::unique_ptr<TImpl> d_;
    TError error_;
};

// Delphi-compatible texts of the built-ins, shared with the tests.
QString FloatToStr(double v);

} // namespace pas
