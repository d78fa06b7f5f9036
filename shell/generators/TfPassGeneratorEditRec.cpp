/*
 * Edits one password generator and keeps its dependent settings in step while the user types. The
 * constructor hooks the form into the events of its base class; after a fill or a clear the whole
 * view is refreshed, and after a single change just the parts that depend on that field. Settings
 * are read from the record behind TableEdit(), corrected with the functions of PassGeneratorRules
 * and written back through the edit widgets. Both paths end by generating sample passwords, so
 * corrections have to come before that step. The last error shown is remembered to avoid repeating
 * its message box.
 */
#include "shell/generators/TfPassGeneratorEditRec.h"

#include "ui_TfPassGeneratorEditRec.h"

#include "data/constants/CodeTables.h"
#include "data/passgen/PassDictionary.h"
#include "data/passgen/PassGenerator.h"
#include "data/passgen/PassTemplate.h"
#include "foundation/messagedialog/RHandleException.h"
#include "foundation/message/RMessage.h"
#include "shell/generators/PassGeneratorRules.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpressionValidator>

namespace {
const QString kCR = QStringLiteral("\n");

QString percent(int value) { return QString::number(value) + u'%'; }
}

TfPassGeneratorEditRec::TfPassGeneratorEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfPassGeneratorEditRec>())
{
    setObjectName(QStringLiteral("fPassGeneratorEditRec"));
    SetComponentTag(this, 1);
    // Has to precede every other use of m_ui, because the widget pointers are set here. The
    // controls are placed inside tbshMain rather than directly on the form.
    m_ui->setupUi(tbshMain);
    // No blanks or control characters in character sets and templates, typed or pasted.
    auto* noBlanks = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\x00-\\x20]*")), this);
    // One validator serves all five edits; the form owns it, since QLineEdit does not take
    // ownership. The pattern also accepts empty text, so a set or template can be cleared.
    for (QLineEdit* e :
        {m_ui->edtUserSet, m_ui->edtTemplate, m_ui->edtTemplateSet1, m_ui->edtTemplateSet2, m_ui->edtTemplateSet3})
        e->setValidator(noBlanks);

    OnBeforeInitComponent = [this] { FormBeforeInitComponent(); };
    OnAfterInitComponent = [this] { FormAfterInitComponent(); };
    // A cleared form takes the same refresh as a filled one, so a blank record also gets a
    // generator page, balanced shares and examples.
    OnAfterClearComponent = [this] { FormAfterFillComponent(); };
    OnAfterFillComponent = [this] { FormAfterFillComponent(); };
    // The new value is dropped here: the handler reads values from TableEdit(), which must
    // therefore already hold the change when this event fires.
    OnAfterChangeField = [this](QObject*, const QString& name, const QVariant&) { FormAfterChangeField(name); };

    connect(m_ui->sbtnCalcName, &QToolButton::clicked, this, &TfPassGeneratorEditRec::sbtnCalcNameClick);
    connect(m_ui->sbtnGenerateExample, &QToolButton::clicked, this, &TfPassGeneratorEditRec::ShowExamples);
    connect(m_ui->btnTemplateClear, &QToolButton::clicked, this,
        [this] { SetComponentValue(m_ui->edtTemplate, QString(), true); });
    // The button's caption is itself the class letter put into the template, so changing a caption
    // in the form design changes what is inserted. The lambda copies the pointer b, because the
    // loop variable is gone by the time of a click.
    for (QToolButton* b : {m_ui->sbtnTemplateLatinUpper, m_ui->sbtnTemplateLatinLower, m_ui->sbtnTemplateKirilUpper,
             m_ui->sbtnTemplateKirilLower, m_ui->sbtnTemplateDigit, m_ui->sbtnTemplateAny, m_ui->sbtnTemplateSpecial,
             m_ui->sbtnTemplateSet1, m_ui->sbtnTemplateSet2, m_ui->sbtnTemplateSet3})
        connect(b, &QToolButton::clicked, this, [this, b] { InsertTemplateClass(b->text()); });
    connect(m_ui->btnMainDictionaryPathBrowse, &QToolButton::clicked, this,
        &TfPassGeneratorEditRec::edtMainDictionaryPathBrowseClick);
    connect(m_ui->btnVerbDictionaryPathBrowse, &QToolButton::clicked, this,
        &TfPassGeneratorEditRec::edtVerbDictionaryPathBrowseClick);
    connect(m_ui->btnMainDictionaryPathClear, &QToolButton::clicked, this,
        [this] { ClearDictionary(QStringLiteral("MainDictionaryPath")); });
    connect(m_ui->btnVerbDictionaryPathClear, &QToolButton::clicked, this,
        [this] { ClearDictionary(QStringLiteral("VerbDictionaryPath")); });
}

