/*
 * Runs the dialog that adds, edits, copies or deletes a table record. FormCreate gathers the
 * tagged controls once and BindFields ties them to the model's fields; a Prepare method then sets
 * the action, loads or defaults the values and shows them. What the user changes returns through
 * ChangeField into the fields, and Execute checks them, writes in a transaction and tells the
 * owner through callbacks. Two flags steer this: ChangeEventsEnabled keeps values set by code from
 * counting as input, and Initialized holds back labels and status while values are being filled.
 */
#include "foundation/recordform/RFormEditRec.h"

#include "foundation/core/RColors.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/forms/RShownSize.h"
#include "foundation/messagedialog/RHandleException.h"
#include "foundation/message/RMessage.h"
#include "foundation/controls/RDBControls.h"
#include "foundation/controls/TextLimit.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// How many characters a text column holds; 0 where it is no text column or holds any number.
int textLength(const TTableEditField* field)
{
    // A null field, which a control without a plain field name match has, counts as 0 too, and a
    // negative Size is raised to 0.
    return field && (field->FieldType == teftString || field->FieldType == teftTrimString) ? qMax(0, int(field->Size))
                                                                                           : 0;
}

const TColor kLockedColor = 0x808080;

// Deleting and raNone fall outside, so SetComponentsState locks their controls. raCurrent is
// editable here, though showEvent doesn't send the focus to its fields.
bool editableAction(TRecordAction a)
{
    return a == raCurrent || a == raAdd || a == raEdit || a == raMultiEdit || a == raCopy;
}

// All three groups are compared because setColor without a group sets all three; a difference in
// just one would otherwise be missed.
bool holdsColor(const QPalette& p, QPalette::ColorRole role, const QColor& c)
{
    return p.color(QPalette::Active, role) == c && p.color(QPalette::Inactive, role) == c
        && p.color(QPalette::Disabled, role) == c;
}

// The colour goes into both roles, so one helper serves labels as well as check boxes and group
// boxes. The early return also asks for a palette of the widget's own: a colour that merely
// happens to be inherited is still set, or it would change with the parent's.
void setTextColor(QWidget* w, TColor color)
{
    const QColor c = ColorToQColor(color);
    // Labels keep their colour from one record to the next; a palette set again costs a
    // style pass on the widget even when nothing changes.
    if (w->testAttribute(Qt::WA_SetPalette) && holdsColor(w->palette(), QPalette::WindowText, c)
        && holdsColor(w->palette(), QPalette::ButtonText, c))
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

QString quoted(const QString& s) { return u'"' + s + u'"'; }
}

// Builds the parts common to record forms but binds nothing. A derived form adds its controls
// after this constructor, so they are gathered later, when Prepare or showEvent first calls
// FormCreate.
TRFormEditRec::TRFormEditRec(QWidget* parent) : TRBaseFormEditRec(parent), m_table(std::make_unique<::TTableEdit>())
{
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Made without a parent; addTab below gives it to the page control.
    tbshMain = new QWidget();
    tbshMain->setObjectName(QStringLiteral("tbshMain"));
    PageControl->addTab(tbshMain, QStringLiteral("Основные"));
    btnExecute = new QPushButton(QStringLiteral("OK"), this);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    btnExecute->setDefault(true);
    btnExecute->setMinimumSize(100, 32);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setMinimumSize(100, 32);
    lbExecute = new QLabel(this);
    lbExecute->setObjectName(QStringLiteral("lbExecute"));
    lbRecID = new QLabel(this);
    lbRecID->setObjectName(QStringLiteral("lbRecID"));
    imgEmpty = new QLabel(this);
    imgEmpty->setObjectName(QStringLiteral("imgEmpty"));
    imgEmpty->setFixedSize(32, 32);
    // Never shown itself: its pixmap is the picture an image control gets when the field has none.
    imgEmpty->hide();

    auto* bottom = new QHBoxLayout();
    bottom->addWidget(lbExecute);
    bottom->addWidget(lbRecID);
    bottom->addStretch();
    bottom->addWidget(btnExecute);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);

    connect(btnExecute, &QPushButton::clicked, this, &TRFormEditRec::Execute);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TRFormEditRec::~TRFormEditRec() = default;

