#pragma once
// What a client program installs of the report framework at start-up.

class IMRP_Factory;

// Registers the four report hosts with the report windows and installs the factory that the
// hosts' menus and the report views call.
void MRP_InstallWindows(IMRP_Factory* factory);
