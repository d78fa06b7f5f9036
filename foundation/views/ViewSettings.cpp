// The stored form of a view's settings: one binary value per view, tagged blocks (written and
// read) or the older fixed blocks (read only). Cut or damaged values end the reading where they
// end; nothing read from them can move past the buffer or leave a value out of its range.
#include "foundation/views/TableView.h"

#include "foundation/core/RTypes.h"
#include "foundation/sql/RSql.h"

#include <QSet>

namespace {

// Closes a block. No tag used here has this value, so a byte read where a tag is expected is
// either a tag or the end. A value byte may still be 0xFF, because it is read directly after its
// tag and never looked at as one.
constexpr quint8 kEnd = 0xFF;

// A tag and its value.
void Tag(TByteArray& b, quint8 tag, quint8 value)
{
    b.WriteByte(tag);
    b.WriteByte(value);
}
void TagBool(TByteArray& b, quint8 tag, bool value)
{
    b.WriteByte(tag);
    b.WriteBoolean(value);
}
void TagString(TByteArray& b, quint8 tag, const QString& value)
{
    b.WriteByte(tag);
    b.WriteString(value);
}
void TagInt(TByteArray& b, quint8 tag, qint32 value)
{
    b.WriteByte(tag);
    b.WriteInteger(value);
}

// Writes the items and the end mark but not the 0x50 tag, which the caller puts in front: once for
// the view and once for a column with its own font. ReadFont takes the same end mark on the way
// back.
void WriteFont(TByteArray& b, const TTableViewFont& font)
{
    Tag(b, 0x02, quint8(font.NameIndex()));
    // The size is clamped, not wrapped: 300 is stored as 255, where a plain cast would give 44.
    Tag(b, 0x03, quint8(qBound(0, font.Size, 255)));
    Tag(b, 0x04, font.Style());
    b.WriteByte(kEnd);
}

// The column's type, not the variant's own, picks the tag, so ReadValueItem can tell the form of
// the value from the tag alone. A type without a case here, such as tvftImage, writes nothing, and
// the value then stays unset on reading.
void WriteValueItem(TByteArray& b, TTableViewFieldType type, const QVariant& v)
{
    switch (type) {
    case tvftInteger:
        b.WriteByte(0x20);
        b.WriteInteger(v.toInt());
        break;
    case tvftFloat:
        b.WriteByte(0x21);
        b.WriteFloat(v.toDouble());
        break;
    case tvftString:
    case tvftMemo:
    case tvftList:
        b.WriteByte(0x22);
        b.WriteString(v.toString());
        break;
    case tvftBoolean:
        b.WriteByte(0x23);
        b.WriteBoolean(v.toBool());
        break;
    case tvftDateTime:
    case tvftDate:
    case tvftTime:
        b.WriteByte(0x24);
        b.WriteDateTime(VarToDayCount(v));
        break; // a QDate too
    default:
        break;
    }
}

// A value without tag, by its stored type (old blocks).
QVariant ReadUntaggedValue(TByteArray& b, quint8 type)
{
    // The type is a raw byte from the value, so any number can arrive. One that is not listed
    // consumes no bytes and gives an invalid QVariant, which the filter loop of ReadOld does not
    // pass to SetValue.
    switch (type) {
    case tvftInteger:
        return b.ReadInteger();
    case tvftFloat:
        return b.ReadFloat();
    case tvftString:
    case tvftMemo:
    case tvftList:
        return b.ReadString();
    case tvftBoolean:
        return b.ReadBoolean();
    case tvftDateTime:
    case tvftDate:
    case tvftTime:
        return b.ReadDateTime();
    default:
        return QVariant();
    }
}

// Reads a tagged value item when tag is one; false for any other tag.
bool ReadValueItem(TByteArray& b, quint8 tag, QVariant& value)
{
    // Counterpart of WriteValueItem. The callers try it after their own tags, which stay below
    // 0x20, so the two groups of tags cannot clash within one block. For a foreign tag the value
    // is left as it was.
    switch (tag) {
    case 0x20:
        value = b.ReadInteger();
        return true;
    case 0x21:
        value = b.ReadFloat();
        return true;
    case 0x22:
        value = b.ReadString();
        return true;
    case 0x23:
        value = b.ReadBoolean();
        return true;
    case 0x24:
        value = b.ReadDateTime();
        return true;
    default:
        return false;
    }
}

// A stored byte is checked before it is cast to the enum. ApplyField passes the column's present
// alignment as def, so a number above taWidthJustify changes nothing.
TTableFieldAlignment AlignmentOf(quint8 v, TTableFieldAlignment def)
{
    return v <= taWidthJustify ? TTableFieldAlignment(v) : def;
}
// Comparison, value kind and link have no earlier setting to keep, so these three functions fall
// back to fixed values: tvctEqual, fvkValue and ltAnd.
TTableViewCompareType CompareOf(quint8 v) { return v <= tvctSubStr ? TTableViewCompareType(v) : tvctEqual; }
TFilterValueKind KindOf(quint8 v) { return v <= fvkTime ? TFilterValueKind(v) : fvkValue; }
TLinkType LinkOf(quint8 v) { return v == ltOr ? ltOr : ltAnd; }

// One column as stored; only what the value holds is applied.
struct StoredField {
    QString FieldName;
    QString Caption;
    // Unlike the numbers below, this has no state for "not stored": a column whose block lacks the
    // item counts as hidden.
    bool Visible = false;
    // In this and the other numbers -1 means that the value held no such item. The stored forms
    // are unsigned bytes and words, so -1 cannot come from a stored item, and ApplyField can test
    // for 0 or more.
    int Width = -1;
    int Alignment = -1;
    int FontDefault = -1;
    bool HasFont = false;
    TTableViewFont Font;
    int Flags10 = -1;
    int Flags11 = -1;
    bool HasCaption = false;
};

} // namespace

