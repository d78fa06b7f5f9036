/*
 * Moves the parameter record between memory and the settings store, one group per registry key.
 * For most groups a table pairs each stored name with a pointer to its field, and readValues and
 * writeValues walk that same table, so loading and saving cannot drift apart. The password, the
 * tree nodes and the filter sets need a form of their own and are handled beside the tables.
 * LoadParam sets the defaults before it reads, and SaveParam writes all groups in turn.
 */
#include "data/params/ParamStorage.h"

#include "data/constants/CodeTables.h"
#include "data/constants/Constants.h"
#include "data/passgen/StoredPassword.h"
#include "foundation/core/RTypes.h"
#include "platform/registry/Registry.h"

#include <QList>
#include <variant>

using vt::Registry;

namespace {

const QString MSAccessKey = ProgramRegistryKey + QStringLiteral("\\MSAccessConnection");
const QString ControlTreeKey = ProgramRegistryKey + QStringLiteral("\\ControlTree");
const QString DivisionNodesKey = ControlTreeKey + QStringLiteral("\\DivisionNodes");
const QString ResourceNodesKey = ControlTreeKey + QStringLiteral("\\ResourceNodes");
const QString UserKey = ProgramRegistryKey + QStringLiteral("\\User");
const QString ColorsKey = ProgramRegistryKey + QStringLiteral("\\Colors");
const QString CommonKey = ProgramRegistryKey + QStringLiteral("\\ParamCommon");

// One stored value and the field it fills; integers and bytes are stored as integers,
// booleans as 0 or 1, strings as strings.
struct TStoredValue {
    QString Name;
    // The pointer type selects the stored form. The pointers lead into the record given to the
    // table function, so a table may be used only while that record lives.
    std::variant<qint32*, quint8*, bool*, QString*> Field;
};
using TStoredValues = QList<TStoredValue>;

// Fills the listed fields from one key, using each field's present value as the fallback. What the
// record held before the call is therefore what remains where the store has nothing usable.
void readValues(const QString& key, const TStoredValues& values)
{
    if (!Registry::keyExists(key))
        return;
    for (const TStoredValue& v : values) {
        std::visit(
            [&](auto* field) {
                using T = std::remove_pointer_t<decltype(field)>;
                // The lambda is compiled once for each pointer type, and if constexpr keeps only
                // the branch that fits it. A stored 0x101 read into a byte field gives 1.
                if constexpr (std::is_same_v<T, QString>)
                    *field = Registry::readString(key, v.Name, *field);
                else if constexpr (std::is_same_v<T, bool>)
                    *field = Registry::readInteger(key, v.Name, *field ? 1 : 0) != 0;
                else
                    *field = static_cast<T>(Registry::readInteger(key, v.Name, *field)); // a byte keeps the low byte
            },
            v.Field);
    }
}

// Writes the listed fields in table order and stops at the first failure. Values written before
// the failure stay in the store.
bool writeValues(const QString& key, const TStoredValues& values)
{
    for (const TStoredValue& v : values) {
        const bool ok = std::visit(
            [&](auto* field) {
                using T = std::remove_pointer_t<decltype(field)>;
                if constexpr (std::is_same_v<T, QString>)
                    return Registry::writeString(key, v.Name, *field);
                else if constexpr (std::is_same_v<T, bool>)
                    return Registry::writeInteger(key, v.Name, *field ? 1 : 0);
                else
                    return Registry::writeInteger(key, v.Name, static_cast<int>(*field));
            },
            v.Field);
        if (!ok)
            return false; // the store cannot be written: leave the rest of the group
    }
    return true;
}

// The password is left out because it must pass through EncodePassword and DecodePassword. The
// quoted names in these tables are the stored names: changing one makes values saved earlier
// unreachable.
TStoredValues msAccessValues(TParamMSAccess& m)
{
    return {{"ConnectionType", &m.ConnectionType}, {"ODBCDataSource", &m.ODBCDataSource},
        {"DatabasePath", &m.DatabasePath}};
}

// Sixteen plain values. DivisionNodes and ResourceNodes are left out, as each has a subkey with
// one value per node.
TStoredValues controlTreeValues(TParamControlTree& t)
{
    return {{"DataType", &t.DataType}, {"DivisionSortType", &t.DivisionSortType},
        {"DivisionViewShortName", &t.DivisionViewShortName}, {"DivisionShowDivisionCode", &t.DivisionShowDivisionCode},
        {"DivisionShowEmployerCount", &t.DivisionShowEmployerCount}, {"ResourceSortType", &t.ResourceSortType},
        {"ResourceViewCode", &t.ResourceViewCode}, {"ResourceShowEmployerCount", &t.ResourceShowEmployerCount},
        {"FontName", &t.FontName}, {"FontSize", &t.FontSize}, {"DivisionGroupImage", &t.DivisionGroupImage},
        {"DivisionImage", &t.DivisionImage}, {"DepImage", &t.DepImage}, {"ResourceGroupImage", &t.ResourceGroupImage},
        {"ResourceImage", &t.ResourceImage}, {"AccessLevelImage", &t.AccessLevelImage}};
}

// FIO is not listed, so it is neither saved nor loaded; LoadParamUser leaves it as it was, and
// LoadParam leaves it empty.
TStoredValues userValues(TParamUser& u) { return {{"ID", &u.ID}, {"Code", &u.Code}}; }

TStoredValues colorValues(TParamColors& c)
{
    return {{"FirstRow", &c.FirstRow}, {"SecondRow", &c.SecondRow}, {"Text", &c.Text}, {"Selected", &c.Selected},
        {"SelectedText", &c.SelectedText}, {"ControlTreeText", &c.ControlTreeText},
        {"ControlTreeSelected", &c.ControlTreeSelected}, {"ControlTreeSelectedText", &c.ControlTreeSelectedText},
        {"FillMarker", &c.FillMarker}, {"FieldLabelDefault", &c.FieldLabelDefault}, {"FieldLabelAdd", &c.FieldLabelAdd},
        {"FieldLabelEdit", &c.FieldLabelEdit}, {"FieldLabelChanged", &c.FieldLabelChanged}};
}

TStoredValues commonValues(TParamCommon& c)
{
    return {{"ViewAccountMainTable", &c.ViewAccountMainTable}, {"ViewEmployerMainTable", &c.ViewEmployerMainTable},
        {"TabNumLength", &c.TabNumLength}, {"CheckTabNum", &c.CheckTabNum}, {"CheckTabNumByOrg", &c.CheckTabNumByOrg},
        {"CheckTabNumByDivision", &c.CheckTabNumByDivision}, {"ViewPasswordInTable", &c.ViewPasswordInTable},
        {"SaveDataTableFormat", &c.SaveDataTableFormat}, {"ViewFileAfterUnload", &c.ViewFileAfterUnload},
        {"CompressDataAfterArchive", &c.CompressDataAfterArchive}, {"MaxDocViewCount", &c.MaxDocViewCount},
        {"PathDatabase", &c.PathDatabase}, {"PathDoc", &c.PathDoc}, {"PathDocTemplate", &c.PathDocTemplate},
        {"PathExport", &c.PathExport}, {"PathImport", &c.PathImport}, {"PathLog", &c.PathLog},
        {"MainWindowState", &c.MainWindowState}, {"MainControlTreeWidth", &c.MainControlTreeWidth},
        {"MainAccountTableHeight", &c.MainAccountTableHeight}, {"FillMarkerVisible", &c.FillMarkerVisible},
        {"SaveMultiEditProtocol", &c.SaveMultiEditProtocol}, {"SaveMultiDeleteProtocol", &c.SaveMultiDeleteProtocol},
        {"BackupDatabaseBeforeMultiAction", &c.BackupDatabaseBeforeMultiAction}};
}

// Each icon setting is valid only within its group of seven.
void checkImage(qint32& image, int group, qint32 def)
{
    // Group 2, for example, covers 14 to 20, so a stored 25 is replaced by the default 19. Every
    // default must itself lie within its group.
    if (image < group * 7 || image > group * 7 + 6)
        image = def;
}

// Rebuilds the list of expanded nodes: the value name is the node ID and the value its kind. Only
// expanded nodes are written, so each one read gets 1 as its expanded mark.
TParamControlTreeNodes readNodes(const QString& key)
{
    TParamControlTreeNodes nodes;
    if (!Registry::keyExists(key))
        return nodes;
    for (const QString& name : Registry::valueNames(key)) {
        bool ok = false;
        const int id = name.toInt(&ok, 10);
        // Names that are not decimal numbers, and IDs of zero or less, are skipped without giving
        // up the rest of the key.
        if (!ok || id <= 0)
            continue;
        nodes.append({id, static_cast<quint8>(Registry::readInteger(key, name)), 1});
    }
    return nodes;
}

// Stores only nodes that are expanded and of one of the given kinds. It adds values and removes
// none, so the caller has to clear the old ones first.
void writeNodes(const QString& key, const TParamControlTreeNodes& nodes, std::initializer_list<int> kinds)
{
    QList<QPair<QString, int>> values;
    for (const TParamControlTreeNode& n : nodes)
        if (n.Expanded && std::find(kinds.begin(), kinds.end(), n.Kind) != kinds.end())
            values.append({QString::number(n.ID), n.Kind});
    // In one go: a large tree has thousands open, and each value written alone lists the key.
    if (!values.isEmpty())
        Registry::writeIntegers(key, values);
}

struct TFilterValue {
    const char* Name;
    // A pointer to a member names the field without a record, which lets one table serve both
    // loading into a TParam and saving from a const one.
    TFilterKinds TParam::*Field;
};
constexpr TFilterValue FilterValues[] = {{"BuiltDocMasterFilters", &TParam::BuiltDocMasterFilters},
    {"PassGeneratorMasterFilters", &TParam::PassGeneratorMasterFilters},
    {"PassExportMasterFilters", &TParam::PassExportMasterFilters}};

} // namespace

