#include "uMRP_Views.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <array>

namespace {

struct TViewCodeRow {
    const char* view;
    const char* code;
};

// The kind code of every view the hosts dock.
constexpr std::array<TViewCodeRow, 15> kViewCodes{{
    {"TMRP_D_TASK", "TSK"},
    {"TMRP_D_EV", "EV"},
    {"TMRP_D_MC", "MC"},
    {"TMRP_D_StatusR", "SR"},
    {"TMRP_D_KB", "KB"},
    {"TMRP_D_users", "OP"},
    {"TMRP_D_Week", "WK"},
    {"TMRP_D_product", "PR"},
    {"TMRP_D_Grupa", "GR"},
    {"TMRP_D_Grupa2", "GR"},
    {"TMRP_D_GrupaUR", "GR"},
    {"TMRP_D_Grupakwh", "DAY"},
    {"TMRP_D_Day", "DAY"},
    {"TMRP_D_Day2", "DAY"},
    {"TMRP_D_Tools", "TOOL"},
}};

} // namespace

void TMRP_Views::Register(const THBX_FormClass& c) {
    classes_[c.name] = c;
}

void TMRP_Views::Unregister(const QString& name) {
    classes_.erase(name);
}

THBX_FormClass TMRP_Views::Class(const QString& name) const {
    if (const auto it = classes_.find(name); it != classes_.end())
        return it->second;
    // The name is captured by value, so the maker outlives the caller's string. The fallback is
    // not stored, so a later Register takes effect at the next lookup.
    return {name, [name] { return static_cast<QWidget*>(new TMRP_D_Stub(name)); }};
}

QString TMRP_Views::ViewCode(const QString& name) {
    for (const TViewCodeRow& r : kViewCodes)
        if (name == QLatin1String(r.view))
            return QLatin1String(r.code);
    return {};
}

TMRP_Views& TMRP_Views::Instance() {
    static TMRP_Views v;
    return v;
}

TMRP_D_Stub::TMRP_D_Stub(const QString& aview) : view(aview), code(TMRP_Views::ViewCode(aview)) {
    setObjectName(view);
    auto* l = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    l->addWidget(Label1);
}

void TMRP_D_Stub::FormBuild() {
    commands << QStringLiteral("FormBuild");
    Label1->setText(view);
}

// The second number is dropped: ("nrsv", 3, 0) is kept as "nrsv 3". Other commands are logged too
// but leave subject and label alone.
int32_t TMRP_D_Stub::FormCommand(const QString& cmd, int32_t n1, int32_t) {
    commands << cmd + QLatin1Char(' ') + QString::number(n1);
    if (cmd == QLatin1String("nrsv") || cmd == QLatin1String("group")) {
        subject = n1;
        Label1->setText(view + QStringLiteral("  ") + cmd + QLatin1Char(' ') + QString::number(n1));
    }
    return 0;
}