// Reads one settings value, in either form, into the view. An object serves one pass. With apply
// false it walks the blocks and builds temporary sorts, filters and schemes, but does not add
// them; with apply true the same walk also changes the view. Both passes have to consume the same
// bytes, so the m_apply tests stand around changes to the view and never around a read.
class TViewSettingsReader {
public:
    TViewSettingsReader(TTableView& view, TByteArray& buffer, bool apply) : v(view), b(buffer), m_apply(apply) { }

    // True when the value ended where its blocks said and nothing was read past its end.
    bool Complete() const { return !m_cut && b.ReadPos() <= b.Size(); }

    void ReadTagged()
    {
        // The mark has the same value as kEnd, so it has to be taken before the loop, which would
        // otherwise stop at once.
        b.ReadByte(); // format mark
        // Running out of bytes is the normal end here, since SettingsValue writes nothing after
        // the view block. AtEnd would report that as a cut value, so this loop makes its own test.
        while (!b.Eof() && !b.PeekIs(kEnd)) {
            if (b.ReadByte() == 0x40)
                ReadViewBlock();
        }
        Finish();
    }

    // The old form has counts in its header where the tagged form has end marks, and its sections
    // follow in a fixed order: columns, sorts, filters, schemes. A count is one byte, so even a
    // damaged header leads to at most 255 rounds of a loop.
    void ReadOld()
    {
        b.BeginBlock(32);
        TTableViewFont font;
        font.SetNameIndex(b.ReadByte());
        font.Size = b.ReadByte();
        font.Bold = b.ReadBoolean();
        font.Italic = b.ReadBoolean();
        font.Underline = b.ReadBoolean();
        const int columns = b.ReadByte();
        const int sorts = b.ReadByte();
        const int filters = b.ReadByte();
        const int search = b.ReadByte();
        const int schemes = b.ReadByte();
        b.EndBlock();
        if (m_apply)
            v.Font = font;
        SetSearch(search);
        for (int i = 0; i < columns; ++i) {
            StoredField f;
            b.BeginBlock(16);
            f.Visible = b.ReadBoolean();
            f.Width = b.ReadWord();
            f.Alignment = b.ReadByte();
            f.FontDefault = b.ReadBoolean() ? 1 : 0;
            f.Font.SetNameIndex(b.ReadByte());
            f.Font.Size = b.ReadByte();
            f.Font.Bold = b.ReadBoolean();
            f.Font.Italic = b.ReadBoolean();
            f.Font.Underline = b.ReadBoolean();
            // The old form holds a font for each column, even one that uses the default font; the
            // tagged form leaves it out in that case.
            f.HasFont = true;
            b.EndBlock();
            f.FieldName = b.ReadString();
            f.Caption = b.ReadString();
            f.HasCaption = true;
            ApplyField(f);
        }
        for (int i = 0; i < sorts; ++i) {
            TTableViewSort s(&v);
            b.BeginBlock(4);
            s.Checked = b.ReadBoolean();
            const int n = b.ReadByte();
            b.EndBlock();
            s.Caption = b.ReadString();
            for (int k = 0; k < n; ++k) {
                // Direction and name are both read before the column is looked up. A part whose
                // column the view does not have is dropped, yet the position still stands at the
                // start of the next part.
                const quint8 dir = b.ReadByte();
                const QString name = b.ReadString();
                if (TTableViewField* vf = v.FindField(name))
                    s.Add(vf->FieldName, dir ? 1 : 0);
            }
            if (m_apply && s.FieldCount() > 0)
                v.AddSort(&s);
        }
        for (int i = 0; i < filters; ++i) {
            TTableViewFilter flt(&v);
            b.BeginBlock(4);
            flt.Mode = LinkOf(b.ReadByte());
            const int n = b.ReadByte();
            b.EndBlock();
            flt.Caption = b.ReadString();
            for (int k = 0; k < n; ++k) {
                TTableViewFilterField c;
                // The type comes first but the value it describes comes last, after the name, so
                // it is held until then.
                const quint8 type = b.ReadByte();
                c.CompareType = CompareOf(b.ReadByte());
                c.ValueKind = KindOf(b.ReadByte());
                c.LinkType = LinkOf(b.ReadByte());
                c.FieldName = b.ReadString();
                const QVariant value = ReadUntaggedValue(b, type);
                if (value.isValid())
                    c.SetValue(value);
                KeepCondition(flt, c);
            }
            if (m_apply && flt.FieldCount() > 0)
                v.AddFilter(&flt);
        }
        for (int i = 0; i < schemes; ++i) {
            TTableViewColorScheme s(&v);
            b.BeginBlock(4);
            s.Checked = b.ReadBoolean();
            const int n = b.ReadByte();
            b.EndBlock();
            s.Caption = b.ReadString();
            for (int k = 0; k < n; ++k) {
                TTableViewColorSchemeField r;
                r.UseCondition = b.ReadBoolean();
                r.ApplyToRow = b.ReadBoolean();
                r.ColorSetIndex = b.ReadByte();
                r.TextColor = b.ReadInteger();
                r.SelectedTextColor = b.ReadInteger();
                r.FirstRowColor = b.ReadInteger();
                r.SecondRowColor = b.ReadInteger();
                r.SelectedColor = b.ReadInteger();
                const quint8 type = b.ReadByte();
                r.CompareType = CompareOf(b.ReadByte());
                r.ValueKind = KindOf(b.ReadByte());
                r.FieldName = b.ReadString();
                r.Value = ReadUntaggedValue(b, type);
                KeepRule(s, r);
            }
            if (m_apply && s.FieldCount() > 0)
                v.AddColorScheme(&s);
        }
        Finish();
    }

private:
    // Tells a block's loop when to stop and takes the end mark, so the loop of the enclosing block
    // goes on with the byte after it. When the buffer runs out nothing is taken: each enclosing
    // loop then meets the same end and stops too, and m_cut records that a block was left open.
    bool AtEnd()
    {
        if (b.Eof()) {
            m_cut = true;
            return true;
        }
        if (b.PeekIs(kEnd)) {
            b.ReadByte();
            return true;
        }
        return false;
    }

