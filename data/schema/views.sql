-- Saved queries of the Vortelin database, version 2.2.
-- Plain SQL only (LEFT JOIN, CASE, COALESCE, ||), so the sqlite3 tool reads them as the program does.
-- Code-name columns spell the code tables of the program; a code outside a table gives NULL.
-- Computed texts carry the RUSSIAN collation so they sort and compare like the stored names.

CREATE VIEW vDivision AS
SELECT d.DivisionID, d.UpDivisionID, d.DivisionTypeID,
  CASE d.DivisionTypeID WHEN 10 THEN 'Территориальное подразделение' WHEN 20 THEN 'Группа подразделений' END COLLATE RUSSIAN AS DivisionTypeName,
  d.Code, d.CodeEx,
  (COALESCE(d.Code, '') || CASE WHEN TRIM(COALESCE(d.CodeEx, '')) <> '' THEN '/' || d.CodeEx ELSE '' END) COLLATE RUSSIAN AS CodeComplex,
  d.ShortName, d.FullName, d.Priority, d.Description,
  d._GroupIndex, d._UserCode, d._UserDateTime
FROM tDivision d;

CREATE VIEW vDepName AS
SELECT n.DepNameID, n.Code, n.CodeEx,
  (COALESCE(n.Code, '') || CASE WHEN TRIM(COALESCE(n.CodeEx, '')) <> '' THEN '/' || n.CodeEx ELSE '' END) COLLATE RUSSIAN AS CodeComplex,
  n.ShortName, n.FullName
FROM tDepName n;

CREATE VIEW vDep AS
SELECT p.DepID, p.DivisionID, p.DepNameID,
  n.Code, n.CodeEx, n.CodeComplex, n.ShortName, n.FullName,
  p.Priority, p.Description,
  d.ShortName AS DivisionName
FROM tDep p
  LEFT JOIN vDepName n ON n.DepNameID = p.DepNameID
  LEFT JOIN tDivision d ON d.DivisionID = p.DivisionID;

-- Single-table views carry the code names, so that the views joining them on the right of a
-- LEFT JOIN are flattened by SQLite instead of materialised.
-- IOF: the initials before the surname ("И.О. Фамилия").
CREATE VIEW vEmployerBase AS
SELECT e.*,
  CASE e.EmployerStateID WHEN 10 THEN 'Работает' WHEN 20 THEN 'Уволен' WHEN 110 THEN 'Отпуск'
    WHEN 120 THEN 'Декретный отпуск' WHEN 130 THEN 'Отпуск по уходу за ребенком' WHEN 210 THEN 'Больничный' END COLLATE RUSSIAN AS EmployerStateName,
  (CASE WHEN TRIM(COALESCE(e.Name, '')) <> '' THEN SUBSTR(TRIM(e.Name), 1, 1) || '.' ELSE '' END
    || CASE WHEN TRIM(COALESCE(e.Otch, '')) <> '' THEN SUBSTR(TRIM(e.Otch), 1, 1) || '.' ELSE '' END
    || CASE WHEN TRIM(COALESCE(e.Name, '')) <> '' OR TRIM(COALESCE(e.Otch, '')) <> '' THEN ' ' ELSE '' END
    || COALESCE(e.Fam, '')) COLLATE RUSSIAN AS IOF
FROM tEmployer e;

CREATE VIEW vKeyBase AS
SELECT k.*,
  CASE k.KeyStateID WHEN 100 THEN 'Зарегистрирован' WHEN 110 THEN 'Выдан подразделению' WHEN 120 THEN 'Выдан сотруднику'
    WHEN 210 THEN 'Возвращен' WHEN 310 THEN 'Утерян' WHEN 320 THEN 'Поврежден' WHEN 330 THEN 'Списан'
    WHEN 340 THEN 'Списан (утерян)' WHEN 350 THEN 'Списан (поврежден)' END COLLATE RUSSIAN AS KeyStateName
FROM tKey k;

