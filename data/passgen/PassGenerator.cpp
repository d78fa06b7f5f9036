#include "data/passgen/PassGenerator.h"

#include "data/constants/CodeTables.h"
#include "data/passgen/PassCharSets.h"
#include "data/passgen/PassDictionary.h"
#include "data/passgen/PassRandom.h"
#include "data/passgen/PassTemplate.h"
#include "data/passgen/TrimBlanks.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/message/RMessage.h"
#include "platform/text/Cp1251.h"

namespace {

QString phraseWords;

// The character draw shared by the character-set, random and template methods.
struct TPassBuilder {
  explicit TPassBuilder(bool notRepeat) : notRepeat(notRepeat) {}

  void append(unsigned char c) {
    out.append(static_cast<char>(c));
    used.add(c);
  }
  void appendLiteral(QChar c) { append(static_cast<unsigned char>(vt::toCp1251Char(c))); }

  void fromClass(const TPassCharClass& s) {
    TPassCharClass pool = s;
    if (notRepeat) {
      const TPassCharClass rest = s - used;
      if (!rest.isEmpty()) pool = rest;
    }
    const int n = pool.count();
    if (n > 0) append(pool.nth(static_cast<int>(PassRandom().draw(n))));
  }

  // Once every distinct character is used, further ones come from the set as typed.
  void fromTyped(const QByteArray& typed, const TPassCharClass& s) {
    const TPassCharClass rest = notRepeat ? s - used : s;
    if (!rest.isEmpty())
      append(rest.nth(static_cast<int>(PassRandom().draw(rest.count()))));
    else if (!typed.isEmpty())
      append(static_cast<unsigned char>(typed.at(PassRandom().draw(typed.size()))));
  }

  QString text() const { return vt::fromCp1251(out); }

