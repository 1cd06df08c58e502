-- Schema of the main database (vintu_mes.fdb), version 14 (cfg_ver.db_nr).
--
-- A database of an older version is brought here in place by "vintu_mkdb --upgrade", whose
-- steps (framework/thbx_schemaupgrade.cpp) add what each version added; a new object goes into
-- this script and into the step of its version, so both end with the same metadata.
--
-- Executed statement by statement by the database tool: a statement ends at the current
-- terminator outside quotes and comments; SET TERM changes the terminator for PSQL bodies.
-- The database is created with DEFAULT CHARACTER SET UTF8, so every VARCHAR below is UTF8.
--
-- Ids: every table with a database-assigned id takes it from its generator in a BEFORE INSERT
-- trigger when the insert gives none, so "INSERT ... RETURNING ID" hands the new id back.
-- Tables holding one row per machine (sv_crr, sv_cfg, ANDON_S, SV_KINFO) get rows 1..512 here;
-- the station and the clients only update them.

-- Schema version ----------------------------------------------------------------------------

CREATE TABLE cfg_ver (
    id      INTEGER NOT NULL PRIMARY KEY,
    db_nr   INTEGER DEFAULT 0 NOT NULL
);

-- Master configuration text and control script ----------------------------------------------

CREATE TABLE CFG_CFG (
    ID          INTEGER NOT NULL PRIMARY KEY,
    ini         BLOB SUB_TYPE TEXT,
    script      BLOB SUB_TYPE TEXT,
    script_use  INTEGER DEFAULT 0
);

-- Mailing lists of the station's mail engine ------------------------------------------------

CREATE TABLE cfg_ml (
    id      INTEGER NOT NULL PRIMARY KEY,
    mlist1  BLOB SUB_TYPE TEXT,
    mlist2  BLOB SUB_TYPE TEXT,
    mlist3  BLOB SUB_TYPE TEXT,
    mlist4  BLOB SUB_TYPE TEXT,
    mlist1n VARCHAR(100) DEFAULT '',
    mlist2n VARCHAR(100) DEFAULT '',
    mlist3n VARCHAR(100) DEFAULT '',
    mlist4n VARCHAR(100) DEFAULT ''
);

-- Users ---------------------------------------------------------------------------------------

CREATE GENERATOR gen_zq_users_id;

CREATE TABLE zq_users (
    id          INTEGER NOT NULL PRIMARY KEY,
    m           INTEGER DEFAULT 0,
    profil      INTEGER DEFAULT 0,
    profiln     VARCHAR(100) DEFAULT '',
    nazwisko    VARCHAR(100) DEFAULT '',
    imie        VARCHAR(100) DEFAULT '',
    wydzial     VARCHAR(100) DEFAULT '',
    w_id        INTEGER DEFAULT 0,
    funkcja     VARCHAR(100) DEFAULT '',
    pass        VARCHAR(250) DEFAULT '',
    passa       VARCHAR(250) DEFAULT '',
    status      INTEGER DEFAULT 0,
    k1          VARCHAR(100) DEFAULT '',
    k2          VARCHAR(100) DEFAULT '',
    opis        VARCHAR(1000) DEFAULT '',
    uc1         INTEGER DEFAULT 0,
    uc2         INTEGER DEFAULT 0,
    uc3         INTEGER DEFAULT 0,
    uc4         VARCHAR(100) DEFAULT '',
    u1  INTEGER DEFAULT 0, u2  INTEGER DEFAULT 0, u3  INTEGER DEFAULT 0, u4  INTEGER DEFAULT 0,
    u5  INTEGER DEFAULT 0, u6  INTEGER DEFAULT 0, u7  INTEGER DEFAULT 0, u8  INTEGER DEFAULT 0,
    u9  INTEGER DEFAULT 0, u10 INTEGER DEFAULT 0, u11 INTEGER DEFAULT 0, u12 INTEGER DEFAULT 0,
    u13 INTEGER DEFAULT 0, u14 INTEGER DEFAULT 0, u15 INTEGER DEFAULT 0, u16 INTEGER DEFAULT 0,
    u17 INTEGER DEFAULT 0, u18 INTEGER DEFAULT 0, u19 INTEGER DEFAULT 0, u20 INTEGER DEFAULT 0,
    u21 INTEGER DEFAULT 0, u22 INTEGER DEFAULT 0, u23 INTEGER DEFAULT 0, u24 INTEGER DEFAULT 0,
    u25 INTEGER DEFAULT 0, u26 INTEGER DEFAULT 0, u27 INTEGER DEFAULT 0, u28 INTEGER DEFAULT 0,
    u29 INTEGER DEFAULT 0, u30 INTEGER DEFAULT 0,
    bl          BLOB SUB_TYPE BINARY
);

CREATE INDEX zq_users_status ON zq_users (status);
CREATE INDEX zq_users_uc4 ON zq_users (uc4);

-- The salt of the password and PIN digests of this database. Row 1 is made by the programs on
-- first use from the system's random source, so no two databases share it. Row 2 holds, as
-- its text, the PBKDF2 rounds of the digests the programs write into this database.
CREATE TABLE ZQ_SECRET (
    ID      INTEGER NOT NULL PRIMARY KEY,
    SALT    VARCHAR(64) DEFAULT '' NOT NULL
);

-- Dictionaries --------------------------------------------------------------------------------

CREATE GENERATOR gen_zq_dict_id;

CREATE TABLE zq_dict (
    id      INTEGER NOT NULL PRIMARY KEY,
    typ     INTEGER DEFAULT 0 NOT NULL,
    kod     VARCHAR(50) DEFAULT '',
    fraza   VARCHAR(250) DEFAULT '',
    uwagi   VARCHAR(1000) DEFAULT '',
    kolor   INTEGER DEFAULT 0,
    id_o    INTEGER DEFAULT 0
);

CREATE INDEX zq_dict_typ ON zq_dict (typ, id_o);

-- Catalogues: tools, consumable tools and their groups, markets --------------------------------

CREATE GENERATOR gen_tools_id;

-- state: 0 usable, 1 limited, 2 unavailable, 3 scrapped; the norms are the tool's defaults of
-- an order (multiplicities, cycle time in seconds, changeover and setup in minutes).
CREATE TABLE tools (
    id          INTEGER NOT NULL PRIMARY KEY,
    symbol      VARCHAR(100) DEFAULT '',
    name        VARCHAR(200) DEFAULT '',
    m           INTEGER DEFAULT 0,
    state       INTEGER DEFAULT 0,
    id_g        INTEGER DEFAULT 0,
    barcode     VARCHAR(100) DEFAULT '',
    id_barcode  VARCHAR(20) DEFAULT '',
    kc          DOUBLE PRECISION DEFAULT 0,
    kbase       DOUBLE PRECISION DEFAULT 0,
    kopt        DOUBLE PRECISION DEFAULT 0,
    occ         DOUBLE PRECISION DEFAULT 0,
    opt_p       INTEGER DEFAULT 0,
    opt_u       INTEGER DEFAULT 0,
    gram        DOUBLE PRECISION DEFAULT 0,
    pakiet      DOUBLE PRECISION DEFAULT 0,
    inspect     INTEGER DEFAULT 0,
    old_inspect TIMESTAMP,
    fileid1     INTEGER DEFAULT 0,
    note        BLOB SUB_TYPE TEXT,
    foto1       INTEGER DEFAULT 0,
    foto2       INTEGER DEFAULT 0
);

