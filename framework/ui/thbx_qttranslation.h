#pragma once
// Qt's own texts (the buttons of standard dialogs, the file and print dialogs) in Polish, as
// every other text of the suite. The translation comes from Qt's installed translations
// folder; where it is not installed Qt's English stays and the program runs on.

// Installs Qt's Polish translation into the application once; later calls only answer. True
// when it is installed. A missing or unreadable file is logged once.
bool HBX_LoadQtTranslation();