    // Runs after the 0x40 tag has been taken. A tag has a meaning only inside its block: 0x03 is
    // the search index here, the visibility in a column block and the size in a font block.
    void ReadViewBlock()
    {
        while (!AtEnd()) {
            switch (b.ReadByte()) {
            case 0x01:
                // SettingsValue does not write this item. Its one value byte still has to be
                // passed over, or it would be taken for the next tag.
                b.Skip(1);
                break;
            case 0x03:
                SetSearch(b.ReadByte());
                break;
            case 0x50: {
                // Starts from the view's present font, so an item missing from the block keeps its
                // setting.
                TTableViewFont font = v.Font;
                ReadFont(font);
                if (m_apply)
                    v.Font = font;
                break;
            }
            case 0x41:
                ReadFieldBlock();
                break;
            case 0x43:
                ReadSortBlock();
                break;
            case 0x44:
                ReadFilterBlock();
                break;
            case 0x45:
                ReadSchemeBlock();
                break;
            default:
                break;
            }
        }
    }

    void ReadFont(TTableViewFont& font)
    {
        while (!AtEnd()) {
            switch (b.ReadByte()) {
            case 0x02:
                font.SetNameIndex(b.ReadByte());
                break;
            case 0x03:
                font.Size = b.ReadByte();
                break;
            case 0x04:
                font.SetStyle(b.ReadByte());
                break;
            default:
                break;
            }
        }
    }