CREATE VIEW vResourceBase AS
SELECT r.*,
  CASE r.PeriodTypeID WHEN 10 THEN 'По требованию' WHEN 20 THEN 'Месяц' WHEN 30 THEN 'Квартал'
    WHEN 40 THEN 'Полгода' WHEN 50 THEN 'Год' WHEN 60 THEN 'Два года' END COLLATE RUSSIAN AS PeriodTypeName
FROM tResource r;

CREATE VIEW vEmployerCore AS
SELECT e.EmployerID, e.DivisionID, e.DepID, e.PostID, e.EmployerStatusID, e.EmployerStateID, e.EmployerStateName,
  e.TabNum, e.FIO, e.Fam, e.Name, e.Otch,
  p.ShortName AS PostName, d.ShortName AS DivisionName, n.ShortName AS DepName, s.Name AS EmployerStatusName,
  e.PhoneOrg, e.PhoneMobile, e.PhoneWork, e.PhoneHome, e.BirthDate, e.Address, e.Description,
  e._GroupIndex, e._UserCode, e._UserDateTime
FROM vEmployerBase e
  LEFT JOIN tDivision d ON d.DivisionID = e.DivisionID
  LEFT JOIN tDep dp ON dp.DepID = e.DepID
  LEFT JOIN tDepName n ON n.DepNameID = dp.DepNameID
  LEFT JOIN tPost p ON p.PostID = e.PostID
  LEFT JOIN tEmployerStatus s ON s.EmployerStatusID = e.EmployerStatusID;

-- The document wizard's employee view names the account columns too; here they stay empty.
CREATE VIEW vEmployer AS
SELECT c.*, NULL AS ResourceCode, NULL AS ResourceName, NULL AS AccessLevelName, NULL AS UserCode
FROM vEmployerCore c;

-- One row per account of an employee (an employee without accounts gives one row without them).
CREATE VIEW vEmployerAccount AS
SELECT c.*, a.AccountID, a.ResourceID, a.AccessLevelID,
  r.Code AS ResourceCode, r.Name AS ResourceName, l.Name AS AccessLevelName, a.UserCode
FROM vEmployerCore c
  LEFT JOIN tAccount a ON a.EmployerID = c.EmployerID
  LEFT JOIN tResource r ON r.ResourceID = a.ResourceID
  LEFT JOIN tAccessLevel l ON l.AccessLevelID = a.AccessLevelID;

CREATE VIEW vEmployerHistory AS
SELECT h.EmployerHistoryID, h.EmployerID, h.EmployerStateID,
  CASE h.EmployerStateID WHEN 10 THEN 'Работает' WHEN 20 THEN 'Уволен' WHEN 110 THEN 'Отпуск'
    WHEN 120 THEN 'Декретный отпуск' WHEN 130 THEN 'Отпуск по уходу за ребенком' WHEN 210 THEN 'Больничный' END COLLATE RUSSIAN AS EmployerStateName,
  h.Description, h._UserCode, h._UserDateTime
FROM tEmployerHistory h;

CREATE VIEW vPerson AS
SELECT p.PersonID, p.DivisionID, d.ShortName AS DivisionName, p.DataTemplate, p.FIO, p.Post, p.Description
FROM tPerson p
  LEFT JOIN tDivision d ON d.DivisionID = p.DivisionID;

CREATE VIEW vPassGenerator AS
SELECT g.PassGeneratorID, g.PassGeneratorTypeID, g.Name,
  CASE g.PassGeneratorTypeID WHEN 10 THEN 'Набор символов' WHEN 20 THEN 'Случайно' WHEN 30 THEN 'Шаблон'
    WHEN 40 THEN 'Парольная фраза' END COLLATE RUSSIAN AS PassGeneratorTypeName,
  (CASE WHEN g.PasswordLengthFrom = g.PasswordLengthTo THEN CAST(g.PasswordLengthFrom AS TEXT)
    ELSE g.PasswordLengthFrom || '-' || g.PasswordLengthTo END) COLLATE RUSSIAN AS PasswordLength,
  g.PasswordLengthFrom, g.PasswordLengthTo, g.Description
