#pragma once
// In-memory cache of user names and recent task names.

class TMES_DB_TUTable {
public:
    void GetUsers();
};

extern TMES_DB_TUTable MES_DB_TUTable;
