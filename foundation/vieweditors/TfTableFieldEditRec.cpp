/*
 * Edits one column on a private copy, Field: SetField makes it, PrepareEdit loads the controls
 * from it and ExecuteOk writes to it once ValidateInput passes. The caller sets View before
 * PrepareEdit and takes the result from Field after the dialog is accepted; after Cancel, Field
 * still holds what SetField gave it. The font controls follow the default-font box, which disables
 * them while ticked.
 */
#include "foundation/vieweditors/TfTableFieldEditRec.h"

#include "foundation/message/RMessage.h"
#include "ui_TfTableFieldEditRec.h"

#include <QButtonGroup>
#include <QMenu>

TfTableFieldEditRec::TfTableFieldEditRec(QWidget* parent)
    : TRViewEditorDialog(parent), Field(std::make_unique<TTableViewField>()), ui(new Ui::TfTableFieldEditRec)
{
    ui->setupUi(this);
    m_font = {ui->edtFontName, ui->edtFontSize, ui->sbtnFontBold, ui->sbtnFontItalic, ui->sbtnFontUnderline,
        ui->lbFontExample};
    m_font.Setup();
    // Exclusive, so checking one button in PrepareEdit clears the others. The ids are the
    // alignment values, with 3 for the justify button.
    auto* align = new QButtonGroup(this);
    align->setExclusive(true);
    align->addButton(ui->sbtnAlignLeft, taLeftJustify);
    align->addButton(ui->sbtnAlignRight, taRightJustify);
    align->addButton(ui->sbtnAlignCenter, taCenter);
    align->addButton(ui->sbtnAlignJustify, 3);
    auto* widths = new QMenu(QStringLiteral("Ширина поля"), this);
    widths->setTitle(QStringLiteral("Ширина поля"));
    // Each preset is at or above the minimum of 30 that ValidateInput asks for.
    for (int w : {30, 40, 60, 80, 100, 120, 140, 160, 200, 240, 300, 400})
        widths->addAction(QString::number(w), this, [this, w] { ui->edtWidth->setValue(w); });
    ui->sbtnWidthMenu->setMenu(widths);
    // Changes the edit box only; Field->Caption waits for OK. Field is read at the moment of the
    // click, since SetField replaces the object.
    MakeLinkLabel(ui->lbNameSetDefault, [this] { ui->edtCaption->setText(Field->DefaultCaption); });
    connect(ui->chbxFontDefault, &QCheckBox::toggled, this, [this] { FontDefaultChanged(); });
    connect(ui->edtFontName, &QComboBox::currentIndexChanged, this, [this] { m_font.UpdateSample(); });
    connect(ui->edtFontSize, &QComboBox::currentIndexChanged, this, [this] { m_font.UpdateSample(); });
    for (QAbstractButton* b : {ui->sbtnFontBold, ui->sbtnFontItalic, ui->sbtnFontUnderline})
        connect(b, &QAbstractButton::toggled, this, [this] { m_font.UpdateSample(); });
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { ExecuteOk(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallKeys();
}

TfTableFieldEditRec::~TfTableFieldEditRec() = default;

void TfTableFieldEditRec::SetField(const TTableViewField& field)
{
    // A new object is made for the same view as the source, so references to the former Field are
    // dead after this.
    Field = std::make_unique<TTableViewField>(field.View);
    Field->Assign(field);
}

void TfTableFieldEditRec::PrepareEdit()
{
    RecordAction = raEdit;
    setWindowTitle(ViewEditorCaption(View, QStringLiteral(": редактирование поля")));
    SetOkButton(ui->btnOK, QStringLiteral("Изменить"), raEdit);
    const TTableViewField& f = *Field;
    ui->edtCaption->setText(f.Caption);
    ui->chbxVisible->setChecked(f.Visible);
    // A narrower column is raised to the minimum: a width of 12 is loaded as 30 and saved as 30 on
    // OK, even if nobody touches it.
    ui->edtWidth->setValue(qMax(30, f.Width));
    // The cast lets the plain value 3 be matched; a value not listed here is shown as left.
    switch (int(f.Alignment)) {
    case taRightJustify:
        ui->sbtnAlignRight->setChecked(true);
        break;
    case taCenter:
        ui->sbtnAlignCenter->setChecked(true);
        break;
    case 3:
        ui->sbtnAlignJustify->setChecked(true);
        break;
    default:
        ui->sbtnAlignLeft->setChecked(true);
    }
    ui->chbxFontDefault->setChecked(f.FontDefault);
    m_font.Show(f.Font);
    ui->chbxMain->setChecked(f.Main);
    ui->chbxMultiLine->setChecked(f.MultiLine);
    ui->chbxViewCaption->setChecked(f.ShowCaption);
    ui->chbxIncludeQFilter->setChecked(f.IncludeQFilter);
    ui->chbxFixed->setChecked(f.Fixed);
    // toggled doesn't fire when the box already had this state, so the font controls are brought
    // in line by hand.
    FontDefaultChanged();
    ui->pcMain->setCurrentIndex(0);
    ui->edtCaption->setFocus();
}

void TfTableFieldEditRec::FontDefaultChanged()
{
    m_font.SetEnabled(!ui->chbxFontDefault->isChecked());
    m_font.UpdateSample();
}

bool TfTableFieldEditRec::ValidateInput()
{
    const QString caption = ui->edtCaption->text().trimmed();
    // Goes to the first page before giving the focus, and returns false in every case, so each
    // check can return its result directly.
    const auto refuse = [this](QWidget* focus) {
        ui->pcMain->setCurrentIndex(0);
        focus->setFocus();
        return false;
    };
    if (caption.isEmpty()) {
        ShowMessageEx(QStringLiteral("Наименование поля не должно быть пустым"),
            QStringLiteral("Для удаления наименования поля из шапки таблицы снимите флаг "
                           "\"Отображать наименование в шапке таблицы\"."),
            mkWarning, mbsOK);
        return refuse(ui->edtCaption);
    }
    // Looked for after trimming, so a caption with spaces before the underscore is refused too.
    if (caption.startsWith(QLatin1Char('_'))) {
        ShowMessageBox(QStringLiteral("Наименование поля не должно начинаться с символа «_»"), mkWarning, mbsOK);
        return refuse(ui->edtCaption);
    }
    if (!Field->CheckCaption(caption)) {
        ShowMessageEx(QStringLiteral("Поле с наименованием [%1] уже существует").arg(caption),
            QStringLiteral("Введите другое значение"), mkError, mbsOK);
        return refuse(ui->edtCaption);
    }
    if (ui->edtWidth->value() < 30) {
        ShowMessageBox(QStringLiteral("Ширина столбца должна быть не менее 30"), mkWarning, mbsOK);
        return refuse(ui->edtWidth);
    }
    return true;
}

// Nothing is written before the checks pass, so a refusal leaves the dialog open with Field
// unchanged.
void TfTableFieldEditRec::ExecuteOk()
{
    if (!ValidateInput())
        return;
    TTableViewField& f = *Field;
    f.Caption = ui->edtCaption->text();
    f.ShowCaption = ui->chbxViewCaption->isChecked();
    f.SetVisible(ui->chbxVisible->isChecked());
    f.Main = ui->chbxMain->isChecked();
    f.MultiLine = ui->chbxMultiLine->isChecked();
    f.Width = ui->edtWidth->value();
    if (ui->sbtnAlignRight->isChecked())
        f.Alignment = taRightJustify;
    else if (ui->sbtnAlignCenter->isChecked())
        f.Alignment = taCenter;
    else
        f.Alignment = taLeftJustify;
    f.FontDefault = ui->chbxFontDefault->isChecked();
    // Read even while the default-font box has the controls disabled, so a font is stored in both
    // cases.
    f.Font = m_font.Read();
    accept();
}

TfTableFieldEditRec* EnsureTableFieldEditRecForm() { return EnsureViewEditorForm<TfTableFieldEditRec>(); }