// Works once, guarded by m_created, because both Prepare and showEvent call it and a second pass
// would connect each control twice. Controls made after the first call are neither bound nor
// filtered.
void TRFormEditRec::FormCreate()
{
    if (m_created)
        return;
    m_created = true;
    ChangeEventsEnabled = true;
    Initialized = true;
    // The filter sits on the form and on all its child widgets, so that keys are seen whichever of
    // them has the focus.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) {
        w->installEventFilter(this);
        // A tab sheet's tag says when the sheet is shown; the sheet is no bound control.
        if (ComponentTag(w) <= 0 || PageControl->indexOf(w) >= 0)
            continue;
        const TBoundKind kind = BoundKindOf(w);
        // Stored before the append, so the size is the index the new entry will get. m_bound and
        // m_bindings must keep growing together, as BindingOf uses this index for the second list.
        m_bindingIndex.insert(w, m_bound.size());
        m_bound.append(w);
        m_bindings.append({w, FieldNameOf(w->objectName()), SplitComponentName(w->objectName()), kind});
        m_fieldsBound = false;
        // Such a control is still bound and shown with the record, but its changes don't reach
        // ChangeField by themselves.
        if (w->property("ownChangeHandler").toBool())
            continue;
        auto change = [this, w] { ChangeField(w); };
        switch (kind) {
        case TBoundKind::Edit:
        case TBoundKind::MaskedEdit:
            connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, this, change);
            break;
        case TBoundKind::LookupCombo:
            connect(static_cast<TRLookupCombo*>(w), &TRLookupCombo::keyValueChanged, this, change);
            break;
        case TBoundKind::DateEdit:
            connect(static_cast<TRDateEdit*>(w), &TRDateEdit::changed, this, change);
            break;
        case TBoundKind::SpinEdit:
            if (auto* spin = qobject_cast<QSpinBox*>(w))
                connect(spin, &QSpinBox::valueChanged, this, change);
            else
                connect(static_cast<QDoubleSpinBox*>(w), &QDoubleSpinBox::valueChanged, this, change);
            break;
        case TBoundKind::Memo:
            if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
                connect(memo, &QPlainTextEdit::textChanged, this, change);
            else
                connect(static_cast<QTextEdit*>(w), &QTextEdit::textChanged, this, change);
            break;
        case TBoundKind::ComboDropDown:
            connect(static_cast<QComboBox*>(w), &QComboBox::editTextChanged, this, change);
            break;
        case TBoundKind::ComboList:
            connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, this, change);
            break;
        // clicked comes from the user and not from setChecked, so a value set by code never looks
        // like input here, whatever ChangeEventsEnabled says.
        case TBoundKind::CheckBox:
        case TBoundKind::RadioButton:
            connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this, change);
            break;
        case TBoundKind::Slider:
            connect(static_cast<QAbstractSlider*>(w), &QAbstractSlider::valueChanged, this, change);
            break;
        default:
            break;
        }
    }
}