    void ReadFieldBlock()
    {
        // Items are gathered first and applied after the end mark, because the column is not known
        // until its name has been read and the items may come in any order.
        StoredField f;
        while (!AtEnd()) {
            switch (b.ReadByte()) {
            case 0x01:
                f.FieldName = b.ReadString();
                break;
            case 0x02:
                f.Caption = b.ReadString();
                f.HasCaption = true;
                break;
            case 0x03:
                f.Visible = b.ReadBoolean();
                break;
            case 0x04:
                f.Width = b.ReadWord();
                break;
            case 0x05:
                // A shorter form of the width, in steps of ten: a stored 12 gives 120. It is only
                // read; SettingsValue writes the full width under 0x04.
                f.Width = b.ReadByte() * 10;
                break;
            case 0x06:
                f.Alignment = b.ReadByte();
                break;
            case 0x07:
                f.FontDefault = b.ReadBoolean() ? 1 : 0;
                break;
            case 0x50:
                ReadFont(f.Font);
                f.HasFont = true;
                break;
            case 0x10:
                f.Flags10 = b.ReadByte();
                break;
            case 0x11:
                f.Flags11 = b.ReadByte();
                break;
            default:
                break;
            }
        }
        ApplyField(f);
    }

    void ReadSortBlock()
    {
        TTableViewSort s(&v);
        while (!AtEnd()) {
            switch (b.ReadByte()) {
            case 0x01:
                s.Caption = b.ReadString();
                break;
            case 0x02:
                s.Checked = b.ReadBoolean();
                break;
            case 0x51: {
                // Made anew for each part, so a part without a direction item does not take over
                // the direction of the one before.
                TTableViewSortField f;
                while (!AtEnd()) {
                    switch (b.ReadByte()) {
                    case 0x01:
                        f.FieldName = b.ReadString();
                        break;
                    case 0x02:
                        // Any nonzero byte becomes 1, which keeps Direction to the two values that
                        // TTableViewSort::Toggle switches between.
                        f.Direction = b.ReadByte() ? 1 : 0;
                        break;
                    default:
                        break;
                    }
                }
                // The view's own spelling of the name is kept, and a part on an unknown column is
                // dropped. A sort stored over A, X and B, where X no longer exists, comes back as
                // A, B.
                if (TTableViewField* vf = v.FindField(f.FieldName))
                    s.Add(vf->FieldName, f.Direction);
                break;
            }
            default:
                break;
            }
        }
        // A sort that has lost all its columns is not added, since it would have nothing to sort
        // by.
        if (m_apply && s.FieldCount() > 0)
            v.AddSort(&s);
    }

    void ReadFilterBlock()
    {
        TTableViewFilter flt(&v);
        while (!AtEnd()) {
            switch (b.ReadByte()) {
            case 0x01:
                flt.Caption = b.ReadString();
                break;
            case 0x02:
                flt.Mode = LinkOf(b.ReadByte());
                break;
            case 0x52: {
                TTableViewFilterField c;
                QVariant value;
                while (!AtEnd()) {
                    const quint8 tag = b.ReadByte();
                    switch (tag) {
                    case 0x01:
                        c.FieldName = b.ReadString();
                        break;
                    case 0x02:
                        c.CompareType = CompareOf(b.ReadByte());
                        break;
                    case 0x03:
                        c.ValueKind = KindOf(b.ReadByte());
                        break;
                    case 0x04:
                        c.LinkType = LinkOf(b.ReadByte());
                        break;
                    default:
                        ReadValueItem(b, tag, value);
                        break;
                    }
                }
                // The value is held apart until the block ends, and SetValue is called only if a
                // value item was found. Otherwise the condition keeps the value state it was
                // created with.
                if (value.isValid())
                    c.SetValue(value);
                KeepCondition(flt, c);
                break;
            }
            default:
                break;
            }
        }
        if (m_apply && flt.FieldCount() > 0)
            v.AddFilter(&flt);
    }

