#pragma once
// What the client-shell tests share: one offscreen application with the MES phrases, the
// per-machine model made, and the demo plant's configuration.

#include "mes_phrases.h"
#include "mes_state.h"
#include "test_app.h"
#include "uHBX_Lang.h"
#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

inline void ClientShellApp() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApp();
    static const bool phrases = [] {
        static QTemporaryDir home;
        nlang.Init(home.path());
        return MES_LoadPhrases(nullptr);
    }();
    Q_UNUSED(phrases);
}

// Declared first in a fixture, so the application exists before the fixture's sockets and
// servers are made.
struct TAppFirst {
    TAppFirst() { ClientShellApp(); }
};

// Fresh MES globals with the model made; with demo the demo plant's configuration loaded.
inline void FreshMes(bool demo) {
    ClientShellApp();
    MES_ResetGlobals();
    SVA.Create();
    if (demo) {
        QFile f(QStringLiteral(DEMO_CONFIG));
        if (f.open(QIODevice::ReadOnly))
            MES_CFG_Set.LoadConfigFromText(f.readAll());
    }
}