  bool notRepeat;
  QByteArray out;
  TPassCharClass used;
};

int passwordLength(const TPassData& d) {
  int n = d.PasswordLengthFrom;
  if (d.PasswordLengthTo > d.PasswordLengthFrom)
    n = d.PasswordLengthFrom +
        static_cast<int>(PassRandom().draw(static_cast<quint32>(d.PasswordLengthTo - d.PasswordLengthFrom) + 1));
  return n;
}

QString generateUserSet(const TPassData& d) {
  const QByteArray typed = vt::toCp1251(d.UserSet);
  const TPassCharClass s = TPassCharClass::fromBytes(typed);
  if (typed.isEmpty()) return {};
  TPassBuilder b(d.NotRepeat);
  const int n = passwordLength(d);
  for (int i = 0; i < n; ++i) b.fromTyped(typed, s);
  return b.text();
}

QString generateRandom(const TPassData& d) {
  const TPassCharSets& cs = PassCharSets();
  const bool distinct = d.ExcludeSimilar;
  TPassBuilder b(d.NotRepeat);
  b.out.reserve(qMax(0, d.PasswordLengthTo));
  const int n = passwordLength(d);
  for (int i = 0; i < n; ++i) {
    const int kind = PassRandom().roll();
    const int upper = PassRandom().roll();
    const int latin = PassRandom().roll();
    if (kind <= d.RandomLetters) {
      const bool cap = upper <= d.RandomUpper;
      if (latin <= d.RandomLatin)
        b.fromClass(cap ? (distinct ? cs.DistinctLatinUpper : cs.LatinUpper)
                        : (distinct ? cs.DistinctLatinLower : cs.LatinLower));
      else
        b.fromClass(cap ? (distinct ? cs.DistinctKirilUpper : cs.KirilUpper)
                        : (distinct ? cs.DistinctKirilLower : cs.KirilLower));
    } else if (kind <= d.RandomLetters + d.RandomDigits) {
      b.fromClass(distinct ? cs.DistinctDigits : cs.Digits);
    } else {
      b.fromClass(cs.Special);  // the full special set even when similar ones are excluded
    }
  }
  return b.text();
}

const TPassCharClass& templateClass(QChar token, const TPassData& d, const TPassCharClass* sets) {
  const TPassCharSets& cs = PassCharSets();
  const bool caseMerge = d.MergeUpperLower;
  const bool alphaMerge = d.MergeLatinKiril;
  switch (token.unicode()) {
    case 'Z':
      if (caseMerge && alphaMerge) return cs.Letters;
      if (caseMerge) return cs.LatinLetters;
      if (alphaMerge) return cs.UpperLetters;
      return cs.LatinUpper;
    case 'z': return alphaMerge ? cs.LowerLetters : cs.LatinLower;
    case u'Я': return caseMerge ? cs.KirilLetters : cs.KirilUpper;
    case u'я': return cs.KirilLower;
    case '9': return cs.Digits;
    case '#': return cs.Special;
    case '1': return sets[0];
    case '2': return sets[1];
    case '3': return sets[2];
    default: return cs.AnyChars;  // '*'
  }
}

QString generateTemplate(const TPassData& d) {
  const TPassTemplate t = ParsePassTemplate(d.Template);
  const TPassCharClass sets[3] = {TPassCharClass::fromBytes(vt::toCp1251(d.TemplateSet1)),
                                  TPassCharClass::fromBytes(vt::toCp1251(d.TemplateSet2)),
                                  TPassCharClass::fromBytes(vt::toCp1251(d.TemplateSet3))};
  const TPassCharClass& similar = PassCharSets().SimilarChars;
  TPassBuilder b(d.NotRepeat);
  for (qsizetype i = 0; i < t.Classes.size(); ++i) {
    const QChar token = t.Classes.at(i);
    if (token == u' ') {
      b.appendLiteral(t.Literals.at(i));
      continue;
    }
    const TPassCharClass& s = templateClass(token, d, sets);
    b.fromClass(d.ExcludeSimilar ? s - similar : s);
  }
  return b.text();
}

// The key of each Cyrillic capital in the Russian layout, read in the US layout.
const QString PhraseAlphabet = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
const QString PhraseKeys = QStringLiteral("f,dult`;pbqrkvyjghcnea[wxio]sm'.z");

QString randomWord(const TPassDictionary& dict) {
  return dict.Words.at(static_cast<qsizetype>(PassRandom().draw(static_cast<quint32>(dict.count()))));
}

QString generatePhrase(const TPassData& d) {
  if (!PassDictionaryExists(d.MainDictionaryPath)) return {};
  LoadMainDictionary(d.MainDictionaryPath);
  const bool hasVerbs = PassDictionaryExists(d.VerbDictionaryPath);
  if (hasVerbs) LoadVerbDictionary(d.VerbDictionaryPath);
  const TPassDictionary& nouns = MainDictionary();
  const TPassDictionary& verbs = VerbDictionary();

  QString password;
  QString words;
  for (int p = 1; p <= d.PhraseWordCount; ++p) {
    QString word;
    if (hasVerbs && p % 2 == 0 && verbs.count() > 0)
      word = randomWord(verbs);
    else if (nouns.count() > 0)
      word = randomWord(nouns);
    const QString shown = word;
    if (d.PhraseWordCount == 3 && p == 3 && hasVerbs) word = ChangeWordEnding(word);
    if (IsBlank(word)) continue;
    words += word + u' ';
    for (QChar c : word.left(qMax(0, d.PhraseLetterCount))) {
      const qsizetype k = PhraseAlphabet.indexOf(vt::upCase1251(c));
      if (k >= 0) {
        password += PhraseKeys.at(k);
        continue;
      }
      password += u' ';
      ShowMessageEx(QStringLiteral("Некорректный символ в слове \"%1\"").arg(shown),
                    QStringLiteral("Словари должны состоять только из символов кириллицы.\n"
                                   "Некорректный символ заменен на пробел."),
                    mtError, MB_OK);
    }
  }
  phraseWords = LowerCase1251(TrimBlanks(words));
  return password;
}

}  // namespace

QString GeneratePassword(const TPassData& data) {
  phraseWords.clear();
  switch (data.PassGeneratorTypeID) {
    case pgtUserSet: return generateUserSet(data);
    case pgtRandom: return generateRandom(data);
    case pgtTemplate: return generateTemplate(data);
    case pgtPhrase: return generatePhrase(data);
    default: return {};
  }
}

const QString& PhraseWords() { return phraseWords; }

QString ChangeWordEnding(const QString& word) {
  if (word.isEmpty()) return word;
  const QChar last = vt::upCase1251(word.back());
  QString out = word;
  if (last == u'А')
    out.back() = u'У';
  else if (last == u'Я')
    out.back() = u'Ю';
  return out;
}

QString RandomCharsFromSet(const TCharSet& charSet, int count, bool notRepeat, bool excludeSimilar,
                           const QString& used) {
  TPassCharClass set = TPassCharClass::fromCharSet(charSet);
  if (excludeSimilar) set -= PassCharSets().SimilarChars;
  const TPassCharClass usedSet = TPassCharClass::fromBytes(vt::toCp1251(used));
  QByteArray out;
  for (int i = 0; i < count; ++i) {
    TPassCharClass pool = set;
    if (notRepeat) set -= usedSet;  // the removal stays for the later draws
    if (!set.isEmpty()) pool = set;
    const int n = pool.count();
    if (n > 0) out.append(static_cast<char>(pool.nth(static_cast<int>(PassRandom().draw(n)))));
  }
  return vt::fromCp1251(out);
}
