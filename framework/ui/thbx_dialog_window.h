#pragma once
// The dialog facade of the windowed programs: message boxes and questions as real windows.
// Everything it shows also goes to the facade's log, so a station's messages survive in its
// log when nobody is at the screen.

#include "uHBX_D.h"

class THBX_DialogWindow : public THBX_Dialog {
public:
    void OK_Stop(const QString& html) override;
    void OK_Warning(const QString& html) override;
    void OK_Info(const QString& html) override;
    void OK_Note(const QString& html) override;
    bool YesNo(const QString& html, bool red = false) override;
    QString InfoBox(const QString& html) override;
    QString GetPassword() override;
    QString GetNewPassword() override;
    QString GetFolder(const QString& directory, const QString& caption,
                      const QString& title) override;
};
