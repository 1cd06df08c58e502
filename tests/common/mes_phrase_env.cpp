// The MES phrase table as every MES program has it after its start-up (status class names and
// texts come from it), loaded once for all tests of an executable; no lang folder is read.

#include "mes_phrases.h"
#include "uHBX_Lang.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MesPhraseEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        nlang.Init(home_.path());
        QString error;
        ASSERT_TRUE(MES_LoadPhrases(&error)) << error.toStdString();
    }

private:
    QTemporaryDir home_;
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new MesPhraseEnvironment);

} // namespace
