/*
 * Edits one condition: a comparison operator and a value, entered on a page that suits the field's
 * type. SetDefaults comes first, because it stores the type that the other methods go by;
 * FillValueList and ShowValue then load the known values and an existing condition. Validate must
 * pass before CompareType, ValueKind and Value are read, since Value does not report bad input.
 * The free functions above the panel's methods turn types, operators and whole conditions into
 * display text.
 */
#include "foundation/vieweditors/TRViewConditionPanel.h"

#include "foundation/forms/RDateEdit.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "ui_TRViewConditionPanel.h"

#include <QTime>
#include <cmath>
#include <utility>

namespace {

// The numbers serve as page indexes of pcValue, so their order must match the pages of the form.
enum TValuePage { vpString, vpInteger, vpFloat, vpDateTime, vpDate, vpTime, vpList, vpBoolean };

TValuePage pageOf(TTableViewFieldType type)
{
    switch (type) {
    case tvftInteger:
        return vpInteger;
    case tvftFloat:
        return vpFloat;
    case tvftDateTime:
        return vpDateTime;
    case tvftDate:
        return vpDate;
    case tvftTime:
        return vpTime;
    case tvftList:
        return vpList;
    case tvftBoolean:
        return vpBoolean;
    default:
        // String, memo and any type not named above share the text page; Validate relies on this
        // when it asks for a text.
        return vpString;
    }
}

QString q(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

void warn(const QString& text, QWidget* focus)
{
    // The focus is set after the box has closed, so the user lands on the control to correct.
    ShowMessageBox(text, mkWarning, mbsOK);
    if (focus)
        focus->setFocus();
}

QString badInput(const QString& title) { return QStringLiteral("Неверный ввод в поле ") + q(title); }

// A condition compares with a date: the box says how one is typed, as a record form's does.
void refuseDate(TRDateEdit* date)
{
    warn(badInput(QStringLiteral("Дата")) + MsgDetailSeparator + date->NotADateText(false), date);
}

// "hh:nn" as a fraction of a day; false when it does not convert.
bool timeOf(const QString& text, double* fraction)
{
    // Gives 0.25 for "06:00": 21600000 of 86400000 milliseconds. On failure the result is left
    // untouched, so callers set it to 0 first.
    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm"));
    if (!t.isValid())
        return false;
    *fraction = t.msecsSinceStartOfDay() / 86400000.0;
    return true;
}

QString timeText(double dayCount)
{
    // Taking off the floor leaves the time of day: 45000.75 gives 0.75, shown as 18:00. Seconds
    // are not shown.
    return vt::timeFromDayCount(dayCount - std::floor(dayCount)).toString(QStringLiteral("HH:mm"));
}

} // namespace

QString FieldTypeText(TTableViewFieldType type)
{
    switch (type) {
    case tvftInteger:
    case tvftFloat:
        return QStringLiteral("Числовой");
    case tvftMemo:
        return QStringLiteral("Текст");
    case tvftBoolean:
        return QStringLiteral("Логический");
    case tvftDateTime:
        return QStringLiteral("Дата и время");
    case tvftDate:
        return QStringLiteral("Дата");
    case tvftTime:
        return QStringLiteral("Время");
    // A list field is also shown as a string.
    default:
        return QStringLiteral("Строка");
    }
}

QString CompareTypeText(TTableViewCompareType type)
{
    // Indexed by the compare type, so the order must follow the enum. A type after tvctSubStr has
    // no entry and gives an empty text.
    static const char* const texts[] = {
        " [>] ", " [<] ", " [=] ", " [<>] ", " [>=] ", " [<=] ", " [начало строки] ", " [подстрока] "};
    return type <= tvctSubStr ? QString::fromUtf8(texts[type]) : QString();
}

QString ConditionText(
    TTableViewFieldType type, TTableViewCompareType compare, TFilterValueKind kind, const QVariant& value)
{
    QString text = CompareTypeText(compare);
    // The kind is looked at before the value, because a condition on the current moment carries no
    // value; Value returns an invalid one for it.
    switch (kind) {
    case fvkNow:
        return text + QStringLiteral("текущие дата и время");
    case fvkToday:
        return text + QStringLiteral("текущая дата");
    case fvkTime:
        return text + QStringLiteral("текущее время");
    default:
        break;
    }
    // Quotes mark where a text begins and ends, so an empty one still shows, as ''.
    if (IsTextFieldType(type))
        return text + QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    if (type == tvftBoolean)
        return text + (value.toBool() ? QStringLiteral("Да (Истина)") : QStringLiteral("Нет (Ложь)"));
    return text + ViewValueToText(value, type);
}

QString ViewFieldCaption(const TTableView* view, const QString& fieldName)
{
    const TTableViewField* f = view ? view->FindField(fieldName) : nullptr;
    // Without a view, or when the view has no such field, the raw field name stands in for the
    // caption.
    return f ? f->Caption : fieldName;
}

TRViewConditionPanel::TRViewConditionPanel(QWidget* parent) : QWidget(parent), ui(new Ui::TRViewConditionPanel)
{
    ui->setupUi(this);
    connect(ui->sbtnDecimalsInc, &QToolButton::clicked, this, [this] { ChangeDecimals(1); });
    connect(ui->sbtnDecimalsDec, &QToolButton::clicked, this, [this] { ChangeDecimals(-1); });
    connect(ui->edtValueListValues, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means no selection and leaves the typed text alone. The text comes from the
        // item's data, not its label, because the item for an empty value shows a placeholder.
        if (row >= 0)
            ui->edtValueList->setText(ui->edtValueListValues->item(row)->data(Qt::UserRole).toString());
    });
}

