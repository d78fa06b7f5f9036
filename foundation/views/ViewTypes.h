#pragma once
// Enumerations and the font of the table read model.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

enum TTableViewFieldType : uint8_t {
    tvftInteger = 0,
    tvftFloat = 1,
    tvftString = 2,
    tvftMemo = 3,
    tvftList = 4,
    tvftBoolean = 5,
    tvftDateTime = 6,
    tvftDate = 7,
    tvftTime = 8,
    tvftImage = 9,
    tvftImageJoin = 10
};

enum TTableViewCompareType : uint8_t {
    tvctGreater = 0,
    tvctLess = 1,
    tvctEqual = 2,
    tvctNotEqual = 3,
    tvctGreaterOrEqual = 4,
    tvctLessOrEqual = 5,
    tvctBeginStr = 6,
    tvctSubStr = 7
};

enum TFilterValueKind : uint8_t { fvkValue = 0, fvkNow = 1, fvkToday = 2, fvkTime = 3 };

enum TLinkType : uint8_t { ltAnd = 0, ltOr = 1 };

// Text kinds: string, memo and list.
inline bool IsTextFieldType(TTableViewFieldType t) { return t == tvftString || t == tvftMemo || t == tvftList; }

// Called for each value of a condition before its text is composed; may change type, value, operator.
using TTableFilterFieldGetSQLEvent = std::function<void(const QString& fieldName, TTableViewFieldType& fieldType,
    QVariant& fieldValue, TTableViewCompareType& compareType)>;

struct TTableViewFont {
    QString Name = QStringLiteral("MS Sans Serif");
    int Size = 8;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    uint8_t Style() const;
    void SetStyle(uint8_t bits);
    int NameIndex() const;
    void SetNameIndex(int index);
    bool operator==(const TTableViewFont&) const = default;
};

// The value that a value kind stands for now: the stored value for fvkValue.
QVariant ResolveValueKind(TFilterValueKind kind, const QVariant& stored);
