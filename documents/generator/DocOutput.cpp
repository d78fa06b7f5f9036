// Writing the documents: files, documents side by side, the repeated sections and printing.
#include "Doc.h"

#include "DocBuild.h"

#include "platform/database/Database.h"
#include "platform/spreadsheet/ExcelAutomation.h"
#include "platform/spreadsheet/Spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The three header parts come first and the three footer parts after them; SetPageTexts splits its
// arrays at index 3 on the strength of this order.
const vt::PageText pageTextOrder[] = {vt::PageText::LeftHeader, vt::PageText::CenterHeader, vt::PageText::RightHeader,
    vt::PageText::LeftFooter, vt::PageText::CenterFooter, vt::PageText::RightFooter};

// This tag gets the count that runs on through the larger scope and the next one the count that
// restarts inside it: documents of the run against documents of the file, table rows of the
// document against those of the current group or subgroup.
const QString tagCount = QStringLiteral("<ПОРНОМ>");
const QString tagIndex = QStringLiteral("<ПОРИНД>");

// The greatest entry not above row, or row itself.
int StartAtOrAbove(const TIntValues& starts, int row)
{
    // Zero can stand for "nothing found" because sheet rows count from 1. The list need not be
    // sorted. With starts 12, 25 and 40, row 30 gives 25, while row 10 has no start above it and
    // gives 10.
    int best = 0;
    for (int s : starts)
        if (s <= row && s > best)
            best = s;
    return best > 0 ? best : row;
}

} // namespace

// Resets the state of the run, checks the template and then makes one file per record of the file
// block. An invalid template ends the run with a protocol line before a workbook is opened. With
// the organization as file level there is a single file, with ID 0.
void TDoc::BuildAll()
{
    m_depth = -1;
    LevelRowCounts.clear();
    // Only the levels that have a block get an entry, so LevelRowCounts and LevelDone may be
    // shorter than the list of levels.
    for (TDataType t : {m_template.FileDataType, m_template.DocDataType, m_template.GroupDataType,
             m_template.SubGroupDataType, m_template.TableDataType})
        if (const TDocData* b = Block(t))
            LevelRowCounts.append(int(b->Rows.size()));
    LevelDone = QVector<int>(LevelRowCounts.size(), 0);
    Progress(0, QStringLiteral("Формирование документов"));
    m_stackTypes.clear();
    m_stackIDs.clear();
    DocCount = 0;
    m_docIDs.clear();

    if (m_excelDoc.ColCount < 1 || m_excelDoc.RowCount < 1) {
        AddProtocolLine(QStringLiteral(">>> Ошибка: неверный формат шаблона документа - нет размеров шаблона"));
        return;
    }
    const QString sectionError = m_excelDoc.SectionError();
    if (!sectionError.isEmpty()) {
        AddProtocolLine(QStringLiteral(">>> Ошибка: неверный формат шаблона документа - ") + sectionError);
        return;
    }
    WarnUnfilledTags();
    if (m_template.FileDataType == dtOrganization) {
        BuildFile(dtOrganization, 0);
        return;
    }
    if (const TDocData* files = Block(m_template.FileDataType); files && BlockIndex(m_template.FileDataType) >= 0) {
        // The loop goes over its own copy of the list, so it does not depend on the block staying
        // unchanged while the files are built.
        const TIntValues ids = files->IDs;
        for (int id : ids)
            BuildFile(m_template.FileDataType, id);
    }
}

// Drops the current workbook without saving it; does no harm when none is open. The sheet pointer
// belongs to the workbook and must be cleared along with it.
void TDoc::DiscardFile()
{
    if (m_book) {
        m_book->close();
        m_book.reset();
    }
    m_sheet = nullptr;
}

