-- A Zandor source with one record for each case the transfer distinguishes.
CREATE TABLE Deps (Dep TEXT COLLATE RUSSIAN, Description TEXT COLLATE RUSSIAN);
CREATE TABLE Posts (Post TEXT COLLATE RUSSIAN, Description TEXT COLLATE RUSSIAN);
CREATE TABLE Users (TabNum INTEGER, Dep TEXT COLLATE RUSSIAN, Post TEXT COLLATE RUSSIAN, LastName TEXT COLLATE RUSSIAN, FirstName TEXT COLLATE RUSSIAN, MiddleName TEXT COLLATE RUSSIAN);
CREATE TABLE Resurses (Resurs TEXT COLLATE RUSSIAN, Description TEXT COLLATE RUSSIAN, LthZandor INTEGER);
CREATE TABLE AccessLevels (AccessLevel TEXT COLLATE RUSSIAN, Description TEXT COLLATE RUSSIAN);
CREATE TABLE UserResurses (TabNum INTEGER, Resurs TEXT COLLATE RUSSIAN, AccessLevel TEXT COLLATE RUSSIAN, UserName TEXT COLLATE RUSSIAN, Zandor TEXT);

INSERT INTO Deps VALUES ('  бухгалтерия  ', 'учет  и   отчетность');
INSERT INTO Deps VALUES ('Отдел кадров', NULL);
INSERT INTO Deps VALUES ('Склад O''Нил', 'кавычка в имени');
INSERT INTO Deps VALUES ('   ', 'пустое имя');

INSERT INTO Posts VALUES ('инженер', '');
INSERT INTO Posts VALUES ('Бухгалтер', 'главный');
INSERT INTO Posts VALUES ('', 'пустое имя');

-- 42: ordinary; 12345: wider than 4 digits; 7: unknown division; 0: bad number;
-- 100: unknown post; 555: a number that exists in another division when adding.
INSERT INTO Users VALUES (42, 'Отдел кадров', 'инженер', 'ИВАНОВ', 'иван', 'иванович');
INSERT INTO Users VALUES (12345, 'Бухгалтерия', 'Бухгалтер', 'Петрова', 'Анна', '');
INSERT INTO Users VALUES (7, 'Несуществующий', 'инженер', 'Сидоров', 'Петр', 'Петрович');
INSERT INTO Users VALUES (0, 'Отдел кадров', 'инженер', 'Нулев', 'Ноль', 'Нулевич');
INSERT INTO Users VALUES (100, 'Отдел кадров', 'Уборщик', 'Козлов', '', 'Олегович');
INSERT INTO Users VALUES (555, 'Бухгалтерия', 'инженер', 'Новиков', 'Олег', 'Ильич');

INSERT INTO Resurses VALUES ('Интернет', 'доступ  в сеть', 8);
INSERT INTO Resurses VALUES ('Система "Банк-Клиент" главного офиса', 'платежи', 12);
INSERT INTO Resurses VALUES (' ', 'пустое имя', 6);

INSERT INTO AccessLevels VALUES ('пользователь', 'обычный доступ');
INSERT INTO AccessLevels VALUES ('Администратор', 'полный доступ');
INSERT INTO AccessLevels VALUES ('', 'пустое имя');

INSERT INTO UserResurses VALUES (42, 'Интернет', 'Пользователь', 'ivanov', ' p@ss''1  ');
INSERT INTO UserResurses VALUES (42, 'Система "Банк-Клиент" главного офиса', 'Администратор', 'ivanov  ', 'Qw3rty');
INSERT INTO UserResurses VALUES (12345, 'Интернет', 'Пользователь', 'ivanov', '0012');
INSERT INTO UserResurses VALUES (12345, 'Система "Банк-Клиент" главного офиса', '', '', 'x');
INSERT INTO UserResurses VALUES (7, 'Интернет', 'Пользователь', 'sidorov', 's1');
INSERT INTO UserResurses VALUES (42, 'Нет такого', 'Пользователь', 'ivanov', 'n1');
