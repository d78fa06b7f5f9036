#pragma once
// Every grid view as a user first sees it, with no stored settings: one line per view
// (settings name|source|key|caption|quick-search columns), then one line per column after the
// key (name|caption|type|width, " L" for left alignment, " hidden" for a column that starts hidden).

const char* const kDefaultViews = R"(
EmployerMain|vEmployer|EmployerID|Сотрудники|TabNum;FIO;DivisionName;DepName;EmployerStateName
  EmployerStateName|Состояние|list|120
  TabNum|Табельный номер|string|80
  FIO|Ф.И.О.|string|140
  Fam|Фамилия|string|100 hidden
  Name|Имя|string|100 hidden
  Otch|Отчество|string|100 hidden
  PostName|Должность|list|160
  DivisionName|Подразделение|list|160
  DepName|Отдел|list|160
  EmployerStatusName|Статус|list|160 hidden
  PhoneOrg|Телефон (внутренний)|string|100 hidden
  PhoneMobile|Телефон (мобильный)|string|100 hidden
  PhoneWork|Телефон (рабочий)|string|100 hidden
  PhoneHome|Телефон (домашний)|string|100 hidden
  BirthDate|Дата рождения|date|100 hidden
  Address|Адрес проживания|string|200 L hidden
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
EmployerAccountMain|vEmployerAccount|EmployerID|Сотрудники|TabNum;FIO;DivisionName;DepName;EmployerStateName
  EmployerStateName|Состояние|list|120
  TabNum|Табельный номер|string|80
  FIO|Ф.И.О.|string|140
  Fam|Фамилия|string|100 hidden
  Name|Имя|string|100 hidden
  Otch|Отчество|string|100 hidden
  ResourceName|Ресурс|list|160
  AccessLevelName|Уровень доступа|list|160
  PostName|Должность|list|160
  DivisionName|Подразделение|list|160
  DepName|Отдел|list|160
  EmployerStatusName|Статус|list|160 hidden
  PhoneOrg|Телефон (внутренний)|string|100 hidden
  PhoneMobile|Телефон (мобильный)|string|100 hidden
  PhoneWork|Телефон (рабочий)|string|100 hidden
  PhoneHome|Телефон (домашний)|string|100 hidden
  BirthDate|Дата рождения|date|100 hidden
  Address|Адрес проживания|string|200 L hidden
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
AccountMain|vAccount|AccountID|Учетные записи|ResourceName;AccessLevelName;UserCode
  AccountStateName|Состояние|list|80
  EmployerTabNum|Табельный номер|string|80 hidden
  EmployerFIO|Ф.И.О.|string|140 hidden
  ResourceName|Ресурс|string|160
  AccessLevelName|Уровень доступа|string|160
  UserCode|Код пользователя|string|120
  Password|Пароль|string|120 hidden
  PassVersion|Версия пароля|integer|60 hidden
  PassDescription|Описание пароля|string|120 hidden
  BeginDate|Дата начала периода|date|120
  EndDate|Дата окончания периода|date|120
  ChangeNumber|Номер итерации|integer|100 hidden
  PrintInDoc|Выводить в документах|boolean|120 hidden
  LockGen|Запретить генерацию пароля|boolean|120 hidden
  AccessReason|Основание предоставления доступа|string|160 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
EmployerEdit|vEmployer|EmployerID|Сотрудники|TabNum;DivisionName;FIO;EmployerStateName
  EmployerStateName|Состояние|list|120 hidden
  TabNum|Табельный номер|string|80
  FIO|Ф.И.О.|string|140
  Fam|Фамилия|string|100 hidden
  Name|Имя|string|100 hidden
  Otch|Отчество|string|100 hidden
  PostName|Должность|list|160
  DivisionName|Подразделение|list|160
  DepName|Отдел|list|160
  EmployerStatusName|Статус|list|160 hidden
  PhoneOrg|Телефон (внутренний)|string|100 hidden
  PhoneMobile|Телефон (мобильный)|string|100 hidden
  PhoneWork|Телефон (рабочий)|string|100 hidden
  PhoneHome|Телефон (домашний)|string|100 hidden
  BirthDate|Дата рождения|date|100 hidden
  Address|Адрес проживания|string|200 L hidden
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
EmployerFind|vEmployer|EmployerID|Сотрудники|TabNum;DivisionName;FIO
  TabNum|Табельный номер|string|120
  DivisionName|Подразделение|list|160
  FIO|Ф.И.О.|string|160
