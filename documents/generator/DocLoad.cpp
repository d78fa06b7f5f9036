// Loading the data blocks of a template run and the special values computed for them.
#include "Doc.h"

#include "data/passgen/StoredPassword.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/files/RUtils.h"
#include "foundation/sql/RSql.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Not owned. BuildDocuments sets it for the length of a run and resets it to null, and lines added
// while it is null are dropped.
QStringList* currentProtocol = nullptr;

QString TwoDigits(int n) { return IntToStrPad(n, 2, QLatin1Char('0')); }

// Modifiers that choose a date form in FormatValue. IsDocReference excludes them, so that they are
// not read as template codes.
const QString kPolnModifier = QStringLiteral("ПОЛН");
const QString kSokrModifier = QStringLiteral("СОКР");

// A sort list of tDocDataSort goes into ORDER BY: only column names, each optionally ASC or DESC.
bool IsColumnList(const QString& text)
{
    // "[Code], Name DESC" passes; a function call, a dotted name, a semicolon or an empty item as
    // in "Code,,Name" fails the whole list.
    static const QRegularExpression item(QStringLiteral("^\\s*\\[?[A-Za-z_][A-Za-z0-9_]*\\]?(\\s+(ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& p : parts)
        if (!item.match(p).hasMatch())
            return false;
    return !text.trimmed().isEmpty();
}

// Used by SortOf when the template level has no usable sort list. The names are columns of the
// type's vDoc view, and an empty result means no ORDER BY.
QString DefaultSort(TDataType type)
{
    switch (type) {
    case dtDivision:
    case dtDep:
        return QStringLiteral("ShortName");
    case dtEmployer:
        return QStringLiteral("FIO, TabNum");
    case dtKey:
        return QStringLiteral("KeyTypeName, SerialNumber");
    case dtResource:
        return QStringLiteral("Code, Name");
    case dtAccessLevel:
        return QStringLiteral("Name");
    case dtAccount:
        return QStringLiteral("ResourceCode, ResourceName");
    default:
        return {};
    }
}

QString LoadingText(TDataType type)
{
    switch (type) {
    case dtDivision:
        return QStringLiteral("Загрузка данных по подразделениям");
    case dtDep:
        return QStringLiteral("Загрузка данных по отделам");
    case dtEmployer:
        return QStringLiteral("Загрузка данных по сотрудникам");
    case dtKey:
        return QStringLiteral("Загрузка данных по электронным ключам");
    case dtResource:
        return QStringLiteral("Загрузка данных по ресурсам");
    case dtAccessLevel:
        return QStringLiteral("Загрузка данных по уровням доступа");
    case dtAccount:
        return QStringLiteral("Загрузка данных по учетным записям");
    default:
        return {};
    }
}

// Appends the entries of extra whose tag text list does not have yet.
void AddMissing(TDBTemplates& list, const TDBTemplates& extra)
{
    // Tag and modifier together identify an entry, so one tag with two modifiers stays as two
    // entries, each with its own formatted value.
    for (const TDBTemplate& e : extra) {
        bool found = false;
        for (const TDBTemplate& l : list)
            if (l.Tag == e.Tag && l.Modifier == e.Modifier) {
                found = true;
                break;
            }
        if (!found)
            list.append(e);
    }
}

} // namespace

void AddProtocolLine(const QString& text)
{
    if (currentProtocol)
        currentProtocol->append(text);
}

void SetCurrentProtocol(QStringList* protocol) { currentProtocol = protocol; }

// RowOf reads only this index, so it has to be rebuilt whenever Rows changes. If an ID occurs
// twice, the later row is the one found.
void TDocData::Reindex()
{
    RowIndex.clear();
    RowIndex.reserve(Rows.size());
    for (int i = 0; i < Rows.size(); ++i)
        RowIndex.insert(Rows[i].ID, i);
}

// The context holds plain pointers to the database, scheme and spreadsheet, which have to stay
// valid as long as the TDoc uses them.
TDoc::TDoc(TDocContext context, const TDocTemplate& tmpl, const TIntValues& sourceIDs)
    : m_ctx(std::move(context)), m_template(tmpl), m_sourceIDs(sourceIDs)
{
}

TDoc::~TDoc() = default;

void TDoc::Progress(int position, const QString& text) const
{
    if (m_ctx.Progress)
        m_ctx.Progress(position, text);
}

// Held lines come first, so that while m_heldLines is set nothing reaches the callback or the
// shared list. The "::" is needed: without it the member would call itself.
void TDoc::AddProtocolLine(const QString& line) const
{
    if (m_heldLines)
        m_heldLines->append(line);
    else if (m_ctx.Protocol)
        m_ctx.Protocol(line);
    else
        ::AddProtocolLine(line);
}

// Turns a database value into the text that is printed. The entry's value kind chooses the
// conversion and, for dates, its modifier chooses the form. Null has a result in each kind: a null
// date is treated as day 0, a null boolean prints as no, and the others give an empty text.
QString TDoc::FormatValue(const QVariant& value, const TDBTemplate& tmpl) const
{
    const bool null = value.isNull() || !value.isValid();
    switch (tmpl.ValueKind) {
    case tvkDate: {
        const double days = null ? 0 : VarToDayCount(value);
        const bool valid = IsValidDate(days);
        // floor drops the time of day before the date is written out in words.
        if (tmpl.Modifier == kPolnModifier)
            return valid ? DateToLongText(std::floor(days)) : QStringLiteral("<нет даты>");
        const QDate d = valid ? vt::dateFromDayCount(days) : QDate();
        // 5 March 2024 gives "05.03.24" here and "05.03.2024" in the plain form below; the
        // remainder by 100 cuts the year to two digits.
        if (tmpl.Modifier == kSokrModifier)
            return valid ? TwoDigits(d.day()) + '.' + TwoDigits(d.month()) + '.' + TwoDigits(d.year() % 100)
                         : QStringLiteral("00.00.00");
        return valid ? TwoDigits(d.day()) + '.' + TwoDigits(d.month()) + '.' + IntToStrPad(d.year(), 4, '0')
                     : QStringLiteral("00.00.0000");
    }
    case tvkBoolean: {
        bool on = false;
        if (!null) {
            const QString t = value.toString().trimmed();
            // Accepts the word "true" in either case and numbers other than 0, so -1 counts as
            // yes. Text that is no number converts to 0 and counts as no.
            on = SameText1251(t, QStringLiteral("true")) || t.toDouble() != 0;
        }
        return on ? QStringLiteral("Да") : QStringLiteral("Нет");
    }
    case tvkPassword:
        // The column holds the encoded form; the block's value is the decoded text.
        return null ? QString() : DecodePassword(value.toString());
    default:
        if (null)
            return {};
        if (value.typeId() == QMetaType::Double) {
            // Whole numbers lose their floating-point form: 12.0 prints as "12", while 12.5 goes
            // through toString. The limit of 1e15 keeps the cast within the range of qint64.
            const double d = value.toDouble();
            if (d == std::floor(d) && std::fabs(d) < 1e15)
                return QString::number(qint64(d));
        }
        return value.toString();
    }
}

TDocData* TDoc::BlockOf(TDataType type)
{
    for (TDocData& b : Blocks)
        if (b.DataType == type)
            return &b;
    return nullptr;
}

// Searches Blocks and not Path, so it also finds the organisation block that LoadData appends
// after the path's blocks. The pointer holds only until Blocks is changed.
const TDocData* TDoc::Block(TDataType type) const
{
    for (const TDocData& b : Blocks)
        if (b.DataType == type)
            return &b;
    return nullptr;
}

// Fills Path and Blocks for the output. The order matters: tags are collected before they are
// matched, blocks are loaded before they are linked, and special values come last because they are
// written into rows that have to exist.
void TDoc::LoadData()
{
    // The file name's tags join AllTags, which the file block is matched against. The tags of the
    // document number and name join BodyTags, because they are filled from the document's record.
    TExcelDoc::ExtractTags(m_template.FileNameFormat, m_excelDoc.AllTags);
    TExcelDoc::ExtractTags(m_template.DocNumberFormat, m_excelDoc.BodyTags);
    TExcelDoc::ExtractTags(m_template.DocNameFormat, m_excelDoc.BodyTags);

    const TDBScheme& scheme = *m_ctx.Scheme;
    Path = scheme.FindDataPath(m_template);
    // Entry i of the matrix holds the IDs of type Path[i].
    const TIDMatrix matrix = scheme.BuildIDMatrix(*m_ctx.Db, m_template.MainDataType, m_sourceIDs, Path);
    Progress(10, QString());
    Blocks.clear();
    for (int i = 0; i < Path.size(); ++i) {
        const TDataType type = Path[i];
        // Runs from 10 towards 70. With four types the positions are 10, 25, 40 and 55;
        // multiplying before dividing keeps the integer steps even.
        Progress(10 + 60 * i / int(Path.size()), LoadingText(type));
        const TDBTable* table = scheme.TableOf(type);
        TDocData block;
        block.DataType = type;
        block.Table = table->Table;
        block.KeyField = table->KeyField;
        block.LinkFields = table->LinkFields;
        block.IDs = matrix.value(i);
        // The first level that names the type wins, so a type used on two levels is loaded once,
        // as the upper one. A type named on no level keeps dlNone and no entries and serves only
        // through its links.
        if (type == m_template.FileDataType) {
            block.Level = dlFile;
            block.Templates = scheme.MatchTemplates(type, m_excelDoc.AllTags);
            // When each file is made for the document's own type, this one block also has to
            // supply the tags of the number and name patterns, which were added to BodyTags alone.
            if (m_template.FileDataType == m_template.DocDataType)
                AddMissing(block.Templates, scheme.MatchTemplates(type, m_excelDoc.BodyTags));
        } else if (type == m_template.DocDataType) {
            block.Level = dlDoc;
            block.Templates = scheme.MatchTemplates(type, m_excelDoc.BodyTags);
        } else if (type == m_template.GroupDataType) {
            block.Level = dlGroup;
            block.Templates = scheme.MatchTemplates(type, m_excelDoc.GroupTags);
        } else if (type == m_template.SubGroupDataType) {
            block.Level = dlSubGroup;
            block.Templates = scheme.MatchTemplates(type, m_excelDoc.SubGroupTags);
        } else if (type == m_template.TableDataType) {
            block.Level = dlTable;
            block.Templates = scheme.MatchTemplates(type, m_excelDoc.TableTags);
        }
        LoadDataBlock(block);
        // Appended in path order, so Blocks[i] belongs to Path[i]; the indexes that BlockIndex
        // returns depend on this.
        Blocks.append(std::move(block));
    }
    Progress(70, QStringLiteral("Индексирование загруженных данных"));
    IndexData();

    Progress(80, QStringLiteral("Загрузка данных по организации"));
    // Added after IndexData and behind the path's blocks, which leaves their positions unchanged.
    // Its single row is made in FillSpecial.
    TDocData org;
    org.DataType = dtOrganization;
    org.Templates = scheme.MatchTemplates(dtOrganization, m_excelDoc.AllTags);
    // The number and name patterns may name organisation values too.
    AddMissing(org.Templates, scheme.MatchTemplates(dtOrganization, m_excelDoc.BodyTags));
    org.HasLink = QVector<bool>(Path.size(), false);
    Blocks.append(std::move(org));

    Progress(85, QStringLiteral("Загрузка данных по специальным шаблонам данных"));
    for (TDocData& block : Blocks)
        FillSpecial(block);
    Progress(100, QString());
}

// Takes the sort chosen in the template for the block's level. An ID of 0, a missing record or a
// text that is no plain column list leads to the type's default order.
QString TDoc::SortOf(const TDocData& block) const
{
    int sortID = 0;
    switch (block.Level) {
    case dlFile:
        sortID = m_template.FileDataSort;
        break;
    case dlDoc:
        sortID = m_template.DocDataSort;
        break;
    case dlGroup:
        sortID = m_template.GroupDataSort;
        break;
    case dlSubGroup:
        sortID = m_template.SubGroupDataSort;
        break;
    case dlTable:
        sortID = m_template.TableDataSort;
        break;
    default:
        break;
    }
    if (sortID > 0) {
        const QString sort =
            m_ctx.Db
                ->scalar(
                    QStringLiteral("SELECT FieldNames FROM tDocDataSort WHERE DocDataSortID=%1;").arg(IntToSQL(sortID)))
                .toString();
        if (IsColumnList(sort))
            return sort;
    }
    return DefaultSort(block.DataType);
}

// On entry block.IDs are the records wanted; on return they are the records found, in the view's
// sort order and parallel to Rows. Besides the values, the rows receive the links to other types
// that IndexData and LinkedIDs work with.
void TDoc::LoadDataBlock(TDocData& block)
{
    block.Rows.clear();
    block.FieldNames.clear();
    block.HasLink = QVector<bool>(Path.size(), false);
    // One position per link field, or -1 when the type it points to is not on the path. That type
    // is found by name: it is the table whose key field is called like the link field.
    QVector<int> linkPositions;
    for (const QString& link : block.LinkFields) {
        int position = -1;
        for (int t = 0; t < m_ctx.Scheme->TableCount(); ++t) {
            const TDBTable table = m_ctx.Scheme->GetTable(t);
            if (SameText1251(table.KeyField, link)) {
                position = BlockIndex(table.Type);
                break;
            }
        }
        if (position >= 0)
            block.HasLink[position] = true;
        linkPositions.append(position);
    }
    // Link fields come first, so link l stands in result column 1 + l behind the key. With two
    // link fields the key is column 0, the links are 1 and 2, and the first added value column is
    // 3.
    QStringList columns = block.LinkFields;
    for (const TDBTemplate& t : block.Templates)
        if ((t.Kind == tkMain || t.Kind == tkAdditional) && !t.FieldName.isEmpty()
            && IndexOfText(t.FieldName, columns) < 0) {
            columns.append(t.FieldName);
            block.FieldNames.append(t.FieldName);
        }
    const QString sort = SortOf(block);
    // HasLink is already complete at this point, which IndexData needs for blocks without rows
    // too.
    if (block.IDs.isEmpty() || block.DataType == dtOrganization) {
        block.IDs.clear();
        block.Reindex();
        return;
    }

    // Resources and accounts marked as not printed are dropped here. They then disappear from
    // block.IDs as well, so the output does not meet them.
    QStringList where;
    if (block.DataType == dtResource)
        where << QStringLiteral("(PrintInDoc=%1)").arg(BoolToSQL(true));
    if (block.DataType == dtAccount)
        where << QStringLiteral("(PrintInDoc=%1)").arg(BoolToSQL(true))
              << QStringLiteral("(ResourcePrintInDoc=%1)").arg(BoolToSQL(true));
    // A list longer than IDBatchSize is not written into the statement. The view is then read
    // without an ID condition, and the rows are picked by the wanted set in the loop below.
    const bool inSql = block.IDs.size() <= IDBatchSize;
    if (inSql)
        where << QLatin1Char('(') + IDListCondition(1, block.KeyField, block.IDs) + QLatin1Char(')');
    QStringList bracketed;
    for (const QString& c : columns)
        bracketed << QLatin1Char('[') + c + QLatin1Char(']');
    // For table "Key" with key field "KeyID" this starts as SELECT [KeyID], followed by the
    // bracketed columns and FROM [vDocKey].
    QString sql = QStringLiteral("SELECT [%1]%2 FROM [vDoc%3]")
                      .arg(block.KeyField,
                          bracketed.isEmpty() ? QString() : QStringLiteral(", ") + bracketed.join(", "), block.Table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!sort.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + sort;

    const QSet<int> wanted = inSql ? QSet<int>() : QSet<int>(block.IDs.begin(), block.IDs.end());
    const vt::Rows rows = m_ctx.Db->query(sql);
    // Column of each entry's value: 1 + its place in columns, or 0 for none.
    QVector<int> valueColumns;
    for (const TDBTemplate& t : block.Templates)
        valueColumns.append((t.Kind == tkMain || t.Kind == tkAdditional) && !t.FieldName.isEmpty()
                ? 1 + IndexOfText(t.FieldName, columns)
                : 0);
    block.Rows.reserve(rows.rowCount());
    block.IDs.clear();
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int id = rows.at(r, 0).toInt();
        if (!inSql && !wanted.contains(id))
            continue;
        TDocDataValue row;
        row.ID = id;
        // Has a place for each path position; types this block does not link to stay at -1, as
        // does a null link.
        row.LinkIDs = TIntValues(Path.size(), -1);
        for (int l = 0; l < linkPositions.size(); ++l)
            if (linkPositions[l] >= 0) {
                const QVariant& v = rows.at(r, 1 + l);
                row.LinkIDs[linkPositions[l]] = v.isNull() ? -1 : v.toInt();
            }
        row.Values.reserve(block.Templates.size());
        // Each entry gets a value, even if empty, because Values is addressed by the entry's
        // index. Special and user entries start empty and are filled by FillSpecial.
        for (int t = 0; t < block.Templates.size(); ++t)
            row.Values.append(
                valueColumns[t] > 0 ? FormatValue(rows.at(r, valueColumns[t]), block.Templates[t]) : QString());
        block.IDs.append(id);
        block.Rows.append(std::move(row));
    }
    block.Reindex();
}

namespace {

// A document tag whose modifier is the code of another template: filled from earlier documents.
bool IsDocReference(const TDBTemplate& t)
{
    // A modifier that is one of the two date forms only changes the formatting; another non-empty
    // modifier on these three fields is taken as a template code.
    return (t.FieldName == QLatin1String("DocDate") || t.FieldName == QLatin1String("DocNumber")
               || t.FieldName == QLatin1String("DocNumberFull"))
        && !t.Modifier.isEmpty() && t.Modifier != kPolnModifier && t.Modifier != kSokrModifier;
}

} // namespace

// One field may stand in several entries with different modifiers, and each is formatted by its
// own. References to earlier documents are left to LoadDocRefs, so the date of the current run
// does not end up in them.
void TDoc::SetSpecial(TDocData& block, int row, const QString& fieldName, const QVariant& value)
{
    for (int t = 0; t < block.Templates.size(); ++t) {
        const TDBTemplate& tmpl = block.Templates[t];
        if (tmpl.Kind == tkSpecial && tmpl.FieldName == fieldName && !IsDocReference(tmpl))
            block.Rows[row].Values[t] = FormatValue(value, tmpl);
    }
}

namespace {

// Lets the loaders leave out queries for values that the template does not name.
bool HasSpecial(const TDocData& block, const QString& fieldName)
{
    for (const TDBTemplate& t : block.Templates)
        if (t.Kind == tkSpecial && t.FieldName == fieldName)
            return true;
    return false;
}

bool HasUserTags(const TDocData& block)
{
    for (const TDBTemplate& t : block.Templates)
        if (t.Kind == tkUser)
            return true;
    return false;
}

} // namespace

// Counts the rows of countTable per key of the block, over the whole table and without the
// PrintInDoc filter. Groups of records outside the block are skipped. A record without rows there
// forms no group, so its value stays empty.
void TDoc::LoadCounts(TDocData& block, const QString& fieldName, const QString& countTable)
{
    if (!HasSpecial(block, fieldName) || block.Rows.isEmpty())
        return;
    const vt::Rows rows = m_ctx.Db->query(
        QStringLiteral("SELECT [%1], COUNT(*) AS RecCount FROM [%2] GROUP BY [%1];").arg(block.KeyField, countTable));
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int row = block.RowOf(rows.at(r, 0).toInt());
        if (row >= 0)
            SetSpecial(block, row, fieldName, QString::number(rows.at(r, 1).toLongLong()));
    }
}