QByteArray FilterKindsToBytes(const TFilterKinds& kinds)
{
    TByteArray buffer;
    // Codes above 100 are dropped on writing, although reading accepts them up to MaxCode. The set
    // {100, 101, 30, 0} becomes the bytes 0, 30, 100.
    for (int code : kinds.members())
        if (code <= 100)
            buffer.WriteByte(static_cast<quint8>(code));
    return buffer.Data();
}

TFilterKinds FilterKindsFromBytes(const QByteArray& bytes)
{
    TFilterKinds kinds;
    // The cast to unsigned char matters where char is signed: a byte of 200 would otherwise be
    // negative and pass the upper limit.
    for (char b : bytes)
        if (static_cast<unsigned char>(b) <= TFilterKinds::MaxCode)
            kinds.include(static_cast<unsigned char>(b));
    return kinds;
}

void LoadParamMSAccess(TParam& param)
{
    if (!Registry::keyExists(MSAccessKey))
        return;
    readValues(MSAccessKey, msAccessValues(param.MSAccess));
    // Checked separately so that an absent value keeps the present password instead of replacing
    // it with the result of decoding a fallback.
    if (Registry::valueExists(MSAccessKey, "Password"))
        param.MSAccess.Password = DecodePassword(Registry::readString(MSAccessKey, "Password"));
}

