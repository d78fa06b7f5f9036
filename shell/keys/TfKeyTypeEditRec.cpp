/*
 * Builds the key type form and reads its generator list from the database each time the components
 * are initialised; the clear and table buttons work on the generator field through the shared
 * pickers.
 */
#include "shell/keys/TfKeyTypeEditRec.h"

#include "ui_TfKeyTypeEditRec.h"

#include "shell/directory/Pickers.h"

TfKeyTypeEditRec::TfKeyTypeEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfKeyTypeEditRecPage>())
{
    setObjectName(QStringLiteral("fKeyTypeEditRec"));
    SetComponentTag(this, 1);
    m_ui->setupUi(tbshMain);
    // Without a connection the fill is skipped and the combo keeps what it held.
    OnBeforeInitComponent = [this] {
        if (TableEdit().Connection())
            m_ui->edtPassGeneratorID->FillFromSQL(*TableEdit().Connection(),
                QStringLiteral("SELECT PassGeneratorID, Name FROM vPassGenerator ORDER BY Name"));
    };
    connect(m_ui->btnPassGeneratorIDClear, &QToolButton::clicked, this,
        [this] { ClearField(*this, m_ui->edtPassGeneratorID); });
    connect(m_ui->btnPassGeneratorIDTable, &QToolButton::clicked, this,
        [this] { PickIntoField(*this, m_ui->edtPassGeneratorID, QStringLiteral("PassGenerator")); });
}

TfKeyTypeEditRec::~TfKeyTypeEditRec() = default;
