#pragma once
// The record form of departments: a territorial division, a department name picked from its directory with its code and full name shown, priority and note.
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

namespace Ui {
class TfDepEditRecPage;
}

class TfDepEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfDepEditRec(QWidget* parent = nullptr);
    ~TfDepEditRec() override;

    Ui::TfDepEditRecPage* ui() const { return m_ui.get(); }
    // The chosen name's code and full name, "<нет>" without a name.
    void RefreshDepNameInfo();
    void PickDepName();

protected:
    void done(int result) override;

private:
    std::unique_ptr<Ui::TfDepEditRecPage> m_ui;
};