FROM tPassGenerator g;

CREATE VIEW vKeyType AS
SELECT t.KeyTypeID, t.PassGeneratorID, t.Name,
  g.Name AS PassGeneratorName, g.PassGeneratorTypeName, g.PasswordLength, t.Description
FROM tKeyType t
  LEFT JOIN vPassGenerator g ON g.PassGeneratorID = t.PassGeneratorID;

CREATE VIEW vResource AS
SELECT r.ResourceID, r.UpResourceID, r.PassGeneratorID, r.PeriodTypeID, r.Code, r.Name, r.Priority, r.PeriodTypeName,
  g.Name AS PassGeneratorName, g.PassGeneratorTypeName, g.PasswordLength,
  r.UserCodeTemplate, r.PeriodByEndMonth, r.IsMain, r.PrintInDoc, r.LockGen, r.AccessLevelTemplateVersion,
  r.ServerName, r.ServerIP, r.Place, r.Description,
  r._GroupIndex, r._UserCode, r._UserDateTime
FROM vResourceBase r
  LEFT JOIN vPassGenerator g ON g.PassGeneratorID = r.PassGeneratorID;

CREATE VIEW vAccessLevel AS
SELECT l.AccessLevelID, l.ResourceID, r.Code AS ResourceCode, r.Name AS ResourceName,
  l.Name, l.Priority, l.UserCodeTemplate, l.MergeUserCodeTemplate, l.Description,
  l._GroupIndex, l._UserCode, l._UserDateTime
FROM tAccessLevel l
  LEFT JOIN tResource r ON r.ResourceID = l.ResourceID;

CREATE VIEW vKey AS
SELECT k.KeyID, k.KeyTypeID, k.KeyStateID, k.DivisionID, k.EmployerID,
  t.Name AS KeyTypeName, k.SerialNumber, k.KeyStateName,
  e.TabNum AS EmployerTabNum, e.FIO AS EmployerFIO, d.ShortName AS DivisionName, n.ShortName AS DepName,
  k.PIN, k.AdminPass, k.IsMain, k.Description,
  k._GroupIndex, k._UserCode, k._UserDateTime
FROM vKeyBase k
  LEFT JOIN tKeyType t ON t.KeyTypeID = k.KeyTypeID
  LEFT JOIN tEmployer e ON e.EmployerID = k.EmployerID
  LEFT JOIN tDivision d ON d.DivisionID = k.DivisionID
  LEFT JOIN tDep dp ON dp.DepID = e.DepID
  LEFT JOIN tDepName n ON n.DepNameID = dp.DepNameID;

-- Keyed by the key: the record form of a key lists its history through KeyID.
CREATE VIEW vKeyHistory AS
SELECT h.KeyID, h.KeyHistoryID, h.KeyStateID, h.DivisionID, h.EmployerID,
  CASE h.KeyStateID WHEN 100 THEN 'Зарегистрирован' WHEN 110 THEN 'Выдан подразделению' WHEN 120 THEN 'Выдан сотруднику'
    WHEN 210 THEN 'Возвращен' WHEN 310 THEN 'Утерян' WHEN 320 THEN 'Поврежден' WHEN 330 THEN 'Списан'
    WHEN 340 THEN 'Списан (утерян)' WHEN 350 THEN 'Списан (поврежден)' END COLLATE RUSSIAN AS KeyStateName,
  e.TabNum AS EmployerTabNum, e.FIO AS EmployerFIO, d.ShortName AS DivisionName,
  h.Description, h._UserCode, h._UserDateTime
FROM tKeyHistory h
  LEFT JOIN tEmployer e ON e.EmployerID = h.EmployerID
  LEFT JOIN tDivision d ON d.DivisionID = h.DivisionID;