// Fills user tags from tPerson. The stored DataTemplate completes three fixed beginnings: "1"
// gives <ФИО1>, <ДОЛЖ1> and <ПРИМ1> for the name, post and description. Persons of the
// organisation have DivisionID 0; the others are matched to the division rows.
void TDoc::LoadPersons(TDocData& block, bool organisation)
{
    if (!HasUserTags(block) || block.Rows.isEmpty())
        return;
    const vt::Rows persons = m_ctx.Db->query(organisation ? QStringLiteral("SELECT * FROM tPerson WHERE DivisionID=0;")
                                                          : QStringLiteral("SELECT * FROM tPerson;"));
    const int cDivision = persons.columnIndex(QStringLiteral("DivisionID"));
    const int cTemplate = persons.columnIndex(QStringLiteral("DataTemplate"));
    const struct {
        const char* prefix;
        const char* field;
    } parts[] = {{"<ФИО", "FIO"}, {"<ДОЛЖ", "Post"}, {"<ПРИМ", "Description"}};
    for (int p = 0; p < persons.rowCount(); ++p) {
        const int row = organisation ? 0 : block.RowOf(persons.at(p, cDivision).toInt());
        if (row < 0)
            continue;
        // FindTemplateIndex compares exactly, so the stored text is raised to upper case to match
        // the entries.
        const QString d = UpperCase1251(persons.at(p, cTemplate).toString());
        for (const auto& part : parts) {
            const int t = FindTemplateIndex(QString::fromUtf8(part.prefix) + d + QLatin1Char('>'), block.Templates);
            if (t < 0)
                continue;
            // Marks the tag as filled for the whole block, since ReplaceTags skips user entries
            // without a field name. A division without such a person then prints an empty text
            // instead of the tag.
            block.Templates[t].FieldName = QString::fromUtf8(part.field);
            block.Rows[row].Values[t] = persons.value(p, QString::fromUtf8(part.field)).toString();
        }
    }
}

