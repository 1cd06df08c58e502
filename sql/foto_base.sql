-- Schema of the photo base (foto_base.fdb): JPEG photos addressed by id.

CREATE GENERATOR gen_fotog_id;

CREATE TABLE FOTOG (
    id          INTEGER NOT NULL PRIMARY KEY,
    FOTO        BLOB SUB_TYPE BINARY,
    orgfilename VARCHAR(260) DEFAULT '',
    fsize       INTEGER DEFAULT 0
);

SET TERM ^ ;

CREATE TRIGGER fotog_bi FOR FOTOG ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_fotog_id, 1);
END^

SET TERM ; ^
