#pragma once
// Framework part: HTML snippet builder.

class THTMLProcessor {
public:
    THTMLProcessor() = default;
    virtual ~THTMLProcessor() = default;
};
