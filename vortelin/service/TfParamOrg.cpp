/*
 * Edits the organisation's requisites and lists its own persons in an embedded directory frame.
 * Each real showing copies the global Param into the edits; confirming goes through accept and
 * SaveParams, which writes to the database first and to Param after that. Closing by the other
 * button drops what was typed in the edits.
 */
#include "vortelin/service/TfParamOrg.h"

#include "shell/directory/DirectoryFrame.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/database/DatabaseError.h"

#include <QKeyEvent>

namespace {
const QString DivisionField = QStringLiteral("DivisionID");
}

TfParamOrg::TfParamOrg(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    // The edits share the dialog's eventFilter, which sees a key before the edit does and can turn
    // Enter into a move to the next field.
    for (QLineEdit* edit : {edtName, edtAddress, edtCode, edtCodeEx})
        edit->installEventFilter(this);
    // The organisation's own persons are those of no division.
    frPerson->OnFillMainFilter = [](TTableViewFilter& filter) {
        filter.AddCondition(DivisionField + QStringLiteral("=") + IntToSQL(0));
    };
    frPerson->OnBeforeTableEdit = [](TTableEdit& table, TTableViewAction, bool&) {
        TTableEditField* field = table.FieldByName(DivisionField);
        // The division is fixed at 0 and locked, so a person added here matches the frame's filter
        // above and appears in the list.
        field->Editable = false;
        field->SetDefaultValue(0);
        field->NullText = QStringLiteral("Организация");
    };
    WireDirectoryFrame(frPerson, QStringLiteral("Person"), QStringLiteral("tPerson"), QStringLiteral("ParamOrgPerson"));
    connect(btnExecute, &QPushButton::clicked, this, &TfParamOrg::accept);
    connect(btnClose, &QPushButton::clicked, this, &TfParamOrg::reject);
}

void TfParamOrg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Reloading then would overwrite text not yet saved.
    if (!event->spontaneous()) {
        LoadParams(Param);
        if (frPerson->TableView() && frPerson->DataSource && frPerson->DataSource->Connected())
            frPerson->RefreshTable(0, 0);
    }
    QDialog::showEvent(event);
}

void TfParamOrg::LoadParams(const TParam& param)
{
    edtName->setText(param.Org.OrgName);
    edtAddress->setText(param.Org.OrgAddress);
    edtCode->setText(param.Org.OrgCode);
    edtCodeEx->setText(param.Org.OrgCodeEx);
}

bool TfParamOrg::SaveParams(TParam& param)
{
    TParamOrg org;
    org.OrgName = edtName->text();
    org.OrgAddress = edtAddress->text();
    org.OrgCode = edtCode->text();
    org.OrgCodeEx = edtCodeEx->text();
    const QString failed = QStringLiteral("Реквизиты организации не сохранены");
    if (!DM || !DM->IsConnected()) {
        ShowMessageEx(failed, QStringLiteral("Нет подключения к базе данных"), mkError, mbsOK);
        return false;
    }
    try {
        DM->SaveParamOrg(org);
    } catch (const vt::DatabaseError& e) {
        ShowMessageEx(failed, e.text(), mkError, mbsOK);
        return false;
    }
    // Reached only after the database write succeeded, so a failure leaves param as it was.
    param.Org = org;
    return true;
}

void TfParamOrg::accept()
{
    // When saving fails the dialog stays open with the typed text, ready for another try.
    if (SaveParams(Param))
        QDialog::accept();
}

void TfParamOrg::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter confirms just as the button does, through the same accept and its checks.
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Enter on one of the four edits moves on instead of confirming.
bool TfParamOrg::eventFilter(QObject* watched, QEvent* event)
{
    if (IsPlainEnter(event)) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TfParamOrg* EnsureParamOrgForm() { return EnsureForm<TfParamOrg>(); }