// Defined here because deleting the Ui object through unique_ptr needs its complete type, which
// the included ui_ header supplies.
TfPassGeneratorEditRec::~TfPassGeneratorEditRec() = default;

// ---- values

void TfPassGeneratorEditRec::SetField(const QString& field, const QVariant& value)
{
    // The widget is found by the naming rule "edt" plus field name. Without such a widget nothing
    // is written and no error is raised, so renaming a control silently cuts it off from these
    // updates.
    if (QWidget* c = FindComponent(QStringLiteral("edt") + field))
        SetComponentValue(c, value, false);
}

void TfPassGeneratorEditRec::MarkChanged(const QString& field)
{
    // Sets the flag without touching the value, for a field that belongs with the one just edited.
    // A field the record does not have is skipped.
    if (TTableEditField* f = TableEdit().FindField(field))
        f->Assigned = true;
}

int TfPassGeneratorEditRec::IntValue(const QString& field) const
{
    // Reads the record, not the widget; an empty or non-numeric value comes back as 0.
    return TableEdit().FieldByName(field)->Value.toInt();
}

// ---- record-form events

void TfPassGeneratorEditRec::FormBeforeInitComponent()
{
    QStringList items;
    TableEdit().FillListStrings(QStringLiteral("PassGeneratorTypeID"), items);
    // Clearing and refilling the list moves its current index; unblocked, those signals would look
    // like the user choosing another type. The block lasts until the function returns.
    const QSignalBlocker block(m_ui->edtPassGeneratorTypeID);
    m_ui->edtPassGeneratorTypeID->clear();
    m_ui->edtPassGeneratorTypeID->addItems(items);
    // Forgetting the last error lets a newly opened form report it again, even with the same text.
    m_shownError.clear();
}

void TfPassGeneratorEditRec::FormAfterInitComponent()
{
    // With typing blocked, a path entered in this form comes from BrowseDictionary, which checks
    // that the file exists, or is emptied by ClearDictionary.
    m_ui->edtMainDictionaryPath->setReadOnly(true);
    m_ui->edtVerbDictionaryPath->setReadOnly(true);
}

void TfPassGeneratorEditRec::FormAfterFillComponent()
{
    // Comes first because it replaces an unknown type, and ShowExamples comes last so that it runs
    // after all corrections.
    ShowGeneratorPage();
    // Letters count as the changed share here, so they are kept and digits absorb the difference:
    // 0/0/0 becomes 0/100/0.
    BalanceRandomShares(QStringLiteral("RandomLetters"));
    UpdateTemplateButtons();
    ShowUpperShareLabels();
    ShowLatinShareLabels();
    ShowExamples();
}

void TfPassGeneratorEditRec::FormAfterChangeField(const QString& name)
{
    // Field names are compared without regard to case, so the event may spell them differently
    // from the literals below.
    auto is = [&name](const char* field) { return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0; };
    if (is("PassGeneratorTypeID"))
        ShowGeneratorPage();
    if (is("MergeUpperLower") || is("MergeLatinKiril"))
        UpdateTemplateButtons();
    if (is("RandomLetters") || is("RandomDigits") || is("RandomSpecial"))
        BalanceRandomShares(name);
    // Upper case and Latin shares are flagged as a pair: editing one marks the other as assigned,
    // but its value stays as it is.
    if (is("RandomUpper")) {
        MarkChanged(QStringLiteral("RandomLatin"));
        ShowUpperShareLabels();
    }
    if (is("RandomLatin")) {
        MarkChanged(QStringLiteral("RandomUpper"));
        ShowLatinShareLabels();
    }
    // The end being edited wins and pushes the other one along. With 8 to 10, raising the lower
    // end to 12 gives 12 to 12; lowering the upper end to 6 gives 6 to 6.
    if (is("PasswordLengthFrom")) {
        MarkChanged(QStringLiteral("PasswordLengthTo"));
        if (IntValue(QStringLiteral("PasswordLengthTo")) < IntValue(QStringLiteral("PasswordLengthFrom")))
            SetField(QStringLiteral("PasswordLengthTo"), IntValue(QStringLiteral("PasswordLengthFrom")));
    }
    if (is("PasswordLengthTo")) {
        MarkChanged(QStringLiteral("PasswordLengthFrom"));
        if (IntValue(QStringLiteral("PasswordLengthTo")) < IntValue(QStringLiteral("PasswordLengthFrom")))
            SetField(QStringLiteral("PasswordLengthFrom"), IntValue(QStringLiteral("PasswordLengthTo")));
    }
    if (is("Template"))
        SetTemplateLength();
    if (is("PhraseWordCount") || is("PhraseLetterCount"))
        SetPhraseLength();
    // Name and description have no influence on the passwords, so typing in them does not generate
    // new examples.
    if (!is("Name") && !is("Description"))
        ShowExamples();
}