EmployerEditRecAccount|vAccount|AccountID|Учетные записи|
  ResourceName|Ресурс|string|120
  AccessLevelName|Уровень доступа|string|120
  UserCode|Код пользователя|string|120
  BeginDate|Дата начала периода|date|120
  EndDate|Дата окончания периода|date|120
EmployerEditRecKey|vKey|KeyID|Электронные ключи|
  KeyTypeName|Тип ключа|list|160
  SerialNumber|Серийный номер|string|120
  KeyStateName|Состояние|list|160
  EmployerTabNum|Табельный номер|string|80 hidden
  EmployerFIO|Ф.И.О.|string|140 hidden
  DivisionName|Подразделение|list|160 hidden
EmployerEditRecHistory|vEmployerHistory|EmployerHistoryID|История сотрудников|
  EmployerStateName|Состояние|string|140
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120
KeyEdit|vKey|KeyID|Электронные ключи|SerialNumber;KeyTypeName;EmployerTabNum;EmployerFIO;DivisionName;IsMain
  KeyTypeName|Тип ключа|list|80
  SerialNumber|Серийный номер|string|80
  KeyStateName|Состояние|list|140
  EmployerTabNum|Табельный номер|string|80
  EmployerFIO|Ф.И.О.|string|140
  DivisionName|Подразделение|list|160
  DepName|Отдел|list|160
  PIN|PIN-код|string|120 hidden
  AdminPass|Пароль администратора|string|120 hidden
  IsMain|Основной|boolean|80 hidden
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
KeyFind|vKey|KeyID|Электронные ключи|SerialNumber;KeyTypeName;EmployerTabNum;EmployerFIO;DivisionName;IsMain
  KeyTypeName|Тип ключа|list|80
  SerialNumber|Серийный номер|string|80
  KeyStateName|Состояние|list|140
  EmployerTabNum|Табельный номер|string|80
  EmployerFIO|Ф.И.О.|string|140
  DivisionName|Подразделение|list|160
  DepName|Отдел|list|160 hidden
  PIN|PIN-код|string|120 hidden
  AdminPass|Пароль администратора|string|120 hidden
  IsMain|Основной|boolean|80 hidden
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
KeyEditRecAccount|vAccount|AccountID|Учетные записи|
  ResourceName|Ресурс|string|120
  AccessLevelName|Уровень доступа|string|120
  UserCode|Код пользователя|string|120
  BeginDate|Дата начала периода|date|120
  EndDate|Дата окончания периода|date|120
KeyEditRecHistory|vKeyHistory|KeyID|История электронных ключей|
  KeyStateName|Состояние|list|140
  EmployerTabNum|Табельный номер|string|80
  EmployerFIO|Ф.И.О.|string|120
  DivisionName|Подразделение|list|160
  Description|Примечание|string|200 L hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120
ResourceEdit|vResource|ResourceID|Ресурсы|Code;Name;PeriodTypeName
  Code|Код|string|100
  Name|Наименование|string|160 L
  PeriodTypeName|Период|list|100 L
  PassGeneratorName|Генератор паролей|string|200 L
  PassGeneratorTypeName|Тип генератора|list|100 hidden
  PasswordLength|Длина пароля|list|100
  UserCodeTemplate|Шаблон кода пользователя|string|140 L
  IsMain|Основной ресурс|boolean|100 hidden
  PrintInDoc|Выводить в документах|boolean|100 hidden
  LockGen|Запретить генерацию паролей|boolean|100 hidden
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
ResourceFind|vResource|ResourceID|Ресурсы|Code;Name;PeriodTypeName
  Code|Код|string|100
  Name|Наименование|string|160 L
  PeriodTypeName|Период|list|100
  PassGeneratorName|Генератор паролей|string|200 L
  PassGeneratorTypeName|Тип генератора|list|100 hidden
  PasswordLength|Длина пароля|list|100
  UserCodeTemplate|Шаблон кода пользователя|string|140 L
  IsMain|Основной ресурс|boolean|100 hidden
  PrintInDoc|Выводить в документах|boolean|100 hidden
  LockGen|Запретить генерацию паролей|boolean|100 hidden
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
ResourceEditRecAccessLevel|vAccessLevel|AccessLevelID|Уровни доступа|
  Name|Наименование|string|120
  UserCodeTemplate|Шаблон кода пользователя|string|140 L
  MergeUserCodeTemplate|Объединение шаблонов|boolean|100
  Description|Примечание|string|200 L hidden
  _UserCode|Пользователь|string|100 hidden
  _UserDateTime|Дата изменения|datetime|100 hidden
