#pragma once
// Generator templates: literal characters and "%" tokens naming a character class.

#include <QString>

struct TPassTemplate {
    // Equal lengths: at each position either a literal (Classes has a blank there)
    // or a class letter (Literals has a blank there).
    QString Literals;
    QString Classes;
};

TPassTemplate ParsePassTemplate(const QString& templ);
QString BuildPassTemplate(const QString& classes, const QString& literals);
