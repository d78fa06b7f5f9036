/*
 * Turns control names into field names and roles, sorts widgets into kinds, and carries values
 * between a control and its field according to that kind. The name functions build on one another:
 * the prefix is cut first, then the role is looked for in what remains, and the split name is the
 * rest without it. Showing and reading both ask BoundKindOf again, so the two directions agree as
 * long as the widget keeps its mask and its editable state. Nothing is stored here between calls.
 */
#include "foundation/recordform/RFormBinding.h"

#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/tablemodel/RDB.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

// Counts leading a-z and "_" and stops at the first other character, digits and non-Latin letters
// included. A name made of lower-case letters alone is all prefix, which leaves its field name
// empty.
QString ComponentPrefix(const QString& name)
{
    qsizetype i = 0;
    while (i < name.size() && ((name[i] >= u'a' && name[i] <= u'z') || name[i] == u'_'))
        ++i;
    return name.left(i);
}

QString FieldNameOf(const QString& name) { return name.mid(ComponentPrefix(name).size()); }

// Only the last word counts, found by walking back to the last capital or "_". In lbShortNameInfo
// the rest is ShortNameInfo, the walk stops at position 9 and "Info" is a role; lbShortName ends
// in "Name", which is none. The prefix has to match exactly, so lb_Info, with the prefix "lb_",
// has no role.
QString RoleSuffix(const QString& name)
{
    const QString prefix = ComponentPrefix(name);
    if (prefix != QLatin1String("lb") && prefix != QLatin1String("btn"))
        return {};
    const QString rest = name.mid(prefix.size());
    qsizetype at = -1;
    for (qsizetype i = rest.size() - 1; i >= 0 && at < 0; --i)
        if ((rest[i] >= u'A' && rest[i] <= u'Z') || rest[i] == u'_')
            at = i;
    if (at < 0)
        return {};
    const QString word = rest.mid(at);
    static const QStringList roles = {"Info", "Fill", "Table", "Clear", "Tree", "Browse"};
    // Index words may carry more after them, so Index2 is returned whole as the role.
    if (roles.contains(word) || word.startsWith(QLatin1String("Index")))
        return word;
    return {};
}

// The role is always the tail of the rest, so its length can simply be cut off: btnOwnerClear
// leaves OwnerClear, 10 - 5 = 5 characters, "Owner". Without a role both names are the same.
TSplitName SplitComponentName(const QString& name)
{
    const QString rest = FieldNameOf(name);
    const QString role = RoleSuffix(name);
    return {rest.left(rest.size() - role.size()), role};
}

bool ExpectsField(TBoundKind kind, const TSplitName& split)
{
    switch (kind) {
    case TBoundKind::Label:
    case TBoundKind::Button:
    case TBoundKind::GroupBox:
    case TBoundKind::Other:
        return !split.Role.isEmpty();
    default:
        return true;
    }
}

// The order of the tests decides. The program's own editors come before the plain Qt classes, and
// check boxes and radio buttons before QAbstractButton, from which they derive; tested later they
// would count as plain buttons. A null widget fails every cast and ends as Other.
TBoundKind BoundKindOf(const QWidget* c)
{
    if (qobject_cast<const TRLookupCombo*>(c))
        return TBoundKind::LookupCombo;
    if (qobject_cast<const TRDateEdit*>(c))
        return TBoundKind::DateEdit;
    // The kind follows the present state: giving a line edit a mask, or making a combo editable,
    // changes how its value is shown and read.
    if (const auto* e = qobject_cast<const QLineEdit*>(c))
        return e->inputMask().isEmpty() ? TBoundKind::Edit : TBoundKind::MaskedEdit;
    if (qobject_cast<const QSpinBox*>(c) || qobject_cast<const QDoubleSpinBox*>(c))
        return TBoundKind::SpinEdit;
    if (qobject_cast<const QPlainTextEdit*>(c) || qobject_cast<const QTextEdit*>(c))
        return TBoundKind::Memo;
    if (const auto* combo = qobject_cast<const QComboBox*>(c))
        return combo->isEditable() ? TBoundKind::ComboDropDown : TBoundKind::ComboList;
    if (qobject_cast<const QCheckBox*>(c))
        return TBoundKind::CheckBox;
    if (qobject_cast<const QRadioButton*>(c))
        return TBoundKind::RadioButton;
    if (qobject_cast<const QAbstractButton*>(c))
        return TBoundKind::Button;
    if (qobject_cast<const QAbstractSlider*>(c))
        return TBoundKind::Slider;
    if (qobject_cast<const QGroupBox*>(c))
        return TBoundKind::GroupBox;
    if (qobject_cast<const QLabel*>(c))
        return c->objectName().startsWith(QLatin1String("img")) ? TBoundKind::Image : TBoundKind::Label;
    return TBoundKind::Other;
}