void TDoc::BuildFile(TDataType fileType, int fileID)
{
    // LibreOffice now and then aborts on a busy machine, and a dying office may first answer with
    // an error. A file that fails in the office is made once more (a dead office is started anew
    // by the next workbook); the protocol tells only the attempt that stands.
    QStringList lines;
    // Holding is switched off first, so that the lines reach the protocol and do not go back into
    // the list being walked.
    const auto tell = [&] {
        m_heldLines = nullptr;
        for (const QString& line : std::as_const(lines))
            AddProtocolLine(line);
    };
    // The loop needs no end condition: on the second attempt mayRetry is false, and BuildFileOnce
    // then either returns true or throws.
    for (int attempt = 1;; ++attempt) {
        const bool mayRetry = attempt < 2;
        // Whatever the failed first attempt had to say is dropped here.
        lines.clear();
        m_heldLines = &lines;
        try {
            if (BuildFileOnce(fileType, fileID, mayRetry)) {
                tell();
                return;
            }
        } catch (const vt::SpreadsheetError&) {
            if (!mayRetry) {
                tell();
                throw;
            }
        } catch (...) {
            // Other errors are not retried: the held lines are told and the error goes on to the
            // caller.
            tell();
            throw;
        }
    }
}

// Makes one file inside one database transaction: workbook from the template, room for the
// documents, their texts, page setup, save. True means that the file is finished with, also when
// it has no name or its failed save has been reported; false asks BuildFile for another attempt.
// Errors before the save are undone here and thrown on.
bool TDoc::BuildFileOnce(TDataType fileType, int fileID, bool mayRetry)
{
    const int rowCount = m_excelDoc.RowCount, colCount = m_excelDoc.ColCount;
    // Checked before the workbook and the transaction are opened, so there is nothing to undo on
    // this way out.
    if (!MakeFileName(fileID))
        return true;
    m_book = m_ctx.Excel->addWorkbook(m_template.FileTemplate);
    m_sheet = &m_book->activeSheet();
    // With the template file's first column and first row gone, row 1 and column 1 of the sheet
    // are those of the first document, as the coordinates below assume.
    m_sheet->deleteColumns(1, 1);
    m_sheet->deleteRows(1, 1);
    if (!m_fitWidthsKnown)
        FindFitCells();
    FitCells.clear();
    DocStartRow = 1;
    ColumnOffset = 1;
    FileCells.clear();
    SectionStarts.clear();
    DocStarts.clear();
    // The contents go before the rows are copied, so that the copies made below carry no template
    // texts; the texts to write come from m_excelDoc.
    m_sheet->clearContents({1, 1, rowCount, colCount});

    // The documents of one file are registered together with it: a file that is not saved
    // leaves neither its documents nor its numbers behind.
    const int docsBefore = int(m_docIDs.size());
    const qsizetype stackBefore = m_stackTypes.size();
    m_ctx.Db->beginTrans();
    // The numbers go on from the template's last one as stored now, read under the write lock:
    // another administrator's run may have numbered documents of the template meanwhile.
    const QVariant stored =
        m_ctx.Db->scalar(QStringLiteral("SELECT [LastNumber] FROM [tDocTemplate] WHERE [DocTemplateID]=")
            + QString::number(m_template.DocTemplateID));
    if (stored.isValid())
        m_template.LastNumber = stored.toInt();
    // Taken after the stored number is read, so that a failed file goes back to that number and
    // not to an outdated one.
    const int numberBefore = m_template.LastNumber;
    // Other runs save their files only under the write lock held here.
    if (!m_partFilesSwept) {
        RemovePartFiles(DocumentFolder());
        m_partFilesSwept = true;
    }
    try {
        PushRecord(fileType, fileID);
        // DocIndex restarts with every file, while DocCount runs on through all of them.
        DocIndex = 0;
        if (m_template.DocDataType == dtOrganization) {
            OutputDocument(fileType, fileID, 0, dtOrganization);
        } else if (BlockIndex(m_template.DocDataType) >= 0) {
            const TIntValues docs = GetChildIDs(m_template.DocDataType);
            const int n = qMax(1, m_template.DocColumnCount);
            // With 7 documents, 3 side by side, full is 2 and rest is 1: two complete rows of
            // documents and a third one holding a single document.
            const int count = int(docs.size()), full = count / n, rest = count % n;
            if (n > 1)
                for (int i = 2; i <= n && count >= i; ++i)
                    for (int c = 1; c <= colCount; ++c)
                        m_sheet->setColumnWidth(colCount * (i - 1) + c, m_sheet->columnWidth(c));
            // One copy of the template rows per further row of documents, all in one go.
            if (const int last = rest > 0 ? full + 1 : full; n < count && last >= 2)
                m_sheet->copyRows(1, rowCount, rowCount + 1, last - 1);
            // The left column of documents already runs down through all complete rows, so one
            // copy of that block per further place fills them. The row copies above must therefore
            // come first.
            if (count >= n && n > 1)
                for (int c = 2; c <= n; ++c)
                    m_sheet->copyRange({1, 1, rowCount * full, colCount}, 1, colCount * (c - 1) + 1);
            // The incomplete last row gets only as many places as it has documents; its first one
            // is there already. With 20 template rows and 2 complete rows it starts at row 41.
            if (rest > 1)
                for (int c = 2; c <= rest; ++c)
                    m_sheet->copyRange({1, 1, rowCount, colCount}, rowCount * full + 1, colCount * (c - 1) + 1);
            if (n < 2) {
                for (int id : docs)
                    OutputDocument(fileType, fileID, id, m_template.DocDataType);
            } else {
                // The last slice is shorter when the documents do not divide evenly.
                for (int i = 0; i < count; i += n)
                    OutputDocumentRow(fileType, fileID, docs.mid(i, n), m_template.DocDataType);
            }
        }
        PopRecord();
        // The texts and the fitting use row numbers that InsertHeaderRows does not shift, so both
        // must be done before SetupPages inserts repeated headers.
        WriteFileCells();
        FitMergedTexts();

        if (m_ctx.HasPrinter) {
            SetPageTexts(fileType, fileID);
            Progress(-1, QStringLiteral("Настройка печати документа"));
            SetupPages();
        }
        m_book->select({1, 1, 1, 1});
    } catch (...) {
        // The error may have come from deep inside groups and tables with their records still
        // pushed, so the stacks are cut back to their former length. The number and the document
        // IDs return to the state before this file, in step with the rollback.
        m_ctx.Db->rollbackTrans();
        m_stackTypes.resize(stackBefore);
        m_stackIDs.resize(stackBefore);
        m_template.LastNumber = numberBefore;
        m_docIDs.resize(docsBefore);
        // The first and last IDs are derived again from what remains of the list; 0 means that no
        // document is registered.
        FirstDocID = m_docIDs.isEmpty() ? 0 : m_docIDs.first();
        LastDocID = m_docIDs.isEmpty() ? 0 : m_docIDs.last();
        DiscardFile();
        throw;
    }
    // Saved in the part folder, the file takes its place only once its documents are committed: a
    // run killed meanwhile leaves no file of passwords that no document names.
    const QString part = vt::partFileName(m_fileNameFull);
    const QString partFolder = QFileInfo(part).path();
    QDir().mkpath(partFolder);
    // Access is narrowed to the owner before the file is saved there.
    QFile::setPermissions(partFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const bool saved = SaveAndCloseWorkbook(*m_book, part);
    // The workbook is released whether or not the save succeeded, and the sheet pointer would
    // dangle without it.
    m_book.reset();
    m_sheet = nullptr;
    if (saved) {
        m_ctx.Db->commitTrans();
        // Only the IDs added since docsBefore belong to this file.
        PlaceFile(part, m_docIDs.mid(docsBefore));
        QDir().rmdir(partFolder); // stays while another run's file is in it
        return true;
    }
    m_ctx.Db->rollbackTrans();
    QFile::remove(part);
    QDir().rmdir(partFolder);
    // Counted before the list is cut back, for the message below.
    const int lost = int(m_docIDs.size()) - docsBefore;
    m_template.LastNumber = numberBefore;
    m_docIDs.resize(docsBefore);
    FirstDocID = m_docIDs.isEmpty() ? 0 : m_docIDs.first();
    LastDocID = m_docIDs.isEmpty() ? 0 : m_docIDs.last();
    // The first failed save stays silent here, since the second attempt may still succeed.
    if (mayRetry)
        return false;
    AddProtocolLine(QStringLiteral(">>> Ошибка: не удалось сохранить файл \"%1\"; документы файла (%2) не "
                                   "зарегистрированы")
                        .arg(m_fileNameFull)
                        .arg(lost));
    return true;
}

// Fills the tags in the page headers and footers of the sheet from the file's record. The former
// texts are kept beside the new ones, both to skip unchanged parts and to choose the order of
// writing.
void TDoc::SetPageTexts(TDataType fileType, int fileID)
{
    QString before[6], texts[6];
    for (int i = 0; i < 6; ++i) {
        before[i] = m_sheet->pageText(pageTextOrder[i]);
        texts[i] = before[i];
        ReplaceTags(fileType, fileID, texts[i]);
    }
    // What an .xls file cannot hold of a header or footer is cut from its longest part, and told.
    for (QString* parts : {texts, texts + 3}) {
        // Measured on the three parts joined as the .xls file stores them, not on the sum of their
        // lengths, and evaluated anew at each call.
        const auto excess = [&] { return vt::XlsPageText(parts[0], parts[1], parts[2]).size() - vt::XlsMaxPageText; };
        if (excess() <= 0)
            continue;
        QString* longest =
            std::max_element(parts, parts + 3, [](const QString& a, const QString& b) { return a.size() < b.size(); });
        // No more is cut than the part holds.
        longest->chop(std::min(excess(), longest->size()));
        // A field code is not cut in half.
        qsizetype amps = 0;
        // A doubled ampersand is a literal one, so only an odd run at the end leaves a code
        // without its letter. "A&&" stays whole, "A&&&" loses its last character.
        while (amps < longest->size() && longest->at(longest->size() - 1 - amps) == QLatin1Char('&'))
            ++amps;
        if (amps % 2)
            longest->chop(1);
        AddProtocolLine(
            QStringLiteral(">>> Предупреждение: колонтитул сокращен до %1 знаков, которые вмещает файл .xls")
                .arg(vt::XlsMaxPageText));
    }
    // Shorter texts first: the header or footer never holds more than it may on the way.
    for (bool growing : {false, true})
        for (int i = 0; i < 6; ++i)
            if ((texts[i].size() > before[i].size()) == growing && texts[i] != before[i])
                m_sheet->setPageText(pageTextOrder[i], texts[i]);
}

// FillSection has filled the tags of the document's own block; this adds those of the file and of
// the organization, leaving out a level already done. firstPending limits the work to the cells of
// the current document when several share the pending list.
void TDoc::ReplaceFileAndOrgTags(TDataType fileType, int fileID, TDataType docType, int firstPending)
{
    for (int i = firstPending; i < PendingCells.size(); ++i) {
        if (docType != fileType)
            ReplaceTags(fileType, fileID, PendingCells[i].Text);
        if (docType != dtOrganization && fileType != dtOrganization)
            ReplaceTags(dtOrganization, 0, PendingCells[i].Text);
    }
}

// Builds one document below the previous ones. The body is filled first at its template positions;
// groups and table rows then insert their rows and push the body cells beneath them down.
// WriteCells comes after all insertions, when the positions are final.
void TDoc::OutputDocument(TDataType fileType, int fileID, int docID, TDataType docType)
{
    Progress(-1, QStringLiteral("Формирование документа №%1").arg(m_template.LastNumber + 1));
    DocHeight = m_excelDoc.RowCount;
    // The template rows already hold one group, one subgroup and one table section; these flags
    // let the first of each use them instead of inserting a copy.
    m_groupFirst = m_subGroupFirst = m_tableFirst = true;
    PendingCells.clear();
    SetDocTags(docType, docID, true);
    MakeDocNumber(docID);
    MakeDocName(docID);
    // Set a second time because SetDocTags writes m_docNumber as it stands at the call: the first
    // call provides the order number and date beforehand, this one carries the number just made.
    SetDocTags(docType, docID, true);
    m_groupNumber = m_groupIndex = m_subGroupNumber = m_subGroupIndex = m_tableNumber = m_tableIndex = 0;
    ++DocCount;
    ++DocIndex;
    SetTagValue(docType, docID, DocCount, tagCount);
    SetTagValue(docType, docID, DocIndex, tagIndex);
    RowCursor = 1;
    FillSection(docType, docID, m_excelDoc.BodyValues, 1);
    ReplaceFileAndOrgTags(fileType, fileID, docType, 0);

    PushRecord(docType, docID);
    // Groups take precedence: when the template has them, table rows are put out under their group
    // or subgroup and not directly under the document.
    if (m_excelDoc.GroupRow > 0 && BlockIndex(m_template.GroupDataType) >= 0) {
        RowCursor = m_excelDoc.GroupRow;
        for (int id : GetChildIDs(m_template.GroupDataType))
            OutputGroup(m_template.GroupDataType, id, 1);
    } else if (m_excelDoc.TableRow > 0 && BlockIndex(m_template.TableDataType) >= 0) {
        RowCursor = m_excelDoc.TableRow;
        OutputTableRows(GetChildIDs(m_template.TableDataType));
    }
    PopRecord();
    WriteCells();
    RegisterDocument(docID);
    StepProgress(1);
    ColumnOffset = 1;
    // DocHeight includes the inserted rows: a document of 20 rows starting at row 1 that grew by 4
    // puts the next start at 25.
    DocStartRow += DocHeight;
    // This is the start of the next document, so row 1 is not in the list and its last entry is
    // the row just after the last document.
    DocStarts.append(DocStartRow);
}

// Builds documents that share the same sheet rows, each shifted right by the template's width.
// Inserted rows run through all of them, so the bodies of all are filled first and move together,
// and only the first document inserts rows, enough for the longest table. Groups are not put out
// here.
void TDoc::OutputDocumentRow(TDataType fileType, int fileID, const TIntValues& docIDs, TDataType docType)
{
    const bool withTable = m_excelDoc.TableRow > 0 && BlockIndex(m_template.TableDataType) >= 0;
    QVector<TIntValues> tables;
    int most = 0;
    // All tables are looked up in advance, since the first document must already know the greatest
    // number of rows.
    for (int id : docIDs) {
        PushRecord(docType, id);
        tables.append(withTable ? GetChildIDs(m_template.TableDataType) : TIntValues());
        PopRecord();
        most = qMax(most, int(tables.last().size()));
    }
    PendingCells.clear();
    DocHeight = m_excelDoc.RowCount;
    RowCursor = 1;
    for (int i = 0; i < docIDs.size(); ++i) {
        const int id = docIDs[i];
        ColumnOffset = i * m_excelDoc.ColCount + 1;
        // The number is counted up for the time of this pass only, which is why the tags are set
        // with nextNumber false. From 10, three documents get 11, 12 and 13, and the number then
        // returns to 10 for the second pass.
        ++m_template.LastNumber;
        SetDocTags(docType, id, false);
        MakeDocNumber(id);
        MakeDocName(id);
        SetDocTags(docType, id, false);
        ++DocCount;
        ++DocIndex;
        SetTagValue(docType, id, DocCount, tagCount);
        SetTagValue(docType, id, DocIndex, tagIndex);
        const int first = int(PendingCells.size());
        FillSection(docType, id, m_excelDoc.BodyValues, 1);
        ReplaceFileAndOrgTags(fileType, fileID, docType, first);
    }
    m_template.LastNumber -= int(docIDs.size());

    for (int i = 0; i < docIDs.size(); ++i) {
        const int id = docIDs[i];
        Progress(-1, QStringLiteral("Формирование документа №%1").arg(m_template.LastNumber + 1));
        // The first pass left the number and name of the last document behind; they are made again
        // so that each document's table rows and registration get its own.
        SetDocTags(docType, id, true);
        MakeDocNumber(id);
        MakeDocName(id);
        SetDocTags(docType, id, true);
        if (withTable) {
            m_tableNumber = m_tableIndex = 0;
            m_tableFirst = true;
            ColumnOffset = i * m_excelDoc.ColCount + 1;
            RowCursor = m_excelDoc.TableRow;
            PushRecord(docType, id);
            bool firstRow = true;
            for (int t : tables[i]) {
                // With tables of 3, 5 and 2 rows the first call passes 5, of which one is the
                // template's own section, so 4 copies are inserted. The others pass 0 and just
                // fill the rows that are there.
                OutputTableRow(m_template.TableDataType, t, i == 0 && firstRow ? most : 0);
                firstRow = false;
            }
            PopRecord();
            // A first document without table rows still makes room for the longest one.
            if (i == 0 && tables[0].isEmpty() && most > 1)
                InsertSectionRows(m_excelDoc.TableRow, m_excelDoc.TableRow, (most - 1) * m_excelDoc.TableRows);
        }
        RegisterDocument(id);
        StepProgress(1);
    }
    WriteCells();
    ColumnOffset = 1;
    DocStartRow += DocHeight;
    DocStarts.append(DocStartRow);
}

// Puts out one group with everything under it. The copies are inserted before the group's cells
// are filled, otherwise the insertion would push the new cells down too. RowCursor ends below the
// last row put out, where the next group begins.
void TDoc::OutputGroup(TDataType type, int id, int copies)
{
    if (m_groupFirst) {
        m_groupFirst = false;
        --copies;
    }
    InsertSectionRows(m_excelDoc.GroupRow, RowCursor, copies * m_excelDoc.GroupRows);
    SetDocTags(type, id, true);
    // The inner indexes restart with each group, while the running numbers go on to the end of the
    // document.
    m_subGroupIndex = m_tableIndex = 0;
    ++m_groupNumber;
    ++m_groupIndex;
    SetTagValue(type, id, m_groupNumber, tagCount);
    SetTagValue(type, id, m_groupIndex, tagIndex);
    FillSection(type, id, m_excelDoc.GroupValues, m_excelDoc.GroupRow);
    // The document's first group is not recorded as a start, so a page break is not moved between
    // it and the body above.
    if (m_groupIndex > 1)
        SectionStarts.append(DocStartRow + RowCursor - 1);
    RowCursor += m_excelDoc.GroupRows;
    // The group's record must be on the stack while its children are looked up, and taken off
    // before the next group.
    PushRecord(type, id);
    if (m_excelDoc.SubGroupRow > 0 && BlockIndex(m_template.SubGroupDataType) >= 0) {
        for (int child : GetChildIDs(m_template.SubGroupDataType))
            OutputSubGroup(m_template.SubGroupDataType, child, 1);
    } else if (m_excelDoc.TableRow > 0 && BlockIndex(m_template.TableDataType) >= 0) {
        OutputTableRows(GetChildIDs(m_template.TableDataType));
    }
    PopRecord();
}

// Works as OutputGroup does, one level down. Its index restarts in each group, so the first
// subgroup of any group is left out of the section starts, which keeps it with its group's
// heading.
void TDoc::OutputSubGroup(TDataType type, int id, int copies)
{
    if (m_subGroupFirst) {
        m_subGroupFirst = false;
        --copies;
    }
    InsertSectionRows(m_excelDoc.SubGroupRow, RowCursor, copies * m_excelDoc.SubGroupRows);
    SetDocTags(type, id, true);
    m_tableIndex = 0;
    ++m_subGroupNumber;
    ++m_subGroupIndex;
    SetTagValue(type, id, m_subGroupNumber, tagCount);
    SetTagValue(type, id, m_subGroupIndex, tagIndex);
    FillSection(type, id, m_excelDoc.SubGroupValues, m_excelDoc.SubGroupRow);
    if (m_subGroupIndex > 1)
        SectionStarts.append(DocStartRow + RowCursor - 1);
    RowCursor += m_excelDoc.SubGroupRows;
    PushRecord(type, id);
    if (m_excelDoc.TableRow > 0 && BlockIndex(m_template.TableDataType) >= 0)
        OutputTableRows(GetChildIDs(m_template.TableDataType));
    PopRecord();
}

void TDoc::OutputTableRows(const TIntValues& ids)
{
    // Every row after the first gets its copy of the section: all of them are inserted in one go
    // below the first, where they would come one by one.
    for (int i = 0; i < ids.size(); ++i) {
        // With 5 rows and a section 2 rows high, 8 rows are inserted after the first section is
        // filled.
        if (i == 1)
            InsertSectionRows(m_excelDoc.TableRow, RowCursor, int(ids.size() - 1) * m_excelDoc.TableRows);
        // The first row asks for one copy, which the document's very first table row gives back
        // because the template supplies its section. In a later group the copy is really inserted.
        OutputTableRow(m_template.TableDataType, ids[i], i == 0 ? 1 : 0);
    }
}

// Fills one table section at RowCursor and moves below it. Zero copies means that the room has
// been made already; after the decrement for the first row the count may be -1, which
// InsertSectionRows ignores.
void TDoc::OutputTableRow(TDataType type, int id, int copies)
{
    if (m_tableFirst) {
        m_tableFirst = false;
        --copies;
    }
    InsertSectionRows(m_excelDoc.TableRow, RowCursor, copies * m_excelDoc.TableRows);
    SetDocTags(type, id, true);
    ++m_tableNumber;
    ++m_tableIndex;
    SetTagValue(type, id, m_tableNumber, tagCount);
    SetTagValue(type, id, m_tableIndex, tagIndex);
    FillSection(type, id, m_excelDoc.TableValues, m_excelDoc.TableRow);
    if (m_tableIndex > 1)
        SectionStarts.append(DocStartRow + RowCursor - 1);
    RowCursor += m_excelDoc.TableRows;
}

// Turns a flat list of template texts, row by row, into pending cells with their tags replaced.
// Cells that are empty in the template are skipped.
void TDoc::FillSection(TDataType type, int id, const QStringList& cellTexts, int templateRow)
{
    const int cols = m_excelDoc.ColCount;
    for (int i = 0; i < cellTexts.size(); ++i) {
        if (cellTexts[i].isEmpty())
            continue;
        QString text = cellTexts[i];
        ReplaceTags(type, id, text);
        // With 5 columns, entry 12 lies 2 rows down and 2 columns right: from RowCursor 8 and
        // ColumnOffset 1 that is row 10, column 3. If the section also starts at template row 8,
        // its template cell is 7 * 5 + 12 = 47, the key WriteCells looks up in m_fitWidths.
        PendingCells.append({i / cols + RowCursor, i % cols + ColumnOffset, text, (templateRow - 1) * cols + i});
    }
}

// Stores a computed value in the block's row, as if it were data, for the record being put out.
// Nothing happens when the level has no block, the tag is not among its templates or the record is
// not found.
void TDoc::SetTagValue(TDataType type, int id, const QVariant& value, const QString& tagText)
{
    TDocData* block = BlockOf(type);
    if (!block)
        return;
    const int t = FindTemplateIndex(tagText, block->Templates);
    // The organization has a single row and no ID to look for.
    const int row = type == dtOrganization ? (block->Rows.isEmpty() ? -1 : 0) : block->RowOf(id);
    if (t < 0 || row < 0)
        return;
    TDBTemplate& tmpl = block->Templates[t];
    if (tmpl.FieldName.isEmpty())
        tmpl.FieldName = QStringLiteral(" ");
    block->Rows[row].Values[t] = FormatValue(value, tmpl);
}

// nextNumber is true while LastNumber does not yet count the document being made, and false in the
// first pass of OutputDocumentRow, which has counted it already.
void TDoc::SetDocTags(TDataType type, int id, bool nextNumber)
{
    SetTagValue(type, id, m_template.LastNumber + (nextNumber ? 1 : 0), QStringLiteral("<ПОРНОМДОК>"));
    SetTagValue(type, id, m_docNumber, QStringLiteral("<НОМДОК>"));
    for (const char* tag : {"<ДАТАДОК>", "<ДАТАДОК:ПОЛН>", "<ДАТАДОК:СОКР>"})
        SetTagValue(type, id, m_template.DocDate, QString::fromUtf8(tag));
}

// Makes room for copies of a section. Both rows are counted from the top of the current document
// and become sheet rows by adding DocStartRow - 1. Zero or fewer rows is a normal call and changes
// nothing.
void TDoc::InsertSectionRows(int sectionRow, int atRow, int rows)
{
    if (rows <= 0)
        return;
    // Pending cells are not on the sheet yet, so the insertion cannot move them; they are shifted
    // here to stay beside their formatted rows.
    for (TExcelValue& cell : PendingCells)
        if (cell.Row >= atRow)
            cell.Row += rows;
    // Copies of the section's template rows of the current document, one after another.
    int sectionRows = m_excelDoc.TableRows;
    if (sectionRow == m_excelDoc.GroupRow)
        sectionRows = m_excelDoc.GroupRows;
    else if (sectionRow == m_excelDoc.SubGroupRow)
        sectionRows = m_excelDoc.SubGroupRows;
    // Keeps the divisions below from dividing by zero.
    sectionRows = qMax(1, sectionRows);
    if (const int copies = rows / sectionRows; copies > 0)
        m_sheet->insertCopiedRows(DocStartRow + sectionRow - 1, sectionRows, DocStartRow + atRow - 1, copies);
    // Rows that do not make a whole section are copied from its top and go below the full copies.
    // With 7 rows and a section of 3, two copies come first and one row follows 6 rows further
    // down.
    if (const int rest = rows % sectionRows; rest > 0)
        m_sheet->insertCopiedRows(DocStartRow + sectionRow - 1, rest, DocStartRow + atRow - 1 + rows - rest, 1);
    DocHeight += rows;
}

// Repeats the table header at a page start. Here atRow is a sheet row, and the header is copied
// from its place in the first document. The recorded starts from atRow on are shifted, so that
// later page breaks are still matched to the right rows.
void TDoc::InsertHeaderRows(int atRow)
{
    if (m_excelDoc.HeaderRow <= 0)
        return;
    const int rows = m_excelDoc.HeaderRows;
    for (int& s : SectionStarts)
        if (s >= atRow)
            s += rows;
    for (int& s : DocStarts)
        if (s >= atRow)
            s += rows;
    m_sheet->insertCopiedRows(m_excelDoc.HeaderRow, rows, atRow, 1);
}

// Lays the pending cells of the current document, or row of documents, into a grid and adds it to
// the texts of the file. Nothing goes to the sheet yet. Cells outside the grid are dropped.
void TDoc::WriteCells()
{
    const int width = m_excelDoc.ColCount * qMax(1, m_template.DocColumnCount);
    vt::TextGrid grid(DocHeight, QStringList(width));
    // Entries from the current document's start on are removed first, so that none is listed
    // twice.
    FitCells.erase(std::remove_if(FitCells.begin(), FitCells.end(),
                       [&](const TExcelValue& cell) { return cell.Row >= DocStartRow; }),
        FitCells.end());
    for (const TExcelValue& cell : PendingCells)
        if (cell.Row >= 1 && cell.Row <= DocHeight && cell.Col >= 1 && cell.Col <= width) {
            grid[cell.Row - 1][cell.Col - 1] = cell.Text;
            if (m_fitWidths.contains(cell.TemplateCell))
                FitCells.append({DocStartRow - 1 + cell.Row, cell.Col, cell.Text, cell.TemplateCell});
        }
    // The documents stand one below the other from the first row, and rows are inserted only
    // inside the current one: the cells of those above keep their places until the file is done.
    FileCells.resize(DocStartRow - 1);
    FileCells += grid;
    PendingCells.clear();
}

void TDoc::WriteFileCells()
{
    // One write for the whole file: the office lays the sheet out once, not after every document.
    if (!FileCells.isEmpty())
        m_sheet->setTexts(1, 1, FileCells);
    FileCells.clear();
}

// Sets the print area and moves page breaks up to the start of a section or a document, so that
// these are not split where it can be helped.
void TDoc::SetupPages()
{
    const int width = m_excelDoc.ColCount * qMax(1, m_template.DocColumnCount);
    // The start row is still 1 when no document was put out, so there is nothing to paginate.
    if (DocStartRow <= 1) {
        m_book->setPageBreakView(true);
        m_book->setZoom(100);
        return;
    }
    m_sheet->setPrintArea({1, 1, DocStartRow - 1, width});
    if (!m_sheet->columnPageBreaks().isEmpty())
        m_sheet->dragOffColumnPageBreak(1);
    const int initial = int(m_sheet->rowPageBreaks().size());
    int previous = 1;
    // Moving a break up pushes later rows on and can create new breaks, so the list is read again
    // in each round. The limit keeps the loop finite: with 4 breaks at first there are at most 14
    // rounds.
    for (int i = 1; i <= initial + 10; ++i) {
        const QVector<int> breaks = m_sheet->rowPageBreaks();
        if (i > breaks.size())
            break;
        const int r = breaks[i - 1];
        // With section starts 25 and 49, a break at row 60 goes up to 49, unless the previous
        // break already stands there or lower.
        int s = StartAtOrAbove(m_template.DocBreak ? SectionStarts : DocStarts, r);
        // A start on the page before would give an empty page: the break stays.
        if (s <= previous)
            s = r;
        if (m_template.DocBreak)
            InsertHeaderRows(s);
        m_sheet->moveRowPageBreak(r, s);
        previous = s;
    }
    // The page-break view last: the office paginates a hidden sheet in that view far less surely.
    m_book->setPageBreakView(true);
    m_book->setZoom(100);
}

// The share is capped at 96, which leaves the end of the scale for the work after the documents:
// 12 documents of 48 give 24. The total is at least 1, so the division holds for an empty block.
void TDoc::StepProgress(int level)
{
    // Documents done over the documents of the run.
    Q_UNUSED(level);
    const TDocData* docs = Block(m_template.DocDataType);
    const int total = docs ? qMax(1, int(docs->Rows.size())) : 1;
    Progress(qMin(96, 96 * DocCount / total), QString());
}