AccessLevelEdit|vAccessLevel|AccessLevelID|Уровни доступа|Name
  ResourceCode|Код ресурса|string|100 hidden
  ResourceName|Ресурс|string|160 L hidden
  Name|Наименование|string|120
  UserCodeTemplate|Шаблон кода пользователя|string|140 L
  MergeUserCodeTemplate|Объединение шаблонов|boolean|100
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
AccountEdit|vAccount|AccountID|Учетные записи|ResourceName;AccessLevelName;UserCode;EmployerTabNum;KeySerialNumber;KeyTypeName
  AccountStateName|Состояние|list|80
  ResourceName|Ресурс|list|160
  AccessLevelName|Уровень доступа|list|160
  UserCode|Код пользователя|string|120
  Password|Пароль|string|120 hidden
  PassVersion|Версия пароля|integer|60 hidden
  PassDescription|Описание пароля|string|120 hidden
  BeginDate|Дата начала периода|date|80
  EndDate|Дата окончания периода|date|80
  ChangeNumber|Номер итерации|integer|100
  AuthenTypeName|Аутентификатор|list|120
  EmployerTabNum|Табельный номер|string|80
  EmployerFIO|Ф.И.О.|string|140
  DivisionName|Подразделение (по сотруднику)|string|120 hidden
  DepName|Отдел|string|120 hidden
  KeyTypeName|Тип ключа|list|120
  KeySerialNumber|Серийный номер ключа|string|120
  PrintInDoc|Выводить в документах|boolean|120 hidden
  LockGen|Запретить генерацию пароля|boolean|120 hidden
  AccessReason|Основание предоставления доступа|string|160 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
AccountEditRecHistory|vAccountHistory|AccountHistoryID|История учетных записей|
  AccountStateName|Состояние|string|100
  ChangeNumber|Номер итерации|integer|120
  Description|Примечание|string|160 L hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120
DivisionEdit|vDivision|DivisionID|Подразделения|ShortName
  CodeComplex|Код|string|100
  ShortName|Краткое наименование|string|120
  FullName|Полное наименование|string|160 L hidden
  Priority|Приоритет|integer|80
  Description|Примечание|string|200 L hidden
DivisionFind|vDivision|DivisionID|Подразделения|ShortName
  CodeComplex|Код|string|100
  ShortName|Краткое наименование|string|120
  FullName|Полное наименование|string|160 L
  Description|Примечание|string|200 L hidden
DivisionEditRecPerson|vPerson|PersonID|Ответственные лица|
  DivisionName|Подразделение|string|120 hidden
  DataTemplate|Шаблон данных|string|80
  FIO|Ф.И.О.|string|120
  Post|Должность|string|120
  Description|Примечание|string|160 L
DivisionEditRecEmployer|vEmployer|EmployerID|Сотрудники|
  TabNum|Табельный номер|string|80
  FIO|Ф.И.О.|string|140
  PostName|Должность|list|160
  DivisionName|Подразделение|list|160
  DepName|Отдел|list|160
  EmployerStatusName|Статус|list|160 hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
DepEdit|vDep|DepID|Отделы|ShortName
  CodeComplex|Код|string|100
  ShortName|Краткое наименование|string|120
  FullName|Полное наименование|string|160 L
  Description|Примечание|string|200 L hidden
DepFind|vDep|DepID|Отделы|ShortName
  CodeComplex|Код|string|100
  ShortName|Краткое наименование|string|120
  FullName|Полное наименование|string|160 L
  Description|Примечание|string|200 L hidden
PostEdit|tPost|PostID|Должности|ShortName
  ShortName|Краткое наименование|string|120
  FullName|Полное наименование|string|200 L
  Description|Примечание|string|200 L hidden
