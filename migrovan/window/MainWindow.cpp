/*
 * Builds the transfer window and steers a run from connecting both databases to saving the
 * protocol. Each side is opened by openSide, tried by reading its version or counts, and marked as
 * connected in its group title; DoTransfer then asks its two questions, collects the options and
 * calls Engine.run directly. During the run Engine.OnRecord pumps events, so clicks and close
 * requests arrive inside that call, and Running decides how they are handled. A stop is only a
 * request: DoTransfer still saves the protocol and unlocks the controls once run has returned.
 */
#include "MainWindow.h"

#include "migrovan/transfer/TransferTables.h"
#include "migrovan/window/Ask.h"

#include "foundation/controls/RWindowPlace.h"
#include "foundation/wizard/ProtocolView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Count labels in the order the window shows them.
const int CountOrder[tkCount] = {
    tkDivision, tkPost, tkEmployer, tkResource, tkAccessLevel, tkAccount, tkAccessLevelName};
// Captions and names are looked up by kind, not by place in the window: the sixth row shown is
// tkAccount, and its caption is CountCaption[tkAccount]. A new kind needs an entry in all three
// tables, since entries left out are silently filled with zero or a null pointer.
const char* const CountCaption[tkCount] = {"Подразделения:", "Должности:", "Сотрудники:", "Ресурсы:", "Уровни доступа:",
    "Наименования уровней:", "Учетные записи:"};
const char* const CountName[tkCount] = {
    "Division", "Post", "Employer", "Resource", "AccessLevel", "AccessLevelName", "Account"};

// Turns 2 into "[ 2 ]"; a side that has not been counted yet shows "[ 0 ]".
QString countText(int n) { return QStringLiteral("[ %1 ]").arg(n); }
}

namespace migrovan {

// The order matters at the end: the engine's callbacks are set once mInfo exists, because OnLine
// uses it.
TfMain::TfMain(QWidget* parent)
    : QWidget(parent), Engine(Source, Dest), ProgramFolder(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("Migrovan 2.2 - Перенос данных из программы Zandor"));

