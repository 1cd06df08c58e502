/*
 * Copies a stored document's bytes from the database into a private PDF file in the temporary
 * folder, hands that file to the desktop viewer, and sets up the controls that link to documents.
 * OpenFile reads the content and the original name through one shared query, has SafeFileName
 * reduce the name and WritePrivateFile write the bytes, and stops at the first step that fails.
 * init prepares the query, its transaction and the folder; OpenFile calls it itself when there is
 * no query yet. The linking controls carry the document id in their "Tag" property.
 */
#include "uMES_Files.h"

#include "UMultiEdit.h"
#include "thbx_vcl_ui.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMGUI.h"

#include "platform/private_files.h"

#include <QtCore/QFile>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Tmes_files mes_files;

namespace {
const QString kTable = QStringLiteral("files");
} // namespace

Tmes_files::Tmes_files() = default;
Tmes_files::~Tmes_files() = default;

void Tmes_files::init(TpFIBDatabase* db) {
    if (!db && HBX.DB)
        db = HBX.DB->BaseDataBase;
    ibq_TT = std::make_unique<TpFIBTransaction>();
    ibq_TT->SetDefaultDatabase(db);
    IBQ = std::make_unique<TpFIBQuery>();
    IBQ->Database = db;
    IBQ->SetTransaction(ibq_TT.get());
    // Without a configuration the folder stays empty, and OpenFile then refuses to write, since a
    // bare file name would land in the working directory.
    tfile = HBX.CFG ? HBX.CFG->A.path_temp_directory : QString();
    if (!tfile.isEmpty() && !tfile.endsWith(QLatin1Char('/')))
        tfile += QLatin1Char('/');
}

QString Tmes_files::SafeFileName(const QString& org_f_name) {
    // Windows and Linux folder separators both end the folder part.
    QString name = org_f_name;
    // A search that finds nothing gives -1, so the larger result is the last separator of either
    // kind: "C:\docs\a/b.pdf" becomes "b.pdf".
    const qsizetype cut =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    name = name.trimmed();
    // A name that ended in a separator, such as "docs/", is empty after the cut and is refused
    // here too.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Format ||
            QStringLiteral(":*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // "plan.exe" becomes "plan.exe.pdf", while "PLAN.PDF" stays as it is.
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    return name;
}

bool Tmes_files::WritePrivateFile(const QString& path, const QByteArray& bytes, QString* error) {
    auto fail = [&](int err) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(err));
        return false;
    };
    // Never a link, a FIFO or another user's file; truncated only once that is known.
    const int fd = plat::OpenPrivateFile(path, O_WRONLY, error);
    if (fd < 0)
        return false;
    // A file that was there before keeps its mode through the open: make it private too.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ::ftruncate(fd, 0) != 0) {
        // errno is kept before close, which may overwrite it.
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    qsizetype done = 0;
    // write may take fewer bytes than asked: if it takes 4096 of 10000, the next turn starts at
    // offset 4096 with 5904 left. An interrupted call is repeated with done unchanged.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return fail(err);
        }
        done += n;
    }
    // close can still report a delayed write error, so the file counts as written only after it
    // succeeds.
    if (::close(fd) != 0)
        return fail(errno);
    return true;
}

QString Tmes_files::WriteErrorText() {
    return QStringLiteral(
        "Nie można utworzyć pliku ponieważ jest on używany (otwarty) przez inny program ");
}

bool Tmes_files::OpenFile(int32_t id) {
    if (id == 0)
        return false;
    if (!IBQ)
        init();
    QByteArray bytes;
    if (!myFib.GetBlob(IBQ.get(), id, kTable, QStringLiteral("fbin"), bytes)) {
        // A missing row opens nothing; a failed read says so.
        const QString why = IBQ->LastError().text;
        if (!why.isEmpty()) {
            qWarning("stored document %d not read: %s", id, qPrintable(why));
            if (HBX.D)
                HBX.D->OK_Info(WriteErrorText());
        }
        return false;
    }
    const QString stored = myFib.GetString(IBQ.get(), id, kTable, QStringLiteral("org_f_name"));
    const QString name = SafeFileName(stored);
    if (name.isEmpty()) {
        qWarning("stored document %d refused: its file name \"%s\" is not usable", id,
                 qPrintable(stored));
        if (HBX.D)
            HBX.D->OK_Stop(QStringLiteral("Nieprawidłowa nazwa pliku dokumentu: ") +
                           stored.toHtmlEscaped());
        return false;
    }
    const QString path = tfile + name;
    QString why;
    if (tfile.isEmpty() || !WritePrivateFile(path, bytes, &why)) {
        qWarning("stored document %d not written to %s: %s", id, qPrintable(path), qPrintable(why));
        if (HBX.D)
            HBX.D->OK_Info(WriteErrorText());
        return false;
    }
    // A failed desktop open is silent, as the viewer may report it itself.
    SystemShell().OpenDocument(path);
    return true;
}

int Tmes_files::Modal(QDialog* d) const {
    // The hook has to run first, because exec returns only when the window is closed.
    if (beforeModal)
        beforeModal(d);
    return d->exec();
}

void Tmes_files::Bind_Multiedit(TMultiEdit* me) {
    if (!me)
        return;
    if (QWidget* parent = me->parentWidget()) {
        auto* l = new QLabel(QStringLiteral("PDF"), parent);
        l->setObjectName(me->objectName() + QStringLiteral("_pdf"));
        l->adjustSize();
        // The label is a sibling of the editor, so both use the parent's coordinates: an editor at
        // x 90 and a label 24 wide put the label at 62, leaving a gap of 4.
        l->move(me->x() - 4 - l->width(), me->y() + 7);
        l->show();
    }
    me->SetROnly(true);
    me->OnButtonClick = [this](TMultiEdit* e) {
        // The id is read at the click, so "Tag" may change after the binding; an unset property
        // gives 0 and opens nothing.
        const int32_t id = e->property("Tag").toInt();
        if (id != 0)
            OpenFile(id);
    };
}

void Tmes_files::button_preset(QPushButton* b) {
    if (!b)
        return;
    SetButtonScheme(b, QStringLiteral("csSilver"));
    THBX_VCLWidgets::XiButtonImgList(b, 66);
    b->setText(QString());
    b->setEnabled(false);
}

// Since id 0 leaves the button as it was, a button reused for another record needs button_preset
// first, or it keeps the previous document.
void Tmes_files::button_set(QPushButton* b, int32_t id, const QString& aname) {
    if (!b || id == 0)
        return;
    b->setProperty("Tag", id);
    b->setText(aname);
    b->setEnabled(true);
}
