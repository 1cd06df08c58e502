#pragma once
// The window that adds a stored document or edits one: its name, description and group, and
// the PDF file whose bytes replace the stored ones. The catalogue sets idd and mode, shows it
// modally and reads idd_out (0 when nothing was written).

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <functional>
#include <memory>

class QFrame;
class QPushButton;
class THBX_HTMLabel;
class THBX_SDBEditForm;
class TMultiEdit;
class TpFIBDatabase;

class TFiles_form_Edit : public QDialog {
public:
    // The largest file taken, in bytes.
    static constexpr int64_t kMaxFileSize = 10'000'000;

    // db: the main database (the program's when null).
    explicit TFiles_form_Edit(QWidget* parent = nullptr, TpFIBDatabase* db = nullptr);
    ~TFiles_form_Edit() override;

    TMultiEdit* MultiEdit_name = nullptr;
    TMultiEdit* MultiEdit_note = nullptr;
    TMultiEdit* MultiEdit_grupa = nullptr; // its "Tag" property holds id_g
    QPushButton* XiButton3 = nullptr;      // "PDF"
    QPushButton* XiButton4 = nullptr;      // file name as name
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* XiButton1 = nullptr; // OK
    QPushButton* XiButton2 = nullptr; // Anuluj

    int32_t idd = 0;
    int32_t mode = 0; // 0 add, 1 edit
    int32_t idd_out = 0;
    std::unique_ptr<THBX_SDBEditForm> EDB;
    QByteArray ms;
    bool fstream = false;
    int32_t fsize = 0;
    QString fname;
    bool first = false;
    int Tag = 0;

    // Asks for the file to load; the default is the desktop's open dialog (empty: cancelled).
    std::function<QString()> pickFile;

    // The first activation: the captions of the mode and, for an edit, the stored row.
    void FirstActive();
    // "PDF": takes the file the pick gives.
    void XiButton3Click();
    // Takes the file at path unless it is larger than the limit; the size is read from the
    // file system before a byte is read. False when it was not taken.
    bool LoadFile(const QString& path);
    // "nazwa pliku jako nazwa".
    void XiButton4Click();
    // Stores and closes; the window stays open with the reason when the database refuses.
    void XiButton1Click();
    void XiButton2Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool Store();
};
