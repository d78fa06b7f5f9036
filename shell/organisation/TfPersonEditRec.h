#pragma once
// The record form of responsible persons: FIO and post as free text, filled from the employee and post directories; the document tags the person answers.
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

namespace Ui {
class TfPersonEditRecPage;
}

class TfPersonEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfPersonEditRec(QWidget* parent = nullptr);
    ~TfPersonEditRec() override;

    Ui::TfPersonEditRecPage* ui() const { return m_ui.get(); }
    // The three document tags the person answers, from DataTemplate.
    void RefreshTags();
    void PickEmployer();
    void PickPost();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    std::unique_ptr<Ui::TfPersonEditRecPage> m_ui;
    int m_employerID = 0; // picked last in this showing
    int m_postID = 0;
};
