/*
 * Builds the form by placing the designed controls on the inherited main page; loading and saving
 * are left to TRFormEditRec.
 */
#include "shell/resources/TfAccessLevelNameEditRec.h"

#include "ui_TfAccessLevelNameEditRec.h"

TfAccessLevelNameEditRec::TfAccessLevelNameEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfAccessLevelNameEditRecPage>())
{
    setObjectName(QStringLiteral("fAccessLevelNameEditRec"));
    SetComponentTag(this, 1);
    m_ui->setupUi(tbshMain);
}

TfAccessLevelNameEditRec::~TfAccessLevelNameEditRec() = default;
