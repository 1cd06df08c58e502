#pragma once
// The link to the maintenance program's database.

class TCMMS_Engine {
public:
};

extern TCMMS_Engine CMMS_Engine;
