// Names of the output files, numbers and names of the documents and their registration.
#include "Doc.h"

#include "DocBuild.h"
#include "data/tables/uTableData.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/files/RUtils.h"
#include "foundation/sql/RSql.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "platform/spreadsheet/Spreadsheet.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// Ends in a separator, so callers append a relative file name directly.
QString TDoc::DocumentFolder() const
{
    return IncludeBackslash(ResolveProgramPath(ReplaceText(m_ctx.PathDoc, ProgramDirTemplate, ProgramDir(), 1)));
}

// The paths are collected first and removed afterwards: deleting folders during the walk would
// change the tree under the iterator.
void TDoc::RemovePartFiles(const QString& folder)
{
    QDirIterator it(
        folder, {vt::PartFolderName}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList parts;
    while (it.hasNext())
        parts << it.next();
    for (const QString& part : std::as_const(parts))
        QDir(part).removeRecursively();
}

// On success m_fileName is relative to the document folder and m_fileNameFull is the whole path.
// On failure both stay empty and a protocol line gives the reason.
bool TDoc::MakeFileName(int fileID)
{
    m_fileName.clear();
    m_fileNameFull.clear();
    QString name = ExpandFileNameTemplate(m_template.FileNameFormat, vt::nowDayCount());
    ReplaceTags(m_template.FileDataType, fileID, name);
    // A second pass fills organisation tags, whose single record has ID 0; it is skipped when the
    // first pass was already for the organisation.
    if (m_template.FileDataType != dtOrganization)
        ReplaceTags(dtOrganization, 0, name);
    name = NormalizePath(name);
    // Leading slashes go, so that "/a/b" is taken as "a/b" below the document folder.
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    // The name stays inside the document folder.
    const QStringList parts = name.split(QLatin1Char('/'));
    // Tag values can bring in path parts, so the check follows the replacement. The part folder's
    // name is refused too, because RemovePartFiles deletes folders of that name wherever they lie.
    for (const QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String("..") || part == vt::PartFolderName) {
            AddProtocolLine(QStringLiteral(">>> Ошибка: недопустимое имя файла документа \"%1\"").arg(name));
            return false;
        }
    if (name.isEmpty() || name.endsWith(QLatin1Char('/'))) {
        AddProtocolLine(QStringLiteral(">>> Ошибка: пустое имя файла документа"));
        return false;
    }

    const QString folder = DocumentFolder();
    const QString fileFolder = QFileInfo(folder + name).path();
    if (!QFileInfo(fileFolder).isDir() && !ForceDirectoryPath(fileFolder)) {
        AddProtocolLine(QStringLiteral(">>> Ошибка: невозможно создать путь к файлу \"%1\"").arg(fileFolder));
        return false;
    }
    if (!QFileInfo(fileFolder).isWritable()) {
        AddProtocolLine(QStringLiteral(">>> Ошибка: нет доступа на запись в папку \"%1\"").arg(fileFolder));
        return false;
    }
    // Counts up to the first free name: with Act.xls and Act_1.xls present, the result is
    // Act_2.xls.
    QString unique = name;
    for (int n = 1; QFileInfo::exists(folder + unique + QStringLiteral(".xls")); ++n)
        unique = name + QLatin1Char('_') + QString::number(n);
    m_fileName = unique + QStringLiteral(".xls");
    m_fileNameFull = folder + m_fileName;
    return true;
}

// QFile::rename does not overwrite an existing file, so a name taken since MakeFileName makes it
// fail and leads to the numbered names: after "Act.xls" comes "Act_1.xls". When none of them can
// be used, the part file is deleted and the protocol says so.
void TDoc::PlaceFile(const QString& part, const TIntValues& docIDs)
{
    if (QFile::rename(part, m_fileNameFull))
        return;
    // Another run took the name meanwhile: the next free one, which the documents then name.
    const QString folder = DocumentFolder(), name = m_fileName.chopped(4);
    for (int n = 1; n < 10000; ++n) {
        const QString other = name + QLatin1Char('_') + QString::number(n) + QStringLiteral(".xls");
        // The rename may still fail after the check, if the name is taken in between; then the
        // next number is tried.
        if (QFileInfo::exists(folder + other) || !QFile::rename(part, folder + other))
            continue;
        QStringList keys;
        for (int id : docIDs)
            keys << QString::number(id);
        m_ctx.Db->exec(
            QStringLiteral("UPDATE [tDoc] SET [FileName]=? WHERE [DocID] IN (%1);").arg(keys.join(QLatin1Char(','))),
            {other});
        m_fileName = other;
        m_fileNameFull = folder + other;
        return;
    }
    QFile::remove(part);
    AddProtocolLine(QStringLiteral(">>> Ошибка: не удалось дать файлу имя \"%1\"").arg(m_fileNameFull));
}

// RegisterDocument stores m_docNumber and m_docName, so this and MakeDocName have to run before it
// for the same record.
void TDoc::MakeDocNumber(int docID)
{
    QString text = m_template.DocNumberFormat;
    ReplaceTags(m_template.DocDataType, docID, text);
    if (m_template.DocDataType != dtOrganization)
        ReplaceTags(dtOrganization, 0, text);
    m_docNumber = text;
}

void TDoc::MakeDocName(int docID)
{
    QString text = m_template.DocNameFormat;
    ReplaceTags(m_template.DocDataType, docID, text);
    if (m_template.DocDataType != dtOrganization)
        ReplaceTags(dtOrganization, 0, text);
    // A pattern that comes out blank falls back to the template's own name and description.
    if (IsBlank(text))
        text = (m_template.Name + QLatin1Char(' ') + m_template.NameDescription).trimmed();
    m_docName = text;
}

// docID is the ID of the data record and goes into DataID; the key of the new tDoc row is what
// Insert returns. With LastNumber at 41 the document gets number 42, and 42 is then the counter
// both in m_template and in tDocTemplate.
void TDoc::RegisterDocument(int docID)
{
    const double now = vt::nowDayCount();
    TTableEdit doc;
    doc.Assign(*::tDoc);
    doc.SetConnection(m_ctx.Db);
    doc.ClearValues();
    doc.SetDefaults();
    const auto set = [&](const char* field, const QVariant& value) {
        doc.FieldByName(QString::fromLatin1(field))->SetValue(value);
    };
    set("DocTemplateID", m_template.DocTemplateID);
    set("DataTypeID", int(m_template.DocDataType));
    set("DataID", docID);
    set("Name", m_docName);
    set("FileName", m_fileName);
    set("Number", m_template.LastNumber + 1);
    set("NumberFull", m_docNumber);
    set("DateTime", now);
    set("_UserCode", m_ctx.UserCode);
    set("_UserDateTime", now);
    const int id = doc.Insert();
    if (FirstDocID == 0)
        FirstDocID = id;
    LastDocID = id;
    m_docIDs.append(id);

    // The copy in memory moves along with the table, because the next document takes its number
    // from the copy without reading the table again.
    ++m_template.LastNumber;
    m_template.LastNumberFull = m_docNumber;
    m_template.LastDateTime = now;
    m_ctx.Db->exec(QStringLiteral("UPDATE [tDocTemplate] SET [LastNumber]=?, [LastNumberFull]=?, [LastDateTime]=? "
                                  "WHERE [DocTemplateID]=?;"),
        {m_template.LastNumber, m_docNumber, now, m_template.DocTemplateID});
    AddProtocolLine(QStringLiteral("Документ №%1 (%2): %3").arg(m_template.LastNumber).arg(m_docNumber, m_docName));
}
