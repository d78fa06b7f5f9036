#pragma once
// How record forms bind controls to table fields: by the control's object name and its tag.
//
//   A control is bound when its tag is above 0; the tag is the 1-based tab sheet it lies on.
//   Plain field name: the name without its leading run of lower-case Latin letters and "_"
//   (edtShortName -> ShortName). Values follow the plain field name.
//   Split name: for the prefixes "lb" and "btn" only, a last capitalised word Info, Fill, Table,
//   Clear, Tree, Browse or one beginning with Index is a role (lbShortNameInfo -> ShortName,
//   Info). States, labels and markers follow the split name.
#include <QString>
#include <QVariant>

class QImage;
class QWidget;
class TTableEditField;

QString ComponentPrefix(const QString& name);
QString FieldNameOf(const QString& name);
QString RoleSuffix(const QString& name);

struct TSplitName {
    QString FieldName;
    QString Role;
};
TSplitName SplitComponentName(const QString& name);

// What a bound control is, for showing and reading its value.
enum class TBoundKind {
    Edit,
    MaskedEdit,
    LookupCombo,
    DateEdit,
    SpinEdit,
    Memo,
    ComboDropDown,
    ComboList,
    ComboOther,
    CheckBox,
    RadioButton,
    Slider,
    Image,
    Label,
    Button,
    GroupBox,
    Other
};
TBoundKind BoundKindOf(const QWidget* control);
bool IsLabelKind(TBoundKind kind);

// Whether a bound control must name a field: one that shows or reads a value, and a field's
// caption, marker or companion button (a name with a role). A button, label or group box of the
// form's own carries its tag only for the sheet it lies on.
bool ExpectsField(TBoundKind kind, const TSplitName& split);

// Shows a field's value in a control; a lookup combo or list combo that cannot show it sets the
// field to 0. An image control shows picture, or emptyPicture when the field has no value.
void ShowFieldValue(QWidget* control, TTableEditField& field, const QImage& picture, const QImage& emptyPicture);
// Reads a control's value; false when the control kind carries none back.
bool ReadControlValue(const QWidget* control, const TTableEditField& field, QVariant& value);
