-- Initial rows of a new Vortelin database, version 2.2.
-- The counters come first: each table gets its one sqlite_sequence row before its first row,
-- so that identifiers start where a freshly initialised database starts them.

INSERT INTO sqlite_sequence (name, seq) VALUES
  ('tDivision', 100), ('tDep', 100), ('tEmployer', 100), ('tResource', 100), ('tAccessLevel', 100),
  ('tKey', 1000), ('tAccount', 10000), ('tPost', 100), ('tAccessLevelName', 100), ('tDepName', 100),
  ('tEmployerStatus', 100), ('tKeyType', 100), ('tPassGenerator', 100), ('tPerson', 100), ('tDoc', 10000),
  ('tDocTemplate', 100), ('tImport', 100), ('tImportPass', 1000), ('tImportSchemePass', 100),
  ('tEmployerHistory', 10000), ('tKeyHistory', 10000), ('tAccountHistory', 10000), ('tUser', 100);

INSERT INTO tParam (ParamID, ParamValue) VALUES
  ('Version', '2.2'), ('VersionDate', '18.02.2011'), ('ArchiveDate', ''),
  ('OrgName', ''), ('OrgAddress', ''), ('OrgCode', ''), ('OrgCodeEx', '');

-- The built-in administrator: no password until the first login sets one.
INSERT INTO tUser (Code) VALUES ('Администратор');

-- States of imported password rows.
INSERT INTO tImportState (ImportStateID, Name, Description) VALUES
  (100, 'Загружено', 'Строка загружена из файла, анализ не выполнялся'),
  (110, 'Готово к импорту', 'Анализ выполнен, ошибок нет'),
  (120, 'Ошибки', 'Анализ выявил ошибки'),
  (130, 'Готово к синхронизации', 'Учетная запись имеется и будет изменена'),
  (140, 'Готово к синхронизации (новая)', 'Учетная запись будет создана'),
  (150, 'К удалению', 'Учетной записи ресурса нет в файле, она будет удалена'),
  (200, 'Импортировано', 'Парольные данные импортированы'),
  (210, 'Импортировано с предупреждениями', 'Парольные данные импортированы с предупреждениями'),
  (230, 'Синхронизировано', 'Учетная запись изменена'),
  (240, 'Синхронизировано (создана)', 'Учетная запись создана'),
  (250, 'Удалено', 'Учетная запись удалена');

-- Sort orders offered for the data levels of document templates (ORDER BY lists over the document views).
INSERT INTO tDocDataSort (DocDataSortID, DocDataTypeID, Name, FieldNames, IsSpecial, Description) VALUES
  (201, 20, 'По наименованию', 'ShortName', 0, 'Подразделения по краткому наименованию'),
  (202, 20, 'По коду', 'Code, ShortName', 0, 'Подразделения по коду'),
  (203, 20, 'По приоритету', 'Priority, ShortName', 0, 'Подразделения по приоритету'),
  (301, 30, 'По наименованию', 'ShortName', 0, 'Отделы по краткому наименованию'),
  (302, 30, 'По коду', 'Code, ShortName', 0, 'Отделы по коду'),
  (303, 30, 'По подразделению', 'DivisionShortName, ShortName', 0, 'Отделы по подразделению и наименованию'),
  (401, 40, 'По Ф.И.О.', 'FIO, TabNum', 0, 'Сотрудники по Ф.И.О.'),
  (402, 40, 'По табельному номеру', 'TabNum', 0, 'Сотрудники по табельному номеру'),
  (403, 40, 'По подразделению', 'DivisionShortName, FIO, TabNum', 0, 'Сотрудники по подразделению и Ф.И.О.'),
  (404, 40, 'По подразделению и отделу', 'DivisionShortName, DepShortName, FIO, TabNum', 0, 'Сотрудники по подразделению, отделу и Ф.И.О.'),
  (501, 50, 'По типу и серийному номеру', 'KeyTypeName, SerialNumber', 0, 'Электронные ключи по типу и серийному номеру'),
  (502, 50, 'По сотруднику', 'EmployerFIO, EmployerTabNum, KeyTypeName, SerialNumber', 0, 'Электронные ключи по сотруднику'),
  (601, 60, 'По коду', 'Code, Name', 0, 'Ресурсы по коду'),
  (602, 60, 'По наименованию', 'Name', 0, 'Ресурсы по наименованию'),
  (603, 60, 'По приоритету', 'Priority, Code', 0, 'Ресурсы по приоритету'),
  (701, 70, 'По наименованию', 'Name', 0, 'Уровни доступа по наименованию'),
  (702, 70, 'По ресурсу', 'ResourceCode, Name', 0, 'Уровни доступа по ресурсу'),
  (703, 70, 'По приоритету', 'Priority, Name', 0, 'Уровни доступа по приоритету'),
  (801, 80, 'По ресурсу', 'ResourceCode, ResourceName', 0, 'Учетные записи по ресурсу'),
  (802, 80, 'По ресурсу и уровню доступа', 'ResourceCode, AccessLevelName, UserCode', 0, 'Учетные записи по ресурсу, уровню доступа и коду пользователя'),
  (803, 80, 'По сотруднику', 'EmployerFIO, EmployerTabNum, ResourceCode', 0, 'Учетные записи по сотруднику'),
  (804, 80, 'По коду пользователя', 'UserCode', 0, 'Учетные записи по коду пользователя');