CREATE VIEW vAccount AS
SELECT a.AccountID, a.EmployerID, a.ResourceID, a.AccessLevelID, a.AuthenTypeID, a.AccountStateID, a.KeyID,
  CASE a.AccountStateID WHEN 10 THEN 'В работе' WHEN 20 THEN 'Заблокирована' END COLLATE RUSSIAN AS AccountStateName,
  e.TabNum AS EmployerTabNum, e.FIO AS EmployerFIO,
  r.Code AS ResourceCode, r.Name AS ResourceName, l.Name AS AccessLevelName,
  a.UserCode, a.Password, a.PassVersion, a.PassDescription, a.BeginDate, a.EndDate, a.ChangeNumber,
  a.PrintTemplate, a.PrintInDoc, a.LockGen, a.AccessReason, a.Description,
  CASE a.AuthenTypeID WHEN 10 THEN 'Пароль' WHEN 20 THEN 'Электронный ключ' END COLLATE RUSSIAN AS AuthenTypeName,
  e.DivisionID, e.DepID, d.ShortName AS DivisionName, n.ShortName AS DepName,
  t.Name AS KeyTypeName, k.SerialNumber AS KeySerialNumber,
  a._GroupIndex, a._UserCode, a._UserDateTime
FROM tAccount a
  LEFT JOIN tEmployer e ON e.EmployerID = a.EmployerID
  LEFT JOIN tResource r ON r.ResourceID = a.ResourceID
  LEFT JOIN tAccessLevel l ON l.AccessLevelID = a.AccessLevelID
  LEFT JOIN tDivision d ON d.DivisionID = e.DivisionID
  LEFT JOIN tDep dp ON dp.DepID = e.DepID
  LEFT JOIN tDepName n ON n.DepNameID = dp.DepNameID
  LEFT JOIN tKey k ON k.KeyID = a.KeyID
  LEFT JOIN tKeyType t ON t.KeyTypeID = k.KeyTypeID;

CREATE VIEW vAccountExport AS
SELECT a.AccountID, a.EmployerID, a.ResourceID, a.AccessLevelID,
  r.Code AS ResourceCode, r.Name AS ResourceName, l.Name AS AccessLevelName,
  a.UserCode, a.Password, a.BeginDate, a.EndDate, r.ServerName AS ResourceServerName,
  e.TabNum AS EmployerTabNum, e.Fam AS EmployerFam, e.Name AS EmployerName, e.Otch AS EmployerOtch, e.FIO AS EmployerFIO,
  e.DivisionID, d.Code AS DivisionCode, d.ShortName AS DivisionShortName, d.FullName AS DivisionFullName,
  e.DepID, n.Code AS DepCode, n.ShortName AS DepShortName, n.FullName AS DepFullName,
  p.ShortName AS PostShortName, p.FullName AS PostFullName
FROM tAccount a
  LEFT JOIN tEmployer e ON e.EmployerID = a.EmployerID
  LEFT JOIN tResource r ON r.ResourceID = a.ResourceID
  LEFT JOIN tAccessLevel l ON l.AccessLevelID = a.AccessLevelID
  LEFT JOIN tDivision d ON d.DivisionID = e.DivisionID
  LEFT JOIN tDep dp ON dp.DepID = e.DepID
  LEFT JOIN tDepName n ON n.DepNameID = dp.DepNameID
  LEFT JOIN tPost p ON p.PostID = e.PostID;

CREATE VIEW vAccountHistory AS
SELECT h.AccountHistoryID, h.AccountID, h.AccountStateID,
  CASE h.AccountStateID WHEN 10 THEN 'В работе' WHEN 20 THEN 'Заблокирована' END COLLATE RUSSIAN AS AccountStateName,
  h.ChangeNumber, h.Description, h._UserCode, h._UserDateTime
FROM tAccountHistory h;

CREATE VIEW vImport AS
SELECT i.ImportID, i.ImportTypeID,
  CASE i.ImportTypeID WHEN 10 THEN 'Импорт паролей по ресурсу' END COLLATE RUSSIAN AS ImportTypeName,
  i.SchemeParams, i.Number, i.Date, i.Name, i.ImportCount, i.TotalCount,
  (COALESCE(i.ImportCount, 0) || ' из ' || COALESCE(i.TotalCount, 0)) COLLATE RUSSIAN AS CountInfo,
  i.DataFilePath, i.Description, i._UserCode, i._UserDateTime
