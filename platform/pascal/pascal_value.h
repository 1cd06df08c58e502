#pragma once
// One value of the control-script language. Ordinals and booleans live in i (booleans 0/1),
// reals in d, strings in s; a var parameter's slot holds the address of its variable in ref.

#include <QtCore/QString>
#include <cstdint>

namespace pas {

enum class TType : uint8_t { Void, Integer, Byte, Word, Boolean, Double, Single, String };

struct TValue {
    TType type = TType::Void;
    union {
        int64_t i = 0;
        double d;
        TValue* ref;
    };
    QString s;

    static TValue Int(int64_t v) {
        TValue r;
        r.type = TType::Integer;
        r.i = v;
        return r;
    }
    static TValue Real(double v) {
        TValue r;
        r.type = TType::Double;
        r.d = v;
        return r;
    }
    static TValue Bool(bool v) {
        TValue r;
        r.type = TType::Boolean;
        r.i = v ? 1 : 0;
        return r;
    }
    static TValue Str(QString v) {
        TValue r;
        r.type = TType::String;
        r.s = std::move(v);
        return r;
    }

    bool IsReal() const { return type == TType::Double || type == TType::Single; }
    bool AsBool() const { return IsReal() ? d != 0 : i != 0; }
    int64_t AsInt() const { return IsReal() ? int64_t(d) : i; }
    double AsReal() const { return IsReal() ? d : double(i); }
};

} // namespace pas