TRViewConditionPanel::~TRViewConditionPanel() = default;

void TRViewConditionPanel::ChangeDecimals(int delta)
{
    // Stays within 0 to 10 decimals. Going down can change the value too, since the spin box
    // rounds it to the decimals it has left.
    ui->edtValueFloat->setDecimals(qBound(0, ui->edtValueFloat->decimals() + delta, 10));
}

// Resets every page, not just the visible one, so nothing from an earlier condition is left when
// the type changes. The operator starts as "begins with" for text, "equal" for lists and booleans
// and "greater" for the rest.
void TRViewConditionPanel::SetDefaults(TTableViewFieldType type)
{
    FieldType = type;
    ui->pcValue->setCurrentIndex(pageOf(type));
    if (type == tvftString || type == tvftMemo)
        ui->edtCompareType->setCurrentIndex(tvctBeginStr);
    else if (type == tvftList || type == tvftBoolean)
        ui->edtCompareType->setCurrentIndex(tvctEqual);
    else
        ui->edtCompareType->setCurrentIndex(tvctGreater);
    ui->edtValueString->clear();
    ui->edtValueInteger->setValue(0);
    ui->edtValueFloat->setDecimals(2);
    ui->edtValueFloat->setValue(0);
    // Day counts hold the time as a fraction; the floor keeps the day alone.
    const double today = std::floor(vt::nowDayCount());
    ui->edtValueDateTimeDate->SetDate(today);
    ui->edtValueDate->SetDate(today);
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    ui->edtValueDateTimeTime->setText(now);
    ui->edtValueTime->setText(now);
    for (QCheckBox* c : {ui->chbxCurrentDateTime, ui->chbxCurrentDate, ui->chbxCurrentTime})
        c->setChecked(false);
    ui->edtValueList->clear();
    ui->edtValueListValues->setCurrentRow(-1);
    ui->edtValueBoolean->setCurrentIndex(0);
}

// Goes by the type that SetDefaults stored, so that call must come first. The operator's enum
// value is used directly as the index in its combo box.
void TRViewConditionPanel::ShowValue(TTableViewCompareType compare, TFilterValueKind kind, const QVariant& value)
{
    ui->edtCompareType->setCurrentIndex(compare);
    switch (FieldType) {
    case tvftInteger:
        ui->edtValueInteger->setValue(value.toInt());
        break;
    case tvftFloat:
        ui->edtValueFloat->setValue(value.toDouble());
        break;
    case tvftBoolean:
        // The first entry is true and the second false, the reverse of the usual numbers; Value
        // reads it the same way.
        ui->edtValueBoolean->setCurrentIndex(value.toBool() ? 0 : 1);
        break;
    case tvftList:
        ui->edtValueList->setText(value.toString());
        for (int i = 0; i < ui->edtValueListValues->count(); ++i)
            if (ui->edtValueListValues->item(i)->data(Qt::UserRole).toString() == value.toString()) {
                // The text is already set above, so the row handler is kept from writing it again.
                QSignalBlocker block(ui->edtValueListValues);
                ui->edtValueListValues->setCurrentRow(i);
            }
        break;
    case tvftDateTime:
    case tvftDate:
    case tvftTime:
        // For a current-moment kind or an invalid value the boxes keep the date and time that
        // SetDefaults gave them, ready if the tick is taken off.
        if (kind == fvkValue && value.isValid()) {
            const double d = VarToDayCount(value);
            // A time field's value is only a fraction such as 0.5; its floor is 0, which is no
            // date, so the date boxes are left alone.
            if (FieldType != tvftTime) {
                ui->edtValueDateTimeDate->SetDate(std::floor(d));
                ui->edtValueDate->SetDate(std::floor(d));
            }
            ui->edtValueDateTimeTime->setText(timeText(d));
            ui->edtValueTime->setText(timeText(d));
        }
        break;
    default:
        ui->edtValueString->setText(value.toString());
    }
    // Done for each type: the plain value kind clears all three ticks, and the others set just
    // their own.
    ui->chbxCurrentDateTime->setChecked(kind == fvkNow);
    ui->chbxCurrentDate->setChecked(kind == fvkToday);
    ui->chbxCurrentTime->setChecked(kind == fvkTime);
}

