#pragma once
// TDoc: makes the documents of one template for one set of chosen records. LoadData reads the
// data path's blocks from the document views, computes the special values and links the
// blocks (DocLoad.cpp, DocIndex.cpp); BuildAll writes the workbooks, registers the documents
// and sets up printing (DocOutput.cpp, DocFiles.cpp).
#include "documents/reader/ExcelDoc.h"
#include "documents/scheme/DBScheme.h"
#include "documents/scheme/DocTemplate.h"

#include "platform/spreadsheet/Spreadsheet.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace vt {
class Database;
}

// Levels of a template; 0: a block that only links others.
constexpr quint8 dlNone = 0, dlFile = 1, dlDoc = 2, dlGroup = 3, dlSubGroup = 4, dlTable = 5;

struct TDocDataCrossJoin {
    TDataType TypeA = dtNone;
    int IDA = 0;
    TDataType TypeB = dtNone;
    int IDB = 0;
};
using TDocDataCrossJoins = QVector<TDocDataCrossJoin>;

struct TDocDataValue {
    int ID = 0;
    TIntValues LinkIDs; // one per path position, -1 when none
    TStrValues Values; // one per entry of the block's Templates
};
using TDocDataValues = QVector<TDocDataValue>;

struct TDocData {
    TDataType DataType = dtNone;
    quint8 Level = dlNone;
    QString Table;
    QString KeyField;
    TStrValues LinkFields;
    TIntValues IDs;
    TStrValues FieldNames;
    TDBTemplates Templates;
    TDocDataValues Rows;
    QVector<bool> HasLink;
    TDocDataCrossJoins CrossJoins;

    // Row of an ID, or -1.
    int RowOf(int id) const { return RowIndex.value(id, -1); }
    void Reindex();

    QHash<int, int> RowIndex;
    QSet<quint64> CrossJoinKeys;
};
using TDocDatas = QVector<TDocData>;

// What a run works with; BuildDocuments fills it from the program's settings.
struct TDocContext {
    vt::Database* Db = nullptr;
    const TDBScheme* Scheme = nullptr;
    vt::SpreadsheetApp* Excel = nullptr;
    QString PathDoc; // output folder; "<Программа Vortelin>" stands for the program folder
    QString UserCode, UserFIO;
    bool HasPrinter = true;
    std::function<void(int position, const QString& text)> Progress;
    std::function<void(const QString& line)> Protocol;
};

class TDoc {
public:
    TDoc(TDocContext context, const TDocTemplate& tmpl, const TIntValues& sourceIDs);
    ~TDoc();

    TExcelDoc& ExcelDoc() { return m_excelDoc; }
    const TDocTemplate& Template() const { return m_template; }

    void LoadData();
    void BuildAll();

    QString FormatValue(const QVariant& value, const TDBTemplate& tmpl) const;
    int BlockIndex(TDataType type) const { return int(Path.indexOf(type)); }
    const TDocData* Block(TDataType type) const;
    TIntValues LinkedIDs(TDataType upperType, TDataType type, int upperID) const;
    TIntValues GetChildIDs(TDataType type) const;
    void PushRecord(TDataType type, int id);
    void PopRecord();
    static int FindTemplateIndex(const QString& tagText, const TDBTemplates& templates);

    void ReplaceTags(TDataType type, int id, QString& text) const;

    // Documents registered by this run, in order.
    const TIntValues& DocIDs() const { return m_docIDs; }

    TDataTypes Path;
    TDocDatas Blocks;

private:
    // Loading
    void LoadDataBlock(TDocData& block);
    void LoadCounts(TDocData& block, const QString& fieldName, const QString& countTable);
    void LoadPersons(TDocData& block, bool organisation);
    void LoadUpNames(TDocData& block, const QString& view, const QString& keyField);
    void LoadUpResources(TDocData& block);
    void LoadEmployerPeriods(TDocData& block);
    void LoadDocRefs(TDocData& block);
    void FillSpecial(TDocData& block);
    void IndexData();
    void AddCrossJoin(TDocData& block, const TDocDataCrossJoin& join);
    QString SortOf(const TDocData& block) const;
    TDocData* BlockOf(TDataType type);
    // Writes value (formatted) into every entry of the block whose field is fieldName.
    void SetSpecial(TDocData& block, int row, const QString& fieldName, const QVariant& value);
    // For every row of rows whose key column matches a block row, calls fill(blockRow, resultRow).
    void Progress(int position, const QString& text) const;
    void AddProtocolLine(const QString& line) const;

