/*
 * Builds the department name form and couples its two code fields, so a change of one has both
 * written.
 */
#include "shell/organisation/TfDepNameEditRec.h"

#include "shell/organisation/FieldCouplings.h"

#include "ui_TfDepNameEditRec.h"

TfDepNameEditRec::TfDepNameEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfDepNameEditRecPage>())
{
    setObjectName(QStringLiteral("fDepNameEditRec"));
    SetComponentTag(this, 1);
    m_ui->setupUi(tbshMain);
    CoupleCodeFields(*this);
}

TfDepNameEditRec::~TfDepNameEditRec() = default;
