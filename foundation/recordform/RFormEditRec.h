#pragma once
// The generic record form. A derived form only adds its controls (named after the fields,
// tag = tab sheet number, see RFormBinding.h) and its event handlers; this form shows a record
// of its own copy of a table model, marks changed and required fields, checks the rules and
// writes the add, edit, copy or delete inside one transaction with what the handlers write.
//
//   form.OnRefreshTable = [&](quint8 kind, int id) { frame.RefreshTable(kind, id); };
//   form.AssignTableEdit(model);
//   form.PrepareEdit(id);
//   ExecModal(&form);
#include "foundation/forms/RForms.h"
#include "foundation/recordform/RFormBinding.h"
#include "foundation/tablemodel/RDB.h"

#include <QHash>
#include <QImage>

#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

using TRefreshTableEvent = std::function<void(quint8 kind, int id)>;

class TRFormEditRec : public TRBaseFormEditRec {
    Q_OBJECT
public:
    explicit TRFormEditRec(QWidget* parent = nullptr);
    ~TRFormEditRec() override;

    bool Done = false;
    TRecordAction RecordAction = raNone;
    int RecordID = 0;
    TIntValues RecordIDs;
    bool ChangeEventsEnabled = true;
    TRefreshTableEvent OnRefreshTable;
    bool Initialized = true;

    QTabWidget* PageControl;
    QWidget* tbshMain;
    QPushButton* btnExecute;
    QPushButton* btnClose;
    QLabel* lbExecute;
    QLabel* lbRecID;
    QLabel* imgEmpty;

    ::TTableEdit& TableEdit() const { return *m_table; }
    void AssignTableEdit(const ::TTableEdit& source);

    void PrepareAdd(int id);
    void PrepareEdit(int id);
    void PrepareMultiEdit(const TIntValues& ids);
    void PrepareDelete(int id);
    void PrepareCopy(int id);

    void SetComponentValue(QWidget* component, const QVariant& value, bool notify, const QImage& picture = {});
    void FocusField(const QString& fieldName);
    void UpdateFieldLabels();
    void UpdateFillMarkers();
    void UpdateStatus();
    void Execute();

    // Handlers bound to controls; derived forms may call them from their own handlers.
    void ChangeField(QWidget* sender);
    void FieldLabelsDblClick(QWidget* sender);

    // Binds the controls that carry a tag; runs by itself before the first preparation.
    // A control with the dynamic property "ownChangeHandler" keeps its own change (for a caption
    // label: double-click) handler. A control meant for a field that names none is an error once
    // a table model is assigned, unless its dynamic property "ownValue" says the form itself
    // keeps its value.
    void FormCreate();
    // The bound controls, in the order they were found.
    const QList<QWidget*>& BoundComponents() const { return m_bound; }
    QWidget* FindComponent(const QString& name) const;

protected:
    virtual bool DoAdd();
    virtual bool DoEdit();
    virtual bool DoDelete();

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Prepare(
        TRecordAction action, int id, const QString& suffix, const QString& okCaption, bool fill, bool assigned);
    void ApplyDefaultParams();
    void InitComponents();
    void SetComponentsState();
    void ClearComponents();
    void FillComponents();
    void ShowAllValues();
    void ReadComponentValue(QWidget* component);
    bool CanFocusField(QWidget* control) const;
    void FocusControl(QWidget* control);
    TTableEditField* FieldOf(const QWidget* component) const;
    TTableEditField* SplitFieldOf(const QWidget* component) const;
    QWidget* BoundAncestor(QObject* object) const;
    bool AnyListDropped() const;
    // False, with the refusal shown, while a date box holds a text that is no date.
    bool CheckDates();
    bool Write(const QString& failureText, const std::function<bool()>& body);
    void FinishWith(int result);

    // A bound control as FormCreate found it: its names split and its kind taken once, its
    // fields looked up once for each table model assigned. Every preparation walks them all.
    struct TBinding {
        QWidget* Widget = nullptr;
        QString FieldName;
        TSplitName Split;
        TBoundKind Kind = TBoundKind::Other;
        TTableEditField* Field = nullptr;
        TTableEditField* SplitField = nullptr;
    };
    const TBinding* BindingOf(const QWidget* component) const;
    void BindFields() const;
    void ShowValue(QWidget* component, TBoundKind kind, TTableEditField& field, const QVariant& value,
        const QImage& picture);

    std::unique_ptr<::TTableEdit> m_table;
    QList<QWidget*> m_bound;
    mutable QList<TBinding> m_bindings; // in the order of m_bound
    QHash<const QWidget*, qsizetype> m_bindingIndex;
    mutable bool m_fieldsBound = false;
    bool m_created = false;
    TRecordAction m_succeeded = raNone;
};

// Whether the table still holds the record, and what a user is told when it does not (another
// user may have deleted it meanwhile).
bool RecordExists(::TTableEdit& table, int id);
QString RecordMissingText(const ::TTableEdit& table, int id);
