/*
 * Forwards each entry to the installed window object, whose base class just records the call and
 * its machine number in the facade log. windows_ is never null: the constructor fills it, and
 * InstallWindows replaces a null argument with the recording default.
 */
#include "uMCMMS_Factory.h"

#include "uMES_FacadeLog.h"

TMCMMS_Factory MCMMS_Factory;

void TMCMMS_Windows::View(int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMCMMS_Factory.view"), {nrsv});
}

void TMCMMS_Windows::Report(int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMCMMS_Factory.zglos"), {nrsv});
}

TMCMMS_Factory::TMCMMS_Factory() : windows_(std::make_unique<TMCMMS_Windows>()) {}

TMCMMS_Factory::~TMCMMS_Factory() = default;

void TMCMMS_Factory::InstallWindows(std::unique_ptr<TMCMMS_Windows> w) {
    windows_ = w ? std::move(w) : std::make_unique<TMCMMS_Windows>();
}

void TMCMMS_Factory::view(int nrsv) {
    windows_->View(nrsv);
}

void TMCMMS_Factory::zglos(int nrsv) {
    windows_->Report(nrsv);
}
