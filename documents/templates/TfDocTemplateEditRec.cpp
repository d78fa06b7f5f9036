/*
 * Edits one document template record, or several at once, on pages taken from a designed layout.
 * The constructor wires the buttons and the record form's hooks: the lists are filled before the
 * controls are initialised, the sort combos are rebuilt before a clear or a fill, and the number
 * box and page visibility are set after it. A later change of a level's data type rebuilds that
 * level's sorts. FormCheck reads the record's fields, not the controls, and relies on the page
 * visibility set by the fill to know whether the level rules apply.
 */
#include "documents/templates/TfDocTemplateEditRec.h"

#include "ui_TfDocTemplateEditRec.h"

#include "data/params/Params.h"
#include "documents/templates/TfDocDataTemplate.h"
#include "foundation/controls/RClipboard.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/files/RUtils.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/message/RMessage.h"
#include "foundation/recordform/DesignedPages.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Pickers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>

namespace {

const QString kCheckHeader = QStringLiteral("Ошибка соответствия данных");

// Field names of one data level and of its sort. With "edt" in front they are also the names of
// the controls, so renaming a control in the layout breaks the lookups in FillLists and
// RebuildSort.
struct TLevel {
    const char* Type;
    const char* Sort;
};
// MainDataType is absent because it has no sort field; FillLists fills its combo separately.
const TLevel kSortedLevels[] = {{"FileDataType", "FileDataSort"}, {"DocDataType", "DocDataSort"},
    {"GroupDataType", "GroupDataSort"}, {"SubGroupDataType", "SubGroupDataSort"}, {"TableDataType", "TableDataSort"}};

} // namespace

TfDocTemplateEditRec* EnsureDocTemplateEditRecForm() { return EnsureForm<TfDocTemplateEditRec>(); }

TfDocTemplateEditRec::TfDocTemplateEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfDocTemplateEditRecPage>())
{
    setObjectName(QStringLiteral("fDocTemplateEditRec"));
    SetComponentTag(this, 1);
    // The layout needs a widget to be built on. Its pages then move into this form, and the
    // emptied holder stays behind as a hidden child. The later findChild calls start at this form,
    // so the controls have to remain among its descendants.
    auto* holder = new QWidget(this);
    m_ui->setupUi(holder);
    AdoptDesignedPages(*this, m_ui->pcPages);
    holder->hide();

    GetOpenFileName = [this](const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(this, QString(), folder, filter);
    };

    // The pattern buttons insert their captions; two insert what the record holds.
    const auto insertCaption = [this](QToolButton* button, QLineEdit* edit) {
        // The caption is read at the click and goes in verbatim, so a button's text is itself the
        // pattern, for example <Год>.
        connect(button, &QToolButton::clicked, this, [this, button, edit] { InsertPattern(edit, button->text()); });
    };
    for (QToolButton* b :
        {m_ui->sbtnFileName1, m_ui->sbtnFileName2, m_ui->sbtnFileName3, m_ui->sbtnFileName4, m_ui->sbtnFileName5,
            m_ui->sbtnFileName6, m_ui->sbtnFileName7, m_ui->sbtnFileName8, m_ui->sbtnFileName9, m_ui->sbtnFileName10})
        insertCaption(b, m_ui->edtFileNameFormat);
    connect(m_ui->sbtnFileName11, &QToolButton::clicked, this, [this] {
        // The last extension is dropped: "Access.xlt" inserts "Access". With no template file
        // chosen the text is empty and InsertPattern leaves the edit alone.
        InsertPattern(m_ui->edtFileNameFormat, QFileInfo(m_ui->edtFileTemplate->text().trimmed()).completeBaseName());
    });
    for (QToolButton* b :
        {m_ui->sbtnDocNumber1, m_ui->sbtnDocNumber2, m_ui->sbtnDocNumber3, m_ui->sbtnDocNumber4, m_ui->sbtnDocNumber5})
        insertCaption(b, m_ui->edtDocNumberFormat);
    connect(m_ui->sbtnDocName1, &QToolButton::clicked, this,
        [this] { InsertPattern(m_ui->edtDocNameFormat, m_ui->edtName->text()); });

    connect(
        m_ui->btnFileTemplateBrowse, &QPushButton::clicked, this, &TfDocTemplateEditRec::btnFileTemplateBrowseClick);
    connect(m_ui->btnNewNumber, &QPushButton::clicked, this, &TfDocTemplateEditRec::btnNewNumberClick);
    connect(m_ui->btnDocDataTemplate, &QPushButton::clicked, this, &TfDocTemplateEditRec::btnDocDataTemplateClick);
    for (auto [button, combo] : {std::pair{m_ui->btnGroupDataTypeClear, m_ui->edtGroupDataType},
             std::pair{m_ui->btnSubGroupDataTypeClear, m_ui->edtSubGroupDataType},
             std::pair{m_ui->btnTableDataTypeClear, m_ui->edtTableDataType}})
        connect(button, &QToolButton::clicked, this, [this, combo = combo] {
            // Zero is the "no data" value. The change also reaches OnAfterChangeField, which
            // empties the sort list of that level.
            SetComponentValue(combo, 0, true);
            combo->setFocus();
        });

    OnBeforeInitComponent = [this] { FillLists(); };
    // The sorts depend on the record's data types, so their combos must offer the right items
    // before the stored sort values are applied to them.
    OnBeforeClearComponent = [this] { RebuildSorts(); };
    OnBeforeFillComponent = [this] { RebuildSorts(); };
    const auto afterFill = [this] {
        // The number box is not a stored field. It starts from LastNumber each time, so pressing
        // the button without typing keeps the number as it is.
        m_ui->edtNewNumber->setValue(TableEdit().FieldByName(QStringLiteral("LastNumber"))->Value.toInt());
        // Several records share only the general page.
        const bool single = RecordAction != raMultiEdit;
        PageControl->setTabVisible(PageControl->indexOf(m_ui->tbshBuild), single);
        PageControl->setTabVisible(PageControl->indexOf(m_ui->tbshScheme), single);
    };
    OnAfterClearComponent = afterFill;
    OnAfterFillComponent = afterFill;
    // Called for a change of any field; a name that is not one of the five level types falls
    // through without work.
    OnAfterChangeField = [this](QObject*, const QString& fieldName, const QVariant&) {
        for (const TLevel& level : kSortedLevels)
            if (fieldName == QLatin1String(level.Type))
                RebuildSort(fieldName);
    };
    OnCheck = [this] { return FormCheck(); };
}