    // Output
    void BuildFile(TDataType fileType, int fileID);
    // False when the office died saving the file and it may be made once more.
    bool BuildFileOnce(TDataType fileType, int fileID, bool mayRetry);
    void OutputDocument(TDataType fileType, int fileID, int docID, TDataType docType);
    void OutputDocumentRow(TDataType fileType, int fileID, const TIntValues& docIDs, TDataType docType);
    void OutputGroup(TDataType type, int id, int copies);
    void OutputSubGroup(TDataType type, int id, int copies);
    void OutputTableRow(TDataType type, int id, int copies);
    void OutputTableRows(const TIntValues& ids);
    // cellTexts are the template's from templateRow on.
    void FillSection(TDataType type, int id, const QStringList& cellTexts, int templateRow);
    void SetTagValue(TDataType type, int id, const QVariant& value, const QString& tagText);
    void SetDocTags(TDataType type, int id, bool nextNumber);
    void ReplaceFileAndOrgTags(TDataType fileType, int fileID, TDataType docType, int firstPending);
    QString DocumentFolder() const;
    // The part folders of runs that were killed while saving, anywhere in the folder.
    static void RemovePartFiles(const QString& folder);
    bool MakeFileName(int fileID);
    // The saved part file takes its name once the documents of docIDs are committed.
    void PlaceFile(const QString& part, const TIntValues& docIDs);
    void MakeDocNumber(int docID);
    void MakeDocName(int docID);
    void RegisterDocument(int docID);
    void InsertSectionRows(int sectionRow, int atRow, int rows);
    void InsertHeaderRows(int atRow);
    void WriteCells();
    void WriteFileCells();
    // The template cells whose texts the office does not fit rows to: merged across columns, wrapped,
    // with a tag (DocRowFit.cpp).
    void FindFitCells();
    // Rows of those cells grow to their texts' height.
    void FitMergedTexts();
    void SetPageTexts(TDataType fileType, int fileID);
    void SetupPages();
    void StepProgress(int level);
    void DiscardFile();
    // Protocol warnings for the tags of the template that no record of their level fills.
    void WarnUnfilledTags() const;
    void WarnUnfilledTags(const QStringList& texts, const QVector<TDataType>& levels, const QString& where) const;
    bool TagFilledAt(TDataType type, const QString& tagText) const;

    TDocContext m_ctx;
    TDocTemplate m_template;
    TIntValues m_sourceIDs;
    TExcelDoc m_excelDoc;
    TIntValues m_docIDs;

    // Record stack
    QVector<TDataType> m_stackTypes;
    TIntValues m_stackIDs;

    // Output state
    std::unique_ptr<vt::Workbook> m_book;
    vt::Sheet* m_sheet = nullptr;
    QString m_fileName, m_fileNameFull, m_docNumber, m_docName;
    int DocStartRow = 1, ColumnOffset = 1, RowCursor = 1, DocHeight = 0;
    TExcelValues PendingCells;
    // The cells of the file's documents so far, from its first row: written in one block.
    vt::TextGrid FileCells;
    // The texts of the file's cells that FindFitCells found, at their rows of the sheet.
    TExcelValues FitCells;
    // Width in characters of each such template cell.
    QHash<int, double> m_fitWidths;
    bool m_fitWidthsKnown = false;
    TIntValues SectionStarts, DocStarts;
    bool m_groupFirst = true, m_subGroupFirst = true, m_tableFirst = true;
    int DocCount = 0, DocIndex = 0;
    int m_groupNumber = 0, m_groupIndex = 0, m_subGroupNumber = 0, m_subGroupIndex = 0, m_tableNumber = 0,
        m_tableIndex = 0;
    // The documents of the current file, kept so that a file that fails to save takes them back.
    TIntValues m_fileDocIDs;
    int m_fileFirstNumber = 0;
    QString m_fileFirstNumberFull;
    double m_fileFirstDateTime = 0;
    QVector<int> LevelRowCounts, LevelDone;
    int m_depth = -1;
    bool m_partFilesSwept = false;
    // The protocol lines of the file being made, told once the file stands.
    QStringList* m_heldLines = nullptr;
};

// The protocol of the current run: AddProtocolLine appends to it; nothing when none is set.
void AddProtocolLine(const QString& text);
