-- Tables of the working database (dbtZEF.sqlite) besides the plot tables: the results of the open
-- field and the settings row.

-- Stand tables: one row per species, survey and diameter class.
CREATE TABLE Bestand (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyBArt TEXT COLLATE TEXTKEY,
    Aufnahmejahr TEXT CHECK (Aufnahmejahr GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR Aufnahmejahr GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    FeldGroesse REAL,
    nBaumKuppliste INTEGER,
    nBaumStrichliste INTEGER,
    DMin REAL,
    DMax REAL,
    nStuf INTEGER,
    mBHD INTEGER,
    nBHDvDf INTEGER,
    nBHDnDf INTEGER,
    nNTZ INTEGER,
    cmGfl REAL,
    hdWert REAL,
    nStrichlBB INTEGER,
    nStrichlAB INTEGER,
    nBaum ANY,
    nStrichklass ANY
) STRICT;
CREATE INDEX Bestand_KeyFeld_KeyBArt ON Bestand (KeyFeld, KeyBArt);

-- Periods between surveys: one row per species, period and diameter class.
CREATE TABLE Period (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyBArt TEXT COLLATE TEXTKEY,
    AufnahmeJahr TEXT CHECK (AufnahmeJahr GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR AufnahmeJahr GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    mBHD REAL,
    lPeriod REAL,
    BVTL INTEGER,
    nEinw0 INTEGER,
    nEinw1 INTEGER,
    nEinwh INTEGER,
    nAus INTEGER,
    nNutz INTEGER,
    nMort INTEGER,
    nVerbl INTEGER,
    iR REAL,
    iNTZ REAL,
    rEW REAL,
    rNTZ REAL
) STRICT;
CREATE INDEX Period_KeyFeld_KeyBArt ON Period (KeyFeld, KeyBArt);

-- Transition coefficients: one row per species and diameter class.
CREATE TABLE Matrix (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyBArt TEXT COLLATE TEXTKEY,
    AufnahmeStatus INTEGER,
    mBHD REAL,
    eW0 REAL,
    eW1 REAL,
    eW2 REAL,
    eW3 REAL,
    eW4 REAL,
    eW5 REAL,
    eW6 REAL,
    eW7 REAL,
    eW8 REAL,
    eW9 REAL,
    eW10 REAL
) STRICT;
CREATE INDEX Matrix_KeyFeld_KeyBArt ON Matrix (KeyFeld, KeyBArt);

-- Equilibrium curves: one row per species, survey and diameter class.
CREATE TABLE Gleichgewichtskurve (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyBArt TEXT COLLATE TEXTKEY,
    AufnahmeJahr TEXT CHECK (AufnahmeJahr GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR AufnahmeJahr GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    gwBezug INTEGER,
    mBHD INTEGER,
    nRBHD INTEGER,
    vRBHD REAL,
    nPlwk REAL,
    vPlwk REAL
) STRICT;
CREATE INDEX Gleichgewichtskurve_KeyBArt ON Gleichgewichtskurve (KeyBArt);

-- Harvest plan: one row per forecast period, species and diameter class.
CREATE TABLE Nutzung (
    KeyBArt TEXT COLLATE TEXTKEY,
    PrognoseJahr INTEGER,
    nEinw REAL,
    vEinw REAL,
    nStuf INTEGER,
    mBHD REAL,
    nRBHD REAL,
    npBHD REAL,
    nPlwk REAL,
    nSNTZ REAL,
    nMort REAL,
    vRBHD REAL,
    vpBHD REAL,
    vPlwk REAL,
    vSNTZ REAL,
    vMort REAL
) STRICT;
CREATE INDEX Nutzung_KeyBArt ON Nutzung (KeyBArt);

-- The settings row; the program only reads it. Shipped with the start values of the run settings.
CREATE TABLE gEinstellen (
    KeyiModell INTEGER,
    DMin REAL,
    BHDk INTEGER,
    bBArtGruppen INTEGER,
    bxInHektar INTEGER,
    bnBHDvDf INTEGER
) STRICT;

INSERT INTO gEinstellen (KeyiModell, DMin, BHDk, bBArtGruppen, bxInHektar, bnBHDvDf) VALUES (1, 6.0, 4, -1, -1, -1);

-- The evaluation reads the calipered trees by joining every calipering of the field to its tree. Here the
-- two indexes of that join also hold the columns it reads, so that it is served from the indexes without
-- reading the table rows (the project database keeps the narrower ones: it is written more than read).
DROP INDEX Klupp_KeyFeld_KeyAufnahme_KeyBNr;
CREATE INDEX Klupp_KeyFeld_KeyAufnahme_KeyBNr ON Klupp (KeyFeld, KeyAufnahme, KeyBNr, D1, D2);
DROP INDEX Baum_KeyFeld_KeyBNr;
CREATE INDEX Baum_KeyFeld_KeyBNr ON Baum (KeyFeld, KeyBNr, Baumart, AusscheideGrund, AusscheideDatum);

-- Statistics for the query planner. The working database holds one field, so its key selects every
-- row; without these figures the planner takes the field key for a good filter and may scan all
-- calipered rows once per tree when it joins the trees, their caliperings and heights.
ANALYZE;
DELETE FROM sqlite_stat1;
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES
    ('Klupp', 'Klupp_KeyFeld_KeyAufnahme_KeyBNr', '100000 100000 10000 1 1 1'),
    ('Klupp', 'Klupp_KeyFeld_KeyBNr', '100000 100000 10'),
    ('Baum', 'Baum_KeyFeld_KeyBNr', '10000 10000 1 1 1 1'),
    ('HoehenNum', 'HoehenNum_KeyFeld_KeyAufnahme_KeyBNr', '20000 20000 2000 1'),
    ('HoehenUnnum', 'HoehenUnnum_KeyFeld_Baumart', '2000 2000 500'),
    ('Aufnahme', 'Aufnahme_KeyFeld_KeyAufnahme', '10 10 1');