void LoadParamControlTree(TParam& param)
{
    TParamControlTree& t = param.ControlTree;
    if (Registry::keyExists(ControlTreeKey)) {
        readValues(ControlTreeKey, controlTreeValues(t));
        // Unlike the plain values, both node lists are replaced as a whole, so a missing subkey
        // under an existing ControlTree key empties its list.
        t.DivisionNodes = readNodes(DivisionNodesKey);
        t.ResourceNodes = readNodes(ResourceNodesKey);
    }
    // The icon check runs even when the key is missing, so icon numbers already in the record are
    // brought into their groups too. The second argument is the group number, counted from 0.
    const TParamControlTree defaults;
    checkImage(t.DivisionGroupImage, 0, defaults.DivisionGroupImage);
    checkImage(t.DivisionImage, 1, defaults.DivisionImage);
    checkImage(t.DepImage, 2, defaults.DepImage);
    checkImage(t.ResourceGroupImage, 3, defaults.ResourceGroupImage);
    checkImage(t.ResourceImage, 4, defaults.ResourceImage);
    checkImage(t.AccessLevelImage, 5, defaults.AccessLevelImage);
}

void LoadParamUser(TParam& param) { readValues(UserKey, userValues(param.User)); }
void LoadParamColors(TParam& param) { readValues(ColorsKey, colorValues(param.Colors)); }
void LoadParamCommon(TParam& param) { readValues(CommonKey, commonValues(param.Common)); }