-- The standard document templates (their workbooks accompany the database).
INSERT INTO tDocTemplate (DocTypeID, Code, Priority, Name, NameDescription, IncludeInList, IsMain,
    IncludeInPassGenerateList, LastNumber, LastNumberFull, LastDateTime, FileTemplate, FileNameFormat,
    DocNumberFormat, MainDataType, FileDataType, FileDataSort, DocDataType, DocDataSort, GroupDataType,
    GroupDataSort, SubGroupDataType, SubGroupDataSort, TableDataType, TableDataSort, DocColumnCount, DocBreak,
    Description) VALUES
  (20, 'Д10', 1, 'Парольная карточка', '', 1, 1, 1, 0, '', 0, 'PassCard.xlt',
    '<Год>-<Месяц>\PassCard_<Дата/Время>', '<ТабНом>/<ПорНомДок>', 40, 20, 0, 40, 0, 0, 0, 0, 0, 80, 0, 2, 0, ''),
  (20, 'Д20', 2, 'Ведомость выдачи парольной документации', '', 1, 1, 1, 0, '', 0, 'PassCardList.xlt',
    '<Год>-<Месяц>\PassCardList_<Дата/Время>', '<КодПодр>/<ПорНомДок>', 40, 20, 0, 20, 0, 0, 0, 0, 0, 40, 0, 1, 1, ''),
  (20, 'Д30', 3, 'Таблица доступа пользователей к информационному ресурсу', 'Общая таблица', 1, 1, 0, 0, '', 0,
    'AccessTableResourceMain.xlt', '<Год>-<Месяц>\AccessTableResource_<Дата/Время>', '<КодРес>/<ПорНомДок>',
    80, 60, 0, 60, 0, 20, 0, 0, 0, 80, 0, 1, 1, ''),
  (20, 'Д31', 4, 'Таблица доступа пользователей к информационному ресурсу', 'Дополнения к общей таблице', 1, 1, 0, 0, '', 0,
    'AccessTableResourceAdd.xlt', '<Год>-<Месяц>\AccessTableResource_<Дата/Время>', '<КодРес>/<ПорНомДок>',
    80, 60, 0, 60, 0, 20, 0, 0, 0, 80, 0, 1, 1, ''),
  (20, 'Д40', 5, 'Таблица допуска пользователей к защищаемым ресурсам', 'Общая таблица', 1, 1, 0, 0, '', 0,
    'AccessTableMain.xlt', '<Год>-<Месяц>\AccessTable_<Дата/Время>', '<ПорНомДок>',
    80, 10, 0, 10, 0, 20, 0, 0, 0, 80, 0, 1, 1, ''),
  (20, 'Д41', 6, 'Таблица допуска пользователей к защищаемым ресурсам', 'Дополнения к общей таблице', 1, 1, 0, 0, '', 0,
    'AccessTableAdd.xlt', '<Год>-<Месяц>\AccessTable_<Дата/Время>', '<ПорНомДок>',
    80, 10, 0, 10, 0, 20, 0, 0, 0, 80, 0, 1, 1, ''),
  (20, 'Сп10', 7, 'Список защищаемых ресурсов', '', 1, 0, 0, 0, '', 0, 'ResourceList.xlt',
    '<Год>-<Месяц>\Resource_<Дата/Время>', '<ПорНомДок>', 60, 10, 0, 10, 0, 0, 0, 0, 0, 60, 0, 1, 1, '');

-- Responsible persons of the organisation named in documents.
INSERT INTO tPerson (DivisionID, DataTemplate, FIO, Post, Description) VALUES
  (0, 'РукОрг', '', '', 'Руководитель организации'),
  (0, 'РукЗащ', '', '', 'Руководитель подразделения по защите информации'),
  (0, 'АдминЗащ', '', '', 'Администратор защиты информации в организации');
