#pragma once
// The program's one helper for stored PDF documents (table FILES of the main database): it
// opens a document with the desktop's viewer and prepares the controls other windows use for
// document links. One global instance, mes_files; init once at the start-up.

#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>

class QDialog;
class QPushButton;
class TMultiEdit;
class TpFIBDatabase;
class TpFIBQuery;
class TpFIBTransaction;

class Tmes_files {
public:
    Tmes_files();
    ~Tmes_files();
    Tmes_files(const Tmes_files&) = delete;
    Tmes_files& operator=(const Tmes_files&) = delete;

    // Folder the opened documents are written to (with a trailing "/").
    QString tfile;
    std::unique_ptr<TpFIBTransaction> ibq_TT;
    std::unique_ptr<TpFIBQuery> IBQ;

    // The query on the main database (db; the program's when null) and the folder from the
    // framework's private temporary folder.
    void init(TpFIBDatabase* db = nullptr);
    // Writes document id under its safe name into tfile and hands it to the desktop. Nothing
    // for id 0 or a missing row; true when the desktop was asked to open it.
    bool OpenFile(int32_t id);
    // A read-only value editor showing a linked document (its "Tag" property holds the id):
    // a "PDF" label at its left and its button opening the document.
    void Bind_Multiedit(TMultiEdit* me);
    // A document button in its empty state: silver, glyph only, disabled.
    void button_preset(QPushButton* b);
    // A document button showing document id (nothing changes for id 0).
    void button_set(QPushButton* b, int32_t id, const QString& aname);

    // Called with each window of the catalogue before it is shown modally (tests drive the
    // windows from here).
    std::function<void(QDialog*)> beforeModal;
    // Shows a window of the catalogue modally; its exec result.
    int Modal(QDialog* d) const;

    // The file name a stored original name is written under: its last path part, path and
    // control characters replaced by "_", always ending in ".pdf"; empty (refused) for an
    // empty name, "." and "..".
    static QString SafeFileName(const QString& org_f_name);
    // Writes bytes to path as a file only the user may read (0600), replacing one of that
    // name; a link in its place is not followed. False with the reason in *error.
    static bool WritePrivateFile(const QString& path, const QByteArray& bytes,
                                 QString* error = nullptr);
    // The message when a document cannot be written.
    static QString WriteErrorText();
};

extern Tmes_files mes_files;