// Each filter set is a binary value directly under the program key. The found flag separates an
// absent value, which keeps the field, from an empty one, which gives an empty set.
void LoadParamFilters(TParam& param)
{
    for (const TFilterValue& f : FilterValues) {
        bool found = false;
        const QByteArray bytes = Registry::readBinary(ProgramRegistryKey, f.Name, &found);
        if (found)
            param.*f.Field = FilterKindsFromBytes(bytes);
    }
}

void LoadParam(TParam& param)
{
    // Must come first: the loaders leave a field alone when nothing is stored for it, so without
    // this step old contents would remain. It also clears Org and User.FIO, which no loader here
    // fills.
    SetDefaultParam(param);
    LoadParamMSAccess(param);
    LoadParamControlTree(param);
    LoadParamUser(param);
    LoadParamColors(param);
    LoadParamCommon(param);
    LoadParamFilters(param);
}

void SaveParamMSAccess(const TParam& param)
{
    // The table needs pointers to non-const fields, so the save functions work on a copy of the
    // group instead of the const record.
    TParamMSAccess m = param.MSAccess;
    // The password is written, in encoded form, only if the three plain values were.
    if (writeValues(MSAccessKey, msAccessValues(m)))
        Registry::writeString(MSAccessKey, "Password", EncodePassword(m.Password));
}

void SaveParamControlTree(const TParam& param)
{
    TParamControlTree t = param.ControlTree;
    // Deleting the key also removes both node subkeys. Otherwise a node that has since been
    // collapsed would stay stored and open again at the next load.
    Registry::deleteKey(ControlTreeKey);
    if (!writeValues(ControlTreeKey, controlTreeValues(t)))
        return;
    // An expanded department or access level is not remembered, since its kind is not in these
    // lists.
    writeNodes(DivisionNodesKey, t.DivisionNodes, {nkDivisionGroup, nkDivision});
    writeNodes(ResourceNodesKey, t.ResourceNodes, {nkResource});
}

void SaveParamUser(const TParam& param)
{
    TParamUser u = param.User;
    writeValues(UserKey, userValues(u));
}

void SaveParamColors(const TParam& param)
{
    TParamColors c = param.Colors;
    writeValues(ColorsKey, colorValues(c));
}

void SaveParamCommon(const TParam& param)
{
    TParamCommon c = param.Common;
    writeValues(CommonKey, commonValues(c));
}

void SaveParamFilters(const TParam& param)
{
    // Stops at the first value that cannot be written, as writeValues does.
    for (const TFilterValue& f : FilterValues)
        if (!Registry::writeBinary(ProgramRegistryKey, f.Name, FilterKindsToBytes(param.*f.Field)))
            return;
}

void SaveParam(const TParam& param)
{
    // The object has a name so that it lives until the function returns and spans all six groups;
    // an unnamed one would end on this line. A failed write ends its own group, and the following
    // groups are still tried.
    Registry::Batch batch;
    SaveParamMSAccess(param);
    SaveParamControlTree(param);
    SaveParamUser(param);
    SaveParamColors(param);
    SaveParamCommon(param);
    SaveParamFilters(param);
}
