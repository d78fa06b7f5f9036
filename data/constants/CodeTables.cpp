/*
 * Holds the display texts of the numeric codes and finds one by a linear search. Each table sits
 * behind a function generated by the macro below, is built on that function's first call and is
 * then shared by reference. The numbers repeat the enum values of the header, so a change on one
 * side must be made on the other.
 */
#include "data/constants/CodeTables.h"

// The first matching row wins. A code has meaning only with its table: 120 is a maternity leave in
// EmployerStateTexts but a key issued to an employee in KeyStateTexts.
QString CodeText(const TCodeTexts& table, int code)
{
    for (const TCodeText& item : table)
        if (item.Code == code)
            return item.Text;
    return {};
}

// The variadic part is needed because the rows contain commas. A function-local static is
// initialised once, on first use, so code running during static initialisation can already use a
// table.
#define VT_CODE_TABLE(name, ...)                                                                                       \
    const TCodeTexts& name()                                                                                           \
    {                                                                                                                  \
        static const TCodeTexts t{__VA_ARGS__};                                                                        \
        return t;                                                                                                      \
    }

VT_CODE_TABLE(PeriodTypeTexts, {10, "По требованию"}, {20, "Месяц"}, {30, "Квартал"}, {40, "Полгода"}, {50, "Год"},
    {60, "Два года"})
VT_CODE_TABLE(PassGeneratorTypeTexts, {10, "Набор символов"}, {20, "Случайно"}, {30, "Шаблон"}, {40, "Парольная фраза"})
VT_CODE_TABLE(AccountStateTexts, {10, "В работе"}, {20, "Заблокирована"})
VT_CODE_TABLE(AuthenTypeTexts, {10, "Пароль"}, {20, "Электронный ключ"})
VT_CODE_TABLE(DivisionTypeTexts, {10, "Территориальное подразделение"}, {20, "Группа подразделений"})
VT_CODE_TABLE(EmployerStateTexts, {10, "Работает"}, {20, "Уволен"}, {110, "Отпуск"}, {120, "Декретный отпуск"},
    {130, "Отпуск по уходу за ребенком"}, {210, "Больничный"})
VT_CODE_TABLE(KeyStateTexts, {100, "Зарегистрирован"}, {110, "Выдан подразделению"}, {120, "Выдан сотруднику"},
    {210, "Возвращен"}, {310, "Утерян"}, {320, "Поврежден"}, {330, "Списан"}, {340, "Списан (утерян)"},
    {350, "Списан (поврежден)"})
VT_CODE_TABLE(UserTypeTexts, {10, "Администратор"}, {20, "Пользователь"})
VT_CODE_TABLE(DocFileTypeTexts, {10, "Лог-файл"}, {20, "Документ Excel"}, {30, "Документ Word"})
VT_CODE_TABLE(ControlTreeDataTypeTexts, {0, "Структура организации"}, {1, "Защищаемые ресурсы"}, {2, "Все сотрудники"})

#undef VT_CODE_TABLE