FROM tImport i;

CREATE VIEW vImportPass AS
SELECT p.ImportPassID, p.ImportID, p.ImportStateID, p.ResourceID, p.AccessLevelID, p.Number,
  s.Name AS ImportStateName, p.MsgCodes, p.ErrorCount, p.WarningCount,
  r.Code AS ResourceCode, r.Name AS ResourceName, l.Name AS AccessLevelName,
  p.Resource, p.AccessLevel, p.UserCode, p.Password, p.PassDescription, p.BeginDate, p.EndDate,
  p._UserCode, p._UserDateTime
FROM tImportPass p
  LEFT JOIN tImportState s ON s.ImportStateID = p.ImportStateID
  LEFT JOIN tResource r ON r.ResourceID = p.ResourceID
  LEFT JOIN tAccessLevel l ON l.AccessLevelID = p.AccessLevelID;

CREATE VIEW vDocTemplate AS
SELECT t.DocTemplateID, t.DocTypeID, t.Code, t.Name, t.NameDescription,
  CASE t.DocTypeID WHEN 10 THEN 'Лог-файл' WHEN 20 THEN 'Документ Excel' WHEN 30 THEN 'Документ Word' END COLLATE RUSSIAN AS DocTypeName,
  t.Priority, t.IsMain, t.IncludeInList, t.IncludeInPassGenerateList,
  t.LastNumber, t.LastNumberFull, t.LastDateTime, t.FileTemplate, t.FileNameFormat, t.DocNameFormat,
  t.DocNumberFormat, t.DocNumberFormat AS NumberFormat,
  CASE t.MainDataType WHEN 10 THEN 'Организация' WHEN 20 THEN 'Подразделения' WHEN 30 THEN 'Отделы' WHEN 40 THEN 'Сотрудники'
    WHEN 50 THEN 'Электронные ключи' WHEN 60 THEN 'Ресурсы' WHEN 70 THEN 'Уровни доступа' WHEN 80 THEN 'Учетные записи' END COLLATE RUSSIAN AS MainDataType,
  CASE t.FileDataType WHEN 10 THEN 'Организация' WHEN 20 THEN 'Подразделения' WHEN 30 THEN 'Отделы' WHEN 40 THEN 'Сотрудники'
    WHEN 50 THEN 'Электронные ключи' WHEN 60 THEN 'Ресурсы' WHEN 70 THEN 'Уровни доступа' WHEN 80 THEN 'Учетные записи' END COLLATE RUSSIAN AS FileDataType,
  CASE t.DocDataType WHEN 10 THEN 'Организация' WHEN 20 THEN 'Подразделения' WHEN 30 THEN 'Отделы' WHEN 40 THEN 'Сотрудники'
    WHEN 50 THEN 'Электронные ключи' WHEN 60 THEN 'Ресурсы' WHEN 70 THEN 'Уровни доступа' WHEN 80 THEN 'Учетные записи' END COLLATE RUSSIAN AS DocDataType,
  CASE t.GroupDataType WHEN 10 THEN 'Организация' WHEN 20 THEN 'Подразделения' WHEN 30 THEN 'Отделы' WHEN 40 THEN 'Сотрудники'
    WHEN 50 THEN 'Электронные ключи' WHEN 60 THEN 'Ресурсы' WHEN 70 THEN 'Уровни доступа' WHEN 80 THEN 'Учетные записи' END COLLATE RUSSIAN AS GroupDataType,
  CASE t.SubGroupDataType WHEN 10 THEN 'Организация' WHEN 20 THEN 'Подразделения' WHEN 30 THEN 'Отделы' WHEN 40 THEN 'Сотрудники'
    WHEN 50 THEN 'Электронные ключи' WHEN 60 THEN 'Ресурсы' WHEN 70 THEN 'Уровни доступа' WHEN 80 THEN 'Учетные записи' END COLLATE RUSSIAN AS SubGroupDataType,
  CASE t.TableDataType WHEN 10 THEN 'Организация' WHEN 20 THEN 'Подразделения' WHEN 30 THEN 'Отделы' WHEN 40 THEN 'Сотрудники'
    WHEN 50 THEN 'Электронные ключи' WHEN 60 THEN 'Ресурсы' WHEN 70 THEN 'Уровни доступа' WHEN 80 THEN 'Учетные записи' END COLLATE RUSSIAN AS TableDataType,
  t.Description
