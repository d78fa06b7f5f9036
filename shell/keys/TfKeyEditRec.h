#pragma once
// The record form of an electronic key: its state follows its holder, the administrator
// password is made by the key type's generator, the administrator password and the PIN are
// kept in the stored-password form, and every change of state or holder writes a history row.
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

namespace Ui {
class TfKeyEditRec;
}

class TfKeyEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfKeyEditRec(QWidget* parent = nullptr);
    ~TfKeyEditRec() override;

    Ui::TfKeyEditRec& ui() const { return *m_ui; }
    TRFrameEditTable* frAccount;
    TRFrameEditTable* frKeyHistory;
    TFrameDataSource FrameDataSource;

    void RefreshEmployerList();
    void UpdateKeyState();
    void btnAdminPassGetClick();

private:
    TRFrameEditTable* addFrame(QWidget* sheet, const char* name);
    void ShowPasswords();
    void FormAfterFill();
    void FormAfterChangeField(const QString& name);
    void FormBeforeExecute();
    void WriteHistory(int keyID, const QString& description);
    int Int(const QString& field) const;

    std::unique_ptr<Ui::TfKeyEditRec> m_ui;
};
