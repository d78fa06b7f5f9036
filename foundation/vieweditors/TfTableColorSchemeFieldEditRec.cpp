/*
 * Lets the user edit one colour rule on the dialog's own copy, Rule, while each colour is held as
 * a property of its swatch label. The caller sets View and Connection, fills the copy through
 * SetField and then calls one of the Prepare methods, which load the controls from it. Clicks on
 * swatches and toggled boxes change just the controls and the example rows; Rule is written in
 * ExecuteOk after ValidateInput agrees. OK and Cancel both leave through done, which empties the
 * pick list that Prepare filled.
 */
#include "foundation/vieweditors/TfTableColorSchemeFieldEditRec.h"

#include "foundation/core/RColors.h"
#include "foundation/message/RMessage.h"
#include "foundation/vieweditors/TRViewConditionPanel.h"
#include "ui_TRViewConditionPanel.h"
#include "ui_TfTableColorSchemeFieldEditRec.h"

#include <QColorDialog>
#include <QMouseEvent>

namespace {

// QLabel has no click signal, so this filter turns a left-button release delivered to a swatch
// into a call. The swatch is its parent and deletes it, so nobody else has to keep the pointer.
class TSwatchClick : public QObject {
public:
    TSwatchClick(QObject* parent, std::function<void()> click) : QObject(parent), m_click(std::move(click)) { }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            m_click();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_click;
};

void paintPanel(QLabel* label, TColor back, TColor text)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, ColorToQColor(back));
    p.setColor(QPalette::WindowText, ColorToQColor(text));
    label->setPalette(p);
}

} // namespace