    auto* root = new QVBoxLayout(this);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("plHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    auto* headerLayout = new QHBoxLayout(header);
    auto* picture = new QLabel(header);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(40, 40));
    headerLayout->addWidget(picture);
    auto* headerText = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral(" Migrovan 2.2"), header);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 6);
    title->setFont(big);
    auto* subtitle = new QLabel(QStringLiteral(" Перенос данных из программы Zandor"), header);
    QFont bold = subtitle->font();
    bold.setBold(true);
    subtitle->setFont(bold);
    headerText->addWidget(title);
    headerText->addWidget(subtitle);
    headerLayout->addLayout(headerText, 1);
    root->addWidget(header);

    auto* sides = new QHBoxLayout;
    sides->addWidget(makeSide(Src, true));
    sides->addWidget(makeSide(Dst, false));
    root->addLayout(sides);

    auto* params = new QGroupBox(QStringLiteral("Параметры переноса данных"), this);
    params->setObjectName(QStringLiteral("grbParams"));
    auto* pl = new QGridLayout(params);
    pl->addWidget(new QLabel(QStringLiteral("Режим"), params), 0, 0);
    edtTransferMode = new QComboBox(params);
    edtTransferMode->setObjectName(QStringLiteral("edtTransferMode"));
    // The order of the items is part of the logic: DoTransfer takes index 1 as adding data and any
    // other index as replacing it.
    edtTransferMode->addItems({QStringLiteral("Полная замена данных"), QStringLiteral("Добавление данных")});
    pl->addWidget(edtTransferMode, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("Разрядность табельного номера"), params), 0, 2);
    edtTabNumMaxLength = new QSpinBox(params);
    edtTabNumMaxLength->setObjectName(QStringLiteral("edtTabNumMaxLength"));
    edtTabNumMaxLength->setRange(4, 20);
    edtTabNumMaxLength->setValue(4);
    pl->addWidget(edtTabNumMaxLength, 0, 3);
    chbxDeleteSpace = new QCheckBox(
        QStringLiteral("Удаление концевых и двойных пробелов у всех строковых полей (кроме паролей)"), params);
    chbxDeleteSpace->setObjectName(QStringLiteral("chbxDeleteSpace"));
    chbxDeleteSpace->setChecked(true);
    pl->addWidget(chbxDeleteSpace, 1, 0, 1, 4);
    chbxFirstUpperCase =
        new QCheckBox(QStringLiteral("Делать первые буквы прописными (кроме паролей и имен пользователей)"), params);
    chbxFirstUpperCase->setObjectName(QStringLiteral("chbxFirstUpperCase"));
    chbxFirstUpperCase->setChecked(true);
    pl->addWidget(chbxFirstUpperCase, 2, 0, 1, 4);
    root->addWidget(params);

    root->addWidget(new QLabel(QStringLiteral("Протокол переноса данных"), this));
    // The run's own protocol, its lines drawn as they are shown.
    mInfo = new TProtocolView(this);
    mInfo->setObjectName(QStringLiteral("mInfo"));
    // The view gets the address of the engine's own list, so it must be told when lines are added
    // and must let go of the list before Engine is destroyed.
    mInfo->SetLines(&Engine.protocol());
    root->addWidget(mInfo, 1);

    auto* bottom = new QHBoxLayout;
    chbxLogDetails = new QCheckBox(QStringLiteral("Детализация лог-файла"), this);
    chbxLogDetails->setObjectName(QStringLiteral("chbxLogDetails"));
    bottom->addWidget(chbxLogDetails);
    bottom->addStretch(1);
    btnTransfer = new QPushButton(QStringLiteral("Перенести данные"), this);
    btnTransfer->setObjectName(QStringLiteral("btnTransfer"));
    // The width is taken from the idle caption, so the button does not shrink when setIdle gives
    // it the shorter stop caption.
    btnTransfer->setMinimumWidth(btnTransfer->fontMetrics().horizontalAdvance(btnTransfer->text()) + 32);
    bottom->addWidget(btnTransfer);
    btnClose = new QPushButton(QStringLiteral("Выход"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(btnClose);
    root->addLayout(bottom);

    connect(btnTransfer, &QPushButton::clicked, this, &TfMain::transferClicked);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    // Called by the engine for a new line: the view is told first, then the listeners. A slot
    // directly connected to protocolLine therefore runs in the middle of the run.
    Engine.OnLine = [this](const QString& line) {
        mInfo->LinesChanged();
        emit protocolLine(line);
    };
    // Without this a click on stop or a close request would wait until run returned. With it,
    // slots can be entered while DoTransfer is still on the stack, which is why openSide and
    // DoTransfer test Running first.
    Engine.OnRecord = [] { QCoreApplication::processEvents(); };
    resize(820, 720);
    CentreOnScreen(this);
}

TfMain::~TfMain()
{
    // The view goes after the engine's lines it shows.
    Engine.OnLine = nullptr;
    // Child widgets are deleted by the QWidget destructor, after the members of TfMain are gone,
    // so mInfo would otherwise outlive the list it points to.
    mInfo->SetLines(nullptr);
}

// Fills in the texts, database and widgets of one side and returns its group for the layout.
// Object names are joined from a prefix, the side and a suffix: edt, Source and DB give
// edtSourceDB, and lb, Dest, Post and Count give lbDestPostCount. The tests find the controls by
// these names.
QGroupBox* TfMain::makeSide(Side& side, bool source)
{
    const QString prefix = source ? QStringLiteral("Source") : QStringLiteral("Dest");
    side.Caption = source ? QStringLiteral("Источник") : QStringLiteral("Получатель");
    side.Db = source ? &Source : &Dest;
    side.EmptyNameText = source ? QStringLiteral("Необходимо ввести имя файла базы данных источника")
                                : QStringLiteral("Необходимо ввести имя файла базы данных получателя");
    side.ConnectErrorText =
        source ? QStringLiteral("Ошибка подключения к источнику") : QStringLiteral("Ошибка подключения к получателю");
    side.NotConnectedText = source ? QStringLiteral("База данных источника не подключена")
                                   : QStringLiteral("База данных получателя не подключена");
    side.ReadErrorDetail = source ? QStringLiteral("Необходимо выбрать базу данных Zandor")
                                  : QStringLiteral("Необходимо выбрать базу данных Vortelin");
    side.Group = new QGroupBox(side.Caption, this);
    side.Group->setObjectName(QStringLiteral("grb") + prefix);
    auto* l = new QGridLayout(side.Group);
    l->addWidget(
        new QLabel(source ? QStringLiteral("База данных Zandor") : QStringLiteral("База данных Vortelin"), side.Group),
        0, 0, 1, 3);
    side.File = new QLineEdit(side.Group);
    side.File->setObjectName(QStringLiteral("edt") + prefix + QStringLiteral("DB"));
    l->addWidget(side.File, 1, 0, 1, 2);
    side.Browse = new QToolButton(side.Group);
    side.Browse->setObjectName(QStringLiteral("sbtnBrowse") + prefix);
    side.Browse->setText(QStringLiteral("..."));
    l->addWidget(side.Browse, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Пароль"), side.Group), 2, 0);
    side.Password = new QLineEdit(side.Group);
    side.Password->setObjectName(QStringLiteral("edt") + prefix + QStringLiteral("Password"));
    side.Password->setEchoMode(QLineEdit::Password);
    l->addWidget(side.Password, 2, 1);
    side.Connect = new QPushButton(QStringLiteral("Подключить"), side.Group);
    side.Connect->setObjectName(QStringLiteral("sbtnConnect") + prefix);
    side.Connect->setToolTip(
        source ? QStringLiteral("Подключиться к источнику") : QStringLiteral("Подключиться к получателю"));
    l->addWidget(side.Connect, 2, 2);
    // Grid rows 0 to 2 hold the caption, the file and the password, so the counts start at row 3.
    // CountOrder sets the row, while Counts is filled by kind, as showCounts reads it.
    for (int i = 0; i < tkCount; ++i) {
        const int kind = CountOrder[i];
        l->addWidget(new QLabel(QString::fromUtf8(CountCaption[kind]), side.Group), 3 + i, 0);
        auto* count = new QLabel(countText(0), side.Group);
        count->setObjectName(
            QStringLiteral("lb") + prefix + QString::fromLatin1(CountName[kind]) + QStringLiteral("Count"));
        l->addWidget(count, 3 + i, 1);
        side.Counts[kind] = count;
    }

    // side refers to the member Src or Dst, not to a local, so the reference held by the lambda
    // stays valid after makeSide returns.
    connect(side.Browse, &QToolButton::clicked, this, [this, &side] { browse(side); });
    if (source) {
        connect(side.Connect, &QPushButton::clicked, this, &TfMain::ConnectSource);
        connect(side.Password, &QLineEdit::returnPressed, this, &TfMain::ConnectSource);
    } else {
        connect(side.Connect, &QPushButton::clicked, this, &TfMain::ConnectDest);
        connect(side.Password, &QLineEdit::returnPressed, this, &TfMain::ConnectDest);
    }
    return side.Group;
}

// Picking a file only fills in the field; the database is opened by the connect button.
void TfMain::browse(Side& side)
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    dialog.setNameFilters({QStringLiteral("Файлы баз данных MS Access (*.mdb)"),
        QStringLiteral("Файлы баз данных (*.db *.mdb)"), QStringLiteral("Все файлы (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    if (QFileInfo::exists(file))
        side.File->setText(QDir::toNativeSeparators(file));
}

// Turns down an empty name or a missing file before open is tried, and puts the focus back in the
// field. Text accepted by IsDataSourceText skips the existence test, as it need not be a file
// path.
bool TfMain::checkFile(Side& side)
{
    const QString file = side.File->text().trimmed();
    if (file.isEmpty()) {
        Ask::warning(side.EmptyNameText);
        side.File->setFocus();
        return false;
    }
    if (!IsDataSourceText(file) && !QFileInfo::exists(file)) {
        Ask::errorEx(QStringLiteral("Файл не найден"), QStringLiteral("Проверьте правильность задания пути файла"));
        side.File->setFocus();
        return false;
    }
    return true;
}

// Changes the title only. Whether a side is usable is asked of its Db, so callers have to keep the
// two in step.
void TfMain::setConnected(Side& side, bool connected)
{
    side.Group->setTitle(connected ? side.Caption + QStringLiteral(" (подключен)") : side.Caption);
}

// On true the database is open but the title is still plain, so each caller can make its own check
// before setConnected. If checkFile refuses, an earlier connection stays as it was; past that
// point it is closed first, so a failed open leaves the side disconnected.
bool TfMain::openSide(Side& side)
{
    if (Running || !checkFile(side))
        return false;
    side.Db->close();
    setConnected(side, false);
    try {
        side.Db->open(side.File->text().trimmed(), side.Password->text());
        return true;
    } catch (const std::exception& e) {
        // A field of spaces counts as no password here, though open receives it exactly as typed.
        // An Access file gets the cause, with the hint before it if no password was typed; any
        // other source gets the hint or just the main text.
        const bool passwordTyped = !side.Password->text().trimmed().isEmpty();
        const QString passwordHint = QStringLiteral("Возможно необходимо ввести пароль");
        // mdbtools say why they could not read an Access file; that cause is the user's lead.
        if (IsAccessFileName(side.File->text().trimmed()))
            Ask::errorEx(side.ConnectErrorText,
                (passwordTyped ? QString() : passwordHint + QStringLiteral("\n\n")) + QStringLiteral("Ошибка: ")
                    + ErrorText(e));
        else if (passwordTyped)
            Ask::error(side.ConnectErrorText);
        else
            Ask::errorEx(side.ConnectErrorText, passwordHint);
        side.Db->close();
        return false;
    }
}

// The title is set before counting because ShowSourceCounts takes it back, and closes the source,
// if the tables cannot be read.
void TfMain::ConnectSource()
{
    if (!openSide(Src))
        return;
    setConnected(Src, true);
    ShowSourceCounts();
}

// The version is tested before the title changes, so both refusals need only close Dest: openSide
// has already made the title plain.
void TfMain::ConnectDest()
{
    if (!openSide(Dst))
        return;
    TTransfer::TDestVersion version;
    try {
        version = TTransfer::destVersion(Dest);
    } catch (const std::exception&) {
        Ask::errorEx(QStringLiteral("Ошибка чтения базы данных или неверный формат"), Dst.ReadErrorDetail);
        Dest.close();
        return;
    }
    if (!version.Accepted) {
        Ask::errorEx(QStringLiteral("Ошибка версии базы данных"),
            QStringLiteral("Требуется БД версии 1.0; обнаружена БД версии ") + version.Text
                + QStringLiteral(".\nБаза данных не подключена."));
        Dest.close();
        return;
    }
    setConnected(Dst, true);
    ShowDestCounts();
}

// Serves both sides; counts is the engine's counting function for that side. A failed read is
// taken as the wrong kind of database, so the side is closed and its title reset. The labels
// change only after counts has returned, so a failure leaves the old numbers standing.
void TfMain::showCounts(Side& side, QVector<int> (*counts)(TTransferDb&))
{
    if (!side.Db->connected()) {
        Ask::error(side.NotConnectedText);
        return;
    }
    try {
        const QVector<int> n = counts(*side.Db);
        // value gives 0 for a kind beyond the end of the list, so a short list shows zeros instead
        // of failing.
        for (int kind = 0; kind < tkCount; ++kind)
            side.Counts[kind]->setText(countText(n.value(kind)));
    } catch (const std::exception&) {
        Ask::errorEx(QStringLiteral("Ошибка чтения базы данных или неверный формат"), side.ReadErrorDetail);
        side.Db->close();
        setConnected(side, false);
    }
}

void TfMain::ShowSourceCounts() { showCounts(Src, &TTransfer::sourceCounts); }

void TfMain::ShowDestCounts() { showCounts(Dst, &TTransfer::destCounts); }

// The set width must cover the longest number on both sides. With 4 set, 5 digits in the source
// and 0 in the destination, 4 is below 5 and the box names max(5, 0) = 5 as the right value. Yes
// goes on with the user's 4; nothing is corrected here. Read errors are left to DoTransfer.
bool TfMain::CheckTabNumLength()
{
    const int s = TTransfer::sourceTabNumDigits(Source);
    const int d = TTransfer::destTabNumDigits(Dest);
    const int w = edtTabNumMaxLength->value();
    if (w >= s && w >= d)
        return true;
    // %1 occurs twice in the text, and the first arg call replaces both.
    const QString detail = QStringLiteral("Пользовательская установка: %1\nРазрядность по источнику: %2\n"
                                          "Разрядность по получателю: %3\n\n"
                                          "Правильное значение разрядности табельного номера: %4\n\n"
                                          "Продолжить выполнение операции со значением %1?")
                               .arg(w)
                               .arg(s)
                               .arg(d)
                               .arg(qMax(s, d));
    return Ask::yesNo(QStringLiteral("Обнаружено несоответствие разрядности табельного номера"), detail);
}

// Asks even when the destination is empty, so a run cannot start without a Yes here.
bool TfMain::ConfirmDestData()
{
    const QVector<int> counts = TTransfer::destCounts(Dest);
    int sum = 0;
    // Access level names are left out of the sum: a destination with one such name and nothing
    // else is still reported as empty. Once the sum is above zero, the list below includes them.
    for (int kind = 0; kind < tkCount; ++kind)
        if (kind != tkAccessLevelName)
            sum += counts.at(kind);
    QString detail;
    if (sum == 0) {
        detail = QStringLiteral("Таблицы получателя пусты\n");
    } else {
        const char* const names[tkCount] = {"Подразделения: ", "Должности: ", "Сотрудники: ", "Ресурсы: ",
            "Уровни доступа: ", "Наименования уровней доступа: ", "Учетные записи: "};
        for (int kind = 0; kind < tkCount; ++kind)
            detail += QString::fromUtf8(names[kind]) + QString::number(counts.at(kind)) + QLatin1Char('\n');
    }
    detail += QStringLiteral("\nПродолжить перенос данных?");
    return Ask::yesNo(QStringLiteral("В получателе обнаружены следующие данные"), detail);
}

// One button starts and stops. A click during a run is handled while the first click is still
// inside DoTransfer, through the events pumped by OnRecord.
void TfMain::transferClicked()
{
    if (!Running) {
        DoTransfer();
        return;
    }
    if (Engine.stopped())
        return; // a stop is already on its way
    // requestStop returns at once; the pending DoTransfer call does the rest when run comes back.
    if (Ask::confirm(QStringLiteral("Остановить процесс переноса данных?")))
        Engine.requestStop();
}

// btnTransfer is the one control here left enabled, since it becomes the stop button. Locking the
// file and connect controls keeps a database from being reopened under a run.
void TfMain::setIdle(bool idle)
{
    for (Side* side : {&Src, &Dst}) {
        side->File->setEnabled(idle);
        side->Password->setEnabled(idle);
        side->Browse->setEnabled(idle);
        side->Connect->setEnabled(idle);
    }
    edtTransferMode->setEnabled(idle);
    edtTabNumMaxLength->setEnabled(idle);
    chbxDeleteSpace->setEnabled(idle);
    chbxFirstUpperCase->setEnabled(idle);
    chbxLogDetails->setEnabled(idle);
    mInfo->setEnabled(idle);
    btnClose->setEnabled(idle);
    btnTransfer->setText(idle ? QStringLiteral("Перенести данные") : QStringLiteral("Остановить"));
}

// Turns back, in this order, on a run in progress, a missing source, a missing destination, and a
// No to either question. Past those it returns only after the run is over and saving the protocol
// has been tried.
void TfMain::DoTransfer()
{
    if (Running)
        return;
    if (!Source.connected()) {
        Ask::information(QStringLiteral("Необходимо выполнить подключение к источнику"));
        return;
    }
    if (!Dest.connected()) {
        Ask::information(QStringLiteral("Необходимо выполнить подключение к получателю"));
        return;
    }
    try {
        // The first No ends the test, so the data question is not asked after a refused width.
        if (!CheckTabNumLength() || !ConfirmDestData())
            return;
    } catch (const std::exception& e) {
        Ask::errorEx(QStringLiteral("Ошибка чтения базы данных или неверный формат"), ErrorText(e));
        return;
    }

    TTransferOptions options;
    // The controls are read once, before the run; the engine works from this copy.
    options.Mode = edtTransferMode->currentIndex() == 1 ? tmAppend : tmReplace;
    options.ModeText = edtTransferMode->currentText();
    options.TabNumMaxLength = edtTabNumMaxLength->value();
    options.Prepare.DeleteSpace = chbxDeleteSpace->isChecked();
    options.Prepare.FirstUpperCase = chbxFirstUpperCase->isChecked();
    options.LogDetails = chbxLogDetails->isChecked();
    options.SourceFile = Src.File->text().trimmed();
    options.DestFile = Dst.File->text().trimmed();

    // Must be set before run is called: a click handled inside the run would otherwise start a
    // second one, and a close would be accepted at once.
    Running = true;
    setIdle(false);
    Engine.run(options);
    // If the destination is no longer open after the run, showCounts would raise an error box, so
    // it is skipped.
    if (Dest.connected())
        ShowDestCounts();

    // The file is written before the line that names it is added, so the window shows one line
    // more than the saved protocol.
    const QString path = Engine.saveProtocol(ProgramFolder);
    if (path.isEmpty())
        Engine.addLine(QStringLiteral("Ошибка создания лог-файла"));
    else
        Engine.addLine(QStringLiteral("Протокол сохранен в файле: ") + QDir::toNativeSeparators(path));
    // Brings in the lines the view has not shown yet, so the protocol is complete on screen when
    // this method ends.
    mInfo->ShowPending();
    setIdle(true);
    // Cleared before the postponed close below, because closeEvent accepts only when no run is
    // marked.
    Running = false;
    if (CloseAfterRun)
        close();
}

// A close during a run is turned down at once and carried out later by DoTransfer, with
// CloseAfterRun keeping the wish. After one Yes, further close requests in that run are ignored
// without another question.
void TfMain::closeEvent(QCloseEvent* event)
{
    if (!Running) {
        event->accept();
        return;
    }
    // The run's loop is still on the stack: stop it now and close once the protocol is saved.
    event->ignore();
    if (!CloseAfterRun
        && Ask::warningYesNo(QStringLiteral("Выполняется перенос данных"),
            QStringLiteral("Вы действительно хотите прервать процесс переноса и закрыть программу?"))) {
        CloseAfterRun = true;
        Engine.requestStop();
    }
}

} // namespace migrovan
