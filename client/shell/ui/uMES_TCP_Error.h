#pragma once
// The link-error window: stays on top, says the station does not answer and why, and offers
// to end the program. One instance at most, made on first need, hidden and shown again.

#include "uMES_TCP_klient.h"

#include <QtWidgets/QWidget>

class THBX_HTMLabel;

class TMES_TCP_Error : public QWidget {
public:
    TMES_TCP_Error();

    THBX_HTMLabel* HTMLabel1 = nullptr;
    THBX_HTMLabel* HTMLabel2 = nullptr;

    // The window the link shows, made on first call.
    static TMES_TCP_Error* Instance(bool create);
};

// The link's error view over TMES_TCP_Error.
class TMesTcpErrorWindow final : public IMesTcpErrorView {
public:
    void ShowError(const QString& html) override;
    void HideError() override;
};
