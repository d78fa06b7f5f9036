#include "platform/registry/Registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QVariant>

#include <memory>

namespace vt {
namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// "/" separates groups in QSettings and "%" is our escape, so both are escaped inside names.
QString escapeName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("%Default");
    QString out = name;
    out.replace('%', QLatin1String("%25"));
    out.replace('/', QLatin1String("%2F"));
    return out;
}

QString unescapeName(const QString& stored)
{
    if (stored == QLatin1String("%Default"))
        return {};
    QString out = stored;
    out.replace(QLatin1String("%2F"), QLatin1String("/"));
    out.replace(QLatin1String("%25"), QLatin1String("%"));
    return out;
}

QStringList keySegments(const QString& key)
{
    QStringList out;
    for (const QString& s : key.split('\\', Qt::SkipEmptyParts))
        out << escapeName(s);
    return out;
}

// Writers make the folder and the file first, so that the file is never readable by others.
void ensureFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly, kOwnerOnly))
        f.close();
}

// Whether a line of the file goes on over the next: it ends in an odd number of backslashes.
bool continues(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    qsizetype backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// Whether a line of the file sets a "@Variant(" value: QSettings reads one only where it begins
// the value or an item of a list, quoted or not (a string that holds the text elsewhere is a string).
bool setsVariant(const QByteArray& line)
{
    static const QRegularExpression variant(QStringLiteral("=\\s*(.*,\\s*)?\"?@Variant\\("));
    return line.contains("@Variant(") && variant.match(QString::fromLatin1(line)).hasMatch();
}

// The file's text without its "@Variant(" values.
QByteArray withoutVariants(const QByteArray& text)
{
    QByteArrayList kept;
    bool dropping = false;
    for (const QByteArray& line : text.split('\n')) {
        const bool section = line.trimmed().startsWith('[');
        const bool drop = !section && (dropping || setsVariant(line));
        dropping = drop && continues(line);
        if (!drop)
            kept << line;
    }
    return kept.join('\n');
}

// QSettings makes every "@Variant(" value of the file into a QVariant, from the data stream the
// value holds, as soon as a group is listed; a damaged one may claim billions of elements. This
// store writes strings, numbers and bytes only, never such a value: one in the file was put there
// by hand or by damage, and is taken out before QSettings reads the file, so that it reads as
// missing and its default holds. The file is read again only when it has changed.
void dropForeignValues(const QString& path)
{
    static QMutex mutex;
    static QString cleanPath;
    static qint64 cleanSize = -1;
    static QDateTime cleanTime;
    const QMutexLocker locker(&mutex);
    QFileInfo info(path);
    if (!info.exists() || (path == cleanPath && info.size() == cleanSize && info.lastModified() == cleanTime))
        return;
    // The lock QSettings takes while it writes the file.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.tryLock(10000);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = in.readAll();
    in.close();
    if (text.contains("@Variant(")) {
        const QByteArray kept = withoutVariants(text);
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly) && out.setPermissions(kOwnerOnly) && out.write(kept) == kept.size())
            out.commit();
    }
    info.refresh();
    cleanPath = path;
    cleanSize = info.size();
    cleanTime = info.lastModified();
}

// Inside a batch every call shares one open store, which reaches disk when the batch ends.
QSettings* gBatchSettings = nullptr;
int gBatchDepth = 0;

class SettingsRef {
public:
    explicit SettingsRef(bool forWriting)
    {
        if (gBatchSettings) {
            m_s = gBatchSettings;
            return;
        }
        const QString path = Registry::filePath();
        if (forWriting)
            ensureFile(path);
        dropForeignValues(path);
        m_owned = std::make_unique<QSettings>(path, QSettings::IniFormat);
        m_s = m_owned.get();
    }
    ~SettingsRef()
    {
        if (m_s == gBatchSettings)
            while (!m_s->group().isEmpty())
                m_s->endGroup();
    }
    QSettings* operator->() const { return m_s; }
    QSettings& operator*() const { return *m_s; }

private:
    QSettings* m_s = nullptr;
    std::unique_ptr<QSettings> m_owned;
};

SettingsRef openSettings(bool forWriting = false) { return SettingsRef(forWriting); }

void flush(QSettings& s)
{
    if (&s == gBatchSettings)
        return;
    s.sync();
    QFile::setPermissions(s.fileName(), kOwnerOnly);
}

