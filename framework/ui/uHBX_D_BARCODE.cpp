/*
 * Runs a small entry window around one text field. Enter copies the field into resultStr and
 * closes with 1, while Escape and the button share Cancel, which empties resultStr and closes with
 * 0. The caller reads resultStr once the window has closed.
 */
#include "uHBX_D_BARCODE.h"

#include "hbx_program_face.h"
#include "uHBX_D_Tools.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

QPixmap BarcodePicture() {
    QPixmap pm(60, 40);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // Entries alternate bar and gap, and the odd count makes the last one a bar too. It starts at
    // x = 47 and ends before 50, inside the 60 pixel picture.
    const int widths[] = {2, 1, 3, 1, 1, 2, 3, 1, 2, 1, 1, 3, 2, 1, 2, 1, 3};
    int x = 4;
    bool bar = true;
    for (int w : widths) {
        if (bar)
            p.fillRect(x, 4, w, 32, Qt::black);
        x += w + 1;
        bar = !bar;
    }
    return pm;
}

} // namespace

THBX_D_BARCODE::THBX_D_BARCODE(QWidget* parent) : THBX_FrameDialog(parent, false) {
    dialog_tool.SetMouseDrag(this);
    // An empty field is accepted as well, so a result of 1 can come with an empty resultStr.
    OnEnterKey = [this] {
        resultStr = Edit1->text();
        CloseWith(1);
    };
    OnEscapeKey = [this] { Cancel(); };
    innerLineWidth = 0;
    setFixedSize(359, 125);
    auto* img = new QLabel(this);
    img->setPixmap(BarcodePicture());
    img->setGeometry(12, 16, 60, 40);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(HBX_Font(THBX_Face::Sans)); // what "Arial" stands for
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { font-size: 16px; }"));
    Edit1->setGeometry(84, 22, 260, 28);
    auto* cancel = HBX_MakeButton(this, dialog_tool.glang(5), THBX_ButtonScheme::NeoSky, 10);
    cancel->setObjectName(QStringLiteral("XiButton2"));
    cancel->setGeometry(359 / 2 - 50, 125 - 44, 100, 30);
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    dialog_tool.FormPosition(0, this);
}

void THBX_D_BARCODE::Cancel() {
    resultStr.clear();
    CloseWith(0);
}

void THBX_D_BARCODE::showEvent(QShowEvent* e) {
    THBX_FrameDialog::showEvent(e);
    // Typed characters must land in the field without a click first.
    Edit1->setFocus();
}