// Searches bound controls only; an untagged control gives null even if the name fits.
QWidget* TRFormEditRec::FindComponent(const QString& name) const
{
    for (QWidget* w : m_bound)
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// A control meant for a field that names none would be left out of every record unseen: a
// renamed column or control is reported once for each table model assigned.
void TRFormEditRec::BindFields() const
{
    // Lookups are kept until AssignTableEdit or a newly bound control clears the flag, so the
    // frequent callers cost nothing.
    if (m_fieldsBound)
        return;
    QStringList unbound;
    for (TBinding& b : m_bindings) {
        // Two lookups, since a name may or may not carry a role: lbShortNameInfo looks for
        // ShortNameInfo here and for ShortName below. For a name without a role both give the same
        // field.
        b.Field = m_table->FindField(b.FieldName);
        b.SplitField = m_table->FindField(b.Split.FieldName);
        if (!b.Field && !b.SplitField && ExpectsField(b.Kind, b.Split) && !b.Widget->property("ownValue").toBool())
            unbound << b.Widget->objectName();
    }
    // Set before the throw, so the report comes once and later calls go on with the unmatched
    // controls left at null.
    m_fieldsBound = true;
    // A model without fields raises no report, as then every control would be on the list.
    if (!unbound.isEmpty() && m_table->FieldCount() > 0)
        throw Exception(QStringLiteral("Элементы формы \"") + objectName()
            + QStringLiteral("\" не связаны с полями таблицы \"") + m_table->Caption + QStringLiteral("\": ")
            + unbound.join(QStringLiteral(", ")));
}

// Gives null for a control that was not gathered. It may throw through BindFields, and the pointer
// holds as long as m_bindings doesn't grow.
const TRFormEditRec::TBinding* TRFormEditRec::BindingOf(const QWidget* component) const
{
    const auto found = m_bindingIndex.constFind(component);
    if (found == m_bindingIndex.constEnd())
        return nullptr;
    BindFields();
    return &m_bindings.at(*found);
}

// Goes by the plain name, and so decides whose value a control shows. A control that isn't bound
// is looked up by name on the spot; the component must not be null.
TTableEditField* TRFormEditRec::FieldOf(const QWidget* component) const
{
    if (const TBinding* b = BindingOf(component))
        return b->Field;
    return m_table->FindField(FieldNameOf(component->objectName()));
}

// Goes by the name without its role: for btnOwnerClear this is Owner, where FieldOf looks for
// OwnerClear.
TTableEditField* TRFormEditRec::SplitFieldOf(const QWidget* component) const
{
    if (const TBinding* b = BindingOf(component))
        return b->SplitField;
    return m_table->FindField(SplitComponentName(component->objectName()).FieldName);
}

// The model's fields are made anew: the bindings look them up again.
void TRFormEditRec::AssignTableEdit(const ::TTableEdit& source)
{
    m_table->Assign(source);
    // Until the next lookup the bindings still point at the old fields. Code that uses Field or
    // SplitField therefore calls BindFields or BindingOf first.
    m_fieldsBound = false;
}

// ---- preparing

void TRFormEditRec::Prepare(
    TRecordAction action, int id, const QString& suffix, const QString& okCaption, bool fill, bool assigned)
{
    // The order counts: the controls must be bound before anything is set on them, the action
    // decides sheets and locks in InitComponents, and FillComponents loads by RecordID.
    FormCreate();
    RecordID = id;
    RecordAction = action;
    m_succeeded = raNone;
    setWindowTitle(quoted(m_table->Caption) + suffix);
    btnExecute->setText(okCaption);
    InitComponents();
    if (fill)
        FillComponents();
    else
        ClearComponents();
    // Comes after the values are shown, so that the marks are those the caller asked for, whatever
    // loading did to them. Labels are coloured last because in editing their colour depends on
    // these marks.
    m_table->SetAssigned(assigned);
    UpdateFieldLabels();
}

// The id is not that of the new record. It stays in RecordID until DoAdd replaces it, and is then
// passed to OnAdd as the previous one.
void TRFormEditRec::PrepareAdd(int id)
{
    Prepare(raAdd, id, QStringLiteral(": добавление записи"), QStringLiteral("Добавить"), false, true);
}

void TRFormEditRec::PrepareEdit(int id)
{
    Prepare(raEdit, id, QStringLiteral(": редактирование записи"), QStringLiteral("Изменить"), true, false);
}

// With the IDs 5, 8 and 9 RecordID becomes 5 and the status shows "ID: [3]". No record is loaded:
// the fields start from defaults and unassigned. An empty list gives raNone, which locks the
// controls and makes Execute write nothing.
void TRFormEditRec::PrepareMultiEdit(const TIntValues& ids)
{
    RecordIDs = ids;
    Prepare(ids.isEmpty() ? raNone : raMultiEdit, ids.isEmpty() ? 0 : ids.first(),
        QStringLiteral(": мультиредактирование"), QStringLiteral("Изменить"), false, false);
}

void TRFormEditRec::PrepareDelete(int id)
{
    Prepare(raDelete, id, QStringLiteral(": удаление записи"), QStringLiteral("Удалить"), true, false);
}

void TRFormEditRec::PrepareCopy(int id)
{
    // Loads the source record and marks its fields as assigned, as for a new one. RecordID remains
    // the source until the copy is written.
    Prepare(raCopy, id, QStringLiteral(": копирование записи"), QStringLiteral("Копировать"), true, true);
}

// A form with FormParamDefault off keeps its own colours and marker setting. For the others this
// also takes back the markers that a refused save switched on.
void TRFormEditRec::ApplyDefaultParams()
{
    if (!FormParamDefault)
        return;
    FillMarkerVisible = FormEditRecDefaults.FillMarkerVisible;
    FillMarkerColor = FormEditRecDefaults.FillMarkerColor;
    FieldLabelDefaultColor = FormEditRecDefaults.FieldLabelDefaultColor;
    FieldLabelAddColor = FormEditRecDefaults.FieldLabelAddColor;
    FieldLabelEditColor = FormEditRecDefaults.FieldLabelEditColor;
    FieldLabelChangedColor = FormEditRecDefaults.FieldLabelChangedColor;
}

void TRFormEditRec::InitComponents()
{
    // SetComponentsState and UpdateStatus do nothing while this is false.
    Initialized = true;
    ApplyDefaultParams();
    btnExecute->setProperty("glyph", EditActionGlyphIndex(RecordAction));
    for (int i = 0; i < PageControl->count(); ++i) {
        // On a sheet the tag has another meaning than on a control: 1 hides it when adding and in
        // multi-editing, 2 also when copying, 0 always shows it. With any other tag the visibility
        // is left alone.
        const int tag = ComponentTag(PageControl->widget(i));
        if (tag == 1)
            PageControl->setTabVisible(i, RecordAction != raAdd && RecordAction != raMultiEdit);
        else if (tag == 2)
            PageControl->setTabVisible(
                i, RecordAction != raAdd && RecordAction != raMultiEdit && RecordAction != raCopy);
        else if (tag == 0)
            PageControl->setTabVisible(i, true);
    }
    // Runs before the states are set, so a handler can still change which fields are editable; the
    // one after them can override single controls.
    if (OnBeforeInitComponent)
        OnBeforeInitComponent();
    SetComponentsState();
    if (OnAfterInitComponent)
        OnAfterInitComponent();
    UpdateStatus();
}

void TRFormEditRec::SetComponentsState()
{
    if (!Initialized)
        return;
    BindFields();
    for (const TBinding& b : std::as_const(m_bindings)) {
        QWidget* w = b.Widget;
        const TBoundKind kind = b.Kind;
        // Captions and pictures are never switched off; a caption must stay able to take a double
        // click.
        if (IsLabelKind(kind))
            continue;
        const TTableEditField* split = b.SplitField;
        // Uses the split field, so companions follow their field: if Owner is not editable,
        // btnOwnerClear is locked with it. A control without a field goes by the action alone.
        const bool editable = editableAction(RecordAction) && !(split && !split->Editable);
        const TTableEditField* field = b.Field;
        switch (kind) {
        case TBoundKind::Edit:
        case TBoundKind::Memo:
        case TBoundKind::MaskedEdit:
            SetControlReadOnly(w, editable ? int(raEdit) : int(raNone));
            // A reference is picked with the companion buttons, never typed.
            if (kind != TBoundKind::MaskedEdit && field && field->FieldType == teftReference)
                w->setProperty("readOnly", true);
            // Masked edits are left out because a mask sets the length itself. A memo is given 0
            // as well, for a column that holds any number of characters.
            if (auto* edit = qobject_cast<QLineEdit*>(w); edit && kind == TBoundKind::Edit && textLength(field) > 0)
                edit->setMaxLength(textLength(field));
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(w); memo && kind == TBoundKind::Memo)
                SetMemoMaxLength(memo, textLength(field));
            break;
        case TBoundKind::LookupCombo:
            SetControlReadOnly(w, editable ? int(raEdit) : int(raNone));
            // A locked reference is switched off, so that it shows it cannot be chosen.
            w->setEnabled(editable);
            if (field)
                static_cast<TRLookupCombo*>(w)->SetEmptyText(field->NullText);
            break;
        case TBoundKind::ComboDropDown:
            w->setEnabled(editable);
            // No more can be typed than the column keeps, as in a line edit bound to it.
            if (auto* edit = static_cast<QComboBox*>(w)->lineEdit(); edit && textLength(field) > 0)
                edit->setMaxLength(textLength(field));
            break;
        default:
            w->setEnabled(editable);
            break;
        }
    }
}

