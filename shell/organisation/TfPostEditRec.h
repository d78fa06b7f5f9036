/*
 * Declares a record form that owns its page; the out-of-line destructor lets the page type stay
 * forward-declared here.
 */
#pragma once
// The record form of posts.
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

namespace Ui {
class TfPostEditRecPage;
}

class TfPostEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfPostEditRec(QWidget* parent = nullptr);
    ~TfPostEditRec() override;

    Ui::TfPostEditRecPage* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TfPostEditRecPage> m_ui;
};
