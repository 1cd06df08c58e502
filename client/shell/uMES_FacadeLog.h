#pragma once
// The record of calls into windows that this program does not have yet (report hosts, order
// managers, catalogues ...): a menu entry whose window is missing leaves its call here and in
// the log instead of doing nothing silently, and tests read what was asked for.

#include <QtCore/QList>
#include <QtCore/QString>
#include <cstdint>
#include <vector>

struct TMesFacadeCall {
    QString name; // "TMRP_Factory.hostGrua"
    QList<int32_t> args;
};

class TMesFacadeLog {
public:
    void Record(const QString& name, const QList<int32_t>& args = {});
    const std::vector<TMesFacadeCall>& Calls() const { return calls_; }
    // The last call's name and arguments as "name(a, b)"; empty when none.
    QString Last() const;
    void Clear() { calls_.clear(); }

    static TMesFacadeLog& Instance();

private:
    std::vector<TMesFacadeCall> calls_;
};