    void ReadSchemeBlock()
    {
        TTableViewColorScheme s(&v);
        while (!AtEnd()) {
            switch (b.ReadByte()) {
            case 0x01:
                s.Caption = b.ReadString();
                break;
            case 0x02:
                s.Checked = b.ReadBoolean();
                break;
            case 0x53: {
                // A new rule per block, so colours and flags that a block does not hold come from
                // the defaults of the type and not from the rule before.
                TTableViewColorSchemeField r;
                while (!AtEnd()) {
                    const quint8 tag = b.ReadByte();
                    switch (tag) {
                    case 0x01:
                        r.FieldName = b.ReadString();
                        break;
                    case 0x02:
                        r.UseCondition = b.ReadBoolean();
                        break;
                    case 0x03:
                        r.ApplyToRow = b.ReadBoolean();
                        break;
                    case 0x04:
                        r.ColorSetIndex = b.ReadByte();
                        break;
                    case 0x05:
                        r.TextColor = b.ReadInteger();
                        break;
                    case 0x06:
                        r.SelectedTextColor = b.ReadInteger();
                        break;
                    case 0x07:
                        r.FirstRowColor = b.ReadInteger();
                        break;
                    case 0x08:
                        r.SecondRowColor = b.ReadInteger();
                        break;
                    case 0x09:
                        r.SelectedColor = b.ReadInteger();
                        break;
                    case 0x0A:
                        r.CompareType = CompareOf(b.ReadByte());
                        break;
                    case 0x0B:
                        r.ValueKind = KindOf(b.ReadByte());
                        break;
                    default:
                        ReadValueItem(b, tag, r.Value);
                        break;
                    }
                }
                KeepRule(s, r);
                break;
            }
            default:
                break;
            }
        }
        if (m_apply && s.FieldCount() > 0)
            v.AddColorScheme(&s);
    }

    // Both forms end a condition here. One whose column is not in the view is dropped without
    // affecting the others; a filter left with none is then not added by the caller.
    void KeepCondition(TTableViewFilter& flt, TTableViewFilterField& c)
    {
        TTableViewField* vf = v.FindField(c.FieldName);
        if (!vf)
            return;
        c.FieldName = vf->FieldName; // the view's own spelling goes into the SQL
        // The type comes from the view, not from the stored value. If a column has changed from
        // text to integer since the save, the next save writes the condition by the integer case
        // of WriteValueItem.
        c.FieldType = vf->FieldType;
        flt.AddField(c);
    }

    // Does for colour rules what KeepCondition does for conditions. The column has to exist even
    // for a rule with UseCondition off, because the lookup comes first.
    void KeepRule(TTableViewColorScheme& s, TTableViewColorSchemeField& r)
    {
        TTableViewField* vf = v.FindField(r.FieldName);
        if (!vf)
            return;
        r.FieldName = vf->FieldName;
        r.FieldType = vf->FieldType;
        s.AddField(r);
    }

    void SetSearch(int byte)
    {
        if (!m_apply)
            return;
        // SettingsValue stores the low byte of the index, so -1 is written as 0xFF and turned back
        // here. Indexes 0 to 254 come back unchanged.
        const int index = byte == 0xFF ? -1 : byte;
        v.SetSavedSearchIndex(index);
        v.SetSearchIndex(index);
    }

