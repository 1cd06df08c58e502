#include "mes_phrases.h"

#include "uHBX_Lang.h"

// The data file is a resource of this static library; registered by hand so that the linker
// keeps it.
static void initMesPhraseResource() {
    Q_INIT_RESOURCE(mes_phrases);
}

bool MES_LoadPhrases(QString* error) {
    initMesPhraseResource();
    QString why;
    const int n =
        nlang.LoadPhraseData(QStringLiteral(":/vintu/mes/mes_phrases.txt"), 200, 979, 1, 9, &why);
    nlang.nr_ver = kMesPhraseVersion;
    nlang.AfterLoad();
    if (error)
        *error = why;
    return n > 0 && why.isEmpty();
}
