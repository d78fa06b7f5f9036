#pragma once
// The record form of one password generator: only the parameters of the chosen generator type
// are shown, dependent values are kept consistent while the user edits, five example passwords
// follow every change and the name can be built from the rules.
#include "foundation/recordform/RFormEditRec.h"

#include <memory>

namespace Ui {
class TfPassGeneratorEditRec;
}

class TfPassGeneratorEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfPassGeneratorEditRec(QWidget* parent = nullptr);
    ~TfPassGeneratorEditRec() override;

    Ui::TfPassGeneratorEditRec& ui() const { return *m_ui; }

    void ShowGeneratorPage();
    void ShowExamples();
    void sbtnCalcNameClick();
    void edtMainDictionaryPathBrowseClick();
    void edtVerbDictionaryPathBrowseClick();

private:
    void FormBeforeInitComponent();
    void FormAfterInitComponent();
    void FormAfterFillComponent();
    void FormAfterChangeField(const QString& fieldName);

    void BalanceRandomShares(const QString& changedField);
    void ShowUpperShareLabels();
    void ShowLatinShareLabels();
    void UpdateTemplateButtons();
    void SetTemplateLength();
    void SetPhraseLength();
    void InsertTemplateClass(const QString& caption);
    void BrowseDictionary(const QString& field);
    void ClearDictionary(const QString& field);

    void SetField(const QString& field, const QVariant& value);
    void MarkChanged(const QString& field);
    int IntValue(const QString& field) const;

    std::unique_ptr<Ui::TfPassGeneratorEditRec> m_ui;
    // The last generation error shown: a bad dictionary is reported once, not on every keystroke.
    QString m_shownError;
};