    // Carries one stored column over to the view, in the order in which the columns were stored.
    // Items that were not stored leave the column's definition alone.
    void ApplyField(const StoredField& f)
    {
        if (!m_apply)
            return;
        // The position is looked up for each column anew, because the columns applied before may
        // have shifted it.
        const int at = v.IndexOfField(f.FieldName);
        if (f.FieldName.isEmpty() || at < 0)
            return;
        TTableViewField* vf = v.GetField(at);
        if (f.HasCaption)
            vf->Caption = f.Caption;
        if (f.Width >= 0)
            vf->Width = f.Width;
        if (f.Alignment >= 0)
            vf->Alignment = AlignmentOf(quint8(f.Alignment), vf->Alignment);
        if (f.FontDefault >= 0)
            vf->FontDefault = f.FontDefault == 1;
        if (f.HasFont)
            vf->Font = f.Font;
        // Each bit is one setting, packed by SettingsValue: 3 sets both Main and IncludeQFilter,
        // while 2 sets IncludeQFilter and clears Main. Without the item neither is touched.
        if (f.Flags10 >= 0) {
            vf->Main = f.Flags10 & 1;
            vf->IncludeQFilter = f.Flags10 & 2;
        }
        if (f.Flags11 >= 0) {
            vf->MultiLine = f.Flags11 & 1;
            vf->Fixed = f.Flags11 & 2;
            vf->ShowCaption = f.Flags11 & 4;
        }
        // Shown for the time being; Finish hides the columns that are not in m_visible once all of
        // them have been read.
        vf->Visible = true;
        // The same column stored twice keeps its first place.
        if (!m_placed.contains(vf->FieldName.toUpper())) {
            m_placed.insert(vf->FieldName.toUpper());
            // Columns are placed from the front. With A, B, C in the view and C, A stored, C moves
            // from 2 to 0, giving C, A, B; then A, now at 1, is put at 1. B was not stored and
            // ends up behind them. The qMin keeps the target inside the list.
            v.MoveField(at, qMin(m_applied, v.FieldCount() - 1));
            ++m_applied;
        }
        // This stands outside the test for repeats, so a column stored twice is shown if either of
        // its blocks says so.
        if (f.Visible)
            m_visible.insert(vf->FieldName.toUpper());
    }

    void Finish()
    {
        if (!m_apply)
            return;
        // A value without any column of the view keeps the defined visibility.
        if (m_applied > 0 || !m_visible.isEmpty())
            for (int i = 0; i < v.FieldCount(); ++i) {
                TTableViewField* f = v.GetField(i);
                // This also hides columns the value does not mention, such as one added to the
                // view's definition after the settings were saved.
                if (!m_visible.contains(f->FieldName.toUpper()))
                    f->SetVisible(false);
            }
        // Comes last, when the columns, sorts, filters and schemes are all in the view. The first
        // pass returns above and gets none of this.
        v.ReapplySort();
        v.CancelFilter();
        v.ReapplyColorSchemes();
    }

    TTableView& v;
    TByteArray& b;
    bool m_apply;
    // Set only by AtEnd, and so only for tagged values. The old form has no end marks to miss;
    // there a cut shows as a read position beyond the size, which is why Complete tests both.
    bool m_cut = false;
    // The number of different columns placed so far, and with that the position for the next one.
    int m_applied = 0;
    // Both sets hold names in upper case, so spellings that differ only in case count as the same
    // column.
    QSet<QString> m_placed;
    QSet<QString> m_visible;
};