CREATE GENERATOR gen_toolex_g_id;

CREATE TABLE TOOLEX_G (
    id      INTEGER NOT NULL PRIMARY KEY,
    name    VARCHAR(200) DEFAULT '',
    note    VARCHAR(1000) DEFAULT ''
);

CREATE GENERATOR gen_toolex_id;

-- state as for tools; life is the durability in pieces or cycles, as the plant counts it.
CREATE TABLE toolex (
    id          INTEGER NOT NULL PRIMARY KEY,
    symbol      VARCHAR(100) DEFAULT '',
    name        VARCHAR(200) DEFAULT '',
    m           INTEGER DEFAULT 0,
    state       INTEGER DEFAULT 0,
    id_g        INTEGER DEFAULT 0,
    manf        VARCHAR(200) DEFAULT '',
    life        INTEGER DEFAULT 0,
    note        BLOB SUB_TYPE TEXT,
    foto1       INTEGER DEFAULT 0,
    foto2       INTEGER DEFAULT 0,
    id_barcode  VARCHAR(20) DEFAULT ''
);

-- The members of the consumable-tool groups; a tool may be in several groups.
CREATE GENERATOR gen_toolex_ix_id;

CREATE TABLE toolex_ix (
    id      INTEGER NOT NULL PRIMARY KEY,
    idg     INTEGER DEFAULT 0 NOT NULL,
    idt     INTEGER DEFAULT 0 NOT NULL
);

CREATE INDEX toolex_ix_idg ON toolex_ix (idg);
CREATE INDEX toolex_ix_idt ON toolex_ix (idt);

-- The index keywords of tools (entries of dictionary 2), one row per link.
CREATE GENERATOR gen_tools_ix_id;

CREATE TABLE tools_ix (
    id      INTEGER NOT NULL PRIMARY KEY,
    idt     INTEGER DEFAULT 0 NOT NULL,
    idg     INTEGER DEFAULT 0 NOT NULL
);

CREATE INDEX tools_ix_idt ON tools_ix (idt, idg);
CREATE INDEX tools_ix_idg ON tools_ix (idg);

CREATE GENERATOR gen_markets_id;

CREATE TABLE MARKETS (
    id          INTEGER NOT NULL PRIMARY KEY,
    name        VARCHAR(200) DEFAULT '',
    k1name  VARCHAR(100) DEFAULT '', k1start  INTEGER DEFAULT 0, k1a  INTEGER DEFAULT 0, k1p  INTEGER DEFAULT 0,
    k2name  VARCHAR(100) DEFAULT '', k2start  INTEGER DEFAULT 0, k2a  INTEGER DEFAULT 0, k2p  INTEGER DEFAULT 0,
    k3name  VARCHAR(100) DEFAULT '', k3start  INTEGER DEFAULT 0, k3a  INTEGER DEFAULT 0, k3p  INTEGER DEFAULT 0,
    k4name  VARCHAR(100) DEFAULT '', k4start  INTEGER DEFAULT 0, k4a  INTEGER DEFAULT 0, k4p  INTEGER DEFAULT 0,
    k5name  VARCHAR(100) DEFAULT '', k5start  INTEGER DEFAULT 0, k5a  INTEGER DEFAULT 0, k5p  INTEGER DEFAULT 0,
    k6name  VARCHAR(100) DEFAULT '', k6start  INTEGER DEFAULT 0, k6a  INTEGER DEFAULT 0, k6p  INTEGER DEFAULT 0,
    k7name  VARCHAR(100) DEFAULT '', k7start  INTEGER DEFAULT 0, k7a  INTEGER DEFAULT 0, k7p  INTEGER DEFAULT 0,
    k8name  VARCHAR(100) DEFAULT '', k8start  INTEGER DEFAULT 0, k8a  INTEGER DEFAULT 0, k8p  INTEGER DEFAULT 0,
    k9name  VARCHAR(100) DEFAULT '', k9start  INTEGER DEFAULT 0, k9a  INTEGER DEFAULT 0, k9p  INTEGER DEFAULT 0,
    k10name VARCHAR(100) DEFAULT '', k10start INTEGER DEFAULT 0, k10a INTEGER DEFAULT 0, k10p INTEGER DEFAULT 0,
    id_g    INTEGER DEFAULT 0
);

-- Current state per machine -----------------------------------------------------------------

CREATE TABLE sv_crr (
    id                  INTEGER NOT NULL PRIMARY KEY,
    uop_id              INTEGER DEFAULT 0,
    uop_change          TIMESTAMP,
    uld_id              INTEGER DEFAULT 0,
    uld_change          TIMESTAMP,
    uur_id              INTEGER DEFAULT 0,
    uur_change          TIMESTAMP,
    usetup_id           INTEGER DEFAULT 0,
    usetup_change       TIMESTAMP,
    status              INTEGER DEFAULT 0,
    statusr             INTEGER DEFAULT 0,
    statusr_id          INTEGER DEFAULT 0,
    status_change       TIMESTAMP,
    task_id             INTEGER DEFAULT 0,
    task_id_opp         INTEGER DEFAULT 0,
    task_change         TIMESTAMP,
    task_name           VARCHAR(200) DEFAULT '',
    task_p_name         VARCHAR(200) DEFAULT '',
    task_p_name_r       VARCHAR(200) DEFAULT '',
    task_p_id           INTEGER DEFAULT 0,
    task_tool_id        INTEGER DEFAULT 0,
    task_tool_name      VARCHAR(100) DEFAULT '',
    task_tool_name_r    VARCHAR(200) DEFAULT '',
    task_target         INTEGER DEFAULT 0,
    task_target_start   INTEGER DEFAULT 0,
    task_kr             DOUBLE PRECISION DEFAULT 0,
    task_kr_start       DOUBLE PRECISION DEFAULT 0,
    task_op             INTEGER DEFAULT 0,
    task_occ            DOUBLE PRECISION DEFAULT 0,
    task_occ_start      DOUBLE PRECISION DEFAULT 0,
    task_owyd           INTEGER DEFAULT 0,
    task_pakiet         DOUBLE PRECISION DEFAULT 0,
    task_gram           DOUBLE PRECISION DEFAULT 0,
    task_gram_start     DOUBLE PRECISION DEFAULT 0,
    task_opt_p          INTEGER DEFAULT 0,
    task_opt_u          INTEGER DEFAULT 0,
    task_opt_kr         INTEGER DEFAULT 0,
    task_detail_nr      VARCHAR(100) DEFAULT '',
    task_code_nr        VARCHAR(100) DEFAULT '',
    task_ki_use         INTEGER DEFAULT 0,
    task_texp_list      INTEGER DEFAULT 0,
    task_market_list    INTEGER DEFAULT 0,
    task_resume_no      INTEGER DEFAULT 0,
    task_resume_dt      TIMESTAMP,
    sv_name             VARCHAR(200) DEFAULT ''
);