void TRFormEditRec::ShowAllValues()
{
    // ShowValue replaces the picture for 0 and 1 only, so -1 redraws the one the field already
    // holds.
    const QVariant keepPicture = -1;
    BindFields();
    for (const TBinding& b : std::as_const(m_bindings)) {
        TTableEditField* f = b.Field;
        if (!f)
            continue;
        // Without this each value shown would come back through ChangeField as if the user had
        // typed it.
        ChangeEventsEnabled = false;
        if (b.Kind == TBoundKind::Image)
            ShowValue(b.Widget, b.Kind, *f, keepPicture, f->Picture);
        else
            ShowValue(b.Widget, b.Kind, *f, f->Value, QImage());
        ChangeEventsEnabled = true;
    }
}

void TRFormEditRec::ClearComponents()
{
    // Keeps labels and status still when a handler below calls for them; Prepare brings them up to
    // date afterwards.
    Initialized = false;
    m_table->SetDefaults();
    if (OnBeforeClearComponent)
        OnBeforeClearComponent();
    // After the first handler, so the defaults it changed in the fields are what the controls
    // show.
    ShowAllValues();
    if (OnAfterClearComponent)
        OnAfterClearComponent();
    Initialized = true;
}

void TRFormEditRec::FillComponents()
{
    Initialized = false;
    // RecordID must already be set. The handler that follows sees the loaded values and can alter
    // them before they are shown.
    m_table->LoadByID(RecordID);
    if (OnBeforeFillComponent)
        OnBeforeFillComponent();
    ShowAllValues();
    if (OnAfterFillComponent)
        OnAfterFillComponent();
    Initialized = true;
}

// ---- values

void TRFormEditRec::SetComponentValue(QWidget* component, const QVariant& value, bool notify, const QImage& picture)
{
    // A null or untagged control, or one without a field, is passed over without a message.
    if (!component || ComponentTag(component) <= 0)
        return;
    TTableEditField* f = FieldOf(component);
    if (!f)
        return;
    // With notify on, the control's signals reach ChangeField and the form's handler as if the
    // user had made the change. Afterwards events are on again, whichever was asked for.
    ChangeEventsEnabled = notify;
    ShowValue(component, BoundKindOf(component), *f, value, picture);
    ChangeEventsEnabled = true;
    UpdateFieldLabels();
    UpdateStatus();
}

void TRFormEditRec::ShowValue(
    QWidget* component, TBoundKind kind, TTableEditField& f, const QVariant& value, const QImage& picture)
{
    // For pictures the value is a command: 0 removes the picture, 1 takes the given one, anything
    // else keeps what is there.
    if (kind == TBoundKind::Image) {
        if (value.toInt() == 0)
            f.Picture = QImage();
        else if (value.toInt() == 1)
            f.Picture = picture;
        // Brought in line with the picture before showing, which picks the picture or the empty
        // one by whether the field has a value.
        f.SetImageFlag(!f.Picture.isNull());
        ShowFieldValue(component, f, f.Picture, imgEmpty->pixmap().toImage());
        return;
    }
    // The value comes first, then its display text, then the control, because ShowFieldValue reads
    // the display text from the field.
    f.SetValue(value);
    // A reference without a value names no row: its text is empty without asking the database.
    if (f.LookupType == teltSQL && !f.HasValue())
        f.SetDisplayValue(QString());
    else if (f.LookupType != teltNone)
        m_table->RefreshDisplayValue(f.Name);
    ShowFieldValue(component, f, QImage(), QImage());
}