QString findNoCase(const QStringList& names, const QString& name)
{
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

// Resolves the key's groups case-insensitively. With create, missing groups get the given
// spelling; without it, a missing group gives false.
bool enterKey(QSettings& s, const QString& key, bool create)
{
    for (const QString& segment : keySegments(key)) {
        QString existing = findNoCase(s.childGroups(), segment);
        if (existing.isEmpty()) {
            if (!create)
                return false;
            existing = segment;
        }
        s.beginGroup(existing);
    }
    return true;
}

// The stored spelling of a value name in the current group, or empty when absent.
QString storedName(QSettings& s, const QString& name) { return findNoCase(s.childKeys(), escapeName(name)); }

QVariant readValue(const QString& key, const QString& name, bool* found)
{
    auto s = openSettings();
    QVariant v;
    if (enterKey(*s, key, false)) {
        const QString stored = storedName(*s, name);
        if (!stored.isEmpty())
            v = s->value(stored);
    }
    if (found)
        *found = v.isValid();
    return v;
}

bool writeValue(const QString& key, const QString& name, const QVariant& value)
{
    auto s = openSettings(true);
    enterKey(*s, key, true);
    QString stored = storedName(*s, name);
    s->setValue(stored.isEmpty() ? escapeName(name) : stored, value);
    flush(*s);
    return s->status() == QSettings::NoError && s->isWritable();
}

} // namespace

QString Registry::filePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Vortelin/Vortelin.ini");
}

bool Registry::keyExists(const QString& key)
{
    auto s = openSettings();
    return enterKey(*s, key, false);
}

bool Registry::valueExists(const QString& key, const QString& name)
{
    bool found = false;
    readValue(key, name, &found);
    return found;
}

QString Registry::readString(const QString& key, const QString& name, const QString& def)
{
    bool found = false;
    const QVariant v = readValue(key, name, &found);
    return found ? v.toString() : def;
}

int Registry::readInteger(const QString& key, const QString& name, int def)
{
    bool found = false;
    const QVariant v = readValue(key, name, &found);
    if (!found)
        return def;
    bool ok = false;
    const int value = v.toString().trimmed().toInt(&ok);
    return ok ? value : def;
}

QByteArray Registry::readBinary(const QString& key, const QString& name, bool* found)
{
    bool exists = false;
    const QVariant v = readValue(key, name, &exists);
    if (found)
        *found = exists;
    return exists ? v.toByteArray() : QByteArray();
}

bool Registry::writeString(const QString& key, const QString& name, const QString& value)
{
    return writeValue(key, name, value);
}

bool Registry::writeInteger(const QString& key, const QString& name, int value) { return writeValue(key, name, value); }

bool Registry::writeBinary(const QString& key, const QString& name, const QByteArray& value)
{
    return writeValue(key, name, value);
}

bool Registry::writeIntegers(const QString& key, const QList<QPair<QString, int>>& values)
{
    auto s = openSettings(true);
    enterKey(*s, key, true);
    // The first spelling of a name counts, as findNoCase finds it.
    QHash<QString, QString> stored;
    for (const QString& n : s->childKeys())
        if (const QString folded = n.toCaseFolded(); !stored.contains(folded))
            stored.insert(folded, n);
    for (const auto& [name, value] : values) {
        const QString escaped = escapeName(name);
        const auto found = stored.constFind(escaped.toCaseFolded());
        if (found != stored.constEnd()) {
            s->setValue(*found, value);
        } else {
            stored.insert(escaped.toCaseFolded(), escaped);
            s->setValue(escaped, value);
        }
    }
    flush(*s);
    return s->status() == QSettings::NoError && s->isWritable();
}

void Registry::deleteValue(const QString& key, const QString& name)
{
    auto s = openSettings();
    if (!enterKey(*s, key, false))
        return;
    const QString stored = storedName(*s, name);
    if (stored.isEmpty())
        return;
    s->remove(stored);
    flush(*s);
}

void Registry::deleteKey(const QString& key)
{
    auto s = openSettings();
    if (keySegments(key).isEmpty() || !enterKey(*s, key, false))
        return;
    s->remove(QString());
    flush(*s);
}

QStringList Registry::valueNames(const QString& key)
{
    auto s = openSettings();
    QStringList out;
    if (enterKey(*s, key, false))
        for (const QString& n : s->childKeys())
            out << unescapeName(n);
    return out;
}

Registry::Batch::Batch()
{
    if (gBatchDepth++ == 0) {
        const QString path = Registry::filePath();
        ensureFile(path);
        dropForeignValues(path);
        gBatchSettings = new QSettings(path, QSettings::IniFormat);
    }
}

Registry::Batch::~Batch()
{
    if (--gBatchDepth > 0)
        return;
    QSettings* s = gBatchSettings;
    gBatchSettings = nullptr;
    flush(*s);
    delete s;
}

QStringList Registry::keyNames(const QString& key)
{
    auto s = openSettings();
    QStringList out;
    if (enterKey(*s, key, false))
        for (const QString& n : s->childGroups())
            out << unescapeName(n);
    return out;
}

} // namespace vt
