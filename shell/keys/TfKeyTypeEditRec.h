#pragma once
// The record form of key types: name, the password generator of their keys, description.
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

namespace Ui {
class TfKeyTypeEditRecPage;
}

class TfKeyTypeEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfKeyTypeEditRec(QWidget* parent = nullptr);
    ~TfKeyTypeEditRec() override;

    Ui::TfKeyTypeEditRecPage* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TfKeyTypeEditRecPage> m_ui;
};