// Writes the tagged form that ReadTagged reads. A tag or an item's form changed here has to be
// changed in the reader as well, since nothing else in the value describes its layout.
QByteArray TTableView::SettingsValue() const
{
    TByteArray b;
    // ReadSettingsValue looks at this first byte to choose between the two forms.
    b.WriteByte(0xFF);
    b.WriteByte(0x40);
    Tag(b, 0x03, quint8(m_savedSearchIndex & 0xFF));
    b.WriteByte(0x50);
    WriteFont(b, Font);
    // No position is written: the order of the blocks is the order of the columns, and ApplyField
    // restores it from there.
    for (const auto& f : m_fields) {
        b.WriteByte(0x41);
        TagString(b, 0x01, f->FieldName);
        TagString(b, 0x02, f->Caption);
        TagBool(b, 0x03, f->Visible);
        b.WriteByte(0x04);
        // The width has to fit an unsigned word: a negative one is stored as 0 and 70000 as 65535.
        b.WriteWord(quint16(qBound(0, f->Width, 0xFFFF)));
        Tag(b, 0x06, f->Alignment);
        TagBool(b, 0x07, f->FontDefault);
        // Without this block the reader leaves the column's font as it is, so a default font takes
        // no room in the value.
        if (!f->FontDefault) {
            b.WriteByte(0x50);
            WriteFont(b, f->Font);
        }
        Tag(b, 0x10, quint8((f->Main ? 1 : 0) | (f->IncludeQFilter ? 2 : 0)));
        // MultiLine and ShowCaption without Fixed give 1 + 4 = 5, which ApplyField takes apart
        // with the same masks.
        Tag(b, 0x11, quint8((f->MultiLine ? 1 : 0) | (f->Fixed ? 2 : 0) | (f->ShowCaption ? 4 : 0)));
        b.WriteByte(kEnd);
    }
    for (const auto& s : m_sorts) {
        b.WriteByte(0x43);
        TagBool(b, 0x02, s->Checked);
        TagString(b, 0x01, s->Caption);
        for (int i = 0; i < s->FieldCount(); ++i) {
            b.WriteByte(0x51);
            TagString(b, 0x01, s->GetField(i).FieldName);
            Tag(b, 0x02, s->GetField(i).Direction);
            b.WriteByte(kEnd);
        }
        b.WriteByte(kEnd);
    }
    for (const auto& flt : m_filters) {
        b.WriteByte(0x44);
        TagString(b, 0x01, flt->Caption);
        Tag(b, 0x02, flt->Mode);
        for (int i = 0; i < flt->FieldCount(); ++i) {
            const TTableViewFilterField& c = flt->GetField(i);
            b.WriteByte(0x52);
            TagString(b, 0x01, c.FieldName);
            Tag(b, 0x02, c.CompareType);
            Tag(b, 0x03, c.ValueKind);
            Tag(b, 0x04, c.LinkType);
            // The stored form has room for one value per condition, so the first one is written.
            WriteValueItem(b, c.FieldType, c.ValueCount() > 0 ? c.FirstValue() : QVariant(QString()));
            b.WriteByte(kEnd);
        }
        b.WriteByte(kEnd);
    }
    for (const auto& s : m_schemes) {
        b.WriteByte(0x45);
        TagBool(b, 0x02, s->Checked);
        TagString(b, 0x01, s->Caption);
        for (int i = 0; i < s->FieldCount(); ++i) {
            const TTableViewColorSchemeField& r = s->GetField(i);
            b.WriteByte(0x53);
            TagString(b, 0x01, r.FieldName);
            TagBool(b, 0x02, r.UseCondition);
            TagBool(b, 0x03, r.ApplyToRow);
            Tag(b, 0x04, quint8(r.ColorSetIndex));
            TagInt(b, 0x05, r.TextColor);
            TagInt(b, 0x06, r.SelectedTextColor);
            TagInt(b, 0x07, r.FirstRowColor);
            TagInt(b, 0x08, r.SecondRowColor);
            TagInt(b, 0x09, r.SelectedColor);
            Tag(b, 0x0A, r.CompareType);
            Tag(b, 0x0B, r.ValueKind);
            WriteValueItem(b, r.FieldType, r.Value);
            b.WriteByte(kEnd);
        }
        b.WriteByte(kEnd);
    }
    // Closes the view block opened by 0x40. Without it AtEnd would run into the end of the buffer,
    // and the first pass would turn the whole value down.
    b.WriteByte(kEnd);
    return b.Data();
}

void TTableView::ReadSettingsValue(const QByteArray& value)
{
    if (value.isEmpty())
        return;
    TByteArray b;
    // A cut or damaged value leaves the view as defined: it is walked once before it is applied.
    const bool tagged = quint8(value[0]) == 0xFF;
    // The first pass only checks and the second applies. A value cut to the bytes 0xFF 0x40 0x41
    // sets m_cut in the first pass, and the method returns with the view unchanged.
    for (bool apply : {false, true}) {
        // Loaded again for each pass so that reading starts at the first byte. The reader is new
        // as well, so its counter and sets begin empty.
        b.LoadFromBuffer(value.constData(), int(value.size()));
        TViewSettingsReader reader(*this, b, apply);
        if (tagged)
            reader.ReadTagged();
        else
            reader.ReadOld();
        if (!apply && !reader.Complete())
            return;
    }
}

void TTableView::LoadSettings(const QString& keyPath)
{
    TByteArray b;
    b.LoadFromRegistry(keyPath, SettingsName);
    if (b.Size() > 0)
        ReadSettingsValue(b.Data());
    // Cleared last, and also when nothing was stored or the value was turned down, so SaveSettings
    // writes nothing until something sets the flag again.
    Modified = false;
}

void TTableView::SaveSettings(const QString& keyPath)
{
    // An unchanged view is not written, which leaves the stored value as it is, even one in the
    // old form. The next save after a change writes the tagged form.
    if (!Modified)
        return;
    TByteArray b;
    const QByteArray value = SettingsValue();
    b.LoadFromBuffer(value.constData(), int(value.size()));
    b.SaveToRegistry(keyPath, SettingsName);
}