TfDocTemplateEditRec::~TfDocTemplateEditRec() = default;

// Reloads the data type and document type combos from the field definitions. Signals are blocked
// while a combo is emptied and refilled, so the passing index changes are not taken for edits by
// the user.
void TfDocTemplateEditRec::FillLists()
{
    const auto fill = [this](QComboBox* combo, const char* field) {
        QStringList items;
        TableEdit().FillListStrings(QString::fromLatin1(field), items);
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(items);
    };
    fill(m_ui->edtDocTypeID, "DocTypeID");
    fill(m_ui->edtMainDataType, "MainDataType");
    for (const TLevel& level : kSortedLevels)
        fill(findChild<QComboBox*>(QStringLiteral("edt") + QLatin1String(level.Type)), level.Type);
}

// Refills the sort combo that belongs to one data type field. The type comes from the record, so
// the field must already hold the new value when this runs. With type 60 the query offers the rows
// of tDocDataSort whose DocDataTypeID is 60; without a connection the list stays empty.
void TfDocTemplateEditRec::RebuildSort(const QString& typeField)
{
    vt::Database* db = TableEdit().Connection();
    for (const TLevel& level : kSortedLevels) {
        if (typeField != QLatin1String(level.Type))
            continue;
        const QString sortField = QString::fromLatin1(level.Sort);
        auto* combo = findChild<TRLookupCombo*>(QStringLiteral("edt") + sortField);
        TTableEditField* sort = TableEdit().FieldByName(sortField);
        const int type = TableEdit().FieldByName(typeField)->Value.toInt();
        // Keeps the clearing and refilling from being reported as a choice of the user.
        const QSignalBlocker block(combo);
        combo->Clear();
        if (db)
            combo->FillFromSQL(*db,
                QStringLiteral("SELECT DocDataSortID, Name FROM tDocDataSort WHERE DocDataTypeID=%1 ORDER BY Name")
                    .arg(type));
        // The value is applied again: a sort of another data type is no longer offered.
        combo->SetKeyValue(sort->Value.toString());
    }
}