// Takes the latest begin and the earliest end among an employee's accounts. The caller makes sure
// that the block has rows, because the ID condition is built from its list.
void TDoc::LoadEmployerPeriods(TDocData& block)
{
    const bool inSql = block.IDs.size() <= IDBatchSize;
    const QString chain = IDListCondition(1, QStringLiteral("EmployerID"), block.IDs);
    if (HasSpecial(block, QStringLiteral("BeginDate"))) {
        const vt::Rows rows =
            m_ctx.Db->query(QStringLiteral("SELECT EmployerID, Max(BeginDate) AS MaxBeginDate FROM tAccount ")
                + (inSql ? QStringLiteral(" WHERE ") + chain : QString())
                + QStringLiteral(" GROUP BY EmployerID ORDER BY EmployerID"));
        for (int r = 0; r < rows.rowCount(); ++r) {
            const int row = block.RowOf(rows.at(r, 0).toInt());
            if (row >= 0)
                SetSpecial(block, row, QStringLiteral("BeginDate"), rows.at(r, 1));
        }
    }
    if (HasSpecial(block, QStringLiteral("EndDate"))) {
        // Set before the query so that employees without a qualifying account show what
        // FormatValue gives for day 0; the rows found then overwrite it.
        for (int row = 0; row < block.Rows.size(); ++row)
            SetSpecial(block, row, QStringLiteral("EndDate"), 0.0);
        // End dates of 10 or less are kept out of the minimum. Otherwise an account with 0 would
        // win over one with a real end date.
        const vt::Rows rows = m_ctx.Db->query(
            QStringLiteral("SELECT EmployerID, Min(EndDate) AS MinEndDate FROM tAccount  WHERE (EndDate>10) ")
            + (inSql ? QStringLiteral(" AND (") + chain + QLatin1Char(')') : QString())
            + QStringLiteral(" GROUP BY EmployerID ORDER BY EmployerID"));
        for (int r = 0; r < rows.rowCount(); ++r) {
            const int row = block.RowOf(rows.at(r, 0).toInt());
            if (row >= 0)
                SetSpecial(block, row, QStringLiteral("EndDate"), rows.at(r, 1));
        }
    }
}

