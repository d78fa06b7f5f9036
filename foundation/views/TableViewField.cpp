#include "foundation/views/TableView.h"

#include "foundation/griddata/SqlGridDataSet.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "platform/dates/DayCount.h"

namespace {

// A day count's text as the grid shows it.
QString DayCountText(double days, bool withTime)
{
    char text[20];
    return QString::fromLatin1(text, vt::dayCountText(days, withTime, text));
}

} // namespace

void TTableViewField::SetVisible(bool value)
{
    if (!value && Visible && View && View->VisibleFieldCount() == 1) {
        ShowMessageEx(QStringLiteral("В таблице должно присутствовать хотя бы одно поле"),
            QStringLiteral("Таблица: \"%1\"\r\rДействие не выполнено").arg(View->Caption), mkWarning, mbsOK);
        return;
    }
    Visible = value;
}

bool TTableViewField::CheckCaption(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    return !View || !View->CaptionExists(t, FieldName);
}

bool TTableViewField::IsKey() const { return View && FieldName.compare(View->KeyField, Qt::CaseInsensitive) == 0; }

void TTableViewField::Assign(const TTableViewField& other)
{
    TTableView* view = View;
    *this = other;
    View = view ? view : other.View;
}

QString TTableViewField::DisplayText(const QVariant& value) const
{
    if (OnGetText) {
        QString text = value.isNull() ? QString() : DefaultDisplayText(value);
        OnGetText(*this, value.isNull() ? QVariant() : value, text);
        return text;
    }
    if (FieldType == tvftDateTime || FieldType == tvftDate) {
        if (value.isNull())
            return QString();
        const double d = VarToDayCount(value);
        if (!(d > 0 && d < 1000000))
            return QString();
        return DayCountText(d, FieldType == tvftDateTime);
    }
    if (OnInitField)
        return OnInitField(value);
    if (FieldType != tvftBoolean && FieldType != tvftTime)
        return DefaultDisplayText(value); // empty for a null value too
    if (value.isNull())
        return QString();
    if (FieldType == tvftBoolean)
        return value.toDouble() != 0 || value.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    return vt::timeFromDayCount(VarToDayCount(value)).toString(QStringLiteral("HH:mm:ss"));
}

void TTableViewField::AttachField(TSqlGridDataSet& dataSet) const
{
    // A field that shows its value as the default text does needs no function: the data set then
    // takes the text as stored, without a string per cell.
    const bool ownText = OnGetText || OnInitField || FieldType == tvftDateTime || FieldType == tvftDate
        || FieldType == tvftBoolean || FieldType == tvftTime;
    // The data set lives for one load of the view, which outlives it: no copy of the field.
    dataSet.SetTextFunc(FieldName, ownText ? TGridTextFunc([this](const QVariant& v) { return DisplayText(v); })
                                           : TGridTextFunc());
    // Dates stored as numbers are written by the data set itself; other values still take the function.
    if (!OnGetText && (FieldType == tvftDate || FieldType == tvftDateTime))
        dataSet.SetDayCountText(FieldName, FieldType == tvftDateTime);
}