void TfDocTemplateEditRec::RebuildSorts()
{
    for (const TLevel& level : kSortedLevels)
        RebuildSort(QString::fromLatin1(level.Type));
}

void TfDocTemplateEditRec::InsertPattern(QLineEdit* edit, const QString& text)
{
    if (text.isEmpty())
        return;
    InsertEditText(edit, text);
}

// The pattern edit that has the focus within this form, or null when the focus is on another
// control. In the null case btnDocDataTemplateClick still opens the reference but inserts nothing.
QLineEdit* TfDocTemplateEditRec::FocusedPatternEdit() const
{
    QWidget* focused = focusWidget();
    for (QLineEdit* edit : {m_ui->edtFileNameFormat, m_ui->edtDocNumberFormat, m_ui->edtDocNameFormat})
        if (focused == edit)
            return edit;
    return nullptr;
}

void TfDocTemplateEditRec::btnFileTemplateBrowseClick()
{
    // The configured folder may hold the program directory placeholder and date patterns. Both are
    // replaced, the dates by the current moment, before the path is resolved and given to the
    // dialog as its starting folder.
    QString folder = ReplaceText(Param.Common.PathDocTemplate, ProgramDirTemplate, ProgramDir(), 1);
    folder = ResolveProgramPath(ExpandFileNameTemplate(folder, vt::nowDayCount()));
    const QString path =
        GetOpenFileName(folder, QStringLiteral("Файлы шаблонов Excel (*.xlt);;Файлы Excel (*.xls);;Все файлы (*.*)"));
    if (path.isEmpty())
        return;
    // A folder or a missing file is refused here, and the field keeps its former value.
    if (!QFileInfo(path).isFile()) {
        ShowMessageEx(QStringLiteral("Файл не найден"), path, mkError, mbsOK);
        return;
    }
    // The record stores the bare name: a file picked as "D:/Forms/Access.xlt" is kept as
    // "Access.xlt", whatever folder it came from.
    SetComponentValue(m_ui->edtFileTemplate, QFileInfo(path).fileName(), true);
    m_ui->edtFileTemplate->setFocus();
}

void TfDocTemplateEditRec::btnNewNumberClick()
{
    // The value goes through the label bound to LastNumber. Changing the number box alone does not
    // alter the record.
    SetComponentValue(m_ui->lbLastNumber, m_ui->edtNewNumber->value(), true);
}

void TfDocTemplateEditRec::btnDocDataTemplateClick()
{
    // Taken before the dialog opens, while the focus still shows which pattern the user was
    // editing.
    QLineEdit* target = FocusedPatternEdit();
    TfDocDataTemplate* reference = EnsureDocDataTemplateForm();
    reference->SetSelectMode(true);
    const int result = ExecModal(reference);
    // Copied first, because leaving pick mode on the next line clears SelectedTag. The mode is
    // reset since the same dialog also serves as a plain reference.
    const QString tag = reference->SelectedTag;
    reference->SetSelectMode(false);
    if (result != QDialog::Accepted || tag.isEmpty() || !target)
        return;
    target->setFocus();
    InsertEditText(target, tag);
}

// Asks about the tab itself, not about the page in front, so the level rules apply whichever page
// the user is on. It is false while several records are edited.
bool TfDocTemplateEditRec::SchemeShown() const
{
    return PageControl->isTabVisible(PageControl->indexOf(m_ui->tbshScheme));
}

