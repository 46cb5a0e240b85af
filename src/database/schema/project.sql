-- Tables of the project database (dbZEF.sqlite) besides the plot tables.

-- Plot groups; written by the text import.
CREATE TABLE Versuchsflaeche (
    VflName TEXT COLLATE TEXTKEY,
    Aufnahmegruppe TEXT COLLATE TEXTKEY,
    SonderVfl INTEGER,
    DatenstandVflDatei TEXT CHECK (DatenstandVflDatei GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR DatenstandVflDatei GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
) STRICT;

-- Volume tables: one table is the rows of one KeyBaumart and KeyMataName.
CREATE TABLE Massentafel (
    KeyBaumart TEXT COLLATE TEXTKEY,
    KeyMataName TEXT COLLATE TEXTKEY,
    KeyHoehe INTEGER,
    KeyDurchmesser INTEGER,
    Volumen REAL
) STRICT;
-- A table's rows in the order the program reads them, with every column: reading a table, or the smallest
-- diameter and height of a species, reads the index alone.
CREATE INDEX Massentafel_KeyBaumart_KeyMataName ON Massentafel (KeyBaumart, KeyMataName, KeyDurchmesser,
    KeyHoehe, Volumen);
-- The smallest diameter and height of a species' tables, each found at the start of its index.
CREATE INDEX Massentafel_KeyBaumart_KeyDurchmesser ON Massentafel (KeyBaumart, KeyDurchmesser);
CREATE INDEX Massentafel_KeyBaumart_KeyHoehe ON Massentafel (KeyBaumart, KeyHoehe);

-- The trees of the previous inventories of a pseudo-field.
CREATE TABLE BI_Vorinventur (
    KeyFeld TEXT COLLATE TEXTKEY,
    FK_Inventurbetrieb INTEGER,
    FK_Inventur INTEGER,
    FK_Inventurbereich INTEGER,
    Nummer ANY,
    FK_STP INTEGER,
    Rechtswert REAL,
    Hochwert REAL,
    Bezeichnung TEXT COLLATE TEXTKEY,
    Aufnahmedatum TEXT CHECK (Aufnahmedatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR Aufnahmedatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    Baumnummer ANY,
    FK_Baumart INTEGER,
    Kürzel TEXT COLLATE TEXTKEY,
    KeyBaumart TEXT COLLATE TEXTKEY,
    FK_Status INTEGER,
    FK_BHT1 INTEGER,
    Azimut REAL,
    Entfernung REAL,
    Durchmesser REAL,
    Höhe REAL,
    Volumen REAL,
    Gewicht REAL,
    Standfläche_R REAL
) STRICT;
CREATE INDEX BI_Vorinventur_KeyFeld ON BI_Vorinventur (KeyFeld);

-- Pairs of one tree in a previous inventory and in an inventory of the pseudo-field.
CREATE TABLE BI_Zuwachs (
    KeyFeld TEXT COLLATE TEXTKEY,
    FK_InventurVor INTEGER,
    FK_Inventur INTEGER,
    AufnahmeDatumVor TEXT CHECK (AufnahmeDatumVor GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR AufnahmeDatumVor GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    Aufnahmedatum TEXT CHECK (Aufnahmedatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR Aufnahmedatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    FK_STP INTEGER,
    Baumnummer ANY,
    Dt REAL,
    Dt1 REAL,
    Ht REAL,
    Ht1 REAL,
    KeyBaumart TEXT COLLATE TEXTKEY,
    FK_Status INTEGER,
    Gewicht REAL,
    Standfläche_R REAL
) STRICT;
CREATE INDEX BI_Zuwachs_KeyFeld_KeyBaumart ON BI_Zuwachs (KeyFeld, KeyBaumart);

-- The species grouping of a pseudo-field: one row per group and member.
CREATE TABLE BI_ZEF_BARTZuordnung (
    KeyFeld TEXT COLLATE TEXTKEY,
    BAGruppe TEXT COLLATE TEXTKEY,
    BAGRuppenCode INTEGER,
    BAEinzel TEXT COLLATE TEXTKEY,
    BAEinzelCode INTEGER
) STRICT;
CREATE INDEX BI_ZEF_BARTZuordnung_KeyFeld_BAGruppe ON BI_ZEF_BARTZuordnung (KeyFeld, BAGruppe);

-- Ages per stand number (stand before the intervention), delivered with the project database for the harvest
-- hand-off.
CREATE TABLE BHD_vDf (
    BestNr REAL,
    "Alter" REAL
) STRICT;
CREATE INDEX BHD_vDf_BestNr ON BHD_vDf (BestNr);

CREATE TABLE BHD_nDf (
    BestNr REAL,
    "Alter" REAL
) STRICT;
CREATE INDEX BHD_nDf_BestNr ON BHD_nDf (BestNr);

CREATE TABLE BHD_aDf (
    BestNr REAL,
    "Alter" REAL
) STRICT;
CREATE INDEX BHD_aDf_BestNr ON BHD_aDf (BestNr);
