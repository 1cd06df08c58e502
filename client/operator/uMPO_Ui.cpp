#include "uMPO_Ui.h"

#include "thbxspin.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

QPushButton* MPO_Button(QWidget* parent, const char* name, const QString& caption, int tag,
                        int height) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("Tag", tag);
    b->setMinimumHeight(height);
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding-left:10px;"
                                    "font-size:13pt}"));
    return b;
}

void MPO_Apply(QWidget* w, const TMPO_Btn& s) {
    w->setVisible(s.visible);
    w->setEnabled(s.enabled);
}

int32_t MPO_CalcInt(const QString& caption, int32_t start) {
    return HBX.D ? HBX.D->bigCalcInt(caption, start) : start;
}

void MPO_WaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

double MPO_ParseNumber(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

TMPO_DbQuery::TMPO_DbQuery(TpFIBDatabase* d) : db(d), tr(d) {
    q.Database = d;
    q.SetTransaction(&tr);
}

TFIBError TMPO_DbQuery::Run(const TFIBStatement& st) {
    if (!db) {
        TFIBError e;
        e.text = QStringLiteral("no database");
        return e;
    }
    return FIB_Execute(&q, st);
}

TpFIBDatabase* MPO_MainDb() {
    return HBX.DB ? HBX.DB->BaseDataBase : nullptr;
}

TMPO_OkCancel MPO_OkCancelRow(QDialog* d, QBoxLayout* lay, const QString& okCaption,
                              const QString& cancelCaption, int* tag,
                              const std::function<void()>& ok) {
    TMPO_OkCancel b;
    auto* row = new QHBoxLayout;
    b.ok = MPO_Button(d, "XiButton1", okCaption, 0, 50);
    b.cancel = MPO_Button(d, "XiButton2", cancelCaption, 0, 50);
    row->addStretch(1);
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    lay->addLayout(row);
    QObject::connect(b.ok, &QPushButton::clicked, d, ok);
    QObject::connect(b.cancel, &QPushButton::clicked, d, [d, tag] {
        *tag = 0;
        d->reject();
    });
    return b;
}

TMPO_SpinPanel MPO_Spin(QWidget* parent, const char* name, const QString& caption, int size,
                        bool asFloat, int prec, double start, const QString& units, float vMin) {
    TMPO_SpinPanel sp;
    sp.panel = new QWidget(parent);
    sp.panel->setObjectName(QString::fromLatin1(name));
    auto* lay = new QHBoxLayout(sp.panel);
    lay->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(caption, sp.panel);
    label->setMinimumWidth(200);
    lay->addWidget(label);
    auto* box = new QWidget(sp.panel);
    sp.spin = new THBXSpin(box, uint8_t(size), asFloat, prec);
    sp.spin->aCaption = caption;
    sp.spin->Units = units;
    sp.spin->vMin = vMin;
    sp.spin->make();
    sp.spin->setValueFloat(start);
    lay->addWidget(box);
    lay->addStretch(1);
    return sp;
}
