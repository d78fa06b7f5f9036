#pragma once
// The protocol of a long run: lines in memory, written by the run (headless) and shown by the
// window that drives it, then saved as a log file.
//
//   TProtocol p;
//   p.AddHead("Генерация паролей");        // banner, user, date and time
//   p.Add("1. ...");
//   p.AddElapsed("Время генерации: ", ms);  // "Время генерации: 1.25 с" and an empty line
//   p.Add(TProtocol::ClosingLine());
//   SaveProtocolLog(PathLog, "PG_<Дата/Время>", p.Lines(), &error);
#include <QString>
#include <QStringList>

class QIODevice;

#include <functional>

class TProtocol {
public:
    void Clear();
    void Add(const QString& line);
    void Add(const QStringList& lines);
    const QStringList& Lines() const { return m_lines; }
    QString Text() const { return m_lines.join(u'\n'); }
    // For callers that append to a plain list (the document generator); Changed is not fired
    // for what they add until the next Add or Notify.
    QStringList* List() { return &m_lines; }
    void Notify();

    // "===== <title> ====...", an empty line, "Пользователь: ", "Дата: ...  Время: ...", an empty line.
    void AddHead(const QString& title);
    // label + "%0.2f с" of the milliseconds, then an empty line.
    void AddElapsed(const QString& label, qint64 milliseconds);

    // "===== " + title + " " filled up with "=" to 80 characters.
    static QString Banner(const QString& title);
    // 80 "=".
    static QString ClosingLine();
    // "%0.2f с".
    static QString Seconds(qint64 milliseconds);
    // "Пользователь: " + the logged-in user's text.
    static QString UserLine();
    // "Дата: dd.mm.yyyy  Время: hh:nn:ss" of now.
    static QString DateLine();

    // Fired after every change; a viewer compares Lines() with what it shows.
    std::function<void()> Changed;

private:
    QStringList m_lines;
};

// Writes each line with a line end after it (an empty list as one line end), in blocks; false
// when the device took less than it was given.
bool WriteProtocolLines(QIODevice& device, const QStringList& lines);

// Saves the lines as folder + nameTemplate (name templates such as "<Дата/Время>" expanded) with
// ".log", made unique; readable by its owner only. Returns the file name, or empty with *error
// saying why (no name could be made, the folder cannot be written).
QString SaveProtocolLog(
    const QString& folder, const QString& nameTemplate, const QStringList& lines, QString* error = nullptr);
