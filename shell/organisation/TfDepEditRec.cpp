/*
 * Edits a department and keeps two labels in step with the chosen department name. The combo lists
 * are read when the components are initialised and emptied when the form closes. The labels are
 * not fields of the record: RefreshDepNameInfo reads them from the database after a clear, a fill,
 * a change of the name or a pick.
 */
#include "shell/organisation/TfDepEditRec.h"

#include "shell/directory/Pickers.h"

#include "data/tables/uTableData.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/sql/RSql.h"
#include "platform/database/Database.h"

#include "ui_TfDepEditRec.h"

namespace {
const QString DivisionListSQL =
    QStringLiteral("SELECT DivisionID, ShortName FROM vDivision WHERE DivisionTypeID=10 ORDER BY ShortName");
const QString DepNameListSQL = QStringLiteral("SELECT DepNameID, ShortName FROM vDepName ORDER BY ShortName");
const QString NoneText = QStringLiteral("<нет>");
} // namespace

TfDepEditRec::TfDepEditRec(QWidget* parent) : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfDepEditRecPage>())
{
    setObjectName(QStringLiteral("fDepEditRec"));
    SetComponentTag(this, 1);
    m_ui->setupUi(tbshMain);
    OnBeforeInitComponent = [this] {
        if (vt::Database* db = TableEdit().Connection()) {
            m_ui->edtDivisionID->FillFromSQL(*db, DivisionListSQL);
            m_ui->edtDepNameID->FillFromSQL(*db, DepNameListSQL);
        }
    };
    // Clearing and filling both refresh the labels, or they would still show the name of the
    // record before.
    OnAfterClearComponent = [this] { RefreshDepNameInfo(); };
    OnAfterFillComponent = [this] { RefreshDepNameInfo(); };
    OnAfterChangeField = [this](QObject*, const QString& fieldName, const QVariant&) {
        if (fieldName == QLatin1String("DepNameID"))
            RefreshDepNameInfo();
    };
    OnCheck = [this] { return CheckDepDivision(TableEdit()); };
    connect(m_ui->edtDepNameIDTable, &QPushButton::clicked, this, &TfDepEditRec::PickDepName);
}

TfDepEditRec::~TfDepEditRec() = default;

void TfDepEditRec::RefreshDepNameInfo()
{
    const TTableEditField* field = TableEdit().FieldByName(QStringLiteral("DepNameID"));
    const int id = field && field->HasValue() ? field->Value.toInt() : 0;
    // The placeholder stays in both labels when no name is chosen, there is no connection or the
    // row is gone.
    QString code = NoneText, fullName = NoneText;
    if (id > 0)
        if (vt::Database* db = TableEdit().Connection()) {
            const vt::Rows rows =
                db->query(QStringLiteral("SELECT CodeComplex, FullName FROM vDepName WHERE DepNameID=") + IntToSQL(id));
            if (!rows.isEmpty()) {
                code = rows.value(0, 0).toString();
                fullName = rows.value(0, 1).toString();
            }
        }
    m_ui->lbDepNameCode->setText(code);
    m_ui->lbDepNameFullName->setText(fullName);
}

void TfDepEditRec::PickDepName()
{
    // The picker is given a way to reread the list, so that names changed in the directory can
    // appear in the combo.
    const bool picked = PickIntoField(*this, m_ui->edtDepNameID, QStringLiteral("DepName"), 0, [this] {
        if (vt::Database* db = TableEdit().Connection())
            m_ui->edtDepNameID->FillFromSQL(*db, DepNameListSQL);
    });
    // A cancelled pick leaves the labels alone.
    if (picked)
        RefreshDepNameInfo();
}

void TfDepEditRec::done(int result)
{
    // The base class finishes first, while the combos still hold their rows.
    TRFormEditRec::done(result);
    // The lists are read only while the form is shown.
    m_ui->edtDivisionID->Clear();
    m_ui->edtDepNameID->Clear();
}
