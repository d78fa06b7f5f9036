#pragma once
// The record form of department names: a code pair written together, short and full name.
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

namespace Ui {
class TfDepNameEditRecPage;
}

class TfDepNameEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfDepNameEditRec(QWidget* parent = nullptr);
    ~TfDepNameEditRec() override;

    Ui::TfDepNameEditRecPage* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TfDepNameEditRecPage> m_ui;
};
