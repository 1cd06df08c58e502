#pragma once
// Special folders: where the program, its shared data and the user's data live. On this
// platform the common application data is a data root (VINTU_DATA_ROOT, else the program
// folder), the user's application data is the generic data location and documents are the
// documents location. Every folder returned ends with "/".

#include <QtCore/QString>
#include <cstdint>

// Shell folder numbers the framework asks for.
inline constexpr int32_t CSIDL_PERSONAL = 0x0005;       // documents
inline constexpr int32_t CSIDL_APPDATA = 0x001A;        // the user's application data
inline constexpr int32_t CSIDL_COMMON_APPDATA = 0x0023; // application data of all users

// The program folder (set by the framework's start from --home / VINTU_HOME or the executable's
// folder). Before it is set: the application's folder when an application object exists, else
// the current folder.
void SetProgramFolder(const QString& folder);
QString ProgramFolder();
// Common application data: VINTU_DATA_ROOT when set, else the program folder.
QString DataRootFolder();

// The folder of that shell number, ending with "/"; empty for a number without a folder here.
QString GetSpecialFolderPath(int32_t FolderIndex);
QString folderDaneAplikacji();     // common application data (35)
QString folderDaneAplikacjiUser(); // the user's application data (26)
// The path with "/" appended unless it is empty or already ends with "\" or "/".
QString ForceBackslash(const QString& path);
