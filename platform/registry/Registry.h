#pragma once
// The program's settings store: registry-style keys ("\Software\Vortelin\Tables") become groups
// of one INI file, $XDG_CONFIG_HOME/Vortelin/Vortelin.ini (default ~/.config), readable by its
// owner only. Key and value names compare case-insensitively, as in the registry; a name keeps
// the spelling it was first written with. Values are strings, integers or binary.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vt {

class Registry {
public:
    static QString filePath();

    static bool keyExists(const QString& key);
    static bool valueExists(const QString& key, const QString& name);

    static QString readString(const QString& key, const QString& name, const QString& def = {});
    // A missing value or one that is not a whole number gives def.
    static int readInteger(const QString& key, const QString& name, int def = 0);
    static QByteArray readBinary(const QString& key, const QString& name, bool* found = nullptr);

    // Each write creates the key when missing and is on disk when it returns (inside a Batch:
    // when the outermost batch ends); false when the settings file cannot be written.
    static bool writeString(const QString& key, const QString& name, const QString& value);
    static bool writeInteger(const QString& key, const QString& name, int value);
    static bool writeBinary(const QString& key, const QString& name, const QByteArray& value);
    // Many integers under one key: the key and the names already in it are looked up once, not
    // once a value (each look-up lists the whole group).
    static bool writeIntegers(const QString& key, const QList<QPair<QString, int>>& values);

    static void deleteValue(const QString& key, const QString& name);
    // Removes the key with its values and subkeys.
    static void deleteKey(const QString& key);
    static QStringList valueNames(const QString& key);
    static QStringList keyNames(const QString& key);

    // Groups many reads and writes on one open store and writes the file once, at the end of
    // the outermost batch: saving hundreds of values one file write each is slow.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

} // namespace vt
