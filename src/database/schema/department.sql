-- A stand-in for the department's plot database (read only by the program): the plot list and the
-- twelve plot tables keyed by the numeric plot identifier IDFeld, with the department's column names,
-- and the department's own volume tables. Used for tests and demonstrations.

CREATE TABLE Feld (
    IDFeld INTEGER,
    VflName TEXT COLLATE TEXTKEY,
    FeldNr ANY,
    Hauptbaumart ANY,
    Zielsetzung ANY
) STRICT;
CREATE INDEX Feld_IDFeld ON Feld (IDFeld);

CREATE TABLE Kollektiv (
    IDFeld INTEGER,
    KeyKollektiv TEXT COLLATE TEXTKEY,
    KollektivArt ANY,
    KollektivName ANY,
    Beschreibung ANY
) STRICT;
CREATE INDEX Kollektiv_IDFeld ON Kollektiv (IDFeld);

CREATE TABLE Aufnahme (
    IDFeld INTEGER,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    Feldgroesse REAL,
    Einwuchs ANY,
    AufnahmeNr ANY
) STRICT;
CREATE INDEX Aufnahme_IDFeld ON Aufnahme (IDFeld);

CREATE TABLE Baum (
    IDFeld INTEGER,
    KeyBNr INTEGER,
    Baumart TEXT COLLATE TEXTKEY,
    IDAusscheideGrund INTEGER,
    AusscheideDatum TEXT CHECK (AusscheideDatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR AusscheideDatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    Keimjahr ANY
) STRICT;
CREATE INDEX Baum_IDFeld ON Baum (IDFeld);

CREATE TABLE Baumarten (
    IDFeld INTEGER,
    KeyKollektiv TEXT COLLATE TEXTKEY,
    KeyBaumart TEXT COLLATE TEXTKEY,
    Keimjahr ANY
) STRICT;
CREATE INDEX Baumarten_IDFeld ON Baumarten (IDFeld);

CREATE TABLE FlaechenAuswertung (
    IDFeld INTEGER,
    KeyKollektiv TEXT COLLATE TEXTKEY,
    KeyBaumart TEXT COLLATE TEXTKEY,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    GBBGesamt ANY,
    GvDfGesamt ANY,
    DvDfMin REAL,
    DvDfMax REAL,
    H100BB ANY
) STRICT;
CREATE INDEX FlaechenAuswertung_IDFeld ON FlaechenAuswertung (IDFeld);

CREATE TABLE HoehenkurvePara (
    IDFeld INTEGER,
    KeyKollektiv TEXT COLLATE TEXTKEY,
    KeyBaumart TEXT COLLATE TEXTKEY,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    Param1 REAL,
    Param2 REAL,
    Param3 REAL,
    Dmin ANY,
    Dmax ANY
) STRICT;
CREATE INDEX HoehenkurvePara_IDFeld ON HoehenkurvePara (IDFeld);

CREATE TABLE HoehenNum (
    IDFeld INTEGER,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    KeyBNr INTEGER,
    HoeheGesamt_m REAL
) STRICT;
CREATE INDEX HoehenNum_IDFeld ON HoehenNum (IDFeld);

CREATE TABLE HoehenUnnum (
    IDFeld INTEGER,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    KeyCounter ANY,
    Baumart TEXT COLLATE TEXTKEY,
    Durchmesser_mm REAL,
    HoeheGesamt_m REAL
) STRICT;
CREATE INDEX HoehenUnnum_IDFeld ON HoehenUnnum (IDFeld);

CREATE TABLE Klupp (
    IDFeld INTEGER,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    KeyBNr INTEGER,
    D1_mm REAL,
    D2_mm REAL
) STRICT;
CREATE INDEX Klupp_IDFeld ON Klupp (IDFeld);

CREATE TABLE Strichliste (
    IDFeld INTEGER,
    KeyBaumart TEXT COLLATE TEXTKEY,
    KeyKollektiv TEXT COLLATE TEXTKEY,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    KeyDuStufe REAL,
    AnzahlBB INTEGER,
    AnzahlAB INTEGER
) STRICT;
CREATE INDEX Strichliste_IDFeld ON Strichliste (IDFeld);

CREATE TABLE Massentafel (
    KeyBaumart TEXT COLLATE TEXTKEY,
    KeyMataName TEXT COLLATE TEXTKEY,
    KeyHoehe INTEGER,
    KeyDurchmesser INTEGER,
    Volumen REAL
) STRICT;
