#pragma once
// TDBScheme: the document generator's fixed model of the organisation data - eight data types,
// their tag catalogues, the ten joins between them and the searches over those joins.
// Read-only after construction; one instance serves the whole program run.
#include "foundation/core/RTypes.h"

#include <QString>
#include <QVector>

#include <bitset>

using TDataType = quint8;
using TDataTypes = QVector<TDataType>;

// Codes 0..87.
class TDataTypeSet {
public:
    TDataTypeSet() = default;
    TDataTypeSet(std::initializer_list<TDataType> types)
    {
        for (TDataType t : types)
            include(t);
    }
    void include(TDataType t)
    {
        if (t < 88)
            m_bits.set(t);
    }
    bool contains(TDataType t) const { return t < 88 && m_bits.test(t); }
    bool isEmpty() const { return m_bits.none(); }

private:
    std::bitset<88> m_bits;
};

constexpr TDataType dtNone = 0;
constexpr TDataType dtOrganization = 10;
constexpr TDataType dtDivision = 20;
constexpr TDataType dtDep = 30;
constexpr TDataType dtEmployer = 40;
constexpr TDataType dtKey = 50;
constexpr TDataType dtResource = 60;
constexpr TDataType dtAccessLevel = 70;
constexpr TDataType dtAccount = 80;

// Kinds of a catalogue entry.
constexpr quint8 tkMain = 0;
constexpr quint8 tkAdditional = 1;
constexpr quint8 tkSpecial = 2;
constexpr quint8 tkUser = 3;

// How a value becomes text.
constexpr quint8 tvkText = 0;
constexpr quint8 tvkDate = 1;
constexpr quint8 tvkBoolean = 2;
constexpr quint8 tvkCount = 4;
constexpr quint8 tvkPassword = 5;

// One catalogue entry, or one tag of a template matched against a catalogue. In the catalogue
// Tag is the full "<...>" text and Modifier is empty; once matched, Tag is the bare upper-case
// name and Modifier the template's modifier.
struct TDBTemplate {
    QString FieldName;
    QString Tag;
    QString Modifier;
    quint8 Kind = tkMain;
    quint8 ValueKind = tvkText;
    QString Description;
    bool operator==(const TDBTemplate&) const = default;
};
using TDBTemplates = QVector<TDBTemplate>;

// A tag as a template writes it: name and modifier, both upper case.
struct TExcelTemplate {
    QString Tag;
    QString Modifier;
    bool operator==(const TExcelTemplate&) const = default;
};
using TExcelTemplates = QVector<TExcelTemplate>;

struct TDBTable {
    QString Table;
    QString Caption;
    TDataType Type = dtNone;
    TDBTemplates Templates;
    QString KeyField;
    TStrValues LinkFields;
};
using TDBTables = QVector<TDBTable>;

// Table "t" + Table (key KeyField) holds in LinkField the keys of ParentTable.
struct TDBJoin {
    QString KeyField;
    QString Table;
    TDataType Type = dtNone;
    QString LinkField;
    QString ParentTable;
    TDataType ParentType = dtNone;
};
using TDBJoins = QVector<TDBJoin>;

struct TDocTemplate;

namespace vt {
class Database;
}

class TDBScheme {
public:
    TDBScheme();

    int TableCount() const { return int(m_tables.size()); }
    int JoinCount() const { return int(m_joins.size()); }
    TDBTable GetTable(int index) const; // ERIndexOutOfBounds
    const TDBJoin& GetJoin(int index) const; // ERIndexOutOfBounds
    // Leaves table as it is when no table has the type.
    void FindTable(TDataType type, TDBTable& table) const;
    const TDBTable* TableOf(TDataType type) const;
    int FindJoin(TDataType parentType, TDataType childType) const;
    bool HasJoin(TDataType parentType, TDataType childType) const { return FindJoin(parentType, childType) >= 0; }

    TDataTypes FindDataPath(const TDocTemplate& tmpl) const;
    // Reads the related identifiers through db, in batches of 200 identifiers.
    TIDMatrix BuildIDMatrix(
        vt::Database& db, TDataType sourceType, const TIntValues& sourceIDs, const TDataTypes& path) const;
    TDBTemplates MatchTemplates(TDataType type, const TExcelTemplates& tags) const;
    TDataTypes FindShortestPath(TDataType fromType, TDataType toType, const TDataTypeSet& allowed) const;

    static QString DataTypeCaption(TDataType type);

private:
    // Neighbours of a type in walk order: (join index, the other type).
    QVector<QPair<int, TDataType>> Neighbours(TDataType type) const;

    TDBTables m_tables;
    TDBJoins m_joins;
};

// The program's one scheme; created by the main window after connecting.
extern TDBScheme* DBScheme;