CREATE TABLE sv_cfg (
    id      INTEGER NOT NULL PRIMARY KEY,
    e_ic    INTEGER DEFAULT 0,
    e_mail  INTEGER DEFAULT 0,
    te_id   INTEGER DEFAULT 0,
    mk_id   INTEGER DEFAULT 0
);

CREATE TABLE ANDON_S (
    id      INTEGER NOT NULL PRIMARY KEY,
    CTIME   TIMESTAMP,
    STATE   INTEGER DEFAULT 0
);

-- Event log and its neighbours ---------------------------------------------------------------

CREATE GENERATOR GEN_SV_COMMENTS_ID;

CREATE TABLE SV_COMMENTS (
    ID      INTEGER NOT NULL PRIMARY KEY,
    SV      INTEGER DEFAULT 0,
    NOTE    BLOB SUB_TYPE TEXT,
    JOB_KEY BIGINT
);

CREATE GENERATOR gen_sv_ev_id;

CREATE TABLE sv_ev (
    id          INTEGER NOT NULL PRIMARY KEY,
    sv          INTEGER DEFAULT 0,
    mode        INTEGER DEFAULT 0,
    modeg       INTEGER DEFAULT 0,
    ctime       TIMESTAMP,
    tyr         INTEGER DEFAULT 0,
    tmc         INTEGER DEFAULT 0,
    tdy         INTEGER DEFAULT 0,
    thr         INTEGER DEFAULT 0,
    tshift      INTEGER DEFAULT 0,
    id_task     INTEGER DEFAULT 0,
    id_op       INTEGER DEFAULT 0,
    id_u        INTEGER DEFAULT 0,
    id_cmt      INTEGER DEFAULT 0,
    old_st      INTEGER DEFAULT 0,
    new_st      INTEGER DEFAULT 0,
    par1        INTEGER DEFAULT 0,
    par2        INTEGER DEFAULT 0,
    p           INTEGER DEFAULT 0,
    v1          DOUBLE PRECISION DEFAULT 0,
    v2          DOUBLE PRECISION DEFAULT 0,
    m_t         INTEGER DEFAULT 0,
    m_sc        INTEGER DEFAULT 0,
    m_d         INTEGER DEFAULT 0,
    m_w         INTEGER DEFAULT 0,
    m_j         INTEGER DEFAULT 0,
    m_oee       INTEGER DEFAULT 0,
    m_p         DOUBLE PRECISION DEFAULT 0,
    m_br        INTEGER DEFAULT 0,
    mark_uid    INTEGER DEFAULT 0,
    mark_cmt    INTEGER DEFAULT 0,
    mark        INTEGER DEFAULT 0,
    mark_t      TIMESTAMP,
    job_key     BIGINT
);

CREATE INDEX sv_ev_sv_ctime ON sv_ev (sv, ctime);
CREATE INDEX sv_ev_ctime ON sv_ev (ctime);
CREATE INDEX sv_ev_id_task ON sv_ev (id_task);

CREATE GENERATOR gen_sv_onoff_id;

CREATE TABLE SV_ONOFF (
    ID      INTEGER NOT NULL PRIMARY KEY,
    CTIME   TIMESTAMP,
    SV      INTEGER DEFAULT 0,
    SVA     INTEGER DEFAULT 0,
    CMD     INTEGER DEFAULT 0,
    JOB_KEY BIGINT
);

CREATE GENERATOR gen_messages_id;

CREATE TABLE MESSAGES (
    ID      INTEGER NOT NULL PRIMARY KEY,
    IDU     INTEGER DEFAULT 0,
    ATIME   TIMESTAMP,
    LTIME   TIMESTAMP,
    NOTE    BLOB SUB_TYPE TEXT,
    SV      INTEGER DEFAULT 0,
    W       INTEGER DEFAULT 0,
    JOB_KEY BIGINT
);

CREATE GENERATOR gen_sys_station_id;

CREATE TABLE SYS_STATION (
    ID      INTEGER NOT NULL PRIMARY KEY,
    CTIME   TIMESTAMP,
    EV      INTEGER DEFAULT 0,
    PAR     INTEGER DEFAULT 0,
    SLOG    VARCHAR(2000) DEFAULT '',
    JOB_KEY BIGINT
);

CREATE INDEX sys_station_ctime ON SYS_STATION (CTIME);

CREATE GENERATOR gen_toolex_hist_id;

CREATE TABLE TOOLEX_HIST (
    ID              INTEGER NOT NULL PRIMARY KEY,
    ID_TEX          INTEGER DEFAULT 0,
    MODE            INTEGER DEFAULT 0,
    SV              INTEGER DEFAULT 0,
    CTIME           TIMESTAMP,
    tyr             INTEGER DEFAULT 0,
    tmc             INTEGER DEFAULT 0,
    tdy             INTEGER DEFAULT 0,
    thr             INTEGER DEFAULT 0,
    tshift          INTEGER DEFAULT 0,
    id_u            INTEGER DEFAULT 0,
    ID_OP           INTEGER DEFAULT 0,
    ID_TASK         INTEGER DEFAULT 0,
    ID_PRODUCT      INTEGER DEFAULT 0,
    SVS             INTEGER DEFAULT 0,
    SVSR            INTEGER DEFAULT 0,
    CSTART_TASK     TIMESTAMP,
    CSTART_TASK_S   INTEGER DEFAULT 0,
    NOTE            VARCHAR(2000) DEFAULT '',
    JOB_KEY         BIGINT
);

-- The station writer's job keys: a row it wrote keeps the key of its job, so a job written
-- again after a crash or a lost commit finds its row instead of doubling it. Rows written by
-- other programs have none (several NULLs are allowed in a unique index).
CREATE UNIQUE INDEX sv_comments_job ON SV_COMMENTS (JOB_KEY);
CREATE UNIQUE INDEX sv_ev_job ON sv_ev (job_key);
CREATE UNIQUE INDEX sv_onoff_job ON SV_ONOFF (JOB_KEY);
CREATE UNIQUE INDEX messages_job ON MESSAGES (JOB_KEY);
CREATE UNIQUE INDEX sys_station_job ON SYS_STATION (JOB_KEY);
CREATE UNIQUE INDEX toolex_hist_job ON TOOLEX_HIST (JOB_KEY);

-- Production bars, tool use, defects by code, single cycles ------------------------------------

CREATE GENERATOR gen_sv_bdata_id;

