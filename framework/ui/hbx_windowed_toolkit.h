#pragma once
// What a windowed program of the suite installs once at start, before its first window: the
// windowed dialog facade (it also hands the grids and editors their value dialogs), the
// resource module, the windowed half of the language layer and the export window of lists
// and reports. A program without windows installs its headless facade instead.

void HBX_InstallWindowedToolkit();
