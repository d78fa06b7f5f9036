/*
 * Edits a responsible person whose FIO and post are kept as plain text. The callbacks set in the
 * constructor fill the division list before the fields are initialised and rebuild the tag labels
 * whenever the template may have changed. The two pickers copy names from the directories into the
 * text fields and share the remembered IDs, which live for one showing only.
 */
#include "shell/organisation/TfPersonEditRec.h"

#include "shell/directory/Pickers.h"

#include "foundation/forms/RLookupCombo.h"
#include "foundation/sql/RSql.h"
#include "platform/database/Database.h"

#include <QShowEvent>

#include "ui_TfPersonEditRec.h"

namespace {
const QString DivisionListSQL =
    QStringLiteral("SELECT DivisionID, ShortName FROM vDivision WHERE DivisionTypeID=10 ORDER BY ShortName");
}

TfPersonEditRec::TfPersonEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfPersonEditRecPage>())
{
    setObjectName(QStringLiteral("fPersonEditRec"));
    SetComponentTag(this, 1);
    m_ui->setupUi(tbshMain);
    m_ui->edtDivisionID->SetEmptyText(QStringLiteral("<нет подразделения>"));
    // The list has to be filled at each opening because done() empties it.
    OnBeforeInitComponent = [this] {
        if (vt::Database* db = TableEdit().Connection())
            m_ui->edtDivisionID->FillFromSQL(*db, DivisionListSQL);
        // The frame that opens the form may name "no division" its own way ("Организация").
        const TTableEditField* division = TableEdit().FieldByName(QStringLiteral("DivisionID"));
        // Set in both cases, so that a text given by one opening frame does not stay for the next.
        m_ui->edtDivisionID->SetEmptyText(
            division && !division->NullText.isEmpty() ? division->NullText : QStringLiteral("<нет подразделения>"));
    };
    OnAfterClearComponent = [this] { RefreshTags(); };
    OnAfterFillComponent = [this] { RefreshTags(); };
    OnAfterChangeField = [this](QObject*, const QString& fieldName, const QVariant&) {
        if (fieldName == QLatin1String("DataTemplate"))
            RefreshTags();
    };
    connect(m_ui->btnFIOTable, &QPushButton::clicked, this, &TfPersonEditRec::PickEmployer);
    connect(m_ui->btnPostTable, &QPushButton::clicked, this, &TfPersonEditRec::PickPost);
    connect(m_ui->btnFIOClear, &QPushButton::clicked, this, [this] { ClearField(*this, m_ui->edtFIO); });
    connect(m_ui->btnPostClear, &QPushButton::clicked, this, [this] { ClearField(*this, m_ui->edtPost); });
}

TfPersonEditRec::~TfPersonEditRec() = default;

void TfPersonEditRec::showEvent(QShowEvent* event)
{
    TRFormEditRec::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window, and must not forget the picks.
    if (event->spontaneous())
        return;
    m_employerID = 0;
    m_postID = 0;
    RefreshTags();
}

void TfPersonEditRec::done(int result)
{
    TRFormEditRec::done(result);
    ChangeEventsEnabled = false; // emptying the lists is no change of the record
    m_ui->edtDivisionID->Clear();
    ChangeEventsEnabled = true;
}

void TfPersonEditRec::RefreshTags()
{
    // Outer spaces are dropped: " РукПодр " gives <ФИОРукПодр>, and an empty template leaves the
    // bare prefixes.
    const QString tag = m_ui->edtDataTemplate->text().trimmed();
    m_ui->lbTagFIO->setText(QStringLiteral("<ФИО") + tag + QStringLiteral(">"));
    m_ui->lbTagPost->setText(QStringLiteral("<Долж") + tag + QStringLiteral(">"));
    m_ui->lbTagDescription->setText(QStringLiteral("<Прим") + tag + QStringLiteral(">"));
}

void TfPersonEditRec::PickEmployer()
{
    const std::optional<int> id = PickID(QStringLiteral("Employer"), m_employerID, 0);
    vt::Database* db = TableEdit().Connection();
    if (!id || !db)
        return;
    const vt::Rows rows =
        db->query(QStringLiteral("SELECT FIO, PostName, PostID FROM vEmployer WHERE EmployerID=") + IntToSQL(*id));
    // An employee the view does not return changes neither the texts nor the remembered IDs.
    if (rows.isEmpty())
        return;
    m_employerID = *id;
    // Lets a following PickPost start at this employee's post; a null PostID becomes 0.
    m_postID = rows.value(0, 2).toInt();
    SetComponentValue(m_ui->edtFIO, rows.value(0, 0).toString(), false);
    SetComponentValue(m_ui->edtPost, rows.value(0, 1).toString(), false);
    m_ui->edtFIO->setFocus();
}

void TfPersonEditRec::PickPost()
{
    const std::optional<int> id = PickID(QStringLiteral("Post"), m_postID, 0);
    vt::Database* db = TableEdit().Connection();
    if (!id || !db)
        return;
    const QVariant name = db->scalar(QStringLiteral("SELECT ShortName FROM tPost WHERE PostID=") + IntToSQL(*id));
    // No result for the post keeps the old text and the old remembered ID.
    if (!name.isValid())
        return;
    m_postID = *id;
    SetComponentValue(m_ui->edtPost, name.toString(), false);
    m_ui->edtPost->setFocus();
}
