#pragma once
// The MES start-up: turns the generic framework into the MES system in one call (phrases,
// dictionaries, phrase lists, profiles and permissions, database flags, identity, framework
// start, the MES tool and the per-machine array), and adapts phrases and model texts once the
// master configuration is loaded.
//
// The program tells the start-up what it is (station, client, constructor); the MES library
// keeps that role here and nowhere else, so no program writes a flag of the library.

#include <QtCore/QString>
#include <cstdint>

// What the running program is; the numbers are those the MES records and settings use.
enum class TMesProgramRole : uint8_t {
    Constructor = 0, // also any program that does not say
    Station = 1,
    Client = 2,
};

// Settings of the deployment the start-up reads from the server settings file (section
// "deployment"); every value is empty unless the site sets it.
struct TMesDeployment {
    QString emergency_password; // setting digest of the program's emergency password
    QString product_link;
    QString doc_link;
};

class TQMES_HBX {
public:
    int32_t compile_nr = 0;

    // Runs once per program, before any database connection: role says which program starts,
    // client_hd that a client runs the full-HD layout. Throws THBX_StartError when the
    // framework cannot prepare its folders. Repeating it registers nothing twice.
    void hbx_init(int32_t cnr, TMesProgramRole role, bool client_hd = false);
    // The clients, after each load of the master configuration.
    void hbx_after_config();
    void hbx_after_global_load() {}
    void StationVersionSet();
    void ClientVersionSet();
    void ConstructorVersionSet();
    // s without any "dla" and "for", whatever their case, also inside words.
    static QString _removefor(const QString& s);

    // The role and layout the program gave hbx_init (Constructor and false before it ran).
    TMesProgramRole Role() const { return role_; }
    bool ClientHD() const { return client_hd_; }
    // The program role as the MES records number it: 1 station, 2 clients, 0 otherwise.
    uint8_t ApplicationMode() const { return uint8_t(role_); }
    // Takes the role without starting anything: hbx_init's first step, and what a test of a
    // role-dependent module uses instead of a full start.
    void SetProgramRole(TMesProgramRole role, bool client_hd);

    // The "deployment" section of the server settings file beside the program.
    static TMesDeployment ReadDeployment(const QString& serverIniFile);

private:
    TMesProgramRole role_ = TMesProgramRole::Constructor;
    bool client_hd_ = false;
};

extern TQMES_HBX QMES_HBX;

// The registrations of the start-up, applied to the framework's parts; hbx_init runs them in
// this order.
void MES_DefineDictionaries();
void MES_FillPhraseLists();
void MES_RegisterProfiles();
void MES_RegisterPermissions();