// The opposite way of ShowValue: control to field. It doesn't set the control again, so the cursor
// stays where the user is typing. Without a field, or for a kind that carries no value, nothing
// changes.
void TRFormEditRec::ReadComponentValue(QWidget* component)
{
    TTableEditField* f = FieldOf(component);
    QVariant value;
    if (!f || !ReadControlValue(component, *f, value))
        return;
    f->SetValue(value);
    if (f->LookupType != teltNone)
        m_table->RefreshDisplayValue(f->Name);
}

// The single entry for changes made in controls, connected in FormCreate and also called for a
// double click on a caption. It returns at once while values are being shown by code.
void TRFormEditRec::ChangeField(QWidget* sender)
{
    if (!ChangeEventsEnabled || !sender)
        return;
    // Any change ends the finished state, so after a copy the status goes from "Скопирована" back
    // to "Копирование".
    Done = false;
    m_succeeded = raNone;
    ReadComponentValue(sender);
    if (OnAfterChangeField) {
        const TTableEditField* f = FieldOf(sender);
        // The handler runs after the field has the new value; a control without a field hands over
        // an invalid QVariant.
        OnAfterChangeField(sender, FieldNameOf(sender->objectName()), f ? f->Value : QVariant());
    }
    UpdateFieldLabels();
    UpdateStatus();
}

// Switches by hand whether a field counts as assigned, for example to include a field in
// multi-editing without retyping its value. Only captions with the Info role and editable fields
// react.
void TRFormEditRec::FieldLabelsDblClick(QWidget* sender)
{
    if (!sender || ComponentTag(sender) <= 0)
        return;
    const TSplitName split = SplitComponentName(sender->objectName());
    TTableEditField* f = m_table->FindField(split.FieldName);
    if (split.Role != QLatin1String("Info") || !f || !f->Editable)
        return;
    f->Assigned = !f->Assigned;
    // Switching on looks for an editor named with "edt", so lbShortNameInfo finds edtShortName and
    // takes its present value through ChangeField. Without such an editor, or when switching off,
    // only the mark changes.
    QWidget* editor = f->Assigned ? findChild<QWidget*>(QStringLiteral("edt") + f->Name) : nullptr;
    if (editor) {
        ChangeEventsEnabled = true;
        ChangeField(editor);
    } else {
        UpdateFieldLabels();
        UpdateStatus();
    }
}

// ---- labels, markers, status

void TRFormEditRec::UpdateFieldLabels()
{
    if (!Initialized)
        return;
    BindFields();
    for (const TBinding& b : std::as_const(m_bindings)) {
        QWidget* w = b.Widget;
        const TSplitName& split = b.Split;
        const TTableEditField* f = b.SplitField;
        if (!f)
            continue;
        // This colour remains for deleting, copying and viewing; when editing, the assigned mark
        // tells changed fields from untouched ones.
        TColor color = FieldLabelDefaultColor;
        if (RecordAction == raAdd)
            color = FieldLabelAddColor;
        else if (RecordAction == raEdit || RecordAction == raMultiEdit)
            color = f->Assigned ? FieldLabelChangedColor : FieldLabelEditColor;
        const TBoundKind kind = b.Kind;
        if (kind == TBoundKind::Label && split.Role == QLatin1String("Info")) {
            auto* label = static_cast<QLabel*>(w);
            setTextColor(label, color);
            // A label that still shows its own object name was given no text, so it takes the
            // field's caption; once replaced, the text is not touched again.
            if (label->text() == label->objectName())
                label->setText(f->Caption);
        } else if (kind == TBoundKind::CheckBox || kind == TBoundKind::RadioButton || kind == TBoundKind::GroupBox) {
            setTextColor(w, color);
        }
    }
}

void TRFormEditRec::UpdateFillMarkers()
{
    if (!Initialized)
        return;
    BindFields();
    for (const TBinding& b : std::as_const(m_bindings)) {
        QWidget* w = b.Widget;
        const TSplitName& split = b.Split;
        if (split.Role != QLatin1String("Fill") || b.Kind != TBoundKind::Label || !b.SplitField)
            continue;
        setTextColor(w, RecordAction == raDelete ? kLockedColor : FillMarkerColor);
        // Markers are hidden or shown together for the whole form, whether or not their fields are
        // filled.
        w->setVisible(FillMarkerVisible);
        // Caption labels placed by hand make room for the marker.
        QWidget* info = findChild<QWidget*>(QStringLiteral("lb") + split.FieldName + QStringLiteral("Info"));
        // The place is counted from the marker, not from the caption, so repeated calls don't add
        // up: with the marker at 10 the caption stands at 18, or at 10 when markers are hidden.
        // Inside a layout the layout would undo the move.
        if (info && (!info->parentWidget() || !info->parentWidget()->layout()))
            info->move(w->x() + (FillMarkerVisible ? 8 : 0), info->y());
    }
}

