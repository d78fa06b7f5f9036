/*
 * Edits one password import scheme: where the data block begins, how accounts are separated, and
 * an ordered list of values to import, each with its own search and length rules. When a record is
 * filled or cleared, its text fields are decoded into m_fields and m_import and shown in the
 * widgets; edits go back into that state, and FormBeforeExecute encodes it into the fields again
 * after FormCheck has rules to enforce. m_import holds indexes into m_fields, and its order is the
 * import order. m_filling is raised while code writes to the widgets, so that their signals are
 * not taken for user edits.
 */
#include "passwords/importschemes/TfImportSchemePassEditRec.h"

#include "ui_TfImportSchemePassEditRec.h"

#include "foundation/message/RMessage.h"
#include "passwords/importreader/PassImportLoader.h"
#include "platform/text/Cp1251.h"
#include "foundation/recordform/DesignedPages.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace {

const QString kDataBegin = QStringLiteral("DataBeginValue");
const QString kAccount = QStringLiteral("AccountValue");
const QString kOrder = QStringLiteral("ValueOrderBySequence");

// Unchecks a radio button even when it is the checked one of its group.
void uncheck(QRadioButton* button)
{
    // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted for
    // this one call and then put back to whatever it was.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
}

void warn(const QString& mainText, const QString& detail) { ShowMessageEx(mainText, detail, mkWarning, mbsOK); }

} // namespace

TfImportSchemePassEditRec::TfImportSchemePassEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfImportSchemePassEditRec>())
{
    setObjectName(QStringLiteral("fImportSchemePassEditRec"));
    SetComponentTag(this, 1);
    // The designed widgets are built on a temporary parent and their pages handed to the record
    // form. The holder stays a child of the form, so it must be hidden or it would appear along
    // with it.
    auto* holder = new QWidget(this);
    m_ui->setupUi(holder);
    AdoptDesignedPages(*this, m_ui->pcPages);
    holder->hide();
    FormCreate();
    InitImportValueFields();

    // Clearing and filling share one handler, so the state is rebuilt from the fields in both
    // cases and nothing of the previous record stays in the lists.
    OnAfterClearComponent = [this] { FormAfterFillComponent(); };
    OnAfterFillComponent = [this] { FormAfterFillComponent(); };
    OnCheck = [this] { return FormCheck(); };
    OnBeforeExecute = [this](bool&) { FormBeforeExecute(); };

    auto& u = *m_ui;
    // Builds a slot without arguments, so the same one fits signals carrying a bool, a number or a
    // text. A group's controls share one field name because their settings are encoded together
    // into one text.
    const auto schemeEdit = [this](const QString& field) {
        return [this, field] {
            if (!m_filling)
                MarkChanged({field});
        };
    };
    for (QRadioButton* r : {u.rbtnDataBeginRowNumber, u.rbtnDataBeginSubStr, u.rbtnDataBeginOffset})
        connect(r, &QRadioButton::toggled, this, schemeEdit(kDataBegin));
    connect(u.seDataBeginRowNumber, &QSpinBox::valueChanged, this, schemeEdit(kDataBegin));
    connect(u.seDataBeginOffset, &QSpinBox::valueChanged, this, schemeEdit(kDataBegin));
    connect(u.eDataBeginSubStr, &QLineEdit::textChanged, this, schemeEdit(kDataBegin));
    for (QRadioButton* r : {u.rbtnAccountRowCount, u.rbtnAccountSep})
        connect(r, &QRadioButton::toggled, this, schemeEdit(kAccount));
    connect(u.seAccountRowCount, &QSpinBox::valueChanged, this, schemeEdit(kAccount));
    connect(u.eAccountSep, &QLineEdit::textChanged, this, schemeEdit(kAccount));
    for (QRadioButton* r : {u.rbtnOrderBySequence, u.rbtnOrderFromStart})
        connect(r, &QRadioButton::toggled, this, schemeEdit(kOrder));

    // These controls show the value selected in the import list, so an edit is stored in that
    // value's descriptor at once; otherwise selecting another row would overwrite it.
    const auto valueEdit = [this] { StoreValueParams(); };
    for (QRadioButton* r : {u.rbtnFindSubStr, u.rbtnFindOffset, u.rbtnFixedSep, u.rbtnFixedSize})
        connect(r, &QRadioButton::toggled, this, valueEdit);
    connect(u.eFindSubStr, &QLineEdit::textChanged, this, valueEdit);
    connect(u.seFindOffset, &QSpinBox::valueChanged, this, valueEdit);
    connect(u.eFixedSep, &QLineEdit::textChanged, this, valueEdit);
    connect(u.seFixedSize, &QSpinBox::valueChanged, this, valueEdit);

    // Ignored during a refill, when rows come and go; RefillLists calls both updates itself once
    // the lists are complete.
    connect(u.lbxImportFields, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling) {
            ShowValueParams();
            UpdateValueButtons();
        }
    });
    // A click makes an offered value current before it selects it, and ">" needs it selected.
    connect(u.lbxFields, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_filling)
            UpdateValueButtons();
    });
    connect(u.lbxFields, &QListWidget::itemDoubleClicked, this, &TfImportSchemePassEditRec::IncludeValue);
    connect(u.lbxImportFields, &QListWidget::itemDoubleClicked, this, &TfImportSchemePassEditRec::ExcludeValue);
    connect(u.btnIncludeValue, &QToolButton::clicked, this, &TfImportSchemePassEditRec::IncludeValue);
    connect(u.btnExcludeValue, &QToolButton::clicked, this, &TfImportSchemePassEditRec::ExcludeValue);
    connect(u.btnMoveUp, &QToolButton::clicked, this, [this] { MoveValue(-1); });
    connect(u.btnMoveDown, &QToolButton::clicked, this, [this] { MoveValue(1); });
    connect(u.btnClearValues, &QToolButton::clicked, this, &TfImportSchemePassEditRec::ClearValues);

    connect(u.btnOpenFile, &QPushButton::clicked, this, &TfImportSchemePassEditRec::btnOpenFileClick);
    connect(u.mFile, &QPlainTextEdit::cursorPositionChanged, this, &TfImportSchemePassEditRec::ShowCaret);
}

