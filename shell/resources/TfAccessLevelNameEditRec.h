/*
 * Adds a designed page to the common record form; the Ui class is only forward-declared, so the
 * destructor is defined in the source file.
 */
#pragma once
// The record form of access-level names.
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

namespace Ui {
class TfAccessLevelNameEditRecPage;
}

class TfAccessLevelNameEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfAccessLevelNameEditRec(QWidget* parent = nullptr);
    ~TfAccessLevelNameEditRec() override;

private:
    std::unique_ptr<Ui::TfAccessLevelNameEditRecPage> m_ui;
};