FROM tDocTemplate t;

CREATE VIEW vDoc AS
SELECT c.DocID, c.DocTypeID, c.DocTemplateID, c.DataTypeID, c.DataID, c.DateTime,
  t.Code AS DocTemplateCode, t.Name AS DocTemplateName, t.NameDescription AS DocTemplateNameDescription,
  c.Name, c.Number, c.NumberFull,
  CASE c.DocTypeID WHEN 10 THEN 'Лог-файл' WHEN 20 THEN 'Документ Excel' WHEN 30 THEN 'Документ Word' END COLLATE RUSSIAN AS DocTypeName,
  c.FileName, c._UserCode, c._UserDateTime
FROM tDoc c
  LEFT JOIN tDocTemplate t ON t.DocTemplateID = c.DocTemplateID;

-- The login password stays out of the user list.
CREATE VIEW vUser AS
SELECT u.UserID, u.UserTypeID, u.Code,
  CASE u.UserTypeID WHEN 10 THEN 'Администратор' WHEN 20 THEN 'Пользователь' END COLLATE RUSSIAN AS UserTypeName,
  u.FIO, u.Description
FROM tUser u;

-- Document data: one view per data type, with its key, its link fields and the columns its field tags name.

CREATE VIEW vDocDivision AS
SELECT d.DivisionID, d.UpDivisionID, d.DivisionTypeID, d.Code, d.CodeEx, d.CodeComplex, d.ShortName, d.FullName,
  d.Priority, d.DivisionTypeName, d.Description
FROM vDivision d;

CREATE VIEW vDocDep AS
SELECT p.DepID, p.DivisionID, p.Code, p.CodeEx, p.CodeComplex, p.ShortName, p.FullName, p.Priority, p.Description,
  d.Code AS DivisionCode, d.CodeEx AS DivisionCodeEx, d.CodeComplex AS DivisionCodeComplex,
  d.ShortName AS DivisionShortName, d.FullName AS DivisionFullName, d.Priority AS DivisionPriority,
  d.Description AS DivisionDescription
FROM vDep p
  LEFT JOIN vDivision d ON d.DivisionID = p.DivisionID;

CREATE VIEW vDocEmployer AS
SELECT e.EmployerID, e.DivisionID, e.DepID, e.PostID,
  e.TabNum, e.Fam, e.Name, e.Otch, e.FIO, e.IOF,
  s.Name AS EmployerStatusName, e.EmployerStateName, e.BirthDate,
  e.PhoneWork, e.PhoneOrg, e.PhoneMobile, e.PhoneHome, e.Address, e.Description,
  d.Code AS DivisionCode, d.CodeEx AS DivisionCodeEx, d.CodeComplex AS DivisionCodeComplex,
  d.ShortName AS DivisionShortName, d.FullName AS DivisionFullName, d.Priority AS DivisionPriority,
  d.Description AS DivisionDescription,
  n.Code AS DepCode, n.CodeEx AS DepCodeEx, n.CodeComplex AS DepCodeComplex,
  n.ShortName AS DepShortName, n.FullName AS DepFullName, p.Priority AS DepPriority, p.Description AS DepDescription,
  o.ShortName AS PostShortName, o.FullName AS PostFullName, o.Description AS PostDescription