bool IsLabelKind(TBoundKind kind) { return kind == TBoundKind::Label || kind == TBoundKind::Image; }

namespace {
// The next record often repeats a text (an empty note, the same template); laying it out again
// is most of the cost of showing it. An edit that already shows it with nothing to undo is
// left as setting the text would leave it.
void showText(QLineEdit* edit, const QString& text)
{
    if (edit->text() == text && !edit->isModified() && !edit->isUndoAvailable() && !edit->isRedoAvailable()) {
        // These two calls copy what setText does to the cursor: no selection, and the position
        // after the last character.
        edit->deselect();
        edit->setCursorPosition(int(text.size()));
        return;
    }
    edit->setText(text);
}

void showText(QPlainTextEdit* memo, const QString& text)
{
    const QTextDocument* document = memo->document();
    // The cheap flags are tested first, because toPlainText builds the whole text.
    if (!document->isModified() && !document->isUndoAvailable() && !document->isRedoAvailable()
        && memo->toPlainText() == text) {
        QTextCursor start = memo->textCursor();
        // Moving without keeping the anchor also drops a selection, as setPlainText would.
        start.movePosition(QTextCursor::Start);
        memo->setTextCursor(start);
        return;
    }
    memo->setPlainText(text);
}
}

// Setting a control makes it emit its change signals, so a caller that doesn't want them handled
// as user input has to hold them off; the form does so with ChangeEventsEnabled. The casts rely on
// the kind just determined.
void ShowFieldValue(QWidget* control, TTableEditField& f, const QImage& picture, const QImage& emptyPicture)
{
    const bool has = f.HasValue();
    switch (BoundKindOf(control)) {
    case TBoundKind::Edit:
        showText(static_cast<QLineEdit*>(control), has ? f.DisplayValue() : f.NullText);
        break;
    case TBoundKind::MaskedEdit:
        static_cast<QLineEdit*>(control)->setText(has ? f.DisplayValue() : QString());
        break;
    case TBoundKind::LookupCombo: {
        auto* combo = static_cast<TRLookupCombo*>(control);
        combo->SetKeyValue(f.Value.toString());
        // A key that is set but finds no text in the list counts as not shown, so the field
        // doesn't keep a reference the user can't see.
        if (combo->KeyValue().trimmed().isEmpty() || combo->DisplayText().trimmed().isEmpty())
            f.SetValue(0);
        break;
    }
    case TBoundKind::DateEdit:
        static_cast<TRDateEdit*>(control)->SetDate(f.Value.isNull() ? 0.0 : f.Value.toDouble());
        break;
    case TBoundKind::SpinEdit:
        if (auto* spin = qobject_cast<QSpinBox*>(control))
            spin->setValue(f.Value.toInt());
        else
            static_cast<QDoubleSpinBox*>(control)->setValue(f.Value.toDouble());
        break;
    case TBoundKind::Memo:
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            showText(memo, f.DisplayValue());
        else
            static_cast<QTextEdit*>(control)->setPlainText(f.DisplayValue());
        break;
    case TBoundKind::ComboDropDown:
        static_cast<QComboBox*>(control)->setEditText(has ? f.DisplayValue() : QString());
        break;
    case TBoundKind::ComboList: {
        auto* combo = static_cast<QComboBox*>(control);
        if (has) {
            const int index = combo->findText(f.DisplayValue(), Qt::MatchExactly);
            // A text missing from the list gives -1, which also clears the selection left by the
            // previous record.
            combo->setCurrentIndex(index);
            if (index < 0)
                f.SetValue(0);
        } else {
            // With a NullText the first row stands for "no value"; without one, or in an empty
            // list, nothing is selected.
            combo->setCurrentIndex(!f.NullText.trimmed().isEmpty() && combo->count() > 0 ? 0 : -1);
        }
        break;
    }
    case TBoundKind::ComboOther:
        static_cast<QComboBox*>(control)->setEditText(f.DisplayValue());
        break;
    case TBoundKind::CheckBox:
        static_cast<QCheckBox*>(control)->setChecked(f.Value.toBool());
        break;
    case TBoundKind::Slider:
        static_cast<QAbstractSlider*>(control)->setValue(f.Value.toInt());
        break;
    case TBoundKind::Image:
        static_cast<QLabel*>(control)->setPixmap(QPixmap::fromImage(has ? picture : emptyPicture));
        break;
    case TBoundKind::Label:
        static_cast<QLabel*>(control)->setText(has ? f.DisplayValue() : QStringLiteral("<нет>"));
        break;
    // Radio buttons, buttons and group boxes end here and keep the state they had.
    default:
        break;
    }
}