CREATE TABLE sv_bdata (
    id          INTEGER NOT NULL PRIMARY KEY,
    sv          INTEGER DEFAULT 0,
    mode        INTEGER DEFAULT 0,
    tbegin      TIMESTAMP,
    tend        TIMESTAMP,
    tyr         INTEGER DEFAULT 0,
    tmc         INTEGER DEFAULT 0,
    tdy         INTEGER DEFAULT 0,
    thr         INTEGER DEFAULT 0,
    tshift      INTEGER DEFAULT 0,
    id_task     INTEGER DEFAULT 0,
    id_taskp    INTEGER DEFAULT 0,
    id_uop      INTEGER DEFAULT 0,
    id_uld      INTEGER DEFAULT 0,
    id_uur      INTEGER DEFAULT 0,
    id_set      INTEGER DEFAULT 0,
    id_tool     INTEGER DEFAULT 0,
    sno         INTEGER DEFAULT 0,
    srno        INTEGER DEFAULT 0,
    srid        INTEGER DEFAULT 0,
    stime       INTEGER DEFAULT 0,
    scount      INTEGER DEFAULT 0,
    s0  INTEGER DEFAULT 0, s1  INTEGER DEFAULT 0, s2  INTEGER DEFAULT 0, s3  INTEGER DEFAULT 0,
    s4  INTEGER DEFAULT 0, s5  INTEGER DEFAULT 0, s6  INTEGER DEFAULT 0, s7  INTEGER DEFAULT 0,
    s8  INTEGER DEFAULT 0, s9  INTEGER DEFAULT 0, s10 INTEGER DEFAULT 0, s11 INTEGER DEFAULT 0,
    s12 INTEGER DEFAULT 0,
    cs0 INTEGER DEFAULT 0, cs1 INTEGER DEFAULT 0, cs2 INTEGER DEFAULT 0, cs3 INTEGER DEFAULT 0,
    cs4 INTEGER DEFAULT 0, cs5 INTEGER DEFAULT 0,
    ci0 INTEGER DEFAULT 0, ci1 INTEGER DEFAULT 0, ci2 INTEGER DEFAULT 0, ci3 INTEGER DEFAULT 0,
    ci4 INTEGER DEFAULT 0, ci5 INTEGER DEFAULT 0, ci6 INTEGER DEFAULT 0, ci7 INTEGER DEFAULT 0,
    ci8 INTEGER DEFAULT 0, ci9 INTEGER DEFAULT 0, ci10 INTEGER DEFAULT 0, ci11 INTEGER DEFAULT 0,
    ci12 INTEGER DEFAULT 0,
    cw0 INTEGER DEFAULT 0, cw1 INTEGER DEFAULT 0, cw2 INTEGER DEFAULT 0, cw3 INTEGER DEFAULT 0,
    cw4 INTEGER DEFAULT 0,
    cd0 DOUBLE PRECISION DEFAULT 0, cd1 DOUBLE PRECISION DEFAULT 0,
    cd2 DOUBLE PRECISION DEFAULT 0, cd3 DOUBLE PRECISION DEFAULT 0,
    cd4 DOUBLE PRECISION DEFAULT 0,
    cds0 DOUBLE PRECISION DEFAULT 0, cds1 DOUBLE PRECISION DEFAULT 0,
    cds2 DOUBLE PRECISION DEFAULT 0, cds3 DOUBLE PRECISION DEFAULT 0,
    cds4 DOUBLE PRECISION DEFAULT 0, cds5 DOUBLE PRECISION DEFAULT 0,
    cds6 DOUBLE PRECISION DEFAULT 0, cds7 DOUBLE PRECISION DEFAULT 0,
    job_key BIGINT
);

CREATE INDEX sv_bdata_sv_tbegin ON sv_bdata (sv, tbegin);
CREATE INDEX sv_bdata_tbegin ON sv_bdata (tbegin);
CREATE INDEX sv_bdata_id_task ON sv_bdata (id_task);
CREATE INDEX sv_bdata_sv_hour ON sv_bdata (sv, tyr, tmc, tdy, thr);

CREATE GENERATOR gen_tools_data_id;

CREATE TABLE TOOLS_DATA (
    ID      INTEGER NOT NULL PRIMARY KEY,
    ID_T    INTEGER DEFAULT 0,
    SV      INTEGER DEFAULT 0,
    TIMEB   TIMESTAMP,
    TIMEE   TIMESTAMP,
    CX      INTEGER DEFAULT 0,
    TX      INTEGER DEFAULT 0,
    CHANGED INTEGER DEFAULT 0,
    K_BASE  DOUBLE PRECISION DEFAULT 0,
    K_CRR   DOUBLE PRECISION DEFAULT 0,
    JOB_KEY BIGINT
);

CREATE INDEX tools_data_id_t ON TOOLS_DATA (ID_T, TIMEB);

CREATE GENERATOR gen_sv_kd_id;

CREATE TABLE SV_KD (
    ID      INTEGER NOT NULL PRIMARY KEY,
    SV      INTEGER DEFAULT 0,
    CTIME   TIMESTAMP,
    TYR     INTEGER DEFAULT 0,
    TMC     INTEGER DEFAULT 0,
    TDY     INTEGER DEFAULT 0,
    THR     INTEGER DEFAULT 0,
    TSHIFT  INTEGER DEFAULT 0,
    ID_TASK INTEGER DEFAULT 0,
    ID_UOP  INTEGER DEFAULT 0,
    ID_KD   INTEGER DEFAULT 0,
    DC      INTEGER DEFAULT 0,
    JOB_KEY BIGINT
);

CREATE INDEX sv_kd_sv_ctime ON SV_KD (SV, CTIME);

CREATE GENERATOR gen_sv_ic_id;

CREATE TABLE SV_IC (
    ID      INTEGER NOT NULL PRIMARY KEY,
    SV      INTEGER DEFAULT 0,
    MODE    INTEGER DEFAULT 0,
    CSTART  TIMESTAMP,
    CSTOP   TIMESTAMP,
    SHIFT   INTEGER DEFAULT 0,
    TC      INTEGER DEFAULT 0,
    TBC     INTEGER DEFAULT 0,
    S0  INTEGER DEFAULT 0, S1  INTEGER DEFAULT 0, S2  INTEGER DEFAULT 0, S3  INTEGER DEFAULT 0,
    S4  INTEGER DEFAULT 0, S5  INTEGER DEFAULT 0, S6  INTEGER DEFAULT 0, S7  INTEGER DEFAULT 0,
    S8  INTEGER DEFAULT 0, S9  INTEGER DEFAULT 0, S10 INTEGER DEFAULT 0,
    CS      INTEGER DEFAULT 0,
    OCC     INTEGER DEFAULT 0,
    ID_O    INTEGER DEFAULT 0,
    JOB_KEY BIGINT
);

CREATE INDEX sv_ic_sv_cstart ON SV_IC (SV, CSTART);

-- The station writer's job keys of the rows above (as for the event log).
CREATE UNIQUE INDEX sv_bdata_job ON sv_bdata (job_key);
CREATE UNIQUE INDEX tools_data_job ON TOOLS_DATA (JOB_KEY);
CREATE UNIQUE INDEX sv_kd_job ON SV_KD (JOB_KEY);
CREATE UNIQUE INDEX sv_ic_job ON SV_IC (JOB_KEY);