TfImportSchemePassEditRec::~TfImportSchemePassEditRec() = default;

// ---- the value descriptors

void TfImportSchemePassEditRec::InitImportValueFields()
{
    // Rebuilds one descriptor per known column with default parameters. Both lists are reset
    // together because the indexes in m_import have a meaning only against the current m_fields.
    m_fields.clear();
    for (const TImportValueColumn& c : ImportValueColumns())
        m_fields.append({c.Column, c.Caption, c.Kind, {}});
    m_import.clear();
}

QStringList TfImportSchemePassEditRec::ImportCaptions() const
{
    QStringList out;
    for (int i : m_import)
        out.append(m_fields[i].Caption);
    return out;
}

int TfImportSchemePassEditRec::SelectedImport() const
{
    // Turns the list row into an index in m_fields, or -1 with no selection. With m_import = [4,
    // 1], row 0 gives 4 and row 1 gives 1.
    const int row = m_ui->lbxImportFields->currentRow();
    return row >= 0 && row < m_import.size() ? m_import[row] : -1;
}

int TfImportSchemePassEditRec::SelectedOffered() const
{
    // The offered list leaves out imported values, so its rows do not match m_fields; the index is
    // read from the item's own data instead. A current item that is not selected counts as no
    // choice.
    const QListWidgetItem* item = m_ui->lbxFields->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

void TfImportSchemePassEditRec::RefillLists(int selectImport, int selectOffered)
{
    // Both arguments are indexes in m_fields, not rows, and -1 selects nothing. The flag is
    // lowered at the end whatever it was before, so a caller must not count on it staying raised
    // across this call.
    m_filling = true;
    const int height = fontMetrics().height() + 4;
    const auto add = [height](QListWidget* list, const TListField& f, int index) {
        // Passing the list as parent adds the item to it and gives the list ownership.
        auto* item = new QListWidgetItem(f.Caption, list);
        item->setData(Qt::UserRole, index);
        item->setSizeHint(QSize(0, height));
    };
    m_ui->lbxImportFields->clear();
    for (int i : m_import)
        add(m_ui->lbxImportFields, m_fields[i], i);
    m_ui->lbxFields->clear();
    for (int i = 0; i < m_fields.size(); ++i)
        if (!m_import.contains(i))
            add(m_ui->lbxFields, m_fields[i], i);
    // An index that is not imported, -1 included, yields row -1 from indexOf, which clears the
    // current row.
    m_ui->lbxImportFields->setCurrentRow(int(m_import.indexOf(selectImport)));
    m_ui->lbxFields->setCurrentRow(-1);
    for (int row = 0; row < m_ui->lbxFields->count(); ++row)
        if (m_ui->lbxFields->item(row)->data(Qt::UserRole).toInt() == selectOffered)
            m_ui->lbxFields->setCurrentRow(row);
    m_filling = false;
    ShowValueParams();
    UpdateValueButtons();
}

void TfImportSchemePassEditRec::ShowValueParams()
{
    auto& u = *m_ui;
    // The previous flag is restored at the end instead of being set to false, so a call made
    // during a larger fill does not end that fill's protection.
    const bool filling = m_filling;
    m_filling = true;
    const int index = SelectedImport();
    if (index < 0) {
        // With no value selected the radio buttons must all be off, which a plain
        // setChecked(false) cannot do in an exclusive group.
        for (QRadioButton* r : {u.rbtnFindSubStr, u.rbtnFindOffset, u.rbtnFixedSep, u.rbtnFixedSize})
            uncheck(r);
        u.eFindSubStr->clear();
        u.eFixedSep->clear();
        u.seFindOffset->setValue(0);
        u.seFixedSize->setValue(0);
    } else {
        const TImportSchemePassValue& v = m_fields[index].Value;
        (v.FindMode == 1 ? u.rbtnFindOffset : u.rbtnFindSubStr)->setChecked(true);
        (v.FixedMode == 1 ? u.rbtnFixedSize : u.rbtnFixedSep)->setChecked(true);
        u.eFindSubStr->setText(v.FindSubStr);
        u.seFindOffset->setValue(v.FindOffset);
        u.eFixedSep->setText(v.FixedSep);
        u.seFixedSize->setValue(v.FixedSize);
    }
    // The parameter groups follow the selection as well as the record action, so they are switched
    // here and not with the other groups in FormAfterFillComponent.
    const bool editable = index >= 0 && RecordAction != raDelete;
    u.gbValueFind->setEnabled(editable);
    u.gbValueFixed->setEnabled(editable);
    m_filling = filling;
}

void TfImportSchemePassEditRec::StoreValueParams()
{
    // The m_filling test matters here: ShowValueParams sets the controls one by one, and storing
    // after the first would overwrite the descriptor with the previous value's remaining settings.
    const int index = SelectedImport();
    if (m_filling || index < 0)
        return;
    auto& u = *m_ui;
    TImportSchemePassValue& v = m_fields[index].Value;
    v.FindMode = u.rbtnFindSubStr->isChecked() ? 0 : 1;
    v.FindSubStr = u.eFindSubStr->text();
    // The casts keep 16 bits of the offset and, below, 8 bits of the size, so the spin boxes'
    // ranges have to stay within 65535 and 255.
    v.FindOffset = quint16(u.seFindOffset->value());
    v.FixedMode = u.rbtnFixedSep->isChecked() ? 0 : 1;
    v.FixedSep = u.eFixedSep->text();
    v.FixedSize = quint8(u.seFixedSize->value());
    MarkChanged({m_fields[index].FieldName});
}

void TfImportSchemePassEditRec::IncludeValue()
{
    const int index = SelectedOffered();
    if (index < 0 || RecordAction == raDelete)
        return;
    // A value that was excluded earlier still has its old parameters in m_fields; it starts again
    // from the defaults when it is added back. It joins the end of the import order.
    m_fields[index].Value = TImportSchemePassValue();
    m_import.append(index);
    RefillLists(index, -1);
    MarkValuesChanged();
}

void TfImportSchemePassEditRec::ExcludeValue()
{
    const int index = SelectedImport();
    // A double click also leads here, so the guards cannot rely on the button being disabled.
    if (index < 0 || RecordAction == raDelete)
        return;
    m_import.removeAll(index);
    // The excluded value becomes the current one in the offered list, while the import list is
    // left without a selection.
    RefillLists(-1, index);
    MarkValuesChanged();
}

void TfImportSchemePassEditRec::MoveValue(int step)
{
    const int index = SelectedImport();
    // The step is -1 for up and 1 for down, and a move past either end does nothing: with three
    // values, at = 2 and step 1 give 3, which is not below the size.
    const qsizetype at = m_import.indexOf(index);
    if (index < 0 || RecordAction == raDelete || at + step < 0 || at + step >= m_import.size())
        return;
    m_import.swapItemsAt(at, at + step);
    // Selecting by index keeps the moved value current in its new row, so repeated clicks carry
    // the same value further.
    RefillLists(index, -1);
    MarkValuesChanged();
}

void TfImportSchemePassEditRec::ClearValues()
{
    if (m_import.isEmpty() || RecordAction == raDelete)
        return;
    m_import.clear();
    RefillLists(-1, -1);
    MarkValuesChanged();
}

void TfImportSchemePassEditRec::UpdateValueButtons()
{
    auto& u = *m_ui;
    const bool editable = RecordAction != raDelete;
    // Up needs a row above and down a row below: with three values selected at row 2, up is
    // enabled and down is not, since 2 < 2 is false.
    const int row = u.lbxImportFields->currentRow();
    const bool selected = SelectedImport() >= 0;
    u.btnIncludeValue->setEnabled(editable && SelectedOffered() >= 0);
    u.btnExcludeValue->setEnabled(editable && selected);
    u.btnMoveUp->setEnabled(editable && selected && row > 0);
    u.btnMoveDown->setEnabled(editable && selected && row < m_import.size() - 1);
    u.btnClearValues->setEnabled(editable && !m_import.isEmpty());
}

// ---- changes

void TfImportSchemePassEditRec::MarkChanged(const QStringList& fields)
{
    if (m_filling || RecordAction == raDelete)
        return;
    // Assigned is set without changing the field's value; it makes SetIfChanged write the field
    // later even if the encoded text turns out equal. Names the table editor does not know are
    // skipped.
    for (const QString& name : fields)
        if (TTableEditField* f = TableEdit().FindField(name))
            f->Assigned = true;
    Done = false;
    UpdateFieldLabels();
    UpdateStatus();
}

void TfImportSchemePassEditRec::MarkValuesChanged()
{
    // Each stored value carries its own position, so one change of the list can alter several
    // fields. Removing the first of [3, 0, 5] moves value 0 from position 2 to 1 and value 5 from
    // 3 to 2.
    QStringList fields;
    for (const TListField& f : m_fields)
        fields.append(f.FieldName);
    MarkChanged(fields);
}

// ---- record-form events

void TfImportSchemePassEditRec::ShowSchemeParams(const TImportSchemePass& pass)
{
    // Runs while m_filling is raised, so these writes mark nothing as changed. A begin mode other
    // than 1 or 2 is shown as a row number, and an account mode other than 1 as a row count.
    auto& u = *m_ui;
    (pass.DataBeginMode == 1          ? u.rbtnDataBeginSubStr
            : pass.DataBeginMode == 2 ? u.rbtnDataBeginOffset
                                      : u.rbtnDataBeginRowNumber)
        ->setChecked(true);
    u.seDataBeginRowNumber->setValue(pass.DataBeginRowNumber);
    u.eDataBeginSubStr->setText(pass.DataBeginSubStr);
    u.seDataBeginOffset->setValue(pass.DataBeginOffset);
    (pass.AccountMode == 1 ? u.rbtnAccountSep : u.rbtnAccountRowCount)->setChecked(true);
    u.seAccountRowCount->setValue(pass.AccountRowCount);
    u.eAccountSep->setText(pass.AccountSep);
}

TImportSchemePass TfImportSchemePassEditRec::SchemeParams() const
{
    auto& u = *m_ui;
    // The reverse of ShowSchemeParams, with the same mode numbers. The controls of modes that are
    // not chosen are read too, so the result holds all the settings on the page.
    TImportSchemePass pass;
    pass.DataBeginMode = u.rbtnDataBeginSubStr->isChecked() ? 1 : u.rbtnDataBeginOffset->isChecked() ? 2 : 0;
    pass.DataBeginRowNumber = quint16(u.seDataBeginRowNumber->value());
    pass.DataBeginSubStr = u.eDataBeginSubStr->text();
    pass.DataBeginOffset = quint16(u.seDataBeginOffset->value());
    pass.AccountMode = u.rbtnAccountRowCount->isChecked() ? 0 : 1;
    pass.AccountRowCount = quint8(u.seAccountRowCount->value());
    pass.AccountSep = u.eAccountSep->text();
    return pass;
}

void TfImportSchemePassEditRec::FormAfterFillComponent()
{
    m_filling = true;
    const auto text = [this](const QString& field) { return TableEdit().FieldByName(field)->Value.toString(); };

    TImportSchemePass pass;
    // The scheme parameters and the value list are decoded in separate try blocks, so a broken
    // text in one resets only that part and the other is still loaded.
    try {
        pass = DecodeImportSchemePass(text(kDataBegin), text(kAccount));
    } catch (const EImportSchemeValue&) {
        ShowMessageEx(QStringLiteral("Ошибка загрузки параметров схемы"), QStringLiteral("Параметры будут обнулены"),
            mkError, mbsOK);
        pass = TImportSchemePass();
    }
    ShowSchemeParams(pass);

    InitImportValueFields();
    try {
        for (TListField& f : m_fields)
            f.Value = DecodeImportSchemePassValue(text(f.FieldName), f.FieldName);
        // Orders the values by stored position, counting from 1. Positions 2, 0, 1 for indexes 0,
        // 1, 2 give m_import = [2, 0], and index 1 stays among the offered values. If two values
        // share a position, the one with the lower index is taken.
        for (int position = 1; position <= m_fields.size(); ++position)
            for (int i = 0; i < m_fields.size(); ++i)
                if (m_fields[i].Value.Position == position && !m_import.contains(i)) {
                    m_import.append(i);
                    break;
                }
    } catch (const EImportSchemeValue&) {
        ShowMessageEx(QStringLiteral("Ошибка списка импортируемых значений"), QStringLiteral("Список будет очищен"),
            mkError, mbsOK);
        // An exception may leave some descriptors already decoded, so all of them go back to
        // defaults.
        InitImportValueFields();
    }

    // A field with no value yet is shown as order by sequence.
    const QVariant order = TableEdit().FieldByName(kOrder)->Value;
    (order.isNull() || order.toBool() ? m_ui->rbtnOrderBySequence : m_ui->rbtnOrderFromStart)->setChecked(true);

    const bool editable = RecordAction != raDelete;
    for (QWidget* w : {static_cast<QWidget*>(m_ui->gbDataBegin), static_cast<QWidget*>(m_ui->gbAccount),
             static_cast<QWidget*>(m_ui->lbxFields), static_cast<QWidget*>(m_ui->lbxImportFields),
             static_cast<QWidget*>(m_ui->gbOrder)})
        w->setEnabled(editable);
    // Lowered before the refill, which manages the flag itself. The first imported value is
    // selected, so its parameters show at once.
    m_filling = false;
    RefillLists(m_import.isEmpty() ? -1 : m_import.first(), -1);
}

bool TfImportSchemePassEditRec::FormCheck()
{
    auto& u = *m_ui;
    // Reports one problem and returns false, so each check can end with it and the first failure
    // stops the rest. The timer has the focused widget as its context, so the call is dropped if
    // that widget is destroyed first.
    const auto refuse = [this](const QString& main, const QString& detail, QWidget* focus) {
        PageControl->setCurrentIndex(0);
        warn(main, detail);
        // After a refused check the record form focuses a field of its own; this one comes last.
        QTimer::singleShot(0, focus, [focus] { focus->setFocus(Qt::OtherFocusReason); });
        return false;
    };
    if (u.rbtnDataBeginSubStr->isChecked() && u.eDataBeginSubStr->text().isEmpty())
        return refuse(QStringLiteral("Ошибка ввода в поле \"Начало блока данных\""),
            QStringLiteral("Поле \"Подстрока\" не должно быть пустым"), u.eDataBeginSubStr);
    if (u.rbtnAccountRowCount->isChecked() && u.seAccountRowCount->value() == 0)
        return refuse(QStringLiteral("Ошибка ввода в поле \"Разделение учетных записей\""),
            QStringLiteral("Количество строк должно быть больше нуля"), u.seAccountRowCount);
    if (u.rbtnAccountSep->isChecked() && u.eAccountSep->text().isEmpty())
        return refuse(QStringLiteral("Ошибка ввода в поле \"Разделение учетных записей\""),
            QStringLiteral("Поле \"По подстроке\" не должно быть пустым"), u.eAccountSep);
    if (m_import.isEmpty())
        return refuse(QStringLiteral("Список импортируемых значений пуст"),
            QStringLiteral("Необходимо добавить хотя бы одно значение в список"), u.lbxFields);
    // Checks only imported values, in list order. Searching by substring needs a text and a fixed
    // size must not be 0, while an offset of 0 and an empty separator are accepted.
    for (int row = 0; row < m_import.size(); ++row) {
        const TListField& f = m_fields[m_import[row]];
        QWidget* focus = nullptr;
        QString detail;
        if (f.Value.FindMode == 0 && f.Value.FindSubStr.isEmpty()) {
            detail = QStringLiteral("Поле \"По подстроке\" не должно быть пустым");
            focus = u.eFindSubStr;
        } else if (f.Value.FixedMode == 1 && f.Value.FixedSize == 0) {
            detail = QStringLiteral("Поле \"По размеру\" не должно быть пустым");
            focus = u.seFixedSize;
        }
        if (focus) {
            // The parameter controls show only the current value, so the faulty one is selected
            // before focus goes to its control.
            u.lbxImportFields->setCurrentRow(row);
            return refuse(QStringLiteral("Ошибка параметров значения \"%1\"").arg(f.Caption), detail, focus);
        }
    }
    return true;
}

void TfImportSchemePassEditRec::SetIfChanged(const QString& field, const QVariant& value)
{
    TTableEditField* f = TableEdit().FieldByName(field);
    // A field is left alone only when it was not marked and its value is already the same, so an
    // untouched record does not gain needless assignments.
    if (f->Assigned || f->Value != value)
        f->SetValue(value);
}

void TfImportSchemePassEditRec::FormBeforeExecute()
{
    if (RecordAction == raDelete)
        return;
    const TImportSchemePassTexts texts = EncodeImportSchemePass(SchemeParams());
    SetIfChanged(kDataBegin, texts.DataBeginValue);
    SetIfChanged(kAccount, texts.AccountValue);
    // Goes through all the descriptors, not just the imported ones, so that an excluded value has
    // its stored text replaced by an empty one.
    for (int i = 0; i < m_fields.size(); ++i) {
        const qsizetype at = m_import.indexOf(i);
        QString stored;
        if (at >= 0) {
            // Works on a copy, leaving the edited descriptor as it is. Positions are numbered from
            // 1 without gaps, so the first entry of m_import gets 1, matching the loop that reads
            // them back.
            TImportSchemePassValue v = m_fields[i].Value;
            v.Position = quint8(at + 1);
            v.Kind = m_fields[i].Kind;
            stored = EncodeImportSchemePassValue(v);
        }
        SetIfChanged(m_fields[i].FieldName, stored);
    }
    SetIfChanged(kOrder, m_ui->rbtnOrderBySequence->isChecked());
}

// ---- file preview

void TfImportSchemePassEditRec::btnOpenFileClick()
{
    QFileDialog dialog(this, QStringLiteral("Открыть файл"));
    dialog.setObjectName(QStringLiteral("dlgOpenFile"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // This mode lets the user type a name that does not exist; OpenPreviewFile checks for that.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Файлы формата HTML (*.htm)"),
        QStringLiteral("Файлы формата XML (*.xml)"), QStringLiteral("Все файлы (*.*)")});
    if (ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenPreviewFile(dialog.selectedFiles().first());
}

void TfImportSchemePassEditRec::OpenPreviewFile(const QString& fileName)
{
    QFile file(fileName);
    // Folders are refused as well as files that cannot be opened, and the previous preview and
    // file name then stay in place.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        ShowMessageEx(QStringLiteral("Файл не найден"), fileName, mkError, mbsOK);
        return;
    }
    m_ui->lbFileName->setText(fileName);
    QStringList lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // The file is opened in binary mode, so line ends are removed by hand: "abc\r\n" and
        // "abc\n" both give "abc". A final line break adds no empty line.
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(vt::fromCp1251(line));
    }
    m_ui->mFile->setPlainText(lines.join(QLatin1Char('\n')));
    // Called directly so that the labels are right even if replacing the text did not move the
    // cursor.
    ShowCaret();
}

void TfImportSchemePassEditRec::ShowCaret()
{
    const QTextCursor cursor = m_ui->mFile->textCursor();
    m_ui->lbLine->setText(QString::number(cursor.blockNumber() + 1));
    m_ui->lbChar->setText(QString::number(cursor.positionInBlock() + 1));
}