void TRFormEditRec::UpdateStatus()
{
    if (!Initialized)
        return;
    QString text;
    TColor color = 0;
    // After an add that leaves the form open for editing, RecordAction is already raEdit; Done and
    // m_succeeded still let the status say the record was created, until the next change clears
    // them.
    if (Done && m_succeeded == raAdd) {
        text = QStringLiteral("Создана");
        color = 0x008000;
    } else if (Done && m_succeeded == raCopy) {
        text = QStringLiteral("Скопирована");
        color = 0x800000;
    } else {
        switch (RecordAction) {
        case raAdd:
            text = QStringLiteral("Создание");
            break;
        case raEdit:
        case raMultiEdit:
            text = QStringLiteral("Изменение");
            break;
        case raDelete:
            text = QStringLiteral("Удаление");
            break;
        case raCopy:
            text = QStringLiteral("Копирование");
            break;
        default:
            break;
        }
    }
    lbExecute->setText(text);
    setTextColor(lbExecute, color);
    lbRecID->setText(RecordAction == raMultiEdit ? QStringLiteral("ID: [") + QString::number(RecordIDs.size()) + u']'
                                                 : QStringLiteral("ID: ") + QString::number(RecordID));
}

// ---- focus

bool TRFormEditRec::CanFocusField(QWidget* c) const
{
    // Visibility is judged relative to the form, so this also works before the form is on screen.
    // Controls on a sheet that isn't current count as hidden.
    if (!c || !(c->focusPolicy() & Qt::TabFocus) || !c->isVisibleTo(this) || !c->isEnabled())
        return false;
    // A bound control follows its field, so a read-only one is skipped even though it is enabled.
    if (const TTableEditField* f = FieldOf(c); f && ComponentTag(c) > 0)
        return f->Editable;
    return true;
}

void TRFormEditRec::FocusControl(QWidget* control)
{
    // The tag is the sheet's number from 1, so a control tagged 3 opens index 2; no control means
    // the first sheet. The sheet is changed before the search, as its controls are hidden until
    // then.
    const int tag = control ? ComponentTag(control) : 1;
    if (tag >= 1 && tag <= PageControl->count())
        PageControl->setCurrentIndex(tag - 1);
    // Without a control the walk starts inside the page control: at the first control of its
    // current sheet (Qt's chain is in creation order, and a sheet's controls are made after the
    // form's buttons), then on after the page control; its own tab bar never counts.
    const QTabBar* tabs = PageControl->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!control) {
        QWidget* sheet = PageControl->currentWidget();
        for (QWidget* w = PageControl->nextInFocusChain(); sheet && w && w != PageControl; w = w->nextInFocusChain())
            if (sheet->isAncestorOf(w) && CanFocusField(w)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
    }
    // The focus chain is a ring: the walk begins with the wanted control, takes the next one that
    // qualifies and ends when it is back at the start. If none qualifies the focus stays where it
    // was.
    QWidget* start = control ? control : PageControl->nextInFocusChain();
    QWidget* w = start;
    do {
        if (CanFocusField(w) && isAncestorOf(w) && w != PageControl && w != tabs) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
        w = w->nextInFocusChain();
    } while (w && w != start);
}

// Several controls may share a field; the first in binding order that Tab can reach wins, which
// passes over captions. A name that matches none leads to the form's first usable control.
void TRFormEditRec::FocusField(const QString& fieldName)
{
    for (QWidget* w : m_bound)
        if (FieldNameOf(w->objectName()) == fieldName && (w->focusPolicy() & Qt::TabFocus)) {
            FocusControl(w);
            return;
        }
    FocusControl(nullptr);
}

// ---- running

bool TRFormEditRec::Write(const QString& failureText, const std::function<bool()>& body)
{
    // A body that returns false is rolled back without a message; one that throws is rolled back
    // and reported. A failing commit ends in the same handler, so true means the changes are
    // committed.
    try {
        m_table->BeginTrans();
        if (!body()) {
            m_table->RollbackTrans();
            return false;
        }
        m_table->CommitTrans();
        return true;
    } catch (...) {
        // Described before the rollback, whose own failure is swallowed: the user should see the
        // first error, not the one that followed from it.
        const QString message = THandleException::Describe(std::current_exception()).message;
        try {
            m_table->RollbackTrans();
        } catch (...) {
        }
        ShowMessageEx(failureText, QStringLiteral("Контекст ошибки:\r") + message, mkError, mbsOK);
        return false;
    }
}

// Serves both adding and copying. For a copy, previous is the source record, so with source 7 and
// new row 21 the handler is called with 21 and 7 and can carry over what belongs to the source.
bool TRFormEditRec::DoAdd()
{
    if (!m_table->IsConnected())
        return false;
    const int previous = RecordID;
    const bool written = Write(QStringLiteral("Ошибка добавления записи"), [this, previous] {
        const int id = m_table->Insert();
        // An insert that wrote no row is a failure, never a new record.
        if (id <= 0)
            throw Exception(QStringLiteral("Запись не добавлена в таблицу \"") + m_table->Caption + u'"');
        // Set before the handler, which may rely on RecordID; an exception in the handler undoes
        // the insert and the line after Write restores the old ID.
        RecordID = id;
        if (OnAdd)
            OnAdd(id, previous);
        return true;
    });
    // A rolled-back insert leaves no row to point at.
    if (!written)
        RecordID = previous;
    return written;
}