-- Tasks: waiting orders, products, tasks, summaries ------------------------------------------

CREATE GENERATOR gen_task_waiting_id;

CREATE TABLE TASK_WAITING (
    ID          INTEGER NOT NULL PRIMARY KEY,
    ID_OPP      INTEGER DEFAULT 0,
    ID_ZQ       INTEGER DEFAULT 0,
    SV          INTEGER DEFAULT 0,
    STATUS      INTEGER DEFAULT 0,
    MODE        INTEGER DEFAULT 0,
    TORDER      INTEGER DEFAULT 0,
    TUSED       INTEGER DEFAULT 0,
    THIDE       INTEGER DEFAULT 0,
    TPLAN       TIMESTAMP,
    NAME        VARCHAR(200) DEFAULT '',
    PRODUCT     VARCHAR(200) DEFAULT '',
    PRODUCT_M   INTEGER DEFAULT 0,
    PRODUCT_ID  INTEGER DEFAULT 0,
    SNOTE       VARCHAR(2000) DEFAULT '',
    OP_ID       INTEGER DEFAULT 0,
    TOOL_ID     INTEGER DEFAULT 0,
    TARGET      INTEGER DEFAULT 0,
    KR          DOUBLE PRECISION DEFAULT 0,
    OP          INTEGER DEFAULT 0,
    OCC         DOUBLE PRECISION DEFAULT 0,
    OWYD        INTEGER DEFAULT 0,
    PAKIET      DOUBLE PRECISION DEFAULT 0,
    GRAM        DOUBLE PRECISION DEFAULT 0,
    OPT_P       INTEGER DEFAULT 0,
    OPT_U       INTEGER DEFAULT 0,
    OPT_KR      INTEGER DEFAULT 0,
    DETAIL_NR   VARCHAR(100) DEFAULT '',
    CODE_NR     VARCHAR(100) DEFAULT '',
    TECHNOLOGY  VARCHAR(2000) DEFAULT '',
    KI_USE      INTEGER DEFAULT 0,
    TEXP_LIST   INTEGER DEFAULT 0,
    MARKET_LIST INTEGER DEFAULT 0,
    ID_KP       INTEGER DEFAULT 0
);

CREATE INDEX task_waiting_sv ON TASK_WAITING (SV, TUSED);

CREATE GENERATOR gen_task_product_id;

CREATE TABLE task_product (
    ID          INTEGER NOT NULL PRIMARY KEY,
    ID_OPP      INTEGER DEFAULT 0,
    ID_ZQ       INTEGER DEFAULT 0,
    NAME        VARCHAR(200) DEFAULT '',
    SNOTE       VARCHAR(2000) DEFAULT '',
    TOOL_ID     INTEGER DEFAULT 0,
    TARGET      INTEGER DEFAULT 0,
    KR          DOUBLE PRECISION DEFAULT 0,
    OP          INTEGER DEFAULT 0,
    OCC         DOUBLE PRECISION DEFAULT 0,
    OWYD        INTEGER DEFAULT 0,
    PAKIET      DOUBLE PRECISION DEFAULT 0,
    GRAM        DOUBLE PRECISION DEFAULT 0,
    OPT_P       INTEGER DEFAULT 0,
    OPT_U       INTEGER DEFAULT 0,
    OPT_KR      INTEGER DEFAULT 0,
    DETAIL_NR   VARCHAR(100) DEFAULT '',
    CODE_NR     VARCHAR(100) DEFAULT '',
    KI_USE      INTEGER DEFAULT 0,
    TEXP_LIST   INTEGER DEFAULT 0,
    MARKET_LIST INTEGER DEFAULT 0,
    ID_EAN      VARCHAR(20) DEFAULT '',
    NAMEL       VARCHAR(400) DEFAULT '',
    ID_G        INTEGER DEFAULT 0,
    STATUS      INTEGER DEFAULT 0,
    M           INTEGER DEFAULT 0,
    ALLSV       INTEGER DEFAULT 1,
    FC_ID       INTEGER DEFAULT 0,
    KI_DESC     BLOB SUB_TYPE TEXT,
    KI_DESC2    BLOB SUB_TYPE TEXT,
    KI_DESC_N   VARCHAR(100) DEFAULT '',
    KI_DESC2_N  VARCHAR(100) DEFAULT '',
    KI_F1       INTEGER DEFAULT 0,
    KI_F2       INTEGER DEFAULT 0,
    KI_F3       INTEGER DEFAULT 0,
    KI_F4       INTEGER DEFAULT 0,
    KI_FN1      VARCHAR(200) DEFAULT '',
    KI_FN2      VARCHAR(200) DEFAULT '',
    KI_FN3      VARCHAR(200) DEFAULT '',
    KI_FN4      VARCHAR(200) DEFAULT '',
    KI_FILE1    INTEGER DEFAULT 0,
    KI_FILE2    INTEGER DEFAULT 0,
    KI_FILE3    INTEGER DEFAULT 0
);

-- The machines a product may run on (besides the products marked for every machine).
CREATE GENERATOR gen_task_product_sv_id;

CREATE TABLE TASK_PRODUCT_SV (
    ID      INTEGER NOT NULL PRIMARY KEY,
    IDSV    INTEGER DEFAULT 0 NOT NULL,
    IDT     INTEGER DEFAULT 0 NOT NULL
);

CREATE UNIQUE INDEX task_product_sv_link ON TASK_PRODUCT_SV (IDT, IDSV);
CREATE INDEX task_product_sv_sv ON TASK_PRODUCT_SV (IDSV);

-- The index keywords of products (entries of dictionary 5), one row per link.
CREATE GENERATOR gen_task_product_ix_id;

CREATE TABLE task_product_ix (
    id      INTEGER NOT NULL PRIMARY KEY,
    idt     INTEGER DEFAULT 0 NOT NULL,
    ids     INTEGER DEFAULT 0 NOT NULL
);

CREATE INDEX task_product_ix_idt ON task_product_ix (idt, ids);
CREATE INDEX task_product_ix_ids ON task_product_ix (ids);

-- Ready-made comment texts of the operator panel; model 0 offers one to every model.
CREATE GENERATOR gen_cfg_comments_fast_id;

CREATE TABLE CFG_COMMENTS_FAST (
    ID      INTEGER NOT NULL PRIMARY KEY,
    TEXT    VARCHAR(1000) DEFAULT '',
    TOPIC   INTEGER DEFAULT 0,
    MODEL   INTEGER DEFAULT 0
);