// On false the value is left as the caller passed it. The field is only asked for its type and
// lookup and is not changed; storing the result is up to the caller.
bool ReadControlValue(const QWidget* control, const TTableEditField& f, QVariant& value)
{
    switch (BoundKindOf(control)) {
    case TBoundKind::Edit: {
        const QString text = static_cast<const QLineEdit*>(control)->text();
        // A reference is a number: " 12 " gives 12, while an empty or non-numeric text gives 0.
        if (f.FieldType == teftReference) {
            bool ok = false;
            const int n = text.trimmed().toInt(&ok);
            value = ok ? n : 0;
        } else {
            value = text;
        }
        return true;
    }
    case TBoundKind::MaskedEdit:
        value = static_cast<const QLineEdit*>(control)->text();
        return true;
    case TBoundKind::LookupCombo: {
        const QString key = static_cast<const TRLookupCombo*>(control)->KeyValue();
        value = key.trimmed().isEmpty() ? 0 : key.toInt();
        return true;
    }
    case TBoundKind::DateEdit: {
        const auto* edit = static_cast<const TRDateEdit*>(control);
        // An empty edit is day 0, "no date", and is written like any other value.
        value = edit->IsEmpty() ? 0.0 : edit->Date();
        return true;
    }
    case TBoundKind::SpinEdit:
        // A whole-number spin box is widened to double, so both spin boxes deliver the same type.
        if (const auto* spin = qobject_cast<const QSpinBox*>(control))
            value = double(spin->value());
        else
            value = static_cast<const QDoubleSpinBox*>(control)->value();
        return true;
    case TBoundKind::Memo:
        if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control))
            value = memo->toPlainText();
        else
            value = static_cast<const QTextEdit*>(control)->toPlainText();
        return true;
    case TBoundKind::ComboDropDown:
    case TBoundKind::ComboOther:
        value = static_cast<const QComboBox*>(control)->currentText();
        return true;
    case TBoundKind::ComboList: {
        const auto* combo = static_cast<const QComboBox*>(control);
        // For a reference the text is not the value. Only a fixed list can turn the selected row
        // into its key, so the rows must stand in the order of the field's list; other lookups
        // report false and the field keeps its value.
        if (f.FieldType == teftReference && f.LookupType != teltNone) {
            if (f.LookupType != teltList)
                return false;
            value = combo->currentIndex() < 0 ? QVariant(0) : f.LookupValue(combo->currentIndex());
            return true;
        }
        value = combo->currentText();
        return true;
    }
    case TBoundKind::CheckBox:
    case TBoundKind::RadioButton:
        value = static_cast<const QAbstractButton*>(control)->isChecked();
        return true;
    case TBoundKind::Slider:
        value = static_cast<const QAbstractSlider*>(control)->value();
        return true;
    default:
        return false;
    }
}