// Gives each record the name and code of the division above its own. Employees and keys share this
// code, so the view and its key field are passed in.
void TDoc::LoadUpNames(TDocData& block, const QString& view, const QString& keyField)
{
    const bool wantName = HasSpecial(block, QStringLiteral("UpDivisionName"));
    const bool wantCode = HasSpecial(block, QStringLiteral("UpDivisionCode"));
    if (!wantName && !wantCode)
        return;
    const bool inSql = block.IDs.size() <= IDBatchSize;
    // tDivision is joined twice: once for the record's own division and once, as tUpDivision, for
    // that division's parent. The left joins keep records for which either is absent.
    const QString sql =
        QStringLiteral("SELECT %1.%2, %1.DivisionID, %1.DivisionCode, %1.DivisionShortName AS DivisionName, "
                       "tDivision.UpDivisionID, tUpDivision.Code AS UpDivisionCode, tUpDivision.ShortName AS "
                       "UpDivisionName FROM (%1 LEFT JOIN tDivision ON %1.DivisionID = tDivision.DivisionID) LEFT "
                       "JOIN tDivision AS tUpDivision ON tDivision.UpDivisionID = tUpDivision.DivisionID ")
            .arg(view, keyField)
        + (inSql ? QStringLiteral(" WHERE ") + IDListCondition(1, keyField, block.IDs) : QString())
        + QStringLiteral(" ORDER BY ") + keyField;
    const vt::Rows rows = m_ctx.Db->query(sql);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int row = block.RowOf(rows.at(r, 0).toInt());
        if (row < 0)
            continue;
        // A division without a parent stands for itself: with UpDivisionID null or 0 its own name
        // and code are used, with 3 those of division 3.
        const bool own = rows.value(r, QStringLiteral("UpDivisionID")).toInt() <= 0;
        if (wantName)
            SetSpecial(block, row, QStringLiteral("UpDivisionName"),
                rows.value(r, own ? QStringLiteral("DivisionName") : QStringLiteral("UpDivisionName")));
        if (wantCode)
            SetSpecial(block, row, QStringLiteral("UpDivisionCode"),
                rows.value(r, own ? QStringLiteral("DivisionCode") : QStringLiteral("UpDivisionCode")));
    }
}