-- The information card of each machine (one row per machine number): descriptions, photos and
-- three free texts with their tab names and who changed them last.
CREATE TABLE SV_KINFO (
    ID           INTEGER NOT NULL PRIMARY KEY,
    DESCRIPTION  BLOB SUB_TYPE TEXT,
    REGNO        VARCHAR(100) DEFAULT '',
    LOCALIZATION VARCHAR(200) DEFAULT '',
    FOTO1        INTEGER DEFAULT 0,
    FOTO2        INTEGER DEFAULT 0,
    K1           BLOB SUB_TYPE TEXT,
    K2           BLOB SUB_TYPE TEXT,
    K3           BLOB SUB_TYPE TEXT,
    K1N          VARCHAR(100) DEFAULT '',
    K2N          VARCHAR(100) DEFAULT '',
    K3N          VARCHAR(100) DEFAULT '',
    K1LE         TIMESTAMP,
    K2LE         TIMESTAMP,
    K3LE         TIMESTAMP,
    K1EID        INTEGER DEFAULT 0,
    K2EID        INTEGER DEFAULT 0,
    K3EID        INTEGER DEFAULT 0
);

CREATE GENERATOR gen_task_id;

CREATE TABLE task (
    ID              INTEGER NOT NULL PRIMARY KEY,
    ID_EAN          VARCHAR(20) DEFAULT '',
    ID_OPP          INTEGER DEFAULT 0,
    ID_ZQ           INTEGER DEFAULT 0,
    SV              INTEGER DEFAULT 0,
    STATUS          INTEGER DEFAULT 0,
    TBEGIN          TIMESTAMP,
    TEND            TIMESTAMP,
    TPLAN           TIMESTAMP,
    NAME            VARCHAR(200) DEFAULT '',
    PRODUCT         VARCHAR(200) DEFAULT '',
    PRODUCT_M       INTEGER DEFAULT 0,
    PRODUCT_ID      INTEGER DEFAULT 0,
    SNOTE           VARCHAR(2000) DEFAULT '',
    OP_ID           INTEGER DEFAULT 0,
    TOOL_ID         INTEGER DEFAULT 0,
    TARGET          INTEGER DEFAULT 0,
    KR              DOUBLE PRECISION DEFAULT 0,
    OP              INTEGER DEFAULT 0,
    OCC             DOUBLE PRECISION DEFAULT 0,
    OWYD            INTEGER DEFAULT 0,
    PAKIET          DOUBLE PRECISION DEFAULT 0,
    GRAM            DOUBLE PRECISION DEFAULT 0,
    OPT_P           INTEGER DEFAULT 0,
    OPT_U           INTEGER DEFAULT 0,
    OPT_KR          INTEGER DEFAULT 0,
    DETAIL_NR       VARCHAR(100) DEFAULT '',
    CODE_NR         VARCHAR(100) DEFAULT '',
    KI_USE          INTEGER DEFAULT 0,
    TEXP_LIST       INTEGER DEFAULT 0,
    MARKET_LIST     INTEGER DEFAULT 0,
    SUSPEND_TIME    TIMESTAMP,
    SUSPEND_T       INTEGER DEFAULT 0,
    SUSPEND_C       INTEGER DEFAULT 0 NOT NULL,
    SUSPEND_MAP     BLOB SUB_TYPE BINARY,
    RESTORE_TIME    TIMESTAMP,
    M               INTEGER DEFAULT 0
);

CREATE INDEX task_sv_status ON task (SV, STATUS);

CREATE GENERATOR GEN_MES_SUBTASKID;

CREATE GENERATOR gen_task_summary_id;

CREATE TABLE TASK_SUMMARY (
    ID          INTEGER NOT NULL PRIMARY KEY,
    TASK_ID     INTEGER DEFAULT 0,
    PRODUKT     DOUBLE PRECISION DEFAULT 0,
    BRAKI       DOUBLE PRECISION DEFAULT 0,
    ODPAD       DOUBLE PRECISION DEFAULT 0,
    OEE         DOUBLE PRECISION DEFAULT 0,
    OEED        DOUBLE PRECISION DEFAULT 0,
    OEEW        DOUBLE PRECISION DEFAULT 0,
    OEEJ        DOUBLE PRECISION DEFAULT 0,
    E_TARGET    INTEGER DEFAULT 0,
    E_KR        DOUBLE PRECISION DEFAULT 0,
    E_OCC       DOUBLE PRECISION DEFAULT 0,
    E_GRAM      DOUBLE PRECISION DEFAULT 0,
    B_TARGET    INTEGER DEFAULT 0,
    B_KR        DOUBLE PRECISION DEFAULT 0,
    B_OCC       DOUBLE PRECISION DEFAULT 0,
    B_GRAM      DOUBLE PRECISION DEFAULT 0,
    CCTIME      INTEGER DEFAULT 0,
    CPTIME      INTEGER DEFAULT 0
);

CREATE INDEX task_summary_task ON TASK_SUMMARY (TASK_ID);

-- Pictures: row n holds machine n's picture (g) and group n's floor-plan background (ggp, JPEG).
-- Rows 1..512 exist from the start; the programs only update them.
CREATE TABLE cfg_graph (
    id      INTEGER NOT NULL PRIMARY KEY,
    g       BLOB SUB_TYPE BINARY,
    ggp     BLOB SUB_TYPE BINARY
);

-- A copy of the configuration's status reasons for reports made inside the database; the
-- constructor rewrites it whenever it saves the reasons.
CREATE TABLE cfgv_statusr (
    sr_id   INTEGER DEFAULT 0,
    base    INTEGER DEFAULT 0,
    name    VARCHAR(200) DEFAULT '',
    b_name  VARCHAR(100) DEFAULT ''
);

CREATE INDEX cfgv_statusr_sr_id ON cfgv_statusr (sr_id);

-- Stored documents (PDF), linked from products and tools by id; id_g is an entry of
-- dictionary 9.
CREATE GENERATOR gen_files_id;

CREATE TABLE FILES (
    id          INTEGER NOT NULL PRIMARY KEY,
    name        VARCHAR(200) DEFAULT '',
    note        VARCHAR(1000) DEFAULT '',
    id_g        INTEGER DEFAULT 0,
    fsize       INTEGER DEFAULT 0,
    org_f_name  VARCHAR(260) DEFAULT '',
    mode        INTEGER DEFAULT 0,
    fbin        BLOB SUB_TYPE BINARY
);

CREATE INDEX files_id_g ON FILES (id_g);

-- Export scripts: an INI text per script, UTF-8 with its byte-order mark, kept as bytes.
CREATE GENERATOR gen_mrp_ke_script_id;

CREATE TABLE MRP_KE_SCRIPT (
    id      INTEGER NOT NULL PRIMARY KEY,
    name    VARCHAR(200) DEFAULT '',
    descr   VARCHAR(1000) DEFAULT '',
    script  BLOB SUB_TYPE BINARY
);

-- Raised by DBM_DELETE_ALL_DATA_ONE_SV when its guard key is wrong.
CREATE EXCEPTION dbm_guard_refused 'wrong guard key: no data deleted';

-- The most recent tasks, newest first: the name cache of the programs reads it at start.
CREATE VIEW task_last_task (id, tname, tproduct) AS
    SELECT FIRST 999 t.ID, t.NAME, t.PRODUCT FROM task t ORDER BY t.ID DESC;

