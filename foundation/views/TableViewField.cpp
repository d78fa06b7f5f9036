#include "foundation/views/TableView.h"

#include "foundation/grid/SqlGridDataSet.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "platform/dates/DayCount.h"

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

bool TTableViewField::IsKey() const
{
    return View && FieldName.compare(View->KeyField, Qt::CaseInsensitive) == 0;
}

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
        return FieldType == tvftDate ? vt::dateFromDayCount(d).toString(QStringLiteral("dd.MM.yyyy"))
                                     : vt::dateTimeFromDayCount(d).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    if (OnInitField)
        return OnInitField(value);
    if (value.isNull())
        return QString();
    if (FieldType == tvftBoolean)
        return value.toDouble() != 0 || value.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    if (FieldType == tvftTime)
        return vt::timeFromDayCount(VarToDayCount(value)).toString(QStringLiteral("HH:mm:ss"));
    return DefaultDisplayText(value);
}

void TTableViewField::AttachField(TSqlGridDataSet& dataSet) const
{
    const TTableViewField copy = *this;
    dataSet.SetTextFunc(FieldName, [copy](const QVariant& v) { return copy.DisplayText(v); });
}
