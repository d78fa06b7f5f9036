#pragma once
// The record form of an access level: its resource, a name taken from the directory of names
// (kept as text), the user-code template and its merge option, priority and description.
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

namespace Ui {
class TfAccessLevelEditRecPage;
}

class TfAccessLevelEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfAccessLevelEditRec(QWidget* parent = nullptr);
    ~TfAccessLevelEditRec() override;

    Ui::TfAccessLevelEditRecPage* ui() const { return m_ui.get(); }
    void btnNameTableClick();

private:
    void FillNames();
    std::unique_ptr<Ui::TfAccessLevelEditRecPage> m_ui;
};