-- Id triggers --------------------------------------------------------------------------------

SET TERM ^ ;

CREATE TRIGGER zq_users_bi FOR zq_users ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_zq_users_id, 1);
END^

CREATE TRIGGER zq_dict_bi FOR zq_dict ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_zq_dict_id, 1);
END^

CREATE TRIGGER tools_bi FOR tools ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_tools_id, 1);
END^

CREATE TRIGGER task_product_sv_bi FOR TASK_PRODUCT_SV ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_task_product_sv_id, 1);
END^

CREATE TRIGGER cfg_comments_fast_bi FOR CFG_COMMENTS_FAST ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_cfg_comments_fast_id, 1);
END^

CREATE TRIGGER toolex_g_bi FOR TOOLEX_G ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_toolex_g_id, 1);
END^

CREATE TRIGGER toolex_bi FOR toolex ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_toolex_id, 1);
END^

CREATE TRIGGER toolex_ix_bi FOR toolex_ix ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_toolex_ix_id, 1);
END^

CREATE TRIGGER tools_ix_bi FOR tools_ix ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_tools_ix_id, 1);
END^

CREATE TRIGGER task_product_ix_bi FOR task_product_ix ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_task_product_ix_id, 1);
END^

CREATE TRIGGER files_bi FOR FILES ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_files_id, 1);
END^

CREATE TRIGGER mrp_ke_script_bi FOR MRP_KE_SCRIPT ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_mrp_ke_script_id, 1);
END^

CREATE TRIGGER markets_bi FOR MARKETS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_markets_id, 1);
END^

CREATE TRIGGER sv_comments_bi FOR SV_COMMENTS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_SV_COMMENTS_ID, 1);
END^

CREATE TRIGGER sv_ev_bi FOR sv_ev ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_sv_ev_id, 1);
END^

CREATE TRIGGER sv_onoff_bi FOR SV_ONOFF ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_sv_onoff_id, 1);
END^

CREATE TRIGGER messages_bi FOR MESSAGES ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_messages_id, 1);
END^

CREATE TRIGGER sys_station_bi FOR SYS_STATION ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_sys_station_id, 1);
END^

CREATE TRIGGER toolex_hist_bi FOR TOOLEX_HIST ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_toolex_hist_id, 1);
END^

CREATE TRIGGER sv_bdata_bi FOR sv_bdata ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_sv_bdata_id, 1);
END^

CREATE TRIGGER tools_data_bi FOR TOOLS_DATA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_tools_data_id, 1);
END^

CREATE TRIGGER sv_kd_bi FOR SV_KD ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_sv_kd_id, 1);
END^

CREATE TRIGGER sv_ic_bi FOR SV_IC ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_sv_ic_id, 1);
END^

CREATE TRIGGER task_waiting_bi FOR TASK_WAITING ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_task_waiting_id, 1);
END^

CREATE TRIGGER task_product_bi FOR task_product ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_task_product_id, 1);
END^

CREATE TRIGGER task_bi FOR task ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_task_id, 1);
END^

CREATE TRIGGER task_summary_bi FOR TASK_SUMMARY ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(gen_task_summary_id, 1);
END^

-- Procedures -----------------------------------------------------------------------------------

-- Deletes an ordinary user; the special users (ids from 30000 up) stay.
CREATE PROCEDURE zq_users_delete (p_id INTEGER) AS
BEGIN
    DELETE FROM zq_users WHERE id = :p_id AND id < 30000;
END^

-- The summed status seconds, product and defects of one task's production bars.
CREATE PROCEDURE HD_TASK_DATA (p_id INTEGER)
RETURNS (
    s0 INTEGER, s1 INTEGER, s2 INTEGER, s3 INTEGER, s4 INTEGER, s5 INTEGER,
    s6 INTEGER, s7 INTEGER, s8 INTEGER, s9 INTEGER, s10 INTEGER,
    product DOUBLE PRECISION, braki DOUBLE PRECISION
) AS
BEGIN
    SELECT COALESCE(SUM(d.s0), 0), COALESCE(SUM(d.s1), 0), COALESCE(SUM(d.s2), 0),
           COALESCE(SUM(d.s3), 0), COALESCE(SUM(d.s4), 0), COALESCE(SUM(d.s5), 0),
           COALESCE(SUM(d.s6), 0), COALESCE(SUM(d.s7), 0), COALESCE(SUM(d.s8), 0),
           COALESCE(SUM(d.s9), 0), COALESCE(SUM(d.s10), 0),
           COALESCE(SUM(d.cd0), 0), COALESCE(SUM(d.cds0), 0)
      FROM sv_bdata d
     WHERE d.id_task = :p_id
      INTO :s0, :s1, :s2, :s3, :s4, :s5, :s6, :s7, :s8, :s9, :s10, :product, :braki;
    SUSPEND;
END^

