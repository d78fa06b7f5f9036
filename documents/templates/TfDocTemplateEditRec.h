#pragma once
// The record form of a document template: names, code, priority and flags; the template file and
// the name and number patterns with their insertion buttons; the data levels with their sorts and
// the placing of documents in a file. Its check keeps the levels consistent.
#include "foundation/recordform/RFormEditRec.h"

#include <functional>
#include <memory>

class QLineEdit;
class TRLookupCombo;

namespace Ui {
class TfDocTemplateEditRecPage;
}

class TfDocTemplateEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfDocTemplateEditRec(QWidget* parent = nullptr);
    ~TfDocTemplateEditRec() override;

    Ui::TfDocTemplateEditRecPage& ui() const { return *m_ui; }

    // The open dialog of "Обзор" (folder, filter) -> chosen path; tests replace it.
    std::function<QString(const QString& folder, const QString& filter)> GetOpenFileName;

    void btnFileTemplateBrowseClick();
    void btnNewNumberClick();
    void btnDocDataTemplateClick();
    bool FormCheck();

private:
    void FillLists();
    void RebuildSort(const QString& typeField);
    void RebuildSorts();
    void InsertPattern(QLineEdit* edit, const QString& text);
    QLineEdit* FocusedPatternEdit() const;
    bool SchemeShown() const;

    std::unique_ptr<Ui::TfDocTemplateEditRecPage> m_ui;
};

// Made once, placed and freed at exit.
TfDocTemplateEditRec* EnsureDocTemplateEditRecForm();
