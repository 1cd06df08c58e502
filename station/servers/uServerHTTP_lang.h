#pragma once
// Web translation tables of the HTTP interface.

class TServerHTTP_lang {
public:
    // Fills empty web names of reasons and defects from the loaded configuration.
    void after_config();
};

extern TServerHTTP_lang sHTTP_Lang;
