#ifdef VT_SQLITE_LOADABLE
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1
#else
#include <sqlite3.h>
#include <QCoreApplication>
#include <QFileInfo>
#endif

#include "platform/sqlite/JetText.h"
#include "platform/text/Cp1251.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

QString argText(sqlite3_value* v)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void caseFunction(sqlite3_context* ctx, sqlite3_value* arg, bool toUpper)
{
    if (toUpper) {
        // Byte-wise for well-formed text: the quick filter runs it on every row. Only a NULL
        // (or a value that ran out of memory) has no text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arg));
        if (!text) {
            sqlite3_result_null(ctx);
            return;
        }
        const int length = sqlite3_value_bytes(arg);
        char small[256];
        std::string large;
        char* out = small;
        if (length >= int(sizeof small)) {
            large.resize(size_t(length) + 1);
            out = large.data();
        }
        bool holdsNul = true;
        if (vt::jet::upperUtf8(text, length, out, &holdsNul)) {
            // Given NUL-terminated (no NUL inside), SQLite keeps it so: the LIKE that takes it
            // next needs no copy to terminate it.
            out[length] = '\0';
            sqlite3_result_text(ctx, out, holdsNul ? length : -1, SQLITE_TRANSIENT);
            return;
        }
    }
    if (sqlite3_value_type(arg) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = argText(arg);
    resultText(ctx, toUpper ? vt::upperCase1251(s) : vt::lowerCase1251(s));
}

void ucaseFunc(sqlite3_context* ctx, int, sqlite3_value** argv) { caseFunction(ctx, argv[0], true); }
void lcaseFunc(sqlite3_context* ctx, int, sqlite3_value** argv) { caseFunction(ctx, argv[0], false); }

void lenFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, argText(argv[0]).size());
}

// A pattern parsed once per statement: SQLite keeps it while the pattern argument stays
// the same (a constant or a bound value) and drops it after each row where it is not.
struct ParsedPattern {
    QChar escape;
    vt::jet::LikePattern pattern;
};

// SQLite calls like(pattern, text [, escape]) for "text LIKE pattern [ESCAPE e]".
void likeFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A NULL has no text (nor, rarely, a value that ran out of memory: NULL as well).
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!text) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    auto* kept = static_cast<ParsedPattern*>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<ParsedPattern> parsed;
    if (!kept || kept->escape != escape) {
        const auto* patternText = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        if (!patternText) {
            sqlite3_result_null(ctx);
            return;
        }
        parsed.reset(new ParsedPattern{
            escape, vt::jet::LikePattern(QString::fromUtf8(patternText, sqlite3_value_bytes(argv[0])), escape)});
        kept = parsed.get();
    }
    int match = kept->pattern.matchesUtf8(text, sqlite3_value_bytes(argv[1]));
    if (match < 0)
        match = kept->pattern.matches(argText(argv[1])) ? 1 : 0;
    sqlite3_result_int(ctx, match);
    // Last: SQLite may destroy what it is given at once.
    if (parsed)
        sqlite3_set_auxdata(ctx, 0, parsed.release(), [](void* p) { delete static_cast<ParsedPattern*>(p); });
}

int russianCollation(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return vt::jet::compareUtf8(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

int registerAll(sqlite3* db)
{
    constexpr int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Function {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    const Function functions[] = {
        {"UCase", 1, ucaseFunc},
        {"LCase", 1, lcaseFunc},
        {"Len", 1, lenFunc},
        {"like", 2, likeFunc},
        {"like", 3, likeFunc},
    };
    for (const Function& f : functions) {
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, pure, nullptr, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return sqlite3_create_collation_v2(db, "RUSSIAN", SQLITE_UTF8, nullptr, russianCollation, nullptr);
}

} // namespace

#ifdef VT_SQLITE_LOADABLE

extern "C" __attribute__((visibility("default"))) int sqlite3_vtsqlite_init(
    sqlite3* db, char** errorMessage, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    (void)errorMessage;
    return registerAll(db);
}

#else

namespace vt {

int registerSqliteExtension(sqlite3* db) { return registerAll(db); }

QString sqliteExtensionPath()
{
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libvtsqlite.so");
        if (QFileInfo::exists(beside))
            return QFileInfo(beside).canonicalFilePath();
    }
    return QStringLiteral(VT_SQLITE_EXTENSION_FILE);
}

}

#endif
