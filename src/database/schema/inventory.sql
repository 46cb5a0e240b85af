-- The company-inventory database (dbBI.sqlite): the source tables of the outside inventory system
-- (dbo_..., only read) and the staging table of a load.

-- The trees of one enterprise and the chosen strata; emptied and refilled by every load.
CREATE TABLE BI_DataBase (
    KeyFeld TEXT COLLATE TEXTKEY,
    FK_Inventurbetrieb INTEGER,
    FK_Inventur INTEGER,
    FK_Inventurbereich INTEGER,
    Aufnahmedatum TEXT CHECK (Aufnahmedatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR Aufnahmedatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    Bezeichnung TEXT COLLATE TEXTKEY,
    Nummer ANY,
    FK_STP INTEGER,
    Rechtswert REAL,
    Hochwert REAL,
    Baumnummer ANY,
    FK_Baumart INTEGER,
    Kürzel TEXT COLLATE TEXTKEY,
    FK_Status INTEGER,
    Azimut REAL,
    Entfernung REAL,
    Durchmesser REAL,
    Höhe REAL,
    Volumen REAL,
    Gewicht REAL,
    Standfläche_R REAL,
    KeyBaumart TEXT COLLATE TEXTKEY
) STRICT;
CREATE INDEX BI_DataBase_KeyFeld ON BI_DataBase (KeyFeld);

-- Species-group assignments per pseudo-field; the field deletion removes a field's rows.
CREATE TABLE BAGruppenZuordnung (
    KeyFeld TEXT COLLATE TEXTKEY,
    BAGruppe TEXT COLLATE TEXTKEY,
    BAGRuppenCode INTEGER,
    BAEinzel TEXT COLLATE TEXTKEY,
    BAEinzelCode INTEGER
) STRICT;

CREATE TABLE dbo_Inventurbetriebe (
    ID INTEGER,
    Betriebsname TEXT COLLATE TEXTKEY,
    Betriebsnummer ANY,
    FK_Forstbetrieb INTEGER
) STRICT;

CREATE TABLE dbo_Inventuren (
    ID INTEGER,
    FK_Inventurbetrieb INTEGER,
    FK_Inventurbereich INTEGER,
    FK_Verfahren INTEGER,
    Aufnahmebeginn INTEGER,
    Bezeichnung TEXT COLLATE TEXTKEY
) STRICT;

CREATE TABLE dbo_Inventurverfahren (
    ID INTEGER,
    Kürzel TEXT COLLATE TEXTKEY
) STRICT;

CREATE TABLE dbo_Stichproben (
    ID INTEGER,
    FK_Inventur INTEGER,
    FK_Inventurbereich INTEGER,
    Nummer ANY,
    Aufnahmedatum TEXT CHECK (Aufnahmedatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR Aufnahmedatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    Rechtswert REAL,
    Hochwert REAL,
    FK_RWET INTEGER,
    FK_BHT1 INTEGER
) STRICT;
CREATE INDEX dbo_Stichproben_FK_Inventur ON dbo_Stichproben (FK_Inventur);
-- The load joins each tree to its sample plot by the plot's id.
CREATE INDEX dbo_Stichproben_ID ON dbo_Stichproben (ID);

CREATE TABLE dbo_Bäume (
    ID INTEGER,
    FK_STP INTEGER,
    FK_Inventur INTEGER,
    FK_Inventurbereich INTEGER,
    Baumnummer ANY,
    FK_Baumart INTEGER,
    FK_Status INTEGER,
    Azimut REAL,
    Entfernung REAL,
    Durchmesser REAL,
    Höhe REAL
) STRICT;
-- The load reads the trees plot by plot in tree-number order: the index gives that order without a sort.
CREATE INDEX dbo_Bäume_FK_STP ON dbo_Bäume (FK_STP, Baumnummer);

CREATE TABLE dbo_Bäume_B (
    ID INTEGER,
    FK_STP INTEGER,
    FK_Inventur INTEGER,
    FK_Baumart INTEGER,
    Volumen REAL,
    Gewicht REAL,
    Standfläche_R REAL
) STRICT;
CREATE INDEX dbo_Bäume_B_ID ON dbo_Bäume_B (ID);

CREATE TABLE dbo_Baumarten (
    ID INTEGER,
    Kürzel TEXT COLLATE TEXTKEY
) STRICT;

CREATE TABLE dbo_RWET (
    ID INTEGER,
    Bezeichnung TEXT COLLATE TEXTKEY
) STRICT;

CREATE TABLE dbo_Behandlungstypen (
    ID INTEGER,
    FK_Inventurbereich INTEGER,
    FK_RWET INTEGER,
    Formularschlüssel ANY,
    Bezeichnung TEXT COLLATE TEXTKEY
) STRICT;

CREATE TABLE dbo_Vorinventuren (
    FK_Inventur INTEGER,
    FK_Vorinventur INTEGER
) STRICT;