// The same for accounts: the resource above the account's own, found by joining tResource twice.
void TDoc::LoadUpResources(TDocData& block)
{
    const bool wantName = HasSpecial(block, QStringLiteral("UpResourceName"));
    const bool wantCode = HasSpecial(block, QStringLiteral("UpResourceCode"));
    if (!wantName && !wantCode)
        return;
    const bool inSql = block.IDs.size() <= IDBatchSize;
    const QString sql =
        QStringLiteral("SELECT vDocAccount.AccountID, vDocAccount.ResourceCode, vDocAccount.ResourceName, "
                       "tResource.UpResourceID, tUpResource.Code AS UpResourceCode, tUpResource.Name AS "
                       "UpResourceName FROM (vDocAccount LEFT JOIN tResource ON vDocAccount.ResourceID = "
                       "tResource.ResourceID) LEFT JOIN tResource AS tUpResource ON tResource.UpResourceID = "
                       "tUpResource.ResourceID ")
        + (inSql ? QStringLiteral(" WHERE ") + IDListCondition(1, QStringLiteral("AccountID"), block.IDs) : QString())
        + QStringLiteral(" ORDER BY AccountID");
    const vt::Rows rows = m_ctx.Db->query(sql);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int row = block.RowOf(rows.at(r, 0).toInt());
        if (row < 0)
            continue;
        // A resource at the top, with no parent ID above 0, supplies its own name and code.
        const bool own = rows.value(r, QStringLiteral("UpResourceID")).toInt() <= 0;
        if (wantName)
            SetSpecial(block, row, QStringLiteral("UpResourceName"),
                rows.value(r, own ? QStringLiteral("ResourceName") : QStringLiteral("UpResourceName")));
        if (wantCode)
            SetSpecial(block, row, QStringLiteral("UpResourceCode"),
                rows.value(r, own ? QStringLiteral("ResourceCode") : QStringLiteral("UpResourceCode")));
    }
}