bool TRFormEditRec::DoEdit()
{
    if (!m_table->IsConnected())
        return false;
    // Nothing to write counts as success: the form closes, but no transaction is opened and the
    // edit handlers are not called.
    if (!m_table->IsModified())
        return true;
    // Lives outside the body so that it survives the rollback; the list is refreshed only when the
    // transaction has ended.
    bool gone = false;
    const bool written = Write(QStringLiteral("Ошибка изменения записи"), [this, &gone] {
        if (OnBeforeEdit)
            OnBeforeEdit();
        m_table->Update(RecordID);
        // Another user may have deleted the record meanwhile: then nothing was written.
        gone = !RecordExists(*m_table, RecordID);
        if (gone)
            throw Exception(RecordMissingText(*m_table, RecordID) + QStringLiteral(" Изменения не сохранены."));
        if (OnEdit)
            OnEdit();
        return true;
    });
    // The list shows what is left; the form keeps what was typed.
    if (gone && OnRefreshTable)
        OnRefreshTable(1, 0);
    return written;
}

bool TRFormEditRec::DoDelete()
{
    if (!m_table->IsConnected())
        return false;
    return Write(QStringLiteral("Ошибка удаления записи"), [this] {
        m_table->Delete(RecordID);
        // Runs in the same transaction, so an exception here brings the deleted row back.
        if (OnDelete)
            OnDelete();
        return true;
    });
}

void TRFormEditRec::FinishWith(int result) { done(result); }

// Stops at the first enabled date edit that isn't valid. It gets the focus first, which also opens
// its sheet, and CheckDate then gives the answer. Disabled ones are skipped, since the user
// couldn't correct them.
bool TRFormEditRec::CheckDates()
{
    for (const TBinding& b : std::as_const(m_bindings))
        if (b.Kind == TBoundKind::DateEdit && b.Widget->isEnabled()) {
            auto* date = static_cast<TRDateEdit*>(b.Widget);
            if (!date->IsValid()) {
                FocusControl(date);
                return date->CheckDate();
            }
        }
    return true;
}

// Goes from checks to a possible veto, the write, the callbacks and at last the closing. A refusal
// on the way returns before anything is written and leaves the form open.
void TRFormEditRec::Execute()
{
    // Kept apart because PrepareEdit below changes RecordAction, while the rest must still treat
    // this run as an add.
    const TRecordAction action = RecordAction;
    if (action == raAdd || action == raEdit || action == raMultiEdit || action == raCopy) {
        if (!CheckDates())
            return;
        // The form's own check runs only when the table's has passed. After either refusal the
        // focus follows ErrorField as it stands then.
        if (!m_table->CheckValues() || (OnCheck && !OnCheck())) {
            FocusField(m_table->ErrorField);
            // A refused save shows what is required, whatever the setting; the next opening takes
            // the setting again.
            FillMarkerVisible = true;
            UpdateFillMarkers();
            return;
        }
    }
    if (action == raAdd || action == raCopy) {
        // A copy passes 0 like an add and not its source's ID, because it will be a row of its
        // own.
        if (!m_table->CheckUniques(0) || (OnCheckAdd && !OnCheckAdd())) {
            FocusField(m_table->ErrorField);
            return;
        }
    } else if (action == raEdit) {
        if (!m_table->CheckUniques(RecordID) || (OnCheckEdit && !OnCheckEdit())) {
            FocusField(m_table->ErrorField);
            return;
        }
    }
    // A multi-edit without a single field set would change nothing, so the user is told and the
    // form stays open.
    if (action == raMultiEdit && !m_table->HasChanges(true)) {
        ShowMessageEx(QStringLiteral("Не заданы значения полей"),
            QStringLiteral("Для выполнения операции множественного редактирования необходимо задать "
                           "значение хотя бы одного поля"),
            mkInformation, mbsOK);
        return;
    }
    if (action == raDelete && (!m_table->CheckDelete(RecordID) || (OnCheckDelete && !OnCheckDelete())))
        return;
    // The handler can clear this by reference; it is asked after all checks and before the first
    // write.
    bool canExecute = true;
    if (OnBeforeExecute)
        OnBeforeExecute(canExecute);
    if (!canExecute)
        return;

    Done = false;
    // Whether the write succeeded, kept apart from Done: on a form that stays open, a control
    // the focus leaves may report a change of the new record (and clear Done) before the opener
    // is told about the record.
    bool written = false;
    bool close = false;
    switch (action) {
    case raAdd:
        written = DoAdd();
        Done = written;
        // A form with dependent data stays open and turns to editing the row just made, so that
        // the data can be attached to it.
        if (written && SubDataContain) {
            PrepareEdit(RecordID);
            if (m_table->FieldCount() > 0)
                FocusField(m_table->GetField(0)->Name);
            else
                FocusControl(nullptr);
        } else {
            close = written;
        }
        break;
    case raEdit:
        Done = written = DoEdit();
        close = written;
        break;
    case raMultiEdit:
        // Nothing is written here for several records; the form only reports success and closes
        // with the values still in its fields.
        Done = written = true;
        close = true;
        break;
    case raDelete:
        Done = written = DoDelete();
        close = written;
        break;
    case raCopy:
        // The form stays open after a copy. RecordID is now the new row, so pressing the button
        // again inserts another one and passes this row as the previous.
        Done = written = DoAdd();
        break;
    default:
        break;
    }
    if (written) {
        // Set after the switch, since PrepareEdit resets it to raNone on the way.
        m_succeeded = action;
        if (OnRefreshTable) {
            // New rows are reported with their ID, edited and deleted ones without; a multi-edit
            // asks for no refresh here.
            if (action == raAdd || action == raCopy)
                OnRefreshTable(2, RecordID);
            else if (action == raEdit || action == raDelete)
                OnRefreshTable(1, 0);
        }
        if (OnAfterExecute)
            OnAfterExecute();
    }
    UpdateStatus();
    // Last, so that the callbacks have run and the status is set before the dialog ends.
    if (close)
        FinishWith(QDialog::Accepted);
}

