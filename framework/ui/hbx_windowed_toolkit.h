#pragma once
// What a windowed program of the suite installs once at start, before its first window: the
// windowed dialog facade (it also hands the grids and editors their value dialogs), the
// resource module, the windowed half of the language layer, the export window of lists and
// reports, and Qt's own texts in Polish. A program without windows installs its headless
// facade instead. Answers the installed facade (the framework owns it), for the program's own
// settings of it.

class THBX_DialogWindow;
THBX_DialogWindow* HBX_InstallWindowedToolkit();