// Adds the values that the views do not deliver, by the type of the block. It runs after the
// blocks are loaded, because the helpers find their target through RowOf and write into existing
// Values.
void TDoc::FillSpecial(TDocData& block)
{
    switch (block.DataType) {
    case dtOrganization: {
        // The organisation has no view of its own: it gets a single row with ID 0 and one empty
        // value per entry. This has to precede LoadPersons, which does nothing for a block without
        // rows.
        TDocDataValue row;
        row.ID = 0;
        row.LinkIDs = TIntValues(Path.size(), -1);
        row.Values = TStrValues(block.Templates.size());
        block.Rows = {row};
        block.IDs = {0};
        block.Reindex();
        LoadPersons(block, true);
        const auto param = [&](const char* id) {
            return m_ctx.Db->scalar(QStringLiteral("SELECT ParamValue FROM tParam WHERE ParamID=%1;")
                                        .arg(QuotedSQL(QString::fromLatin1(id))));
        };
        // Counts the whole table, whatever records were chosen for the run.
        const auto count = [&](const char* table) {
            return QVariant(QString::number(
                m_ctx.Db->scalar(QStringLiteral("SELECT COUNT(*) FROM [%1];").arg(QString::fromLatin1(table)))
                    .toLongLong()));
        };
        // The values are functions so that a query runs only when the template has an entry for
        // its field.
        const struct {
            const char* field;
            std::function<QVariant()> value;
        } specials[] = {
            {"OrgCode", [&] { return param("OrgCode"); }},
            {"OrgCodeEx", [&] { return param("OrgCodeEx"); }},
            {"OrgName", [&] { return param("OrgName"); }},
            {"DocDate", [&] { return QVariant(m_template.DocDate); }},
            {"UserFIO", [&] { return QVariant(m_ctx.UserFIO); }},
            {"UserCode", [&] { return QVariant(m_ctx.UserCode); }},
            {"DivisionCount", [&] { return count("tDivision"); }},
            {"DepCount", [&] { return count("tDep"); }},
            {"EmployerCount", [&] { return count("tEmployer"); }},
            {"KeyCount", [&] { return count("tKey"); }},
            {"ResourceCount", [&] { return count("tResource"); }},
            {"AccessLevelCount", [&] { return count("tAccessLevel"); }},
            {"AccountCount", [&] { return count("tAccount"); }},
        };
        for (const auto& s : specials) {
            const QString field = QString::fromLatin1(s.field);
            if (HasSpecial(block, field))
                SetSpecial(block, 0, field, s.value());
        }
        break;
    }
    case dtDivision:
        // Persons are tied to a DivisionID, so apart from the organisation only divisions take
        // user tags from them.
        LoadPersons(block, false);
        LoadCounts(block, QStringLiteral("DepCount"), QStringLiteral("tDep"));
        LoadCounts(block, QStringLiteral("EmployerCount"), QStringLiteral("tEmployer"));
        LoadCounts(block, QStringLiteral("KeyCount"), QStringLiteral("tKey"));
        break;
    case dtDep:
        LoadCounts(block, QStringLiteral("EmployerCount"), QStringLiteral("tEmployer"));
        break;
    case dtEmployer:
        // The period and name loaders build an ID condition and need a non-empty list; LoadCounts
        // checks for rows itself.
        if (!block.Rows.isEmpty()) {
            LoadEmployerPeriods(block);
            LoadUpNames(block, QStringLiteral("vDocEmployer"), QStringLiteral("EmployerID"));
        }
        LoadCounts(block, QStringLiteral("KeyCount"), QStringLiteral("tKey"));
        LoadCounts(block, QStringLiteral("AccountCount"), QStringLiteral("tAccount"));
        break;
    case dtKey:
        if (!block.Rows.isEmpty())
            LoadUpNames(block, QStringLiteral("vDocKey"), QStringLiteral("KeyID"));
        LoadCounts(block, QStringLiteral("AccountCount"), QStringLiteral("tAccount"));
        break;
    case dtResource:
        LoadCounts(block, QStringLiteral("AccessLevelCount"), QStringLiteral("tAccessLevel"));
        LoadCounts(block, QStringLiteral("AccountCount"), QStringLiteral("tAccount"));
        break;
    case dtAccessLevel:
        LoadCounts(block, QStringLiteral("AccountCount"), QStringLiteral("tAccount"));
        break;
    case dtAccount:
        if (!block.Rows.isEmpty())
            LoadUpResources(block);
        break;
    default:
        break;
    }
    // Done for each type, since documents may have been registered for records of any level.
    LoadDocRefs(block);
}

