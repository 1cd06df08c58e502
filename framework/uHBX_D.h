#pragma once
// The dialog facade the framework and the engines ask when they need a message box or an
// answer. Core code only ever talks to this interface: the windowed programs install the
// implementation of the UI library, the headless station one that logs and takes the default
// answer, tests a scripted one.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

class THBX_Dialog {
public:
    THBX_Dialog();
    virtual ~THBX_Dialog();

    // Modal result tag of an accepted window.
    static constexpr int kAccepted = 10;

    virtual void OK_Stop(const QString& html);
    virtual void OK_Warning(const QString& html);
    virtual void OK_Info(const QString& html);
    virtual void OK_Note(const QString& html);
    // Default answer when nobody can be asked: no.
    virtual bool YesNo(const QString& html, bool red = false);
    virtual QString InfoBox(const QString& html);
    virtual QString GetPassword();
    virtual QString GetNewPassword();
    virtual QString GetTouchKey(const QString& title, bool as_password);
    virtual QString GetFolder(const QString& directory, const QString& caption,
                              const QString& title);
    virtual void TextFileView(const QString& caption, const QString& fileName);
    virtual void StringListView(const QString& caption, const QStringList& list);
    virtual void MSG_Show(const QString& html, int style, int time_ms);
    void MSG_Note(const QString& text, int time_ms) { MSG_Show(text, 1, time_ms); }
    void MSG_Info(const QString& text, int time_ms) { MSG_Show(text, 0, time_ms); }

    // The value dialogs of the editor panels; windowed programs install real ones.
    virtual void RegisterDialogForComponents();

    // The start-log list shown by the splash window.
    QStringList splash_memo;
    // One-shot flag: the next touch keyboard masks its edit.
    bool touch_key_pass = false;

    // Where the headless facade writes what it would have shown. Default: stderr.
    using TLogSink = std::function<void(const QString& kind, const QString& text)>;
    void SetLogSink(TLogSink sink) { sink_ = std::move(sink); }

protected:
    void Log(const QString& kind, const QString& html) const;

private:
    TLogSink sink_;
};

// Replaces the facade behind HBX.D (the framework object keeps ownership).
void HBX_InstallDialog(std::unique_ptr<THBX_Dialog> dialog);
// Plain text of an HTML message, for logs.
QString HBX_HtmlToPlain(const QString& html);
