/*
 * Edits one access level on the inherited main page. Once the components are set up, the resource
 * list and the suggested names are read from the database; just before saving, the record is
 * stamped with the user and time. The name is free text: the directory of names only offers
 * suggestions, and picking one there copies its text into the field.
 */
#include "shell/resources/TfAccessLevelEditRec.h"

#include "ui_TfAccessLevelEditRec.h"

#include "data/params/Params.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Pickers.h"
#include "shell/resources/UserCodeTemplate.h"

TfAccessLevelEditRec::TfAccessLevelEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfAccessLevelEditRecPage>())
{
    setObjectName(QStringLiteral("fAccessLevelEditRec"));
    SetComponentTag(this, 1);
    m_ui->setupUi(tbshMain);
    SetupUserCodeTemplateEditor(m_ui->edtUserCodeTemplate, m_ui->pnlUserCodeTemplate, m_ui->sbtnUserCodeTemplateMenu);
    connect(m_ui->btnUserCodeTemplateClear, &QToolButton::clicked, this,
        [this] { ClearField(*this, m_ui->edtUserCodeTemplate); });
    connect(m_ui->btnNameTable, &QPushButton::clicked, this, &TfAccessLevelEditRec::btnNameTableClick);
    OnAfterInitComponent = [this] {
        // An entry shows code and name together: code "R1" and name "Router" give "R1, Router".
        if (TableEdit().Connection())
            m_ui->edtResourceID->FillFromSQL(*TableEdit().Connection(),
                QStringLiteral("SELECT ResourceID, Code || ', ' || Name FROM tResource ORDER BY Name"));
        FillNames();
    };
    OnBeforeExecute = [this](bool&) {
        TableEdit().FieldByName(QStringLiteral("_UserCode"))->SetValue(Param.User.Code);
        TableEdit().FieldByName(QStringLiteral("_UserDateTime"))->SetValue(vt::nowDayCount());
    };
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
TfAccessLevelEditRec::~TfAccessLevelEditRec() = default;

void TfAccessLevelEditRec::FillNames()
{
    if (!TableEdit().Connection())
        return;
    // The text is kept aside and put back after the refill, so a name that is not in the directory
    // survives.
    const QString current = m_ui->edtName->currentText();
    const QSignalBlocker block(m_ui->edtName);
    m_ui->edtName->clear();
    const vt::Rows rows =
        TableEdit().Connection()->query(QStringLiteral("SELECT Name FROM tAccessLevelName ORDER BY Name"));
    for (int i = 0; i < rows.rowCount(); ++i)
        m_ui->edtName->addItem(rows.at(i, 0).toString());
    m_ui->edtName->setEditText(current);
}

void TfAccessLevelEditRec::btnNameTableClick()
{
    // Positioned on the first row; the chosen name is stored as text.
    const std::optional<int> id = PickID(QStringLiteral("AccessLevelName"), 0);
    // No value means that nothing was picked; the name stays as it was.
    if (!id)
        return;
    // The list is read again first, so that names added in the pick window are offered too.
    FillNames();
    const QVariant name = TableEdit().Connection()->scalar(
        QStringLiteral("SELECT Name FROM tAccessLevelName WHERE AccessLevelNameID=") + QString::number(*id));
    SetComponentValue(m_ui->edtName, name.toString(), true);
    m_ui->edtName->setFocus();
}