PostFind|tPost|PostID|Должности|ShortName
  ShortName|Краткое наименование|string|120
  FullName|Полное наименование|string|200 L
  Description|Примечание|string|200 L hidden
EmployerStatusEdit|tEmployerStatus|EmployerStatusID|Статусы сотрудников|Name
  Name|Наименование|string|120
  Description|Примечание|string|200 L hidden
EmployerStatusFind|tEmployerStatus|EmployerStatusID|Статусы сотрудников|Name
  Name|Наименование|string|120
  Description|Примечание|string|200 L hidden
KeyTypeEdit|vKeyType|KeyTypeID|Типы электронных ключей|
  Name|Наименование|string|120
  PassGeneratorName|Генератор паролей|string|240
  PassGeneratorTypeName|Тип генератора|list|120
  PasswordLength|Длина пароля|string|120 hidden
  Description|Примечание|string|200 L hidden
KeyTypeFind|vKeyType|KeyTypeID|Типы электронных ключей|
  Name|Наименование|string|120
  PassGeneratorName|Генератор паролей|string|240
  PassGeneratorTypeName|Тип генератора|list|120
  PasswordLength|Длина пароля|string|120 hidden
  Description|Примечание|string|200 L hidden
DepNameEdit|vDepName|DepNameID|Наименования отделов|ShortName
  CodeComplex|Код|string|100
  ShortName|Краткое наименование|string|120
  FullName|Полное наименование|string|160 L
DepNameFind|vDepName|DepNameID|Наименования отделов|ShortName
  CodeComplex|Код|string|100
  ShortName|Краткое наименование|string|120
  FullName|Полное наименование|string|160 L
AccessLevelNameEdit|tAccessLevelName|AccessLevelNameID|Наименования уровней доступа|Name
  Name|Наименование|string|120
  Description|Примечание|string|200 L hidden
AccessLevelNameFind|tAccessLevelName|AccessLevelNameID|Наименования уровней доступа|Name
  Name|Наименование|string|120
  Description|Примечание|string|200 L hidden
PassGeneratorEdit|vPassGenerator|PassGeneratorID|Генераторы паролей|Name
  Name|Наименование|string|240
  PassGeneratorTypeName|Тип генератора|string|120
  PasswordLength|Длина пароля|string|100
  Description|Примечание|string|200 L hidden
PassGeneratorFind|vPassGenerator|PassGeneratorID|Генераторы паролей|Name
  Name|Наименование|string|240
  PassGeneratorTypeName|Тип генератора|string|120
  PasswordLength|Длина пароля|string|100
  Description|Примечание|string|200 L hidden
ImportSchemePassEdit|tImportSchemePass|ImportSchemePassID|Схемы импорта паролей|
  Name|Наименование|string|160
  Description|Примечание|string|200 L hidden
ImportSchemePassFind|tImportSchemePass|ImportSchemePassID|Схемы импорта паролей|
  Name|Наименование|string|160
  Description|Примечание|string|200 L hidden
PassGeneratorMasterAccount|vAccount|AccountID|Учетные записи|
  EmployerTabNum|Табельный номер|string|80
  EmployerFIO|Ф.И.О.|string|140
  ResourceName|Ресурс|string|160
  AccessLevelName|Уровень доступа|string|160
  UserCode|Код пользователя|string|120
  DivisionName|Подразделение|string|140 hidden
  DepName|Отдел|string|120 hidden
  BeginDate|Дата начала периода|date|80
  EndDate|Дата окончания периода|date|80
  ChangeNumber|Номер итерации|integer|100
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
PassExportMasterAccount|vAccount|AccountID|Учетные записи|
  EmployerTabNum|Табельный номер|string|80
  EmployerFIO|Ф.И.О.|string|140
  ResourceName|Ресурс|string|160
  AccessLevelName|Уровень доступа|string|160
  UserCode|Код пользователя|string|120
  DivisionName|Подразделение|string|140 hidden
  DepName|Отдел|string|120 hidden
  BeginDate|Дата начала периода|date|80
  EndDate|Дата окончания периода|date|80
  ChangeNumber|Номер итерации|integer|100
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
PassImportMasterImport|vImport|ImportID|Предыдущие импорты паролей|
  ImportTypeName|Тип импорта|string|120 hidden
  Number|№ п/п|integer|40
  Date|Дата|date|100
  Name|Наименование|string|240 L
  CountInfo|Импортировано|string|100
  TotalCount|Всего|integer|80 hidden
  DataFilePath|Файл данных|string|300 L
  Description|Примечание|string|160 L hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