// ---- pages, shares and template

void TfPassGeneratorEditRec::ShowGeneratorPage()
{
    // Both length edits are enabled again before the switch, so that leaving the template or
    // phrase type makes them editable; those two cases then disable them because their length is
    // calculated. While deleting they stay disabled for every type.
    const bool lengths = RecordAction != raDelete;
    m_ui->edtPasswordLengthFrom->setEnabled(lengths);
    m_ui->edtPasswordLengthTo->setEnabled(lengths);
    switch (IntValue(QStringLiteral("PassGeneratorTypeID"))) {
    case pgtUserSet:
        m_ui->nbGenerator->setCurrentWidget(m_ui->UserSet);
        break;
    case pgtRandom:
        m_ui->nbGenerator->setCurrentWidget(m_ui->Random);
        break;
    case pgtTemplate:
        m_ui->nbGenerator->setCurrentWidget(m_ui->Template);
        m_ui->edtPasswordLengthFrom->setEnabled(false);
        m_ui->edtPasswordLengthTo->setEnabled(false);
        SetTemplateLength();
        break;
    case pgtPhrase:
        m_ui->nbGenerator->setCurrentWidget(m_ui->Phrase);
        m_ui->edtPasswordLengthFrom->setEnabled(false);
        m_ui->edtPasswordLengthTo->setEnabled(false);
        SetPhraseLength();
        break;
    // A type that matches no case is replaced by pgtRandom in the field as well, so that page and
    // setting agree.
    default:
        SetField(QStringLiteral("PassGeneratorTypeID"), int(pgtRandom));
        m_ui->nbGenerator->setCurrentWidget(m_ui->Random);
        break;
    }
}

void TfPassGeneratorEditRec::BalanceRandomShares(const QString& changedField)
{
    // Any name other than the digits or special field counts as letters.
    TRandomShare changed = TRandomShare::Letters;
    if (changedField.compare(QLatin1String("RandomDigits"), Qt::CaseInsensitive) == 0)
        changed = TRandomShare::Digits;
    else if (changedField.compare(QLatin1String("RandomSpecial"), Qt::CaseInsensitive) == 0)
        changed = TRandomShare::Special;
    // All three values are copied before anything is written, so the comparisons below are not
    // affected by the SetField calls between them.
    const TRandomShares before{IntValue(QStringLiteral("RandomLetters")), IntValue(QStringLiteral("RandomDigits")),
        IntValue(QStringLiteral("RandomSpecial"))};
    // The leading :: is required, since the member function of the same name hides the free one.
    // If digits are set to 50 in 60/30/10, the input is 60/50/10 and the result 50/50/0, so
    // letters and special are written back and digits are not.
    const TRandomShares s = ::BalanceRandomShares(before, changed);
    m_ui->lbRandomLettersValue->setText(percent(s.Letters));
    m_ui->lbRandomDigitsValue->setText(percent(s.Digits));
    m_ui->lbRandomSpecialValue->setText(percent(s.Special));
    // Only shares that moved are written, so that opening a record changes nothing.
    if (s.Letters != before.Letters)
        SetField(QStringLiteral("RandomLetters"), s.Letters);
    if (s.Digits != before.Digits)
        SetField(QStringLiteral("RandomDigits"), s.Digits);
    if (s.Special != before.Special)
        SetField(QStringLiteral("RandomSpecial"), s.Special);
}