// Stops at the first problem, warns, puts the focus on the control concerned and returns false.
// Each check applies only to the types it names, so leftovers on hidden pages do not matter.
bool TRViewConditionPanel::Validate()
{
    const auto op = TTableViewCompareType(ui->edtCompareType->currentIndex());
    const QString opText = ui->edtCompareType->currentText();
    const QString typeText = FieldTypeText(FieldType);
    const bool numberOrDate = FieldType == tvftInteger || FieldType == tvftFloat || FieldType == tvftDateTime
        || FieldType == tvftDate || FieldType == tvftTime;
    // "Begins with" and "contains" compare text, so numbers, dates and times refuse them.
    if ((op == tvctBeginStr || op == tvctSubStr) && numberOrDate) {
        warn(QStringLiteral("Для типа поля ") + q(typeText)
                + QStringLiteral(" недопустимо использование оператора сравнения ") + q(opText)
                + QStringLiteral(".\rВыберите другой оператор сравнения."),
            ui->edtCompareType);
        return false;
    }
    if (FieldType == tvftBoolean && op != tvctEqual) {
        warn(QStringLiteral("Для типа поля ") + q(typeText) + QStringLiteral(" допустимо использовать только оператор ")
                + q(QStringLiteral("равно (=)")),
            ui->edtCompareType);
        return false;
    }
    if (FieldType == tvftInteger) {
        bool ok = false;
        // Checks the text as it stands in the box, because value() is a number even when the box
        // has been emptied.
        ui->edtValueInteger->cleanText().toInt(&ok);
        if (!ok) {
            warn(badInput(QStringLiteral("Значение")), ui->edtValueInteger);
            return false;
        }
    }
    if (FieldType == tvftFloat) {
        bool ok = false;
        QString text = ui->edtValueFloat->cleanText();
        // The separator is removed before converting: where groups are parted by a space and
        // decimals by a comma, "1 234,5" becomes "1234,5" and converts to 1234.5.
        text.remove(ui->edtValueFloat->locale().groupSeparator());
        ui->edtValueFloat->locale().toDouble(text, &ok);
        if (!ok) {
            warn(badInput(QStringLiteral("Значение")), ui->edtValueFloat);
            return false;
        }
    }
    // Empty text means "no value" for a list field, which can only be equal or not equal to
    // something.
    if (FieldType == tvftList && ui->edtValueList->text().trimmed().isEmpty() && op != tvctEqual
        && op != tvctNotEqual) {
        warn(QStringLiteral("Необходимо заполнить поле ") + q(QStringLiteral("Подстрока"))
                + QStringLiteral(".\rСравнение с пустыми строками возможно только для\rоператоров сравнения ")
                + q(QStringLiteral("равно(=)")) + QStringLiteral(" и ") + q(QStringLiteral("не равно(<>)")),
            ui->edtValueList);
        return false;
    }
    if (FieldType == tvftBoolean && ui->edtValueBoolean->currentIndex() < 0) {
        warn(QStringLiteral("Необходимо выбрать значение"), ui->edtValueBoolean);
        return false;
    }
    // Only receives the result of the time checks; Value converts the text again.
    double fraction = 0;
    if (FieldType == tvftDateTime && !ui->chbxCurrentDateTime->isChecked()) {
        // Empty, half-typed or impossible: no date to compare with.
        if (ui->edtValueDateTimeDate->Date() <= 0) {
            refuseDate(ui->edtValueDateTimeDate);
            return false;
        }
        if (!timeOf(ui->edtValueDateTimeTime->text(), &fraction)) {
            warn(badInput(QStringLiteral("Время")), ui->edtValueDateTimeTime);
            return false;
        }
    }
    // A ticked current date makes the typed one irrelevant, so it is not checked. A count of 0 or
    // less means the box holds no date.
    if (FieldType == tvftDate && !ui->chbxCurrentDate->isChecked() && ui->edtValueDate->Date() <= 0) {
        refuseDate(ui->edtValueDate);
        return false;
    }
    if (FieldType == tvftTime && !ui->chbxCurrentTime->isChecked() && !timeOf(ui->edtValueTime->text(), &fraction)) {
        warn(badInput(QStringLiteral("Время")), ui->edtValueTime);
        return false;
    }
    // Blanks alone count as empty, but trimming is only for this test: Value returns the text with
    // its blanks.
    if ((FieldType == tvftString || FieldType == tvftMemo || pageOf(FieldType) == vpString)
        && ui->edtValueString->text().trimmed().isEmpty()) {
        warn(QStringLiteral("Необходимо заполнить поле ") + q(QStringLiteral("Подстрока")), ui->edtValueString);
        return false;
    }
    return true;
}