// Fills tags that name another template by its code with the date or number of that template's
// latest document for the same record. In a run from BuildDocuments this happens before BuildAll,
// so the run's own documents are not among them.
void TDoc::LoadDocRefs(TDocData& block)
{
    if (block.Rows.isEmpty())
        return;
    // Each code is listed once, so several tags for the same template share one query.
    QStringList codes;
    for (const TDBTemplate& t : block.Templates)
        if (t.Kind == tkSpecial && IsDocReference(t) && IndexOfText(t.Modifier, codes) < 0)
            codes.append(t.Modifier);
    if (codes.isEmpty())
        return;
    // The data type belongs to the condition because DataID is only an ID within its own table:
    // division 5 and employee 5 would otherwise mix.
    QString condition = QStringLiteral("(DataTypeID=%1)").arg(int(block.DataType));
    const bool inSql = block.DataType == dtOrganization || block.Rows.size() <= IDBatchSize;
    if (block.DataType == dtOrganization)
        condition += QStringLiteral(" AND (DataID=0)");
    else if (inSql)
        condition += QStringLiteral(" AND (") + IDListCondition(1, QStringLiteral("DataID"), block.IDs) + ')';
    for (const QString& code : codes) {
        // The stored code is raised to upper case to meet the modifier. Sorting by number
        // downwards puts the latest document of each record first.
        const vt::Rows rows = m_ctx.Db->query(
            QStringLiteral("SELECT DataID, [Number], NumberFull, [DateTime], DocTemplateCode FROM vDoc WHERE ")
            + condition + QStringLiteral(" AND (UCase(DocTemplateCode)=") + QuotedSQL(code)
            + QStringLiteral(") ORDER BY [Number] DESC"));
        QSet<int> done;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const int row = block.RowOf(rows.at(r, 0).toInt());
            // Only the first row of each record counts. With documents 12 and 9 for one employee,
            // 12 is used and 9 is passed over.
            if (row < 0 || done.contains(row))
                continue;
            done.insert(row);
            for (int t = 0; t < block.Templates.size(); ++t) {
                const TDBTemplate& tmpl = block.Templates[t];
                if (tmpl.Kind != tkSpecial || tmpl.Modifier != code)
                    continue;
                // The indexes follow the SELECT list: 1 is the number, 2 the full number and 3 the
                // date. As the modifier is a template code here, a date entry comes out in the
                // plain form with a four-digit year.
                if (tmpl.FieldName == QLatin1String("DocDate"))
                    block.Rows[row].Values[t] = FormatValue(rows.at(r, 3), tmpl);
                else if (tmpl.FieldName == QLatin1String("DocNumber"))
                    block.Rows[row].Values[t] = FormatValue(rows.at(r, 1), tmpl);
                else if (tmpl.FieldName == QLatin1String("DocNumberFull"))
                    block.Rows[row].Values[t] = FormatValue(rows.at(r, 2), tmpl);
            }
        }
    }
}