void TfPassGeneratorEditRec::ShowUpperShareLabels()
{
    // The field stores the upper-case percentage alone and the lower-case one is its complement:
    // 30 is shown as 70% and 30%. ShowLatinShareLabels treats Latin and Cyrillic the same way.
    const int upper = IntValue(QStringLiteral("RandomUpper"));
    m_ui->lbRandomLowerInfo->setText(
        QStringLiteral("Строчные") + kCR + QStringLiteral("(abc..., абв...)") + kCR + percent(100 - upper));
    m_ui->lbRandomUpperInfo->setText(
        QStringLiteral("Прописные") + kCR + QStringLiteral("(ABC..., АБВ...)") + kCR + percent(upper));
}

void TfPassGeneratorEditRec::ShowLatinShareLabels()
{
    const int latin = IntValue(QStringLiteral("RandomLatin"));
    m_ui->lbRandomKirilInfo->setText(
        QStringLiteral("Кириллица") + kCR + QStringLiteral("(АБВ...)") + kCR + percent(100 - latin));
    m_ui->lbRandomLatinInfo->setText(
        QStringLiteral("Латиница") + kCR + QStringLiteral("(ABC...)") + kCR + percent(latin));
}

void TfPassGeneratorEditRec::UpdateTemplateButtons()
{
    // While deleting, neither the buttons nor the template may change, as the merge at the end
    // would edit the record.
    if (RecordAction == raDelete)
        return;
    Ui::TfPassGeneratorEditRec& u = *m_ui;
    // All four letter buttons are first restored to their unmerged state, then the active options
    // disable those whose class is merged into another. Without the reset, unticking an option
    // would leave buttons disabled.
    auto set = [](QToolButton* b, bool enabled, const QString& hint) {
        b->setEnabled(enabled);
        b->setToolTip(hint);
    };
    set(u.sbtnTemplateLatinUpper, true, QStringLiteral("Латиница: прописные (ABC...)"));
    set(u.sbtnTemplateLatinLower, true, QStringLiteral("Латиница: строчные (abc...)"));
    set(u.sbtnTemplateKirilUpper, true, QStringLiteral("Кириллица: прописные (АБВ...)"));
    set(u.sbtnTemplateKirilLower, true, QStringLiteral("Кириллица: строчные (абв...)"));
    const bool upperLower = TableEdit().FieldByName(QStringLiteral("MergeUpperLower"))->Value.toBool();
    const bool latinKiril = TableEdit().FieldByName(QStringLiteral("MergeLatinKiril"))->Value.toBool();
    if (upperLower && latinKiril) {
        set(u.sbtnTemplateLatinUpper, true, QStringLiteral("Буквы (Abc..., Абв...)"));
        set(u.sbtnTemplateLatinLower, false, QString());
        set(u.sbtnTemplateKirilUpper, false, QString());
        set(u.sbtnTemplateKirilLower, false, QString());
    } else if (upperLower) {
        set(u.sbtnTemplateLatinUpper, true, QStringLiteral("Латиница (Abc...)"));
        set(u.sbtnTemplateKirilUpper, true, QStringLiteral("Кириллица (Абв...)"));
        set(u.sbtnTemplateLatinLower, false, QString());
        set(u.sbtnTemplateKirilLower, false, QString());
    } else if (latinKiril) {
        set(u.sbtnTemplateLatinUpper, true, QStringLiteral("Буквы прописные (ABC..., АБВ...)"));
        set(u.sbtnTemplateLatinLower, true, QStringLiteral("Буквы строчные (abc..., абв...)"));
        set(u.sbtnTemplateKirilUpper, false, QString());
        set(u.sbtnTemplateKirilLower, false, QString());
    }
    // Classes already in the template must follow the options too, or it would keep letters whose
    // buttons are now disabled. The merge cannot be undone: with both options "z" and "Я" become
    // "Z", and unticking them does not bring the old letters back.
    const QString current = TableEdit().FieldByName(QStringLiteral("Template"))->Value.toString();
    const QString merged = MergeTemplateClasses(current, upperLower, latinKiril);
    if (merged != current)
        SetField(QStringLiteral("Template"), merged);
}

void TfPassGeneratorEditRec::SetTemplateLength()
{
    // The template dictates the length, so both ends get the same number: three positions give 3
    // to 3.
    const int n = TemplatePositions(TableEdit().FieldByName(QStringLiteral("Template"))->Value.toString());
    MarkChanged(QStringLiteral("PasswordLengthFrom"));
    MarkChanged(QStringLiteral("PasswordLengthTo"));
    SetField(QStringLiteral("PasswordLengthFrom"), n);
    SetField(QStringLiteral("PasswordLengthTo"), n);
}