-- One machine-month of production bars, hour by hour: one row per hour that has bars, id being
-- the hour of the month (1 for 00:00-01:00 of day 1, from the bars' tdy/thr), od the day of the
-- month and oh the hour. rc counts the bars, s0..s10 sum their status seconds, d_c the cycles
-- (ci2), product cd0, braki cds0, kwh cd2; opid and taskid are the operator and order of the
-- hour's longest bar (the first one on a tie). Every bar counts, whatever its mode. smc is
-- reserved: callers pass 0.
CREATE PROCEDURE HD_TREND_MC (sv INTEGER, p_year INTEGER, mc INTEGER, smc INTEGER)
RETURNS (
    id INTEGER, od INTEGER, oh INTEGER, rc INTEGER,
    s0 INTEGER, s1 INTEGER, s2 INTEGER, s3 INTEGER, s4 INTEGER, s5 INTEGER,
    s6 INTEGER, s7 INTEGER, s8 INTEGER, s9 INTEGER, s10 INTEGER,
    d_c INTEGER, product DOUBLE PRECISION, braki DOUBLE PRECISION, kwh DOUBLE PRECISION,
    opid INTEGER, taskid INTEGER
) AS
BEGIN
    FOR SELECT d.tdy, d.thr, COUNT(*),
               COALESCE(SUM(d.s0), 0), COALESCE(SUM(d.s1), 0), COALESCE(SUM(d.s2), 0),
               COALESCE(SUM(d.s3), 0), COALESCE(SUM(d.s4), 0), COALESCE(SUM(d.s5), 0),
               COALESCE(SUM(d.s6), 0), COALESCE(SUM(d.s7), 0), COALESCE(SUM(d.s8), 0),
               COALESCE(SUM(d.s9), 0), COALESCE(SUM(d.s10), 0), COALESCE(SUM(d.ci2), 0),
               COALESCE(SUM(d.cd0), 0), COALESCE(SUM(d.cds0), 0), COALESCE(SUM(d.cd2), 0)
          FROM sv_bdata d
         WHERE d.sv = :sv AND d.tyr = :p_year AND d.tmc = :mc
         GROUP BY d.tdy, d.thr
         ORDER BY d.tdy, d.thr
          INTO :od, :oh, :rc, :s0, :s1, :s2, :s3, :s4, :s5, :s6, :s7, :s8, :s9, :s10, :d_c,
               :product, :braki, :kwh
    DO
    BEGIN
        id = (od - 1) * 24 + oh + 1;
        opid = 0;
        taskid = 0;
        SELECT FIRST 1 COALESCE(d.id_uop, 0), COALESCE(d.id_task, 0)
          FROM sv_bdata d
         WHERE d.sv = :sv AND d.tyr = :p_year AND d.tmc = :mc AND d.tdy = :od AND d.thr = :oh
         ORDER BY COALESCE(d.tend - d.tbegin, 0) DESC, d.id
          INTO :opid, :taskid;
        SUSPEND;
    END
END^

-- One tool's use in a period (rows of TOOLS_DATA that begin in [dstart, dstop)): cycles, first
-- and last use, effective work seconds, product made (cycles x multiplicity), optimum product
-- (cycles x base multiplicity), the loss against the optimum and the number of machines.
CREATE PROCEDURE TOOLS_D (dstart TIMESTAMP, dstop TIMESTAMP, idt INTEGER)
RETURNS (
    cx BIGINT, ufirst TIMESTAMP, ulast TIMESTAMP, tx BIGINT,
    product DOUBLE PRECISION, producto DOUBLE PRECISION, ppd DOUBLE PRECISION, svc INTEGER
) AS
BEGIN
    SELECT COALESCE(SUM(t.CX), 0), MIN(t.TIMEB), MAX(t.TIMEE), COALESCE(SUM(t.TX), 0),
           COALESCE(SUM(t.CX * t.K_CRR), 0), COALESCE(SUM(t.CX * t.K_BASE), 0),
           COUNT(DISTINCT t.SV)
      FROM TOOLS_DATA t
     WHERE t.ID_T = :idt AND t.TIMEB >= :dstart AND t.TIMEB < :dstop
      INTO :cx, :ufirst, :ulast, :tx, :product, :producto, :svc;
    ppd = producto - product;
    SUSPEND;
END^

-- A product goes with its machine links and index keywords.
CREATE PROCEDURE TASK_PRODUCT_DELETE (p_id INTEGER) AS
BEGIN
    DELETE FROM TASK_PRODUCT_SV WHERE IDT = :p_id;
    DELETE FROM task_product_ix WHERE idt = :p_id;
    DELETE FROM task_product WHERE ID = :p_id;
END^

-- Product n gets the machine links of product o (links it has already stay single).
CREATE PROCEDURE TASK_PRODUCT_SV_CLONE (n INTEGER, o INTEGER) AS
BEGIN
    INSERT INTO TASK_PRODUCT_SV (IDSV, IDT)
        SELECT s.IDSV, :n FROM TASK_PRODUCT_SV s
         WHERE s.IDT = :o AND :n <> :o
           AND NOT EXISTS (SELECT 1 FROM TASK_PRODUCT_SV x WHERE x.IDT = :n AND x.IDSV = s.IDSV);
END^

-- A tool goes with its index keywords.
CREATE PROCEDURE TOOLS_DELETE (p_id INTEGER) AS
BEGIN
    DELETE FROM tools_ix WHERE idt = :p_id;
    DELETE FROM tools WHERE id = :p_id;
END^

-- Tool n gets the index keywords of tool o (keywords it has already stay single).
CREATE PROCEDURE TOOLS_IX_CLONE (n INTEGER, o INTEGER) AS
BEGIN
    INSERT INTO tools_ix (idt, idg)
        SELECT :n, s.idg FROM tools_ix s
         WHERE s.idt = :o AND :n <> :o
           AND NOT EXISTS (SELECT 1 FROM tools_ix x WHERE x.idt = :n AND x.idg = s.idg);
END^

-- A consumable tool goes with its group memberships; its wear history stays.
CREATE PROCEDURE TOOLSEX_DELETE (p_id INTEGER) AS
BEGIN
    DELETE FROM toolex_ix WHERE idt = :p_id;
    DELETE FROM toolex WHERE id = :p_id;
END^

-- The sizes of the registers: production bars (count, oldest and newest begin), events, on/off
-- events and cycle-inspector rows.
CREATE PROCEDURE dbm_dbinfo
RETURNS (
    svd_rc BIGINT, svd_min TIMESTAMP, svd_max TIMESTAMP,
    svd_ev BIGINT, svd_onoff BIGINT, svd_ic BIGINT
) AS
BEGIN
    SELECT COUNT(*), MIN(tbegin), MAX(tbegin) FROM sv_bdata INTO :svd_rc, :svd_min, :svd_max;
    SELECT COUNT(*) FROM sv_ev INTO :svd_ev;
    SELECT COUNT(*) FROM SV_ONOFF INTO :svd_onoff;
    SELECT COUNT(*) FROM SV_IC INTO :svd_ic;
    SUSPEND;
END^

-- Deletes one machine's measured data, register entries and comments; its configuration, tasks
-- and current state stay. dkey must be the guard key the programs hold (HBX_DBM_DELETE_GUARD in
-- framework/uHBX_CORE_DB.h), else nothing is deleted and dbm_guard_refused is raised.
CREATE PROCEDURE DBM_DELETE_ALL_DATA_ONE_SV (dkey INTEGER, sv INTEGER) AS
BEGIN
    IF (dkey IS DISTINCT FROM 583917) THEN
        EXCEPTION dbm_guard_refused;
    DELETE FROM sv_bdata WHERE sv = :sv;
    DELETE FROM TOOLS_DATA WHERE SV = :sv;
    DELETE FROM SV_KD WHERE SV = :sv;
    DELETE FROM SV_IC WHERE SV = :sv;
    DELETE FROM sv_ev WHERE sv = :sv;
    DELETE FROM SV_ONOFF WHERE SV = :sv;
    DELETE FROM TOOLEX_HIST WHERE SV = :sv;
    DELETE FROM SV_COMMENTS WHERE SV = :sv;
END^

-- Rows every new database starts with ---------------------------------------------------------

EXECUTE BLOCK AS
    DECLARE i INTEGER = 1;
BEGIN
    WHILE (i <= 512) DO
    BEGIN
        INSERT INTO sv_crr (id) VALUES (:i);
        INSERT INTO sv_cfg (id) VALUES (:i);
        INSERT INTO ANDON_S (id, STATE) VALUES (:i, 0);
        INSERT INTO SV_KINFO (id) VALUES (:i);
        INSERT INTO cfg_graph (id) VALUES (:i);
        i = i + 1;
    END
END^

SET TERM ; ^

INSERT INTO CFG_CFG (ID, ini, script, script_use) VALUES (1, '', '', 0);
INSERT INTO cfg_ml (id, mlist1, mlist2, mlist3, mlist4) VALUES (1, '', '', '', '');
INSERT INTO cfg_ver (id, db_nr) VALUES (1, 14);
