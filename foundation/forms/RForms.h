#pragma once
// Base of the record forms: published settings and events that the record form fires; the
// component tag (dynamic property "tag") by which forms and controls are managed; the way a
// form is shown modally, which tests replace to drive a dialog without a user.
#include "foundation/core/RTypes.h"

#include <QDialog>
#include <QVariant>

#include <functional>

using TSimpleEvent = std::function<void()>;
using TChangeFieldEvent = std::function<void(QObject* sender, const QString& fieldName, const QVariant& value)>;
using TCheckEvent = std::function<bool()>;
using TAddExecuteEvent = std::function<void(int newRecID, int previosRecID)>;
using TExecuteEvent = std::function<void(bool& canExecute)>;

// The Tag of a form or control: its dynamic property "tag", 0 when unset.
int ComponentTag(const QObject* object);
// A press of Enter or Return without Ctrl: in a form's bound control it moves on to the next one.
bool IsPlainEnter(const QEvent* event);
void SetComponentTag(QObject* object, int tag);

// Shows a dialog modally and returns its result. Tests set a runner that acts instead of a user;
// an empty function restores exec().
int ExecModal(QDialog* dialog);
void SetModalRunner(std::function<int(QDialog*)> runner);

// The colour settings of record forms; the main window replaces them from the parameters.
struct TFormEditRecDefaults {
    bool FillMarkerVisible = false;
    TColor FillMarkerColor = 255;
    TColor FieldLabelDefaultColor = 0;
    TColor FieldLabelAddColor = 0;
    TColor FieldLabelEditColor = 0;
    TColor FieldLabelChangedColor = 0x808000;
};
extern TFormEditRecDefaults FormEditRecDefaults;

class TRBaseFormEditRec : public QDialog {
    Q_OBJECT
public:
    explicit TRBaseFormEditRec(QWidget* parent = nullptr);

    bool SubDataContain = false;
    bool FormParamDefault = true;
    bool FillMarkerVisible = false;
    TColor FillMarkerColor = 255;
    TColor FieldLabelDefaultColor = 0;
    TColor FieldLabelAddColor = 0;
    TColor FieldLabelEditColor = 0;
    TColor FieldLabelChangedColor = 0x808000;

    TSimpleEvent OnBeforeInitComponent, OnAfterInitComponent;
    TSimpleEvent OnBeforeClearComponent, OnAfterClearComponent;
    TSimpleEvent OnBeforeFillComponent, OnAfterFillComponent;
    TChangeFieldEvent OnAfterChangeField;
    TCheckEvent OnCheck, OnCheckAdd, OnCheckEdit, OnCheckDelete;
    TAddExecuteEvent OnAdd;
    TSimpleEvent OnEdit, OnDelete;
    // Inside the edit's write transaction, before the row is written: what the row's new values
    // derive from its stored ones is read here, where no other program can change it meanwhile.
    TSimpleEvent OnBeforeEdit;
    // Inside each record's write transaction of a multi-record edit, after its row is written.
    std::function<void(int id)> OnMultiEdit;
    TExecuteEvent OnBeforeExecute;
    TSimpleEvent OnAfterExecute;
};

// Record-form actions.
enum TRecordAction : quint8 {
    raNone = 0,
    raCurrent = 1,
    raAdd = 2,
    raEdit = 3,
    raMultiEdit = 4,
    raDelete = 5,
    raCopy = 7
};

// Index in the OK-button glyph strip for an action: add 0, edit and multi-edit 1, copy 2,
// delete 3; -1 (no glyph) for any other.
int EditActionGlyphIndex(int action);