void TfPassGeneratorEditRec::SetPhraseLength()
{
    // Words times letters per word fixes both ends: 4 words of 3 letters give 12 to 12, and a zero
    // in either factor gives 0.
    const int n = IntValue(QStringLiteral("PhraseWordCount")) * IntValue(QStringLiteral("PhraseLetterCount"));
    MarkChanged(QStringLiteral("PasswordLengthFrom"));
    MarkChanged(QStringLiteral("PasswordLengthTo"));
    SetField(QStringLiteral("PasswordLengthFrom"), n);
    SetField(QStringLiteral("PasswordLengthTo"), n);
}

void TfPassGeneratorEditRec::InsertTemplateClass(const QString& caption)
{
    // Goes in at the cursor and replaces any selected text; focus then returns to the edit so that
    // typing can continue there.
    m_ui->edtTemplate->insert(u'%' + caption);
    m_ui->edtTemplate->setFocus();
}

// ---- examples and name

void TfPassGeneratorEditRec::ShowExamples()
{
    const TPassData data = PassDataFromRecord(TableEdit());
    QStringList passwords;
    QStringList phrases;
    try {
        // PhraseWords takes no argument, so it is called directly after each GeneratePassword to
        // keep both lists in step.
        for (int i = 0; i < 5; ++i) {
            passwords << GeneratePassword(data);
            phrases << PhraseWords();
        }
        // A success ends the previous error, so the same one is reported again if it comes back
        // later.
        m_shownError.clear();
    } catch (...) {
        // A failure in a later round would leave the earlier passwords in the lists; they are
        // dropped so that no partial examples are shown.
        passwords.clear();
        phrases.clear();
        QString main;
        QString detail;
        THandleException::Texts(THandleException::Describe(std::current_exception()), main, detail);
        const QString error = main + MsgDetailSeparator + detail;
        // One box per error: the examples follow every keystroke.
        if (error != m_shownError) {
            // Stored before the box opens, so a further call made while it is open does not bring
            // up a second one for the same error.
            m_shownError = error;
            ShowMessageEx(main, detail, mkError, mbsOK);
        }
    }
    m_ui->lbExample->setText(passwords.join(u'\n'));
    // Joining without a separator tests whether all entries are empty; joined with line breaks,
    // five empty phrases would still give four characters and hide the "<нет>" text.
    m_ui->lbPhraseExample->setText(
        phrases.isEmpty() || phrases.join(QString()).isEmpty() ? QStringLiteral("<нет>") : phrases.join(u'\n'));
}

void TfPassGeneratorEditRec::sbtnCalcNameClick()
{
    // The name is built according to the type, and without a known one PassGeneratorName would
    // return an empty text that replaces the current name.
    if (!TableEdit().FieldByName(QStringLiteral("PassGeneratorTypeID"))->HasValue()) {
        ShowMessageBox(QStringLiteral("Необходимо выбрать тип генератора паролей"), mkInformation, mbsOK);
        return;
    }
    SetComponentValue(m_ui->edtName, PassGeneratorName(PassDataFromRecord(TableEdit())), true);
}

void TfPassGeneratorEditRec::edtMainDictionaryPathBrowseClick()
{
    BrowseDictionary(QStringLiteral("MainDictionaryPath"));
}

void TfPassGeneratorEditRec::edtVerbDictionaryPathBrowseClick()
{
    BrowseDictionary(QStringLiteral("VerbDictionaryPath"));
}

void TfPassGeneratorEditRec::BrowseDictionary(const QString& field)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("Open"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*.*)")});
    // A name typed without an extension gets this one, so "words" becomes "words.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    // The dialog is left in its default mode, which also accepts names of files that do not exist,
    // hence the separate check. It rejects folders as well.
    if (!QFileInfo(file).isFile()) {
        ShowMessageEx(QStringLiteral("Файл не найден"), file, mkWarning, mbsOK);
        return;
    }
    // The absolute path keeps the setting independent of the program's working directory.
    SetField(field, QFileInfo(file).absoluteFilePath());
    ShowExamples();
}

void TfPassGeneratorEditRec::ClearDictionary(const QString& field)
{
    SetField(field, QString());
    // The examples are refreshed explicitly after the path is emptied, as BrowseDictionary does
    // after setting one.
    ShowExamples();
}
