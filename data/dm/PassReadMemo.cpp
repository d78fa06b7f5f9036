/*
 * Keeps lookups between password operations for as long as the database's content mark equals the
 * one stored by settle().
 */
#include "data/dm/PassReadMemo.h"

void TPassReadMemo::check(const vt::Database& db)
{
    // No mark means nothing was settled since the last forget(), so the contents cannot be vouched
    // for.
    if (!m_mark || vt::contentMark(db) != m_mark)
        forget();
}

void TPassReadMemo::settle(const vt::Database& db) { m_mark = vt::contentMark(db); }

void TPassReadMemo::forget()
{
    m_mark.reset();
    resources.clear();
    generators.clear();
    m_displays.clear();
}

const QString* TPassReadMemo::display(const QString& field, qlonglong value) const
{
    const auto known = m_displays.constFind(field);
    if (known == m_displays.constEnd())
        return nullptr;
    const auto text = known->constFind(value);
    return text == known->constEnd() ? nullptr : &*text;
}

void TPassReadMemo::keepDisplay(const QString& field, qlonglong value, const QString& text)
{
    QHash<qlonglong, QString>& known = m_displays[field];
    // A full field is emptied as a whole, which also ends the life of pointers that display()
    // returned for it.
    if (known.size() >= DisplaysPerField)
        known.clear();
    known.insert(value, text);
}