TfTableColorSchemeFieldEditRec::TfTableColorSchemeFieldEditRec(QWidget* parent)
    : TRViewEditorDialog(parent), Rule(std::make_unique<TTableViewColorSchemeField>()),
      ui(new Ui::TfTableColorSchemeFieldEditRec)
{
    ui->setupUi(this);
    ChooseColor = [this](const QColor& initial) {
        return QColorDialog::getColor(initial, this, QString(), QColorDialog::ColorDialogOptions());
    };
    // The order is fixed: Prepare and ExecuteOk match these rows by position with the five colours
    // of the rule, so a new row needs a place in both. Default points at the global grid colour
    // instead of copying it, so a later change of that colour is seen at the next read.
    m_rows = {
        {"TextColor", ui->sbtnTextColor, ui->shpTextColor, ui->chbxTextColor, &GridTextColor},
        {"SelectedTextColor", ui->sbtnSelectedTextColor, ui->shpSelectedTextColor, ui->chbxSelectedTextColor,
            &GridSelectedTextColor},
        {"FirstRowColor", ui->sbtnFirstRowColor, ui->shpFirstRowColor, ui->chbxFirstRowColor, &GridFirstRowColor},
        {"SecondRowColor", ui->sbtnSecondRowColor, ui->shpSecondRowColor, ui->chbxSecondRowColor, &GridSecondRowColor},
        {"SelectedColor", ui->sbtnSelectedColor, ui->shpSelectedColor, ui->chbxSelectedColor, &GridSelectedColor},
    };
    for (const TColorRow& r : m_rows) {
        const QString name = r.Name;
        r.Swatch->installEventFilter(new TSwatchClick(r.Swatch, [this, name] { ClickSwatch(name); }));
        connect(r.Apply, &QCheckBox::toggled, this, [this] { UpdateExample(); });
    }
    connect(ui->btnDefaultColors, &QPushButton::clicked, this, [this] { DefaultColors(); });
    connect(ui->chbxUseCondition, &QCheckBox::toggled, this, [this] { UseConditionChanged(); });
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { ExecuteOk(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallKeys();
}

TfTableColorSchemeFieldEditRec::~TfTableColorSchemeFieldEditRec() = default;

// Call it before a Prepare method, which reads the field name, type and colours from this copy.
void TfTableColorSchemeFieldEditRec::SetField(const TTableViewColorSchemeField& rule) { Rule->Assign(&rule); }

// The pointer refers into m_rows, which is filled once in the constructor, so it stays valid
// afterwards.
const TfTableColorSchemeFieldEditRec::TColorRow* TfTableColorSchemeFieldEditRec::RowOf(const QString& name) const
{
    for (const TColorRow& r : m_rows)
        if (r.Name == name)
            return &r;
    return nullptr;
}

void TfTableColorSchemeFieldEditRec::SetSwatch(const TColorRow& row, TColor color)
{
    // A swatch holds the colour it shows: a system colour (the list colours may be ones) is
    // stored with high byte 0xFF, which a rule would read back as "not set".
    const TColor shown = QColorToColor(ColorToQColor(color));
    row.Swatch->setProperty("color", qlonglong(shown));
    paintPanel(row.Swatch, shown, shown);
}

// Reads back the number SetSwatch stored in the label. An unknown name gives 0, which is also a
// valid colour number, so the result can't tell that a row is missing.
TColor TfTableColorSchemeFieldEditRec::SwatchColor(const QString& name) const
{
    const TColorRow* r = RowOf(name);
    return r ? TColor(r->Swatch->property("color").toLongLong()) : 0;
}

void TfTableColorSchemeFieldEditRec::Prepare(TRecordAction action, const QString& caption, const QString& okCaption)
{
    RecordAction = action;
    setWindowTitle(caption);
    SetOkButton(ui->btnOK, okCaption, action);
    ui->edtColorSetIndex->setEnabled(false);
    TRViewConditionPanel* p = ui->pnlCondition;
    p->FieldType = Rule->FieldType;
    p->FillValueList(Connection, View, Rule->FieldName);
    ui->lbCaption->setText(ViewFieldCaption(View, Rule->FieldName));
    ui->lbFieldType->setText(FieldTypeText(Rule->FieldType));
    // Resets the operator and value, so it has to come before ShowValue below, whose values it
    // would otherwise wipe.
    p->SetDefaults(Rule->FieldType);
    // Each swatch starts at its default, so a colour the rule leaves unset doesn't show the one
    // from the previous use of the dialog.
    for (const TColorRow& r : m_rows)
        SetSwatch(r, *r.Default);
    const TTableViewColorSchemeField& rule = *Rule;
    if (action == raAdd) {
        ui->chbxUseCondition->setChecked(false);
        ui->chbxApplyToRow->setChecked(false);
        ui->edtColorSetIndex->setValue(0);
        for (const TColorRow& r : m_rows) {
            r.Apply->setChecked(false);
            // A new rule starts with the three background colours linked and the two text colours
            // not.
            r.Link->setChecked(r.Name != "TextColor" && r.Name != "SelectedTextColor");
        }
    } else {
        p->ShowValue(rule.CompareType, rule.ValueKind, rule.Value);
        ui->chbxUseCondition->setChecked(rule.UseCondition);
        ui->chbxApplyToRow->setChecked(rule.ApplyToRow);
        ui->edtColorSetIndex->setValue(rule.ColorSetIndex);
        // Same order as m_rows, and a negative number means not set. With TextColor -1 and
        // FirstRowColor 255, the first box stays clear beside its default swatch, while the third
        // is ticked and shows 255.
        const int colors[] = {
            rule.TextColor, rule.SelectedTextColor, rule.FirstRowColor, rule.SecondRowColor, rule.SelectedColor};
        for (int i = 0; i < m_rows.size(); ++i) {
            m_rows[i].Apply->setChecked(colors[i] >= 0);
            if (colors[i] >= 0)
                SetSwatch(m_rows[i], TColor(colors[i]));
            m_rows[i].Link->setChecked(false);
        }
    }
    // setChecked signals only when the state changes, and SetSwatch doesn't signal at all, so the
    // example and the condition panel are refreshed by hand.
    UpdateExample();
    UseConditionChanged();
    ui->pcMain->setCurrentIndex(0);
}

void TfTableColorSchemeFieldEditRec::PrepareAdd()
{
    Prepare(raAdd, QStringLiteral("Добавление поля"), QStringLiteral("Добавить"));
}
void TfTableColorSchemeFieldEditRec::PrepareEdit()
{
    Prepare(raEdit, QStringLiteral("Редактирование поля"), QStringLiteral("Изменить"));
}
void TfTableColorSchemeFieldEditRec::PrepareCopy()
{
    Prepare(raCopy, QStringLiteral("Копирование поля"), QStringLiteral("Копировать"));
}

void TfTableColorSchemeFieldEditRec::UseConditionChanged()
{
    ui->pnlCondition->SetConditionEnabled(ui->chbxUseCondition->isChecked());
}

void TfTableColorSchemeFieldEditRec::UpdateExample()
{
    const auto part = [this](const QString& name, TColor fallback) {
        // The result isn't tested for null, so the names passed to this lambda must be ones listed
        // in m_rows.
        const TColorRow* r = RowOf(name);
        return r->Apply->isChecked() ? SwatchColor(name) : fallback;
    };
    const TColor text = part("TextColor", GridTextColor);
    paintPanel(ui->plExampleRow1, part("FirstRowColor", GridFirstRowColor), text);
    paintPanel(ui->plExampleRow2, part("SecondRowColor", GridSecondRowColor), text);
    paintPanel(ui->plExampleSelected, part("SelectedColor", GridSelectedColor),
        part("SelectedTextColor", GridSelectedTextColor));
}

void TfTableColorSchemeFieldEditRec::ClickSwatch(const QString& name)
{
    const TColorRow* row = RowOf(name);
    if (!row || !ChooseColor)
        return;
    const QColor chosen = ChooseColor(ColorToQColor(SwatchColor(name)));
    if (!chosen.isValid())
        return;
    const TColor color = QColorToColor(chosen);
    // The clicked swatch takes the colour whether it is linked or not. An unlinked row keeps its
    // box as it was, while linked rows get theirs ticked below.
    SetSwatch(*row, color);
    // A linked row gives the colour to every linked row, matched by name and equal tag.
    if (row->Link->isChecked())
        for (const TColorRow& r : m_rows)
            if (r.Link->isChecked() && ComponentTag(r.Swatch) == ComponentTag(row->Swatch)) {
                SetSwatch(r, color);
                r.Apply->setChecked(true);
            }
    UpdateExample();
}

void TfTableColorSchemeFieldEditRec::DefaultColors()
{
    for (const TColorRow& r : m_rows) {
        r.Apply->setChecked(false);
        SetSwatch(r, *r.Default);
    }
    UpdateExample();
}

// The checks stop at the first refusal. The first is only a question, which Yes passes; the panel
// is checked only while its condition is in use; and one colour box must be ticked, since
// otherwise all five colours of the rule would become -1.
bool TfTableColorSchemeFieldEditRec::ValidateInput()
{
    if (!ui->chbxUseCondition->isChecked() && ui->chbxApplyToRow->isChecked()) {
        if (ShowMessageEx(QStringLiteral("Не задано условие отбора строк таблицы"),
                QStringLiteral("При установленном флаге \"Применить набор цветов к строке таблице\" рекомендуется "
                               "задавать условие отбора строк. В противном случае использованный набор цветов будет "
                               "применен ко всей таблице.\r\rПродолжить выполнение операции?"),
                mkConfirmation, mbsYesNo)
            != mrYes) {
            ui->chbxUseCondition->setFocus();
            return false;
        }
    }
    if (ui->chbxUseCondition->isChecked() && !ui->pnlCondition->Validate())
        return false;
    bool any = false;
    for (const TColorRow& r : m_rows)
        any = any || r.Apply->isChecked();
    if (!any) {
        ShowMessageBox(QStringLiteral("Необходимо выбрать хотя бы один цвет"), mkWarning, mbsOK);
        m_rows.first().Apply->setFocus();
        return false;
    }
    return true;
}

void TfTableColorSchemeFieldEditRec::ExecuteOk()
{
    if (!ValidateInput())
        return;
    const TRViewConditionPanel* p = ui->pnlCondition;
    TTableViewColorSchemeField& r = *Rule;
    // The panel is read before accept, because accept runs done, which clears the pick list.
    // Operator and value are stored even when the condition is off, so the next edit shows them
    // again.
    r.CompareType = p->CompareType();
    r.ValueKind = p->ValueKind();
    r.Value = p->Value();
    r.UseCondition = ui->chbxUseCondition->isChecked();
    r.ApplyToRow = ui->chbxApplyToRow->isChecked();
    r.ColorSetIndex = ui->edtColorSetIndex->value();
    // A cleared box gives -1, the mark that Prepare tests with >= 0; a ticked one gives its
    // swatch, even if that still shows the default.
    const auto color = [this](
                           const TColorRow& row) { return row.Apply->isChecked() ? int(SwatchColor(row.Name)) : -1; };
    r.TextColor = color(m_rows[0]);
    r.SelectedTextColor = color(m_rows[1]);
    r.FirstRowColor = color(m_rows[2]);
    r.SecondRowColor = color(m_rows[3]);
    r.SelectedColor = color(m_rows[4]);
    accept();
}

void TfTableColorSchemeFieldEditRec::done(int result)
{
    ui->pnlCondition->ClearValueList();
    TRViewEditorDialog::done(result);
}

TfTableColorSchemeFieldEditRec* EnsureTableColorSchemeFieldEditRecForm()
{
    return EnsureViewEditorForm<TfTableColorSchemeFieldEditRec>();
}
