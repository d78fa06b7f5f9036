// Tags of the template that no record of their level can fill: they would stay in the documents
// as written, so the run's protocol names each of them before anything is made.
#include "Doc.h"

#include "foundation/files/RUtils.h"

#include <algorithm>

namespace {

QString TagText(const TExcelTemplate& tag)
{
    return QLatin1Char('<') + tag.Tag + (tag.Modifier.isEmpty() ? QString() : QLatin1Char(':') + tag.Modifier)
        + QLatin1Char('>');
}

} // namespace

bool TDoc::TagFilledAt(TDataType type, const QString& tagText) const
{
    const TDocData* block = Block(type);
    if (!block)
        return false;
    const int i = FindTemplateIndex(tagText, block->Templates);
    // A tag that neither the catalogue of the type nor any person of the level knows.
    return i >= 0 && !(block->Templates[i].Kind == tkUser && block->Templates[i].FieldName.isEmpty());
}

void TDoc::WarnUnfilledTags(const QStringList& texts, const QVector<TDataType>& levels, const QString& where) const
{
    // Nothing is written from a level that is not there.
    if (levels.isEmpty() || !Block(levels.first()))
        return;
    QStringList told;
    for (const QString& text : texts) {
        TExcelTemplates tags;
        TExcelDoc::ExtractTags(text, tags);
        for (const TExcelTemplate& tag : std::as_const(tags)) {
            const QString tagText = TagText(tag);
            if (told.contains(tagText)
                || std::any_of(levels.begin(), levels.end(), [&](TDataType t) { return TagFilledAt(t, tagText); }))
                continue;
            told << tagText;
            // The tag as the template writes it.
            const qsizetype at = text.indexOf(tagText, 0, Qt::CaseInsensitive);
            AddProtocolLine(QStringLiteral(">>> Предупреждение: тег %1 %2 не заполняется данными уровня \"%3\" и "
                                           "останется в тексте как есть")
                                .arg(at < 0 ? tagText : text.mid(at, tagText.size()), where,
                                    TDBScheme::DataTypeCaption(levels.first())));
        }
    }
}

void TDoc::WarnUnfilledTags() const
{
    const TDataType file = m_template.FileDataType, doc = m_template.DocDataType;
    // The patterns and texts are filled as the output fills them: the document's own record first,
    // then the file's and the organisation's where the output passes them too.
    const QVector<TDataType> docLevels{doc, dtOrganization};
    const QVector<TDataType> fileLevels{file, dtOrganization};
    WarnUnfilledTags({m_template.DocNumberFormat}, docLevels, QStringLiteral("в формате номера документа"));
    WarnUnfilledTags({m_template.DocNameFormat}, docLevels, QStringLiteral("в формате наименования документа"));
    // The date and time macros of the file name are no tags.
    WarnUnfilledTags(
        {ExpandFileNameTemplate(m_template.FileNameFormat, 0)}, fileLevels, QStringLiteral("в формате имени файла"));
    WarnUnfilledTags(m_excelDoc.BodyValues, {doc, file, dtOrganization}, QStringLiteral("в тексте документа"));
    if (m_ctx.HasPrinter)
        WarnUnfilledTags(m_excelDoc.PageTexts, {file}, QStringLiteral("в колонтитулах"));
    if (m_excelDoc.GroupRow > 0)
        WarnUnfilledTags(m_excelDoc.GroupValues, {m_template.GroupDataType}, QStringLiteral("в группе"));
    if (m_excelDoc.SubGroupRow > 0)
        WarnUnfilledTags(m_excelDoc.SubGroupValues, {m_template.SubGroupDataType}, QStringLiteral("в подгруппе"));
    if (m_excelDoc.TableRow > 0)
        WarnUnfilledTags(m_excelDoc.TableValues, {m_template.TableDataType}, QStringLiteral("в строке таблицы"));
}
