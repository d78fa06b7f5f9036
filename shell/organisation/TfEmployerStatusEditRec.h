/*
 * Ties the base record form to a page it owns; the page type is only forward-declared, so the
 * destructor is defined in the .cpp.
 */
#pragma once
// The record form of employee statuses.
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

namespace Ui {
class TfEmployerStatusEditRecPage;
}

class TfEmployerStatusEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfEmployerStatusEditRec(QWidget* parent = nullptr);
    ~TfEmployerStatusEditRec() override;

    Ui::TfEmployerStatusEditRecPage* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TfEmployerStatusEditRecPage> m_ui;
};
