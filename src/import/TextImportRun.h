#pragma once

// The run of the text import: the lines of the field file (plot, field, data source, standard
// collectives), then those of the tree file (survey, tree or its leaving data, calipering, height), then
// for every line of the field file its field's species rows and diameter ranges, written into the plot
// tables of the project database. The dialog runs it line by line inside one unit: a line that cannot be
// imported is refused with a message naming file, line, column and value, and the whole run is rolled
// back.
//
// The rows, their values and their order are those the table writers of modImportJQ write; only the
// existence tests are answered differently. Instead of one query per test, the keys of each field are read
// once per run into sets (keys equal as the database's key collation finds them), and every row written
// is added. The diameter ranges of a field that had no trees before the run are kept while its lines are
// written; for any other field they are read back by the writers' query.
//
// A run with at least as many tree lines as one of the tables they only add to (surveys, caliperings,
// heights) holds rows reads that table's keys of every field at its start, and sets the table's indexes
// aside while the tree lines are written: built once they are in, they cost less than kept up row by row.
// Both happen inside the run's unit, which brings the indexes back with the old rows when it is rolled back.
// The trees keep their index, by which a line finds the tree whose leaving data it updates.
#include "import/TextImportFiles.h"
#include "platform/IndexesSetAside.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Connection;
struct RowStatement;

// One of the run's two files.
struct TextImportFile
{
    const TextFileTable *table = nullptr;
    QString name; // the file's name, as messages give it
    QStringList columns; // the captions of its fields
};

// The rows a run added: fields (table Feld), surveys (Aufnahme) and trees (Baum).
struct TextImportAdded
{
    int fields = 0;
    int surveys = 0;
    int trees = 0;
};

class TextImportRun
{
public:
    // Reads the keys of the plots, fields and data sources of the project database. diameterFactor is 10
    // for diameters in cm and 1 for mm; areaDivisor 10000 for areas in m², 1 for ha.
    TextImportRun(Connection &cnn, TextImportFile fieldFile, TextImportFile treeFile, int diameterFactor,
                  int areaDivisor);
    ~TextImportRun();
    TextImportRun(const TextImportRun &) = delete;
    TextImportRun &operator=(const TextImportRun &) = delete;

    // Sets aside the indexes of the tables whose keys were read whole at the start (before the tree lines),
    // and builds them again (after the tree lines, before the fields are derived); each, repeated after a
    // failure, goes on where it failed.
    void setIndexesAside();
    void buildIndexes();
    // Each writes one line of its file; the message of a refused line, or nothing. A refusal leaves rows
    // of the line written: the caller rolls the run back.
    std::optional<QString> importFieldLine(qsizetype line);
    std::optional<QString> importTreeLine(qsizetype line);
    // The refusal of the first tree line whose leaving date lies before the first survey of its tree (as
    // the database and the lines give it: a tree cannot leave before it was measured), or nothing. After
    // all tree lines, so that the lines of a tree may come in any order.
    std::optional<QString> leavingDateRefusal() const;
    // The species rows and diameter ranges of the field of a field-file line (after all tree lines).
    void deriveField(qsizetype line);
    // What the lines written so far added; a field, survey or tree the database held is not counted.
    const TextImportAdded &added() const { return m_added; }

private:
    struct Field;
    Field *fieldOf(const QString &key);
    // The line before `line` that measured the tree of the field in the survey (of the day); -1 if none.
    qsizetype earlierLineOf(const QString &key, int day, std::int16_t tree, qsizetype line);
    // Runs the statement; the refusal when the database does not take the row, its first line from
    // `writerMessage` (built only then).
    std::optional<QString> write(const RowStatement &statement, const std::function<QString()> &writerMessage,
                                 const TextImportFile &file, qsizetype line);
    std::optional<QString> write(const std::function<void()> &run,
                                 const std::function<QString()> &writerMessage, const TextImportFile &file,
                                 qsizetype line);
    // The UTF-8 of a date as stored (ISO text), made again only for another date.
    QByteArrayView isoDate(const Date &date);
    QByteArrayView collectiveUtf8(const Kluppsatz &klupp);
    QString refusal(const QString &first, const TextImportFile &file, qsizetype line, int field,
                    const QString &value, const QString &problem) const;

    // The UTF-8 of the text last given, made again only when the text changes.
    class Utf8Of
    {
    public:
        QByteArrayView of(const QString &text)
        {
            if (m_utf8.isNull() || text != m_text) {
                m_text = text;
                m_utf8 = text.toUtf8();
            }
            return m_utf8;
        }

    private:
        QString m_text;
        QByteArray m_utf8;
    };

    Connection &m_cnn;
    TextImportFile m_fieldFile;
    TextImportFile m_treeFile;
    int m_areaDivisor;
    TreeLineReader m_reader;
    const QByteArray m_standingUtf8;
    Utf8Of m_keyUtf8;
    Date m_isoDate;
    QByteArray m_isoDateUtf8;
    QByteArray m_collectiveUtf8;

    QSet<QString> m_plots; // Versuchsflaeche
    QSet<QString> m_fields; // Feld
    QSet<QString> m_sources; // DatQuelle
    QHash<QString, QSet<QString>> m_collectives; // Kollektiv, by field
    QHash<QString, float> m_hectares; // the area of the first field-file line of each trimmed key
    std::vector<QString> m_fieldKeys; // the key of each field-file line written
    QHash<QString, std::shared_ptr<Field>> m_fieldState; // by field, once met in the tree file
    // The stored keys of the tables read whole at the start, by field.
    QStringList m_tablesReadWhole;
    QHash<QString, std::shared_ptr<Field>> m_storedBefore;
    IndexesSetAside m_indexes;
    QString m_lastKey;
    Field *m_lastField = nullptr;
    TextImportAdded m_added;
    // The calipering the last line measured, so that the line repeated after an error window is not taken
    // for a second line of its tree.
    struct
    {
        const Field *field = nullptr;
        quint64 key = 0;
        qsizetype line = -1;
    } m_lastCaliper;
    // Every tree line with a leaving date, to be held against its tree's first survey.
    struct Leaving
    {
        const Field *field;
        std::int16_t tree;
        Date date;
        qsizetype line;
    };
    std::vector<Leaving> m_leavings;
};
