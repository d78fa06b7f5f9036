#pragma once
// The stored form of an import scheme's structured settings: the uppercase hex
// text of small byte records (texts as a length byte and Windows-1251 characters).

#include "foundation/core/RTypes.h"

#include <QList>
#include <QString>

struct TImportSchemePass {
    quint8 DataBeginMode = 0; // 0 at a row number, 1 after a substring, 2 at a byte offset
    quint16 DataBeginRowNumber = 0;
    QString DataBeginSubStr;
    quint16 DataBeginOffset = 0;
    quint8 AccountMode = 0; // 0 by a count of rows, 1 by a separator
    quint8 AccountRowCount = 0;
    QString AccountSep;
    bool operator==(const TImportSchemePass&) const = default;
};

struct TImportSchemePassValue {
    quint8 Position = 0; // 1 upward; 0: not imported
    quint8 Kind = 0;
    quint8 FindMode = 0; // 0 by a substring, 1 by an offset
    QString FindSubStr;
    quint16 FindOffset = 0;
    quint8 FixedMode = 0; // 0 at separators, 1 after a size
    QString FixedSep;
    quint8 FixedSize = 0;
    bool operator==(const TImportSchemePassValue&) const = default;
};
using TImportSchemePassValues = QList<TImportSchemePassValue>;

struct TImportSchemePassTexts {
    QString DataBeginValue;
    QString AccountValue;
};

// The most characters a text of the format holds.
constexpr int MaxImportSchemeText = 255;

// A text too long for the format (on writing) or a stored text that is not a record of
// the format (on reading). The message names the setting.
class EImportSchemeValue : public Exception {
public:
    using Exception::Exception;
};

TImportSchemePassTexts EncodeImportSchemePass(const TImportSchemePass& scheme);
// Each empty text gives its part zeroed.
TImportSchemePass DecodeImportSchemePass(const QString& dataBeginText, const QString& accountText);

QString EncodeImportSchemePassValue(const TImportSchemePassValue& value);
// An empty text gives all zeros and empty texts. A refused text is reported by the name of the
// column it was read from ("PasswordValue").
TImportSchemePassValue DecodeImportSchemePassValue(const QString& text, const QString& column);

// The Position of a stored value (its first byte), or 0 for an empty text.
int ImportSchemePassValueIndex(const QString& text, const QString& column);
