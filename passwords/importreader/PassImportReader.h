#pragma once
// Reading a password file by an import scheme: the file's text (Windows-1251; a line ends at
// CR LF, LF or CR alone, and is taken with CR LF) is cut into a data block, the block into
// account records, each record into values. The file is streamed: only the record being cut and
// the line after it are held in memory.
//
//   TPassImportReader reader(fileName, scheme);   // EPassImportFile when it cannot be read
//   TPassImportRecord record;
//   while (reader.Next(record)) ...;
//   if (reader.StoppedAtEmptyRecord()) ... reader.StopLine() ...;
#include "data/importscheme/ImportScheme.h"
#include "foundation/core/RTypes.h"

#include <QFile>
#include <QString>
#include <QVariant>

#include <memory>

// The decoded settings a file is read by.
struct TPassImportScheme {
    TImportSchemePass Pass;
    TImportSchemePassValues Values; // in position order; Kind says where each goes
    QString DateFormat; // upper case ("ДД.ММ.ГГГГ")
    bool BySequence = true; // each value searched behind the previous one
};

// The values of one account record; a value not found or empty stays empty (dates: null).
struct TPassImportRecord {
    int Number = 0; // 1, 2, ... in file order
    int Line = 0; // the file line the record starts on, from 1
    QString Resource;
    QString AccessLevel;
    QString UserCode;
    QString Password; // plain, as the file holds it
    QString PassDescription;
    QVariant BeginDate; // day count, or null
    QVariant EndDate;
};

// A file that is missing, unreadable or not in the system's code page.
class EPassImportFile : public Exception {
public:
    using Exception::Exception;
};

// The encoding a whole file is plainly written in when it is not Windows-1251 ("UTF-8",
// "UTF-16"), or empty: a byte order mark, NUL bytes, or valid UTF-8 that holds a letter of the
// code page written as two UTF-8 bytes. Anything else is Windows-1251, whose names and passwords
// form such sequences only by rare chance. Reads the device from its start to its end.
QString ForeignImportEncoding(QIODevice& file);

// Blanks and control characters removed at both ends.
QString TrimImportText(const QString& text);

// The day count of a value written in the (upper-case) format, or null when the digits do not
// make a valid date. Д/D day, М/M month, Г/Y year digits; a blank counts as 0, other characters
// are skipped. A format of at most two year letters gives a year of 1950 to 2049.
QVariant ParseImportDate(const QString& value, const QString& format);

// Cuts one account record into the values of the scheme (the record's Number and Line stay).
void ReadImportRecord(const QString& record, const TPassImportScheme& scheme, TPassImportRecord& values);

class TPassImportReader {
public:
    TPassImportReader(const QString& fileName, const TPassImportScheme& scheme);
    ~TPassImportReader();
    TPassImportReader(const TPassImportReader&) = delete;
    TPassImportReader& operator=(const TPassImportReader&) = delete;

    // The next account record; false at the end of the block or at an empty record.
    bool Next(TPassImportRecord& record);

    // After the end: reading stopped at an empty record while text followed it.
    bool StoppedAtEmptyRecord() const { return m_stoppedAtEmpty; }
    int StopNumber() const { return m_stopNumber; } // the number the empty record would have had
    int StopLine() const { return m_stopLine; } // its first file line

    qint64 BytesRead() const;
    qint64 FileSize() const;

private:
    bool readLine(); // appends the next file line with CR LF to the block; false at the end
    void rewind();
    void skipLines(int count);
    void skipChars(qint64 count);
    qint64 findInFile(const QString& text); // character offset in the file's text, or -1
    int recordLength(); // reads on until the block holds a whole record
    void cut(int length); // drops the front of the block, counting its lines
    bool restHasText();

    QString m_fileName;
    TPassImportScheme m_scheme;
    QFile m_file;
    QByteArray m_raw; // bytes read from the file and not yet taken as lines
    qsizetype m_rawPos = 0;
    bool m_eof = false;
    QString m_block;
    int m_blockLine = 1; // file line of the block's first character
    int m_scanned = 0; // separator split: block characters searched without a hit
    int m_number = 0;
    bool m_done = false;
    bool m_stoppedAtEmpty = false;
    int m_stopNumber = 0;
    int m_stopLine = 0;
};