FROM vEmployerBase e
  LEFT JOIN tEmployerStatus s ON s.EmployerStatusID = e.EmployerStatusID
  LEFT JOIN vDivision d ON d.DivisionID = e.DivisionID
  LEFT JOIN tDep p ON p.DepID = e.DepID
  LEFT JOIN vDepName n ON n.DepNameID = p.DepNameID
  LEFT JOIN tPost o ON o.PostID = e.PostID;

CREATE VIEW vDocKey AS
SELECT k.KeyID, k.DivisionID, k.EmployerID, k.KeyTypeID, k.KeyStateID,
  k.SerialNumber, k.AdminPass, k.PIN, k.IsMain, k.Description, k.KeyStateName, t.Name AS KeyTypeName,
  d.Code AS DivisionCode, d.CodeEx AS DivisionCodeEx, d.CodeComplex AS DivisionCodeComplex,
  d.ShortName AS DivisionShortName, d.FullName AS DivisionFullName, d.Priority AS DivisionPriority,
  d.Description AS DivisionDescription,
  e.TabNum AS EmployerTabNum, e.Fam AS EmployerFam, e.Name AS EmployerName, e.Otch AS EmployerOtch,
  e.FIO AS EmployerFIO, e.IOF AS EmployerIOF, s.Name AS EmployerStatusName, e.EmployerStateName,
  o.ShortName AS EmployerPostName,
  ed.ShortName AS EmployerDivisionName, ed.Code AS EmployerDivisionCode, ed.CodeEx AS EmployerDivisionCodeEx,
  en.ShortName AS EmployerDepName, en.Code AS EmployerDepCode, en.CodeEx AS EmployerDepCodeEx,
  e.Description AS EmployerDescription
FROM vKeyBase k
  LEFT JOIN tKeyType t ON t.KeyTypeID = k.KeyTypeID
  LEFT JOIN vDivision d ON d.DivisionID = k.DivisionID
  LEFT JOIN vEmployerBase e ON e.EmployerID = k.EmployerID
  LEFT JOIN tEmployerStatus s ON s.EmployerStatusID = e.EmployerStatusID
  LEFT JOIN tPost o ON o.PostID = e.PostID
  LEFT JOIN tDivision ed ON ed.DivisionID = e.DivisionID
  LEFT JOIN tDep ep ON ep.DepID = e.DepID
  LEFT JOIN tDepName en ON en.DepNameID = ep.DepNameID;

-- ResourceTypeName tells a group of resources (one with resources below it) from a single resource.
CREATE VIEW vDocResource AS
SELECT r.ResourceID, r.UpResourceID, r.Code, r.Name, r.Priority, r.UserCodeTemplate, r.PeriodByEndMonth, r.IsMain,
  r.ServerName, r.ServerIP, r.Place,
  (CASE WHEN EXISTS (SELECT 1 FROM tResource c WHERE c.UpResourceID = r.ResourceID) THEN 'Группа ресурсов'
    ELSE 'Ресурс' END) COLLATE RUSSIAN AS ResourceTypeName,
  r.Description, r.AccessLevelTemplateVersion, g.Name AS PassGeneratorName, g.PassGeneratorTypeName, g.PasswordLength,
  r.PeriodTypeName, r.PrintInDoc
FROM vResourceBase r
  LEFT JOIN vPassGenerator g ON g.PassGeneratorID = r.PassGeneratorID;

CREATE VIEW vDocAccessLevel AS
SELECT l.AccessLevelID, l.ResourceID, l.Name, l.Priority, l.UserCodeTemplate, l.MergeUserCodeTemplate, l.Description,
  r.Code AS ResourceCode, r.Name AS ResourceName, r.Priority AS ResourcePriority,
  r.UserCodeTemplate AS ResourceUserCodeTemplate, r.PeriodByEndMonth, r.IsMain AS ResourceIsMain,
  r.AccessLevelTemplateVersion, r.ServerName AS ResourceServerName, r.ServerIP AS ResourceServerIP,
  r.Place AS ResourcePlace, r.Description AS ResourceDescription,
  g.Name AS PassGeneratorName, g.PassGeneratorTypeName, g.PasswordLength, r.PeriodTypeName
