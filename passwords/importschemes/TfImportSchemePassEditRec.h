#pragma once
// The record form of one password import scheme: where the data block begins, how it is cut into
// account records, which values a record holds in which order and how each is found and ended,
// the date format and the search order; a second page shows a sample file with the caret's
// line and character so that offsets can be read off it.
#include "data/importscheme/ImportScheme.h"
#include "foundation/recordform/RFormEditRec.h"

#include <QList>

#include <memory>

namespace Ui {
class TfImportSchemePassEditRec;
}

class QRadioButton;

// One importable value as the editor keeps it.
struct TListField {
    QString FieldName; // column of tImportSchemePass
    QString Caption;
    quint8 Kind = 0;
    TImportSchemePassValue Value;
};
using TListFields = QList<TListField>;

class TfImportSchemePassEditRec : public TRFormEditRec {
    Q_OBJECT
public:
    explicit TfImportSchemePassEditRec(QWidget* parent = nullptr);
    ~TfImportSchemePassEditRec() override;

    Ui::TfImportSchemePassEditRec& ui() const { return *m_ui; }

    // The ten values, all parameters zero, in the order the editor offers them.
    void InitImportValueFields();
    const TListFields& ListFields() const { return m_fields; }
    // Captions of the import list, in position order.
    QStringList ImportCaptions() const;

    void ShowValueParams();
    void IncludeValue();
    void ExcludeValue();
    void MoveValue(int step);
    void ClearValues();
    // Shows a file on the preview page ("Файл не найден" when there is none).
    void OpenPreviewFile(const QString& fileName);
    void btnOpenFileClick();

private:
    void FormAfterFillComponent();
    bool FormCheck();
    void FormBeforeExecute();

    void ShowSchemeParams(const TImportSchemePass& pass);
    TImportSchemePass SchemeParams() const;
    void StoreValueParams();
    void RefillLists(int selectImport, int selectOffered);
    int SelectedImport() const; // index into m_fields, or -1
    int SelectedOffered() const;
    void UpdateValueButtons();
    void MarkChanged(const QStringList& fields);
    void MarkValuesChanged();
    void SetIfChanged(const QString& field, const QVariant& value);
    void ShowCaret();

    std::unique_ptr<Ui::TfImportSchemePassEditRec> m_ui;
    TListFields m_fields;
    QList<int> m_import; // indices into m_fields, in position order
    bool m_filling = false; // controls are being filled: their changes are not edits
};
