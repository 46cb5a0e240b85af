-- The plot tables of the fields. The project database holds every field, the working database the
-- open one. Text columns compare without regard to case (TEXTKEY); dates are ISO text; columns the
-- program only copies from the department's database take any value (ANY).

CREATE TABLE Feld (
    KeyFeld TEXT COLLATE TEXTKEY,
    Hauptbaumart ANY,
    Zielsetzung ANY,
    dQuelle INTEGER,
    VflName TEXT COLLATE TEXTKEY,
    Datenstand TEXT CHECK (Datenstand GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR Datenstand GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
) STRICT;
CREATE INDEX Feld_KeyFeld ON Feld (KeyFeld);

CREATE TABLE DatQuelle (
    KeyFeld TEXT COLLATE TEXTKEY,
    dQuelle INTEGER,
    dQuelletext TEXT COLLATE TEXTKEY
) STRICT;
CREATE INDEX DatQuelle_KeyFeld ON DatQuelle (KeyFeld);

CREATE TABLE Kollektiv (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyKollektiv TEXT COLLATE TEXTKEY,
    KollektivArt ANY,
    KollektivName ANY,
    Beschreibung ANY
) STRICT;
CREATE INDEX Kollektiv_KeyFeld ON Kollektiv (KeyFeld);

CREATE TABLE Aufnahme (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    Feldgroesse REAL,
    Einwuchs ANY,
    AufnahmeNr ANY,
    Datenstand TEXT CHECK (Datenstand GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR Datenstand GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
) STRICT;
CREATE INDEX Aufnahme_KeyFeld_KeyAufnahme ON Aufnahme (KeyFeld, KeyAufnahme);

CREATE TABLE Baum (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyBNr INTEGER,
    Baumart TEXT COLLATE TEXTKEY,
    AusscheideGrund TEXT COLLATE TEXTKEY,
    AusscheideDatum TEXT CHECK (AusscheideDatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR AusscheideDatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    Keimjahr ANY
) STRICT;
CREATE INDEX Baum_KeyFeld_KeyBNr ON Baum (KeyFeld, KeyBNr);

CREATE TABLE Baumarten (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyKollektiv TEXT COLLATE TEXTKEY,
    KeyBaumart TEXT COLLATE TEXTKEY,
    Keimjahr ANY
) STRICT;
CREATE INDEX Baumarten_KeyFeld ON Baumarten (KeyFeld);

CREATE TABLE FlaechenAuswertung (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyKollektiv TEXT COLLATE TEXTKEY,
    KeyBaumart TEXT COLLATE TEXTKEY,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    GBBGesamt ANY,
    GvDfGesamt ANY,
    DvDfMin REAL,
    DvDfMax REAL,
    H100BB ANY
) STRICT;
CREATE INDEX FlaechenAuswertung_KeyFeld_KeyBaumart ON FlaechenAuswertung (KeyFeld, KeyBaumart);

CREATE TABLE HoehenkurvePara (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyKollektiv TEXT COLLATE TEXTKEY,
    KeyBaumart TEXT COLLATE TEXTKEY,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    Param1 REAL,
    Param2 REAL,
    Param3 REAL,
    Dmin ANY,
    Dmax ANY
) STRICT;
CREATE INDEX HoehenkurvePara_KeyFeld_KeyBaumart ON HoehenkurvePara (KeyFeld, KeyBaumart);

CREATE TABLE HoehenNum (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    KeyBNr INTEGER,
    HoeheGesamt REAL,
    HoeheMessart TEXT COLLATE TEXTKEY
) STRICT;
CREATE INDEX HoehenNum_KeyFeld_KeyAufnahme_KeyBNr ON HoehenNum (KeyFeld, KeyAufnahme, KeyBNr);

CREATE TABLE HoehenUnnum (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyCounter ANY,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    Baumart TEXT COLLATE TEXTKEY,
    Durchmesser REAL,
    HoeheGesamt REAL
) STRICT;
CREATE INDEX HoehenUnnum_KeyFeld_Baumart ON HoehenUnnum (KeyFeld, Baumart);

CREATE TABLE Klupp (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    KeyBNr INTEGER,
    D1 REAL,
    D2 REAL,
    KollAnspracheA TEXT COLLATE TEXTKEY
) STRICT;
CREATE INDEX Klupp_KeyFeld_KeyAufnahme_KeyBNr ON Klupp (KeyFeld, KeyAufnahme, KeyBNr);
CREATE INDEX Klupp_KeyFeld_KeyBNr ON Klupp (KeyFeld, KeyBNr);

CREATE TABLE Strichliste (
    KeyFeld TEXT COLLATE TEXTKEY,
    KeyKollektiv TEXT COLLATE TEXTKEY,
    KeyBaumart TEXT COLLATE TEXTKEY,
    KeyAufnahme TEXT CHECK (KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR KeyAufnahme GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    KeyDuStufe REAL,
    AnzahlBB INTEGER,
    AnzahlAB INTEGER
) STRICT;
CREATE INDEX Strichliste_KeyFeld_KeyBaumart_KeyAufnahme ON Strichliste (KeyFeld, KeyBaumart, KeyAufnahme);

-- The inventory trees of a company-inventory pseudo-field, with the code of the species group in KeyBaumart.
CREATE TABLE BI_Inventur (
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
CREATE INDEX BI_Inventur_KeyFeld_KeyBaumart ON BI_Inventur (KeyFeld, KeyBaumart);