// Runs the rules in order and stops at the first one broken, so later rules can rely on the
// earlier ones. A level value of 0 means no data. The result is whatever ReportError returns; for
// the closing warning this depends on the user's answer.
bool TfDocTemplateEditRec::FormCheck()
{
    TTableEdit& t = TableEdit();
    const auto value = [&t](const char* field) { return t.FieldByName(QString::fromLatin1(field))->Value.toInt(); };
    const auto fail = [&t](const char* field, const QString& detail, int severity = tesError) {
        return t.ReportError(QString::fromLatin1(field), kCheckHeader, detail, severity);
    };
    const int main = value("MainDataType"), file = value("FileDataType"), doc = value("DocDataType"),
              group = value("GroupDataType"), subGroup = value("SubGroupDataType"), table = value("TableDataType");

    // Placed above the page test because it concerns the general page, so it holds for several
    // records as well.
    if (t.FieldByName(QStringLiteral("IncludeInPassGenerateList"))->Value.toBool() && main != 40 && main != 80)
        return fail("MainDataType",
            QStringLiteral("Для документов, включаемых в список документов по генерации паролей, в качестве исходных "
                           "данных можно выбирать значение либо \"Сотрудники\", либо \"Учетные записи\""));
    if (!SchemeShown())
        return true;

    // Two columns with a group of type 40 fail; one column passes with any grouping.
    if (value("DocColumnCount") > 1 && (group > 0 || subGroup > 0))
        return fail("DocColumnCount",
            QStringLiteral("При установленных значениях полей <GroupDataTypeCaption> и <SubGroupDataTypeCaption> "
                           "значение поля <Caption> должно быть равным 1. Чтобы установить значение больше 1, "
                           "необходимо очистить указанные поля."));
    if (doc == 10 && file != 10)
        return fail("FileDataType",
            QStringLiteral("Если в поле <DocDataTypeCaption> задано значение <DocDataTypeDisplayValue>, то в поле "
                           "<FileDataTypeCaption> необходимо задать то же самое значение"));
    struct TPair {
        int A, B;
        const char *NameA, *NameB;
    };
    // Nine of the ten possible pairs of levels. File and document are left out because these two
    // may share a data type.
    const TPair pairs[] = {{file, group, "FileDataType", "GroupDataType"},
        {file, subGroup, "FileDataType", "SubGroupDataType"}, {file, table, "FileDataType", "TableDataType"},
        {doc, group, "DocDataType", "GroupDataType"}, {doc, subGroup, "DocDataType", "SubGroupDataType"},
        {doc, table, "DocDataType", "TableDataType"}, {group, subGroup, "GroupDataType", "SubGroupDataType"},
        {group, table, "GroupDataType", "TableDataType"}, {subGroup, table, "SubGroupDataType", "TableDataType"}};
    // Unset levels are skipped, otherwise two zeros would count as equal. The field names put in
    // for %1 and %2 form placeholders such as <FileDataTypeCaption>, which appear as field
    // captions in the message. The error is attached to TableDataType whichever pair failed.
    for (const TPair& p : pairs)
        if (p.A > 0 && p.A == p.B)
            return fail("TableDataType",
                QStringLiteral("Данные в полях <%1Caption> и <%2Caption> не должны совпадать. Одинаковые значения "
                               "допускаются только для полей <FileDataTypeCaption> и <DocDataTypeCaption>.")
                    .arg(QLatin1String(p.NameA), QLatin1String(p.NameB)));
    if (group > 0 && table == 0)
        return fail("TableDataType",
            QStringLiteral("Если указаны данные уровня группы, то необходимо также указать данные уровня таблицы"));
    // A subgroup needs both levels around it: subgroup 40 with table 80 but group 0 fails here.
    if (subGroup > 0 && (group == 0 || table == 0))
        return fail("SubGroupDataType",
            QStringLiteral("Если указаны данные уровня подгруппы, то необходимо также указать данные уровня группы и "
                           "данные уровня таблицы"));
    // With file and document both 60, sorts 602 and 602 pass, while 602 against another sort
    // fails.
    if (file == doc && value("FileDataSort") != value("DocDataSort"))
        return fail("DocDataSort",
            QStringLiteral("Если в полях <FileDataTypeCaption> и <DocDataTypeCaption> заданы одинаковые значения, то в "
                           "полях <FileDataSortCaption> и <DocDataSortCaption> также необходимо задать одинаковые "
                           "значения"));
    // Zero group, subgroup and table are not counted as levels; file and document are compared as
    // they are. With file 60, document 60 and table 80, a source of 80 passes and a source of 40
    // brings the warning.
    const bool mainIsLevel = main == file || main == doc || (group > 0 && main == group)
        || (subGroup > 0 && main == subGroup) || (table > 0 && main == table);
    if (!mainIsLevel)
        return fail("MainDataType",
            QStringLiteral("Данные, указанные в качестве исходных (поле <MainDataTypeCaption>), должны соответствовать "
                           "одному из уровней данных, заданных в полях <FileDataTypeCaption>, <DocDataTypeCaption>, "
                           "<GroupDataTypeCaption>, <SubGroupDataTypeCaption>, <TableDataTypeCaption>. В противном "
                           "случае по данному шаблону документы могут формироваться некорректно."),
            tesWarningQuestion);
    return true;
}
