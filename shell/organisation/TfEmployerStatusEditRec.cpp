/*
 * Builds the status form by placing its page inside the base form's tbshMain; all other behaviour
 * comes from TRFormEditRec.
 */
#include "shell/organisation/TfEmployerStatusEditRec.h"

#include "ui_TfEmployerStatusEditRec.h"

TfEmployerStatusEditRec::TfEmployerStatusEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfEmployerStatusEditRecPage>())
{
    setObjectName(QStringLiteral("fEmployerStatusEditRec"));
    SetComponentTag(this, 1);
    m_ui->setupUi(tbshMain);
}

TfEmployerStatusEditRec::~TfEmployerStatusEditRec() = default;