// ---- showing and keys

void TRFormEditRec::showEvent(QShowEvent* e)
{
    // For a form shown without a Prepare call; otherwise it returns at once.
    FormCreate();
    TRBaseFormEditRec::showEvent(e);
    ApplyDefaultParams();
    PageControl->setCurrentIndex(0);
    Done = false;
    m_succeeded = raNone;
    // Editing starts in the first usable field, deleting on the confirming button, and viewing on
    // the closing one.
    if (editableAction(RecordAction) && RecordAction != raCurrent)
        FocusControl(nullptr);
    else if (RecordAction == raDelete)
        btnExecute->setFocus();
    else
        btnClose->setFocus();
    UpdateFillMarkers();
    UpdateFieldLabels();
    // Paired with ReleaseShownSize in hideEvent.
    HoldShownSize(this);
}

void TRFormEditRec::hideEvent(QHideEvent* e)
{
    ReleaseShownSize(this);
    TRBaseFormEditRec::hideEvent(e);
}

// Climbs from the inner parts of a compound editor, such as the line edit in a spin box, to the
// tagged control, and stops at the form. It asks for the tag and not for m_bound, so a tagged tab
// sheet counts as well.
QWidget* TRFormEditRec::BoundAncestor(QObject* object) const
{
    for (QObject* o = object; o && o != this; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o); w && ComponentTag(w) > 0)
            return w;
    return nullptr;
}

bool TRFormEditRec::AnyListDropped() const
{
    // A menu, a calendar or a list open over the form takes the keys itself.
    if (QApplication::activePopupWidget())
        return true;
    // Catches lists that are visible without being the application's active popup.
    for (const QComboBox* combo : findChildren<QComboBox*>())
        if (combo->view() && combo->view()->isVisible())
            return true;
    return false;
}

bool TRFormEditRec::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* label = qobject_cast<QLabel*>(watched);
        // Labels with a handler of their own are left to it, as FormCreate does for changes.
        if (label && m_bound.contains(label) && !label->property("ownChangeHandler").toBool()
            && SplitComponentName(label->objectName()).Role == QLatin1String("Info")) {
            FieldLabelsDblClick(label);
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return TRBaseFormEditRec::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // False lets the key pass to its receiver, so Enter picks from the list and Escape closes the
    // list instead of the form.
    if (AnyListDropped())
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Works from any control, memos included, and comes before the date test below because Execute
    // checks the dates itself.
    if (enter && (key->modifiers() & Qt::ControlModifier)) {
        Execute();
        return true;
    }
    // A half-typed or impossible date keeps the focus where it is.
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (auto* date = qobject_cast<TRDateEdit*>(watched); date && (enter || tab) && !date->CheckDate())
        return true;
    if (enter) {
        QWidget* bound = BoundAncestor(watched);
        // Enter moves on like Tab, except in a memo, where it starts a new line. Outside bound
        // controls it passes through, so buttons still react to it.
        if (bound && BoundKindOf(bound) != TBoundKind::Memo) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

// Asks the database for a count by key and not the loaded model, so it sees a deletion made
// elsewhere. DoEdit calls it right after its update.
bool RecordExists(::TTableEdit& table, int id)
{
    return table.CountWhere(QLatin1Char('[') + table.KeyField + QStringLiteral("]=") + IntToSQL(id)) > 0;
}

// Ends with a full stop, so that a caller can add a sentence of its own, as DoEdit does.
QString RecordMissingText(const ::TTableEdit& table, int id)
{
    return QStringLiteral("Запись с ID ") + QString::number(id) + QStringLiteral(" не найдена в таблице \"")
        + table.Caption + QStringLiteral("\": вероятно, она удалена другим пользователем.");
}