TTableViewCompareType TRViewConditionPanel::CompareType() const
{
    // No selection has index -1, which is turned into the first operator.
    return TTableViewCompareType(qMax(0, ui->edtCompareType->currentIndex()));
}

// A tick counts only for its own field type, so one left on another page has no effect.
TFilterValueKind TRViewConditionPanel::ValueKind() const
{
    if (FieldType == tvftDateTime && ui->chbxCurrentDateTime->isChecked())
        return fvkNow;
    if (FieldType == tvftDate && ui->chbxCurrentDate->isChecked())
        return fvkToday;
    if (FieldType == tvftTime && ui->chbxCurrentTime->isChecked())
        return fvkTime;
    return fvkValue;
}

QVariant TRViewConditionPanel::Value() const
{
    if (ValueKind() != fvkValue)
        return QVariant();
    double fraction = 0;
    switch (FieldType) {
    case tvftInteger:
        return ui->edtValueInteger->value();
    case tvftFloat:
        return ui->edtValueFloat->value();
    case tvftList:
        return ui->edtValueList->text();
    case tvftBoolean:
        return ui->edtValueBoolean->currentIndex() == 0;
    case tvftDateTime:
        timeOf(ui->edtValueDateTimeTime->text(), &fraction);
        // The day and the time of day add up to one count: 45000 and "06:00" give 45000.25. A time
        // that does not convert leaves 0, midnight, which Validate rules out beforehand.
        return std::floor(ui->edtValueDateTimeDate->Date()) + fraction;
    case tvftDate:
        return std::floor(ui->edtValueDate->Date());
    case tvftTime:
        timeOf(ui->edtValueTime->text(), &fraction);
        return fraction;
    default:
        return ui->edtValueString->text();
    }
}

void TRViewConditionPanel::SetConditionEnabled(bool on)
{
    // Controls are switched one by one, because disabling pcValue or a page would also grey the
    // labels inside it.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != ui->pcValue && !qobject_cast<QLabel*>(w) && w->parentWidget() != ui->pcValue)
            w->setEnabled(on);
}

// Needs the field type set by SetDefaults. The old values are removed first, so a missing or
// closed database, a missing view or a type other than list leaves the list empty.
void TRViewConditionPanel::FillValueList(vt::Database* db, const TTableView* view, const QString& fieldName)
{
    ClearValueList();
    if (!db || !db->isOpen() || !view || FieldType != tvftList)
        return;
    // NULL and the empty text both mean no value, as the condition reads it: one item for both.
    const QString name = QLatin1Char('[') + fieldName + QLatin1Char(']');
    const vt::Rows rows = db->query(QStringLiteral("SELECT DISTINCT ") + name + QStringLiteral(" AS ValueList FROM ")
        + view->Source + QStringLiteral(" ORDER BY ") + name);
    // Keeps the row handler from writing into edtValueList while the items are added.
    QSignalBlocker block(ui->edtValueListValues);
    bool emptyListed = false;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString value = rows.at(i, 0).toString();
        // The first empty value finds the flag false, sets it and is listed; a second one finds it
        // true and is skipped. Other values do not touch the flag.
        if (value.isEmpty() && std::exchange(emptyListed, true))
            continue;
        auto* item = new QListWidgetItem(value.isEmpty() ? QStringLiteral("<нет значения>") : value);
        // The real value travels in the item's data; ShowValue and the row handler read it there,
        // so the placeholder never becomes part of a condition.
        item->setData(Qt::UserRole, value);
        ui->edtValueListValues->addItem(item);
    }
}

// Empties only the list of known values; the text in edtValueList stays.
void TRViewConditionPanel::ClearValueList() { ui->edtValueListValues->clear(); }