PassImportMasterImportPass|vImportPass|ImportPassID|Загруженные парольные данные|ImportStateName
  Number|№ п/п|integer|40
  ImportStateName|Состояние|list|120
  ErrorCount|Ошибок|integer|60
  WarningCount|Предупр.|integer|60
  ResourceCode|Код ресурса (БД)|list|100 hidden
  ResourceName|Наименование ресурса (БД)|list|140 L hidden
  AccessLevelName|Уровень доступа (БД)|list|140 hidden
  Resource|Ресурс|list|120 hidden
  AccessLevel|Уровень доступа|list|120 hidden
  UserCode|Код пользователя|string|120
  Password|Пароль|string|100
  PassDescription|Описание пароля|string|160 L
  BeginDate|Дата начала периода|date|80
  EndDate|Дата конца периода|date|80
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
ParamOrgPerson|vPerson|PersonID|Ответственные лица|
  DataTemplate|Шаблон данных|string|80
  FIO|Ф.И.О.|string|120
  Post|Должность|string|120
  Description|Примечание|string|160 L hidden
DocTemplateEdit|vDocTemplate|DocTemplateID|Шаблоны документов|Name
  Code|Код|string|60
  Name|Наименование|string|200 L
  NameDescription|Дополнение к наименованию|string|160 L
  DocTypeName|Тип документа|string|120 hidden
  Priority|Приоритет|integer|80
  IsMain|Основной|boolean|80
  IncludeInList|Включить в списки|boolean|80 hidden
  LastNumber|№ п/п последнего документа|integer|80 hidden
  LastNumberFull|Номер последнего документа|string|120 L hidden
  LastDateTime|Дата/время последнего документа|datetime|120 L hidden
  FileTemplate|Файл шаблона|string|200 L
  FileNameFormat|Формат имени файла|string|120 L hidden
  NumberFormat|Формат номера документа|string|120 L hidden
  MainDataType|Исходные данные|string|120
  FileDataType|Данные уровня файла|string|120 hidden
  DocDataType|Данные уровня документа|string|120 hidden
  GroupDataType|Данные уровня группы|string|120 hidden
  SubGroupDataType|Данные уровня подгруппы|string|120 hidden
  TableDataType|Данные уровня таблицы|string|120 hidden
  Description|Примечание|string|200 L hidden
UserEdit|vUser|UserID|Пользователи|Code
  Code|Код|string|160
  UserTypeName|Тип|string|120
  FIO|Ф.И.О.|string|160 L
  Description|Примечание|string|200 L hidden
BuiltDocMasterDivision|vDivision|DivisionID|Подразделения|
  CodeComplex|Код|string|100
  ShortName|Краткое наименование|string|120
  FullName|Полное наименование|string|160 L
  Description|Примечание|string|200 L hidden
BuiltDocMasterDep|vDep|DepID|Отделы|
  CodeComplex|Код|string|100
  ShortName|Краткое наименование|string|120
  FullName|Полное наименование|string|160 L
  Description|Примечание|string|200 L hidden
