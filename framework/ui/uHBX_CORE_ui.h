#pragma once
// The window-side operations of the framework object: bringing the program back to the
// front and the tray icon.

class QSystemTrayIcon;

// Every minimised window back to normal, the main window shown and raised.
void HBX_App_Restore();
// Creates the tray icon (once), shows it and makes a double click restore the program.
QSystemTrayIcon* HBX_SetSimplyTrayIcon();
// The tray icon when one was made, else nullptr.
QSystemTrayIcon* HBX_TrayIcon();
