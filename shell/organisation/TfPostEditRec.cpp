/*
 * Builds the post form on its page and couples the two name fields, which exist only after setupUi
 * has run.
 */
#include "shell/organisation/TfPostEditRec.h"

#include "shell/organisation/FieldCouplings.h"

#include "ui_TfPostEditRec.h"

TfPostEditRec::TfPostEditRec(QWidget* parent) : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfPostEditRecPage>())
{
    setObjectName(QStringLiteral("fPostEditRec"));
    SetComponentTag(this, 1);
    m_ui->setupUi(tbshMain);
    CopyShortNameOnLeave(*this, m_ui->edtShortName, m_ui->edtFullName);
}

TfPostEditRec::~TfPostEditRec() = default;
