-- Schema of the station's local history database (vintu_station.fdb).
-- Table mapa holds the compressed 72-hour trend in row 1; the station only updates that row.

CREATE TABLE mapa (
    id      INTEGER NOT NULL PRIMARY KEY,
    dat     BLOB SUB_TYPE BINARY,
    upd     INTEGER DEFAULT 0
);

INSERT INTO mapa (id, upd) VALUES (1, 0);
