/*
 * Shows a centred label with the class name it was given and records the last command with its
 * numbers and a running count.
 */
#include "uMES_MS_D_Empty.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

TMES_MS_D_Empty::TMES_MS_D_Empty(const QString& className) : class_name(className) {
    setObjectName(className);
}

void TMES_MS_D_Empty::FormBuild() {
    // A second call must not add another layout and label.
    if (label_)
        return;
    auto* lay = new QVBoxLayout(this);
    label_ = new QLabel(class_name, this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet(QStringLiteral("color: #8a8f96; font-size: 18px;"));
    lay->addWidget(label_);
}

int32_t TMES_MS_D_Empty::FormCommand(const QString& cmd, int32_t n1, int32_t n2) {
    last_command = cmd;
    last_n1 = n1;
    last_n2 = n2;
    ++command_count;
    return 0;
}

// The lambda holds its own copy of the name, so the class can be used after the argument is gone.
THBX_FormClass TMES_MS_D_Empty::Class(const QString& className) {
    return {className,
            [className] { return static_cast<QWidget*>(new TMES_MS_D_Empty(className)); }};
}
