#pragma once
// Puts the windows of the tools library behind ToolFactory and MCMMS_Factory (the facades of
// the library below, which record calls until a program installs these). The client programs
// call it once at start-up; tests call it before they open a window through a facade.

#include <QtCore/QString>

class QWidget;
class THBXC_DSA;

void TOOL_InstallWindows();
// Shows a tool window modally through the order facade's hook (tests drive windows there);
// its exec result.
int TOOL_Modal(QWidget* w);
// The calculated texts of wear-history rows on slot 1: the wear kind into wearField, the
// machine's name into sSV and, when statusField is given, the status class name.
void TOOL_BindWearCalc(THBXC_DSA& dsa, const QString& wearField, const QString& statusField);