BuiltDocMasterEmployer|vEmployer|EmployerID|Сотрудники|
  EmployerStateName|Состояние|list|120 hidden
  TabNum|Табельный номер|string|80
  FIO|Ф.И.О.|string|140
  Fam|Фамилия|string|100 hidden
  Name|Имя|string|100 hidden
  Otch|Отчество|string|100 hidden
  PostName|Должность|list|160
  ResourceCode|Код ресурса|list|120
  ResourceName|Ресурс|list|160
  AccessLevelName|Уровень доступа|list|160
  UserCode|Код пользователя|string|120 hidden
  DivisionName|Подразделение|list|160
  DepName|Отдел|list|160
  EmployerStatusName|Статус|list|160 hidden
  PhoneOrg|Телефон (внутренний)|string|100 hidden
  PhoneMobile|Телефон (мобильный)|string|100 hidden
  PhoneWork|Телефон (рабочий)|string|100 hidden
  PhoneHome|Телефон (домашний)|string|100 hidden
  BirthDate|Дата рождения|date|100 hidden
  Address|Адрес проживания|string|200 L hidden
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
BuiltDocMasterKey|vKey|KeyID|Электронные ключи|
  KeyTypeName|Тип ключа|list|80
  SerialNumber|Серийный номер|string|80
  KeyStateName|Состояние|list|140
  EmployerTabNum|Табельный номер|string|80
  EmployerFIO|Ф.И.О.|string|140
  DivisionName|Подразделение|list|160
  DepName|Отдел|list|160 hidden
  PIN|PIN-код|string|120 hidden
  IsMain|Основной|boolean|80 hidden
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
BuiltDocMasterResource|vResource|ResourceID|Ресурсы|
  Code|Код|string|100
  Name|Наименование|string|160
  PeriodTypeName|Период|list|100
  PassGeneratorName|Генератор паролей|string|200
  PassGeneratorTypeName|Тип генератора|list|100 hidden
  PasswordLength|Длина пароля|list|100
  UserCodeTemplate|Шаблон кода пользователя|string|140 L
  IsMain|Основной ресурс|boolean|100 hidden
  PrintInDoc|Выводить в документах|boolean|100 hidden
  LockGen|Запретить генерацию паролей|boolean|100 hidden
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
BuiltDocMasterAccessLevel|vAccessLevel|AccessLevelID|Уровни доступа|
  ResourceCode|Код ресурса|string|100 hidden
  ResourceName|Ресурс|string|160 L hidden
  Name|Наименование|string|120
  UserCodeTemplate|Шаблон кода пользователя|string|140 L
  MergeUserCodeTemplate|Объединение шаблонов|boolean|100
  Description|Примечание|string|200 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
BuiltDocMasterAccount|vAccount|AccountID|Учетные записи|
  EmployerTabNum|Табельный номер|string|80
  EmployerFIO|Ф.И.О.|string|140
  ResourceName|Ресурс|string|160
  AccessLevelName|Уровень доступа|string|160
  UserCode|Код пользователя|string|120
  DivisionName|Подразделение|string|140 hidden
  DepName|Отдел|string|120 hidden
  BeginDate|Дата начала периода|date|80
  EndDate|Дата окончания периода|date|80
  ChangeNumber|Номер итерации|integer|100
  PrintInDoc|Выводить в документах|boolean|120 hidden
  LockGen|Запретить генерацию пароля|boolean|120 hidden
  AccessReason|Основание предоставления доступа|string|160 L hidden
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
BuiltDocMasterDoc|vDoc|DocID|Сформированные документы|DateTime;DocTemplateCode;DocTemplateName
  DateTime|Дата|datetime|100
  DocTemplateCode|Код|list|80
  DocTemplateName|Наименование|list|200 L
  DocTemplateNameDescription|Дополнение к наименованию|string|160 L hidden
  Number|№ п/п|integer|60
  NumberFull|Номер|string|120
  DocTypeName|Тип|string|100 hidden
  FileName|Файл|string|240 L
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата формирования|datetime|120 hidden
ToolExpiredPass|vAccount|AccountID|Учетные записи|ResourceName;AccessLevelName;UserCode;EmployerTabNum;KeySerialNumber;KeyTypeName
  AccountStateName|Состояние|list|80
  ResourceName|Ресурс|list|160
  AccessLevelName|Уровень доступа|list|160
  UserCode|Код пользователя|string|120
  Password|Пароль|string|120 hidden
  BeginDate|Дата начала периода|date|80
  EndDate|Дата окончания периода|date|80
  ChangeNumber|Номер итерации|integer|100
  AuthenTypeName|Аутентификатор|list|120
  EmployerTabNum|Табельный номер|string|80
  EmployerFIO|Ф.И.О.|string|140
  DivisionName|Подразделение (по сотруднику)|string|120 hidden
  DepName|Отдел|string|120 hidden
  KeyTypeName|Тип ключа|list|120
  KeySerialNumber|Серийный номер ключа|string|120
  _GroupIndex|Группа|list|60 hidden
  _UserCode|Пользователь|list|100 hidden
  _UserDateTime|Дата изменения|datetime|120 hidden
)";