FROM tAccessLevel l
  LEFT JOIN vResourceBase r ON r.ResourceID = l.ResourceID
  LEFT JOIN vPassGenerator g ON g.PassGeneratorID = r.PassGeneratorID;

-- Number: the account's own identifier, the one number an account carries.
CREATE VIEW vDocAccount AS
SELECT a.AccountID, a.EmployerID, a.ResourceID, a.AccessLevelID, a.KeyID,
  a.UserCode, a.Password, a.PassDescription, a.PassVersion, a.BeginDate, a.EndDate, a.ChangeNumber,
  a.AccountID AS Number, a.AccessReason, a.Description, a.AuthenTypeName, a.AccountStateName,
  e.TabNum AS EmployerTabNum, e.Fam AS EmployerFam, e.Name AS EmployerName, e.Otch AS EmployerOtch,
  e.FIO AS EmployerFIO, e.IOF AS EmployerIOF, s.Name AS EmployerStatusName, e.EmployerStateName,
  o.ShortName AS EmployerPostName,
  ed.ShortName AS EmployerDivisionName, ed.Code AS EmployerDivisionCode,
  ed.CodeEx AS EmployerDivisionCodeEx, ed.Priority AS EmployerDivisionPriority,
  en.ShortName AS EmployerDepName, en.Code AS EmployerDepCode, en.CodeEx AS EmployerDepCodeEx,
  ep.Priority AS EmployerDepPriority, e.Description AS EmployerDescription,
  r.Code AS ResourceCode, r.Name AS ResourceName, r.Priority AS ResourcePriority,
  r.UserCodeTemplate AS ResourceUserCodeTemplate, r.PeriodByEndMonth, r.IsMain AS ResourceIsMain,
  r.AccessLevelTemplateVersion, r.ServerName AS ResourceServerName, r.ServerIP AS ResourceServerIP,
  r.Place AS ResourcePlace, r.Description AS ResourceDescription,
  g.Name AS PassGeneratorName, g.PassGeneratorTypeName, g.PasswordLength, r.PeriodTypeName,
  l.Name AS AccessLevelName, l.Priority AS AccessLevelPriority, l.UserCodeTemplate AS AccessLevelUserCodeTemplate,
  l.MergeUserCodeTemplate, l.Description AS AccessLevelDescription,
  a.KeySerialNumber, k.AdminPass AS KeyAdminPass, k.PIN AS KeyPIN, k.IsMain AS KeyIsMain,
  k.Description AS KeyDescription, k.KeyStateName, a.KeyTypeName,
  kd.ShortName AS KeyDivisionName, kd.Code AS KeyDivisionCode, kd.CodeEx AS KeyDivisionCodeEx,
  kd.Priority AS KeyDivisionPriority,
  a.PrintInDoc, r.PrintInDoc AS ResourcePrintInDoc
FROM vAccount a
  LEFT JOIN vEmployerBase e ON e.EmployerID = a.EmployerID
  LEFT JOIN tEmployerStatus s ON s.EmployerStatusID = e.EmployerStatusID
  LEFT JOIN tPost o ON o.PostID = e.PostID
  LEFT JOIN tDivision ed ON ed.DivisionID = e.DivisionID
  LEFT JOIN tDep ep ON ep.DepID = e.DepID
  LEFT JOIN tDepName en ON en.DepNameID = ep.DepNameID
  LEFT JOIN vResourceBase r ON r.ResourceID = a.ResourceID
  LEFT JOIN vPassGenerator g ON g.PassGeneratorID = r.PassGeneratorID
  LEFT JOIN tAccessLevel l ON l.AccessLevelID = a.AccessLevelID
  LEFT JOIN vKeyBase k ON k.KeyID = a.KeyID
  LEFT JOIN tDivision kd ON kd.DivisionID = k.DivisionID;
